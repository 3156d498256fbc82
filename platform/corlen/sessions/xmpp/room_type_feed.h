#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QXmppDiscoveryIq;

namespace Corlen {
namespace XmppService {
class Connection;
class Rooms;
}  // namespace XmppService

namespace Services {
namespace Xmpp {

// Tells the address validator which rooms of the account's conference
// service are ad-hoc group chats: those the service describes as temporary
// (a private chat among chosen contacts), asked once a room is configured,
// joined or an invitation names it. A room still being made is not asked:
// its description is not settled until its owner submits the form, and its
// configuration must reach the form unclassified. The kinds it announced go
// with it.
class RoomTypeFeed : public QObject {
    Q_OBJECT
public:
    RoomTypeFeed(XmppService::Connection& connection, XmppService::Rooms& rooms, QObject* parent = nullptr);
    ~RoomTypeFeed() override;

private:
    void describe(const QString& roomJid);
    void onInfo(const QXmppDiscoveryIq& iq);

    XmppService::Connection& m_Connection;
    XmppService::Rooms& m_Rooms;
    // Request id to the room asked about.
    QHash<QString, QString> m_Pending;
};

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
