// Feeds arbitrary bytes to the session transport's readers: as a join-reply
// body to the reply reader, and as a message to the incoming dispatch frame.
// A reply that does not read fails the join; a message that ends early is
// dropped at its first unreadable field; nothing crashes.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>

#include "meshtide/bvsession/JoinReply.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/AesCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_session_transport_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static TSessionMgr* manager = new TSessionMgr;
    static TSessionTransport* transport = new TSessionTransport(nullptr, manager);
    Q_UNUSED(app);

    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    TJoinReply reply;
    TFileVersion version;
    TAesCipher cipher;
    reply.Read(bytes, version, [&cipher](const QString& key) { return cipher.SetKey(key); });
    TJoinReply::MaskedText(bytes);

    transport->HandleIncomingMessage(TSessionMsg(bytes));
    return 0;
}
