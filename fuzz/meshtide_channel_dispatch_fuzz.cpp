// Feeds channel data, echoes, grants and refusals to the incoming dispatch
// of a connected transport with a session key, channels open and pending:
// each input is cut into messages (a length byte, then that many bytes,
// whose first byte picks the channel command). Bad input is dropped at its
// first unreadable field; parts never write outside their buffer.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"

#include "fuzz/session_fuzz_input.h"

namespace {

class NullSink : public VChannelNotification {
public:
    void OnChannelResponse(QString, uchar, bool) override {}
};

const uint8_t kCommands[] = {5, 6, 19, 20, 21, 29, 31, 32, 33, 34, 35, 36};

TSessionMsg grant(uchar number, quint16 size, const QString& name) {
    TSessionMsg m(TSessionMsg::kCmd_ChannelOpened, 128);
    m.AddParam(quint8(number));
    m.AddParam(quint16(size));
    m.AddParam(name);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_channel_dispatch_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static TSessionMgr* manager = new TSessionMgr;
    static NullSink* sink = new NullSink;
    static TSessionTransport* transport = [] {
        auto* t = new TSessionTransport(nullptr, manager);
        t->HandleIncomingMessage(TSessionMsg(QByteArray::fromHex("6c000007016500")));
        for (uchar n : {uchar(0), uchar(1), uchar(2)}) {
            const QString channel = QString("c%1").arg(n);
            t->AddChannel(sink, n != 2, channel, TSessionMsg::ePriority3,
                          n == 1 ? TSessionChannel::eSocket1 : TSessionChannel::eNoSocket, 0);
            t->HandleIncomingMessage(grant(n, n == 0 ? 65000 : 300, channel));
        }
        t->AddChannel(sink, true, "pending", TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0);
        return t;
    }();
    Q_UNUSED(app);

    forEachPiece(data, size, [](const uint8_t* body, size_t length) {
        const uint8_t command = kCommands[body[0] % sizeof(kCommands)];
        transport->HandleIncomingMessage(TSessionMsg(sessionMessage(command, body + 1, length - 1)));
    });
    return 0;
}
