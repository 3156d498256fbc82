// Feeds arbitrary byte streams, cut into arbitrary pieces, to the receive
// framing of a connected transport, as the streaming receive does: every
// whole message goes to the incoming dispatch, a front out of step ends the
// stream, anything else waits for more bytes. The first byte of each piece
// gives the length of the piece that follows it. A wait must be for bytes
// that can still complete the front message, never for ever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>

#include "meshtide/bvsession/ReceiveBuffer.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

// The length the front's header announces, or -1 when it can become no
// message (too short for its own header, command 0).
int announcedLength(const QByteArray& front) {
    const auto* b = reinterpret_cast<const quint8*>(front.constData());
    const int length = ((b[1] & 0x0F) << 16) | (b[2] << 8) | b[3];
    return length < 5 || b[4] == 0 ? -1 : length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_receive_framing_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static TSessionMgr* manager = new TSessionMgr;
    static TSessionTransport* transport = [] {
        auto* t = new TSessionTransport(nullptr, manager);
        t->HandleIncomingMessage(TSessionMsg(QByteArray::fromHex("6c000007010100")));
        return t;
    }();
    Q_UNUSED(app);

    TReceiveBuffer buffer;
    QByteArray stream;
    int taken = 0;
    size_t at = 0;
    while (at < size) {
        const size_t piece = qMin<size_t>(data[at] + 1u, size - at - 1);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at + 1), int(piece));
        buffer.Append(bytes);
        stream += bytes;
        at += piece + 1;
        TSessionMsg message;
        for (;;) {
            const int before = buffer.Size();
            const TReceiveBuffer::EResult result = buffer.Next(message);
            if (result == TReceiveBuffer::eOutOfSync) return 0;
            if (result == TReceiveBuffer::eWait) {
                // Waiting is only for bytes that can still complete a message.
                const QByteArray front = stream.mid(taken);
                if (front.size() > 4 && announcedLength(front) <= front.size()) std::abort();
                break;
            }
            // A message takes exactly its header's length from the front.
            if (message.GetLength() < 5 || before - buffer.Size() != message.GetLength()) std::abort();
            taken += message.GetLength();
            transport->HandleIncomingMessage(message);
        }
    }
    return 0;
}
