#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"

namespace Corlen {
namespace Services {
namespace Xmpp {

XmppJidValidator::RoomType XmppJidValidator::getRoomType(const QString& userPart,
                                                         QString* roomName) const {
    const RoomType type = roomTypes().value(userPart, NoRoom);
    if (roomName) *roomName = type == NoRoom ? QString() : userPart;
    return type;
}

void XmppJidValidator::setRoomType(const QString& userPart, RoomType type) {
    roomTypes().insert(userPart, type);
}

void XmppJidValidator::clearRoomTypes() { roomTypes().clear(); }

QString XmppJidValidator::getRoomJidPart(const QString& address, RoomType kind) {
    QString user = address.section(QLatin1Char('@'), 0, 0);
    if (user.startsWith(QLatin1String("xmpp:"))) user = user.mid(5);
    if (user.isEmpty() || kind == NoRoom) return QString();
    return roomTypes().value(user, NoRoom) == kind ? user : QString();
}

QHash<QString, XmppJidValidator::RoomType>& XmppJidValidator::roomTypes() {
    static QHash<QString, RoomType> types;
    return types;
}

}  // namespace Xmpp
}  // namespace Services
}  // namespace Corlen
