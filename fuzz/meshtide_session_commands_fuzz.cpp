// Feeds messages of every command code to the incoming dispatch of a
// transport that joined a session with a key (a one-answer join server on
// loopback) and is connected. Each input is cut into messages: a length
// byte, then that many bytes: the command, a mode byte (bit 0: encrypt the
// message with the session key first, bit 1: the server is of 10.3.0.2239)
// and the parameters. Bad input is dropped at its first unreadable field;
// after every input the variable store's two indexes still agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/Settings.h"

#include "fuzz/session_fuzz_input.h"

namespace {

const char kKey[] = "00112233445566778899aabbccddeeff";

// Answers the first request with an accepted join reply carrying the key,
// and leaves every later one (the receive side) without an answer.
class JoinServer : public QTcpServer {
public:
    JoinServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                if (m_answered) continue;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (m_answered || !m_request.contains("\r\n\r\n")) return;
                    m_answered = true;
                    const QByteArray body = QByteArray("Class=12\r\nUser=34\r\nAesKey=") + kKey + "\r\n";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }

private:
    QByteArray m_request;
    bool m_answered = false;
};

TSessionTransport* joinedTransport(TSessionMgr* manager) {
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    {
        // No UDP probes: nothing a message names is ever sent a datagram.
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.BeginGroup(TSettings::ksUDP);
        settings.SetValue(TSettings::ksEnabled, 0);
    }
    // The HTTP-client back-end works on this thread: no request is under
    // way on a thread of its own while inputs run or the process ends.
    gHttpRequestManager.UseLibForTests(1);
    static JoinServer server;
    if (!server.listen(QHostAddress::LocalHost)) abort();
    auto* transport = new TSessionTransport(nullptr, manager);
    const QUrl url(QString("http://127.0.0.1:%1/").arg(server.serverPort()));
    if (!transport->Initialize(url, TWebAddress(), 65536) ||
        !transport->Join("ann", "7", "Ann", "555", "a@x", "S1", "room", "Room", 0, "client",
                         TSessionConfig::kRoleParticipant, "", {}, {}, true)) {
        abort();
    }
    QElapsedTimer clock;
    clock.start();
    while (!transport->GetCipher() && clock.elapsed() < 20000) QCoreApplication::processEvents();
    if (!transport->GetCipher()) abort();
    transport->HandleIncomingMessage(TSessionMsg(QByteArray::fromHex("6c000007016500")));
    return transport;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_session_commands_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static TSessionMgr* manager = new TSessionMgr;
    static TSessionTransport* transport = joinedTransport(manager);
    static TAesCipher* cipher = [] {
        auto* c = new TAesCipher(nullptr);
        c->SetKey(QString::fromLatin1(kKey));
        return c;
    }();
    Q_UNUSED(app);

    forEachPiece(data, size, [](const uint8_t* body, size_t length) {
        if (length < 2) return;
        TSessionMsg message(sessionMessage(body[0], body + 2, length - 2));
        if (body[1] & 1) message.Encrypt(cipher);
        manager->SetServerVersion((body[1] & 2) ? TFileVersion(10, 3, 0, 2239) : TFileVersion(10, 3, 0, 2238));
        transport->HandleIncomingMessage(message);
    });
    if (!transport->VariableIndexesAgree()) abort();
    return 0;
}
