#pragma once

#include <QByteArray>

class TReedSolomon;
class TSessionMsg;

// A datagram of the session's UDP path carries exactly one session message,
// its first L bytes (L its header length) Reed-Solomon coded.
namespace TUdpDatagram {

// The smallest and largest datagram a receiver reads.
constexpr int kMinSize = 5;
constexpr int kMaxSize = 65535;

QByteArray Code(const TReedSolomon& codec, const TSessionMsg& msg);

// The message a received datagram carries. False unless the datagram has
// 5 to 65535 bytes and decodes to a message of at least 5 bytes with a
// command other than 0 whose header length equals the decoded size.
bool Read(const TReedSolomon& codec, const QByteArray& datagram, TSessionMsg& msg);

}  // namespace TUdpDatagram
