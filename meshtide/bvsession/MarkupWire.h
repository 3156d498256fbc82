#pragma once

#include <QByteArray>
#include <QUuid>

class TSessionMsg;

// Uuids as the whiteboard commands carry them: the first field as a
// little-endian 32-bit value, the second and third as little-endian 16-bit
// values, then the last eight bytes in order.
namespace TMarkupWire {

constexpr int kUuidSize = 16;

QByteArray UuidBytes(QUuid const& uuid);
bool AddUuid(TSessionMsg& msg, QUuid const& uuid);
// False, the cursor kept, unless 16 bytes follow it.
bool ReadUuid(TSessionMsg const& msg, int& offset, QUuid& uuid);

}  // namespace TMarkupWire
