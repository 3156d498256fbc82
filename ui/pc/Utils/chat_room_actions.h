#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/controllers/chat_type.h"

class QMenu;

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class XmppChatController;
}  // namespace Controllers
}  // namespace Corlen

namespace Utils {

class WindowManagerChatHelper;

// The context menu of one chat room in the main window: join, edit, delete.
// The room travels with each entry as its "roomJid" and "roomName"
// properties; the requests go out through this object's signals, wired to
// their receivers once, at construction.
class ChatRoomActions : public QObject {
    Q_OBJECT
public:
    ChatRoomActions(Corlen::Controllers::CommsSessionController* comms,
                    Corlen::Controllers::XmppChatController* xmpp,
                    Utils::WindowManagerChatHelper* helper, QObject* parent = nullptr);

    // A new parentless menu; the caller owns it.
    QMenu* createChatRoomMenu(const QString& roomJid, const QString& roomName);

signals:
    void requestRoomConfig(const QString& roomJid);
    void createGroupChat(const QString& roomJid, Corlen::Controllers::ChatType::Value type);
    void deleteRoom(const QString& roomJid, const QString& roomName);

public slots:
    void joinRoom();
    void editRoom();
    void onDeleteRoom();

private:
    // The room address of the entry that triggered the running slot; empty
    // (and logged) without one.
    QString senderRoomJid() const;
};

}  // namespace Utils
