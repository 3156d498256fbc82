#pragma once

#include <QString>
#include <QUrl>

namespace MeshtideService {

// A number of the text that every client and build gives alike: 1 to 2^31-1.
qint32 stableNumber(const QString& text);

// Where a collaboration room is: its conference server and the room's name
// on it, written as one address ("http://127.0.0.1:8090/alice-room"), the
// form a room link's collaboration tag and the account's own room carry.
struct RoomAddress {
    QUrl server;   // "http://host:port/", with the trailing slash
    QString room;  // letters, digits, ".", "_" and "-", at most 64
    bool valid = false;
    QString error;

    // An http: or https: address with a host and one path segment, the room.
    static RoomAddress parse(const QString& text);
    // The account's server (ending in "/" or not) and room name.
    static RoomAddress of(const QString& server, const QString& room);
    QString text() const;
    // The room's session number, the same in every client: 1 to 2^31-1.
    qint32 sessionNumber() const { return stableNumber(room); }
};

}  // namespace MeshtideService
