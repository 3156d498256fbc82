#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace Widgets {
namespace Notifications {

enum Type { Information = 0, Warning = 1, Error = 2 };

// A frameless, translucent, always-on-top window that closes itself after
// a timeout, unless the mouse rests on it: leaving restarts the full
// timeout. It deletes itself once closed and says so with closed().
class Base : public QWidget {
    Q_OBJECT
public:
    explicit Base(int timeout);

    // Called on every language change.
    virtual void retranslate() {}

    // Records text as the one last applied to target, and returns it.
    QString addTr(QObject* target, const QString& text);
    // Replaces current by translated when current is still the recorded
    // text; false, leaving it, when other code changed it meanwhile.
    bool applyTr(QObject* target, QString& current, const QString& translated) const;

signals:
    void closed(Widgets::Notifications::Base* notification);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer* m_CloseTimer;
    int m_Timeout;
    QHash<QObject*, QString> m_Translations;
};

// A notification with a close button, an icon and a text; a click
// anywhere on it dismisses it.
class Notification : public Base {
    Q_OBJECT
public:
    explicit Notification(int timeout);

    virtual void setType(Widgets::Notifications::Type type);
    virtual void setText(const QString& text);

    Widgets::Notifications::Type type() const { return m_Type; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Widgets::Notifications::Type m_Type = Information;
    QLabel* m_Icon;
    QLabel* m_Text;
};

}  // namespace Notifications
}  // namespace Widgets
