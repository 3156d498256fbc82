#pragma once

#include <QDialogButtonBox>
#include <QStyle>
#include <QVariant>

#include <memory>

#include "ui/pc/Widgets/window.h"

class QAbstractButton;
class QDialog;
class QPushButton;
struct Ui_messageWindowDialog;

namespace Dialogs {

// The program's one message box: blocking (synch_*, information), shown at
// once or after a delay with the answer by signals (asynch_*), or built and
// wired by the caller.
class MessageWindow : public PopupWindow {
    Q_OBJECT
public:
    MessageWindow(QWidget* parent, const QString& title, const QString& text, bool recordButtons,
                  QStyle::StandardPixmap icon, QDialogButtonBox::StandardButtons buttons,
                  bool alwaysOnTop, bool showNeverAskAgain, bool modal);
    ~MessageWindow() override;

    // Blocking calls: 1 when a button of accept or yes role answered the
    // box, 0 otherwise; the pressed standard button goes to clicked when
    // given (NoButton when none was recorded).
    static int synch_critical(const QString& title, const QString& text, bool alwaysOnTop,
                              QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                              QDialogButtonBox::StandardButton* clicked = nullptr,
                              QWidget* parent = nullptr);
    static int synch_warning(const QString& title, const QString& text, bool alwaysOnTop,
                             QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                             QDialogButtonBox::StandardButton* clicked = nullptr,
                             QWidget* parent = nullptr);
    static int synch_information(const QString& title, const QString& text, bool alwaysOnTop,
                                 QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                                 QDialogButtonBox::StandardButton* clicked = nullptr,
                                 bool showNeverAskAgain = false, bool modal = false,
                                 QWidget* parent = nullptr);
    static int synch_question(const QString& title, const QString& text, bool modal,
                              bool alwaysOnTop, QDialogButtonBox::StandardButtons buttons,
                              QDialogButtonBox::StandardButton* clicked = nullptr,
                              QDialogButtonBox::StandardButton defaultButton =
                                  QDialogButtonBox::NoButton,
                              QWidget* parent = nullptr);
    // Closes itself after timeoutMs.
    static int information(const QString& title, const QString& text, int timeoutMs,
                           bool alwaysOnTop, QWidget* parent = nullptr);

    static MessageWindow* asynch_critical(
        const QString& title, const QString& text, bool alwaysOnTop,
        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
        QWidget* parent = nullptr);
    static MessageWindow* asynch_warning(
        const QString& title, const QString& text, bool alwaysOnTop,
        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
        QWidget* parent = nullptr);
    // Shown from a timer after delayMs.
    static MessageWindow* asynch_information(
        const QString& title, const QString& text, bool alwaysOnTop, unsigned delayMs = 0,
        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
        bool showNeverAskAgain = false, QWidget* parent = nullptr);
    static MessageWindow* asynch_question(const QString& title, const QString& text,
                                          bool alwaysOnTop,
                                          QDialogButtonBox::StandardButtons buttons,
                                          bool showNeverAskAgain = false, bool modal = false,
                                          QWidget* parent = nullptr);

    void setText(const QString& text);
    bool setDefaultButton(QDialogButtonBox::StandardButton button);
    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role, bool isDefault);
    void setModal(bool on, Qt::WindowModality modality = Qt::ApplicationModal);
    QVariant data() const { return m_Data; }
    void setData(const QVariant& data) { m_Data = data; }
    void startCloseTimer(int ms);
    void emitMessageAccepted();

    void setVisible(bool visible) override;

    // The severity the box was made with (no box shows an icon).
    QStyle::StandardPixmap icon() const { return m_Icon; }

signals:
    void messageRejected(bool dontAskAgain);
    void messageAccepted(bool dontAskAgain);
    void accepted(bool accepted, bool dontAskAgain);
    void closed();

protected slots:
    void clicked(QAbstractButton* button);
    void closeMessage();
    void newerAskAgainStateChanged(int state);
    void dialogRejected();
    void dialogAccepted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void checkButtonsTranslation();
    static int exec(MessageWindow* box, QDialogButtonBox::StandardButton* clicked);

    std::unique_ptr<Ui_messageWindowDialog> m_Ui;
    QVariant m_Data;
    QDialog* m_Dialog;
    bool m_NeverAskAgain = false;
    bool m_Answered = false;
    bool m_Modal;
    bool m_RecordButtons;
    QStyle::StandardPixmap m_Icon;
    // The button that answered the box, for a blocking call waiting on it.
    QDialogButtonBox::StandardButton m_Pressed = QDialogButtonBox::NoButton;
};

}  // namespace Dialogs
