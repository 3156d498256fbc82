#pragma once

#include <QDialogButtonBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStyle>

#include <functional>

// Complete: the watch keeps its boxes in QPointers.
#include "ui/pc/Dialogs/message_window.h"

namespace PondrelTest {

// Watches every message box the program shows and answers the boxes in the
// order they appear, each with the next scripted answer. The answer is given
// on the next turn of the event loop, so a blocking call is already waiting
// for it; a box without a scripted answer stays open.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    enum class Action { Press, Close, LeaveOpen };
    struct Answer {
        Action action;
        QDialogButtonBox::StandardButton button;
        // A button added by text rather than a standard one.
        QString text = QString();
    };
    static Answer press(QDialogButtonBox::StandardButton button) { return {Action::Press, button}; }
    static Answer press(const QString& text) {
        return {Action::Press, QDialogButtonBox::NoButton, text};
    }
    static Answer closeIt() { return {Action::Close, QDialogButtonBox::NoButton}; }
    static Answer leaveOpen() { return {Action::LeaveOpen, QDialogButtonBox::NoButton}; }

    // What a box looked like when it appeared, and what it reported.
    struct Seen {
        QPointer<Dialogs::MessageWindow> box;
        QString title;
        QString text;
        QStyle::StandardPixmap icon;
        QDialogButtonBox::StandardButtons buttons;
        bool onTop;
        bool modal;
        bool hasParent;
        int accepted = 0;
        int rejected = 0;
        int closed = 0;
    };

    MessageBoxAnswerer();
    ~MessageBoxAnswerer() override;

    void script(const QList<Answer>& answers) { m_Answers += answers; }
    // Runs as each box appears, before any answer; the box may be gone after.
    void onAppear(std::function<void(Dialogs::MessageWindow*)> callback) {
        m_OnAppear = std::move(callback);
    }
    const QList<Seen>& seen() const { return m_Seen; }
    int count() const { return m_Seen.size(); }
    const Seen& last() const { return m_Seen.last(); }
    // Every box seen has been deleted, and its answer with it.
    bool allGone() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Answer> m_Answers;
    QList<Seen> m_Seen;
    std::function<void(Dialogs::MessageWindow*)> m_OnAppear;
};

}  // namespace PondrelTest
