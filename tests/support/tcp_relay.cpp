#include "tests/support/tcp_relay.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

namespace TestSupport {

namespace {

// Closed with a reset rather than a goodbye.
void reset(QTcpSocket* socket) {
    if (!socket) return;
    if (socket->socketDescriptor() >= 0) {
        const linger abrupt{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    }
    socket->abort();
    socket->deleteLater();
}

}  // namespace

TcpRelay::TcpRelay(quint16 serverPort, QObject* parent) : QObject(parent), m_ServerPort(serverPort) {
    connect(&m_Server, &QTcpServer::newConnection, this, &TcpRelay::onNewConnection);
}

TcpRelay::~TcpRelay() { resetAll(); }

bool TcpRelay::listen() { return m_Server.listen(QHostAddress::LocalHost, 0); }

void TcpRelay::onNewConnection() {
    while (QTcpSocket* client = m_Server.nextPendingConnection()) {
        ++m_Accepted;
        client->setReadBufferSize(kMaxPendingBytes);
        m_Pairs.append({client, nullptr});
        connect(client, &QTcpSocket::readyRead, this, [this, client] { pass(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        connect(client, &QTcpSocket::bytesWritten, this, [this, client] {
            if (Pair* found = pairOf(client)) pass(found->server);
        });
        if (!m_BlackHole) connectServer(m_Pairs.last());
    }
}

void TcpRelay::connectServer(Pair& pair) {
    QTcpSocket* server = new QTcpSocket(this);
    server->setReadBufferSize(kMaxPendingBytes);
    pair.server = server;
    connect(server, &QTcpSocket::connected, this, [this, server] {
        if (Pair* found = pairOf(server)) pass(found->client);
    });
    connect(server, &QTcpSocket::readyRead, this, [this, server] { pass(server); });
    connect(server, &QTcpSocket::bytesWritten, this, [this, server] {
        if (Pair* found = pairOf(server)) pass(found->client);
    });
    connect(server, &QTcpSocket::disconnected, this, [this, server] { drop(server); });
    connect(server, &QTcpSocket::errorOccurred, this, [this, server] { drop(server); });
    server->connectToHost(QHostAddress::LocalHost, m_ServerPort);
}

void TcpRelay::pass(QTcpSocket* from) {
    Pair* pair = pairOf(from);
    if (!pair || !from) return;
    if (m_BlackHole) {
        from->readAll();
        return;
    }
    QTcpSocket* to = from == pair->client ? pair->server : pair->client;
    if (!to || to->state() != QAbstractSocket::ConnectedState) return;  // read once it is
    if (to->bytesToWrite() > kMaxPendingBytes) return;
    to->write(from->readAll());
}

void TcpRelay::drop(QTcpSocket* either) {
    for (int index = 0; index < m_Pairs.size(); ++index) {
        const Pair pair = m_Pairs.at(index);
        if (pair.client != either && pair.server != either) continue;
        m_Pairs.removeAt(index);
        // The other side learns of it as it would of a broken path.
        for (QTcpSocket* socket : {pair.client, pair.server}) {
            if (!socket) continue;
            socket->disconnect(this);
            reset(socket);
        }
        return;
    }
}

TcpRelay::Pair* TcpRelay::pairOf(QTcpSocket* socket) {
    for (Pair& pair : m_Pairs)
        if (pair.client == socket || pair.server == socket) return &pair;
    return nullptr;
}

void TcpRelay::resetAll() {
    const QList<Pair> pairs = m_Pairs;
    m_Pairs.clear();
    for (const Pair& pair : pairs)
        for (QTcpSocket* socket : {pair.client, pair.server}) {
            if (!socket) continue;
            socket->disconnect(this);
            reset(socket);
        }
}

void TcpRelay::startBlackHole() { m_BlackHole = true; }

void TcpRelay::endBlackHole() {
    m_BlackHole = false;
    // Their streams lost bytes: none can go on.
    resetAll();
}

}  // namespace TestSupport
