#include "qtsingleapplication.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr char kAcknowledge = '\x06';
constexpr int kConnectTimeout = 1000;
// A message larger than this is not ours.
constexpr quint32 kMaxMessageSize = 1 << 20;

// The user's runtime folder is private to the user (mode 0700); the user id
// in the name keeps users apart even where it is not.
QString socketFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

}  // namespace

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), m_Id(id) {
    const QString base = QStringLiteral("qtsingleapp-%1-%2").arg(id).arg(::getuid());
    m_ServerName = socketFolder() + QLatin1Char('/') + base;

    // Two starts at the same moment must not both become the first: the
    // check and the listen happen under a lock. A lock left by a crashed
    // process is stale (its process is gone) and is taken over.
    QLockFile lock(m_ServerName + QStringLiteral(".lock"));
    lock.tryLock(5000);

    if (connectsToRunningInstance(kConnectTimeout)) {
        m_Running = true;
        return;
    }
    // Nobody answers: whatever socket file is there is left over.
    QLocalServer::removeServer(m_ServerName);
    m_Server = new QLocalServer(this);
    m_Server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_Server, &QLocalServer::newConnection, this, &QtSingleApplication::receiveConnection);
    m_Server->listen(m_ServerName);
}

// The server goes while the event loop it listens on still exists: as a
// child it would go after it, and its socket's watch would stay behind in
// the next application of the same process.
QtSingleApplication::~QtSingleApplication() { delete m_Server; }

bool QtSingleApplication::connectsToRunningInstance(int timeout) const {
    QLocalSocket socket;
    socket.connectToServer(m_ServerName);
    const bool connected = socket.waitForConnected(timeout);
    if (connected) socket.disconnectFromServer();
    return connected;
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout) {
    if (!m_Running) return false;
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(m_ServerName);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;

    const QByteArray text = message.toUtf8();
    QByteArray packet;
    QDataStream stream(&packet, QIODevice::WriteOnly);
    stream << quint32(text.size());
    packet += text;
    socket.write(packet);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return socket.read(1).at(0) == kAcknowledge;
}

void QtSingleApplication::receiveConnection() {
    QLocalSocket* socket = m_Server->nextPendingConnection();
    if (!socket) return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The message arrives on later turns of the event loop; read it as it
    // comes instead of blocking the first instance.
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket]() {
        if (socket->property("done").toBool()) return;
        if (socket->bytesAvailable() < 4) return;
        QDataStream stream(socket->peek(4));
        quint32 size = 0;
        stream >> size;
        if (size > kMaxMessageSize) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < 4 + qint64(size)) return;
        socket->read(4);
        const QString message = QString::fromUtf8(socket->read(size));
        socket->setProperty("done", true);
        socket->write(&kAcknowledge, 1);
        socket->flush();
        socket->disconnectFromServer();
        emit messageReceived(message);
    });
}
