// Feeds arbitrary bytes, cut into arbitrary pieces, to the HTTP client's
// response reading after a GET, a HEAD or a POST that waits for its 100,
// through a socket double that plays a connected server; with credentials
// set, challenges are answered and the request goes again on the same
// bytes. Bad input must end the request with an error the reading reports,
// never crash, and no answer may be buffered without bound.
//
// Input: a flags byte (bit 0: HEAD, bit 1: credentials, bit 2: POST with
// "Expect: 100-continue"), a byte seeding the piece sizes (1 to 64 bytes,
// or single bytes when it is 0), then the server's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QTcpSocket>

#include "meshtide/bvutils/qhttp.h"

namespace {

// A connected socket whose received bytes the fuzzer hands in.
class FedSocket : public QTcpSocket {
public:
    FedSocket() { pretendConnected(); }

    // A closed socket receives nothing.
    void feed(const QByteArray& bytes) {
        if (state() != ConnectedState) return;
        m_in += bytes;
        emit readyRead();
    }
    void serverCloses() {
        if (state() == ConnectedState) disconnectFromHost();
    }

    void connectToHost(const QString&, quint16, OpenMode, NetworkLayerProtocol) override {
        pretendConnected();
        QMetaObject::invokeMethod(this, [this] { emit connected(); }, Qt::QueuedConnection);
    }
    void disconnectFromHost() override {
        m_in.clear();
        m_scanned = 0;
        setSocketState(UnconnectedState);
        setOpenMode(NotOpen);
        emit disconnected();
    }
    void close() override { disconnectFromHost(); }
    qint64 bytesAvailable() const override { return m_in.size(); }
    qint64 bytesToWrite() const override { return 0; }
    // As a real socket's buffer does, each byte is looked at once while no
    // line end has come (the reading asks again after every piece).
    bool canReadLine() const override {
        const void* end = memchr(m_in.constData() + m_scanned, '\n', size_t(m_in.size() - m_scanned));
        if (end) return true;
        m_scanned = m_in.size();
        return false;
    }
    bool atEnd() const override { return m_in.isEmpty(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int n = int(qMin<qint64>(maxSize, m_in.size()));
        memcpy(data, m_in.constData(), size_t(n));
        m_in.remove(0, n);
        m_scanned = qMax(0, m_scanned - n);
        return n;
    }
    qint64 readLineData(char* data, qint64 maxSize) override {
        const int end = m_in.indexOf('\n');
        const qint64 wanted = end < 0 ? m_in.size() : end + 1;
        return readData(data, qMin(wanted, maxSize));
    }
    qint64 writeData(const char*, qint64 size) override { return size; }

private:
    void pretendConnected() {
        setSocketState(ConnectedState);
        setPeerName(QStringLiteral("fuzz.test"));
        setPeerPort(80);
        setOpenMode(ReadWrite | Unbuffered);
    }

    QByteArray m_in;
    mutable int m_scanned = 0;  // the first bytes of m_in, known to hold no line end
};

void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

bool isReadingOutcome(QHttp::Error error) {
    switch (error) {
    case QHttp::NoError:
    case QHttp::InvalidResponseHeader:
    case QHttp::WrongContentLength:
    case QHttp::UnexpectedClose:
    case QHttp::AuthenticationRequiredError:
    case QHttp::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_http_client_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 2) return 0;

    const bool head = data[0] & 1;
    const bool withUser = data[0] & 2;
    const bool post = data[0] & 4;
    const bool bytewise = data[1] == 0;
    uint32_t seed = data[1] | 1u;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(size - 2));

    FedSocket socket;
    {
        QHttp http;
        http.setSocket(&socket);
        http.setHost(QStringLiteral("fuzz.test"), 80);
        if (withUser) http.setUser(QStringLiteral("user"), QStringLiteral("secret"));
        QHttpRequestHeader postHead(QStringLiteral("POST"), QStringLiteral("/"));
        postHead.setValue(QStringLiteral("Expect"), QStringLiteral("100-continue"));
        if (post) {
            http.request(postHead, QByteArray("payload"));
        } else if (head) {
            http.head(QStringLiteral("/"));
        } else {
            http.get(QStringLiteral("/"));
        }
        settle();
        for (int at = 0; at < bytes.size();) {
            seed = seed * 1103515245u + 12345u;
            const int piece = bytewise ? 1 : 1 + int((seed >> 16) % 64);
            socket.feed(bytes.mid(at, piece));
            at += piece;
            QCoreApplication::processEvents();
            // What waits unread is bounded by the longest line or head.
            if (socket.bytesAvailable() > 128 * 1024 + 64) __builtin_trap();
        }
        socket.serverCloses();
        settle();
        if (!isReadingOutcome(http.error())) __builtin_trap();
        http.readAll();
    }
    settle();
    return 0;
}
