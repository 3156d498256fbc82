#include "ui/pc/Utils/chat_room_actions.h"

#include <QAction>
#include <QMenu>

#include "ovra/core/assert.h"
#include "platform/corlen/controllers/controllers.h"
#include "ui/pc/Utils/window_manager_chat_helper.h"

OVRA_LOG_SOURCE("ui/pc/Utils/chat_room_actions")

namespace Utils {

namespace {
const char kRoomJid[] = "roomJid";
const char kRoomName[] = "roomName";
}  // namespace

ChatRoomActions::ChatRoomActions(Corlen::Controllers::CommsSessionController* comms,
                                 Corlen::Controllers::XmppChatController* xmpp,
                                 Utils::WindowManagerChatHelper* helper, QObject* parent)
    : QObject(parent) {
    connect(this, &ChatRoomActions::requestRoomConfig, xmpp,
            &Corlen::Controllers::XmppChatController::requestRoomConfiguration);
    connect(this, &ChatRoomActions::createGroupChat, comms,
            &Corlen::Controllers::CommsSessionController::createGroupChat);
    connect(this, &ChatRoomActions::deleteRoom, helper, &Utils::WindowManagerChatHelper::deleteRoom);
}

QMenu* ChatRoomActions::createChatRoomMenu(const QString& roomJid, const QString& roomName) {
    auto* menu = new QMenu;
    const auto add = [&](const QString& text, void (ChatRoomActions::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setProperty(kRoomJid, roomJid);
        action->setProperty(kRoomName, roomName);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("Join Room"), &ChatRoomActions::joinRoom);
    add(tr("Edit Room"), &ChatRoomActions::editRoom);
    menu->addSeparator();
    add(tr("Delete Room"), &ChatRoomActions::onDeleteRoom);
    return menu;
}

QString ChatRoomActions::senderRoomJid() const {
    OVRA_ASSERT_RETURN_VALUE(sender(), QString());
    return sender()->property(kRoomJid).toString();
}

void ChatRoomActions::joinRoom() {
    const QString roomJid = senderRoomJid();
    if (!roomJid.isEmpty()) emit createGroupChat(roomJid, Corlen::Controllers::ChatType::RoomChat);
}

void ChatRoomActions::editRoom() {
    const QString roomJid = senderRoomJid();
    if (!roomJid.isEmpty()) emit requestRoomConfig(roomJid);
}

void ChatRoomActions::onDeleteRoom() {
    const QString roomJid = senderRoomJid();
    if (!roomJid.isEmpty()) emit deleteRoom(roomJid, sender()->property(kRoomName).toString());
}

}  // namespace Utils
