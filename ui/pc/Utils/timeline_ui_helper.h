#pragma once

#include <QObject>
#include <QPointer>

namespace Dialogs {
class MessageWindow;
}

namespace Utils {

// The main window's voice-mail error boxes for the history list: one box
// of each kind at a time.
class TimelineUiHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Deleting voice mails failed.
    void showVoicemailDeleteErrorDialog(bool alwaysOnTop);
    // Marking voice mails read or unread failed.
    void showVoicemailStatusSetErrorDialog(bool alwaysOnTop);

private:
    // Opens the box a second after the call, unless the last box of its
    // kind still exists; a visible one is brought to the front instead.
    static void showOnce(QPointer<Dialogs::MessageWindow>& last, const QString& title,
                         const QString& text, bool alwaysOnTop);

    QPointer<Dialogs::MessageWindow> m_DeleteErrorBox;
    QPointer<Dialogs::MessageWindow> m_StatusSetErrorBox;
};

}  // namespace Utils
