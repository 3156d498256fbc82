#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace XmppService {
class Connection;
class Rooms;
}  // namespace XmppService

namespace Services {
namespace Xmpp {

// Tells the address validator which addresses are group chats: the rooms
// the account's conference service lists at each sign-in, the bookmarked
// rooms and every room joined or invited to. The kinds it announced go
// with it.
class RoomTypeFeed : public QObject {
    Q_OBJECT
public:
    RoomTypeFeed(XmppService::Connection& connection, XmppService::Rooms& rooms, QObject* parent = nullptr);
    ~RoomTypeFeed() override;

private:
    void listRooms();
    void markBookmarks();
    void mark(const QString& roomJid);

    XmppService::Connection& m_Connection;
    XmppService::Rooms& m_Rooms;
    QString m_Request;
};

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
