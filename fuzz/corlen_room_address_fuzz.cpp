// A room address as a link or the account gives it, on arbitrary text: valid
// with a server and a room name that reads back the same, or invalid with a
// reason; the room name never leaves its path segment.
#include <QString>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/meshtide_service/room_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const MeshtideService::RoomAddress address = MeshtideService::RoomAddress::parse(text);
    if (!address.valid) {
        if (address.error.isEmpty() || !address.text().isEmpty()) __builtin_trap();
        return 0;
    }
    if (address.server.host().isEmpty() || address.room.isEmpty() || address.room.contains('/')) __builtin_trap();
    const MeshtideService::RoomAddress again = MeshtideService::RoomAddress::parse(address.text());
    if (!again.valid || again.room != address.room || again.server != address.server) __builtin_trap();
    if (address.sessionNumber() <= 0) __builtin_trap();
    return 0;
}
