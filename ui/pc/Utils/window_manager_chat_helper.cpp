#include "ui/pc/Utils/window_manager_chat_helper.h"

#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"

namespace Utils {

WindowManagerChatHelper::WindowManagerChatHelper(Corlen::Controllers::XmppChatController* xmpp,
                                                 QObject* parent)
    : QObject(parent), m_Xmpp(xmpp) {}

void WindowManagerChatHelper::deleteRoom(const QString& roomJid, const QString& roomName) {
    const bool ask = Corlen::Settings(Corlen::Settings::User)
                         .value(QStringLiteral("settings/confirmations/deleteChatRoom"), true)
                         .toBool();
    if (!ask) {
        m_Xmpp->destroyRoom(roomJid);
        return;
    }
    auto* dialog = new Dialogs::DeleteRoomDialog(roomJid, roomName, nullptr);
    connect(dialog, SIGNAL(accepted(QString)), m_Xmpp, SLOT(destroyRoom(QString)));
    dialog->show();
}

}  // namespace Utils
