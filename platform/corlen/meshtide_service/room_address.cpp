#include "platform/corlen/meshtide_service/room_address.h"

#include <QRegularExpression>

namespace MeshtideService {

namespace {

constexpr int kMaxText = 2048;

RoomAddress refused(const QString& error) {
    RoomAddress address;
    address.error = error;
    return address;
}

bool isRoomName(const QString& room) {
    static const QRegularExpression kName(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,64}")));
    return kName.match(room).hasMatch() && room != QLatin1String(".") && room != QLatin1String("..");
}

}  // namespace

RoomAddress RoomAddress::parse(const QString& text) {
    if (text.size() > kMaxText) return refused(QStringLiteral("the room address is too long"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return refused(QStringLiteral("not an http: or https: room address"));
    if (url.host().isEmpty()) return refused(QStringLiteral("the room address names no server"));
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return refused(QStringLiteral("the room address carries more than a server and a room"));
    const QString path = url.path(QUrl::FullyDecoded);
    const QString room = path.mid(1);
    if (!path.startsWith(QLatin1Char('/')) || !isRoomName(room))
        return refused(QStringLiteral("the room address names no room"));
    RoomAddress address;
    address.server = url.adjusted(QUrl::RemovePath);
    address.server.setPath(QStringLiteral("/"));
    address.room = room;
    address.valid = true;
    return address;
}

RoomAddress RoomAddress::of(const QString& server, const QString& room) {
    QString base = server;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return parse(base + room);
}

QString RoomAddress::text() const { return valid ? server.toString() + room : QString(); }

qint32 stableNumber(const QString& text) {
    // FNV-1a of the UTF-8 bytes.
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    const qint32 number = qint32(hash & 0x7FFFFFFFu);
    return number ? number : 1;
}

}  // namespace MeshtideService
