#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Services {
namespace Xmpp {

// Tells the kinds of chat-room address apart by their user part.
class XmppJidValidator : public QObject {
    Q_OBJECT
public:
    enum RoomType { NoRoom = 0, GroupChat = 1, PersonalRoom = 2 };
    Q_ENUM(RoomType)

    explicit XmppJidValidator(QObject* parent = nullptr) : QObject(parent) {}

    // The kind of room the user part names; with roomName, also the room's
    // own name (the user part itself here).
    RoomType getRoomType(const QString& userPart, QString* roomName) const;
    // The user part of a room address ("user@host", "xmpp:" allowed) when
    // the room is of that kind, else empty.
    static QString getRoomJidPart(const QString& address, RoomType kind);

    // The room kinds the XMPP service announces (RoomTypeFeed: the ad-hoc
    // group chats of the account's conference service).
    static void setRoomType(const QString& userPart, RoomType type);
    static void clearRoomTypes();

private:
    static QHash<QString, RoomType>& roomTypes();
};

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
