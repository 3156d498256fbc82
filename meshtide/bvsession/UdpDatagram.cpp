#include "meshtide/bvsession/UdpDatagram.h"

#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvutils/ReedSolomon.h"

namespace TUdpDatagram {

QByteArray Code(const TReedSolomon& codec, const TSessionMsg& msg) { return codec.Encode(msg.GetBytes()); }

bool Read(const TReedSolomon& codec, const QByteArray& datagram, TSessionMsg& msg) {
    if (datagram.size() < kMinSize || datagram.size() > kMaxSize) return false;
    const QByteArray decoded = codec.Decode(datagram);
    TSessionMsg read(decoded);
    if (read.GetLength() < TSessionMsg::kHeaderSize || read.GetCommand() == 0 || read.GetLength() != decoded.size()) {
        return false;
    }
    msg = read;
    return true;
}

}  // namespace TUdpDatagram
