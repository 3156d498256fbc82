#pragma once

#include "platform/corlen/controllers/chat_error.h"
#include "ui_chatroom_password.h"
#include "ui/pc/Widgets/window.h"

namespace Widgets {
namespace Conference {

// Asks for the password of a chat room that refused the user; answers with
// passwordEntered or passwordEnterCanceled, or with nothing when closed
// otherwise.
class XmppPasswordDialog : public PopupWindow {
    Q_OBJECT
public:
    // Always a top-level window: a parent only asks it to stay on top.
    XmppPasswordDialog(const QString& roomJid,
                       Corlen::Controllers::ChatError::ChatRoomJoinError error,
                       QWidget* parent = nullptr);

signals:
    void passwordEnterCanceled(QString roomJid);
    void passwordEntered(QString roomJid, QString password);

protected slots:
    void okClicked();
    void cancelClicked();
    void passwordEdited(const QString& pw);

protected:
    // Only the language change, and nothing passed on.
    void changeEvent(QEvent* event) override;

private:
    void setErrorText();

    Ui_ChatroomPassword m_Ui;
    QString m_RoomJid;
    Corlen::Controllers::ChatError::ChatRoomJoinError m_Error;
};

}  // namespace Conference
}  // namespace Widgets
