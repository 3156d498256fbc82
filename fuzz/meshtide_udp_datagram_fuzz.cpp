// Feeds arbitrary bytes to the session transport as a datagram of its UDP
// path: the Reed-Solomon decoder, the datagram's checks (sizes, header
// length against the decoded size) and, for a datagram that reads, the
// incoming dispatch with the peer and arrival socket slot 0 gives it.
// A datagram that does not read is refused; nothing crashes.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvsession/UdpDatagram.h"
#include "meshtide/bvutils/ReedSolomon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_udp_datagram_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static TSessionMgr* manager = new TSessionMgr;
    static TSessionTransport* transport = new TSessionTransport(nullptr, manager);
    static const TReedSolomon* codec = new TReedSolomon;
    Q_UNUSED(app);

    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));
    codec->Decode(datagram);
    TSessionMsg msg;
    if (TUdpDatagram::Read(*codec, datagram, msg)) {
        msg.SetPeer(QHostAddress(QHostAddress::LocalHost), 4000);
        msg.SetArrivalSocket(0);
        transport->HandleIncomingMessage(msg);
    }
    return 0;
}
