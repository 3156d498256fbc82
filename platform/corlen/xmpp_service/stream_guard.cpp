#include "platform/corlen/xmpp_service/stream_guard.h"

#include <QMetaObject>
#include <QSslSocket>
#include <QXmppClient.h>
#include <QXmppOutgoingClient.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/stream_guard")

namespace Corlen {
namespace XmppService {

namespace {

// The library's own handler of its socket's bytes: it reads all there is.
const char kLibraryReader[] = "_q_socketReadyRead";

}  // namespace

StreamGuard::StreamGuard(QXmppClient& client, QObject* parent) : QObject(parent) {
    QXmppOutgoingClient* stream = client.findChild<QXmppOutgoingClient*>();
    QSslSocket* socket = stream ? stream->socket() : nullptr;
    if (!socket || stream->metaObject()->indexOfSlot(QByteArray(kLibraryReader) + "()") < 0) {
        OVRA_WARN << "The XMPP stream cannot be guarded: the library reads its socket alone";
        return;
    }
    m_Socket = socket;
    m_Stream = stream;
    // The library reads when this says so, and then only what passed.
    QObject::disconnect(socket, &QIODevice::readyRead, stream, nullptr);
    connect(socket, &QIODevice::readyRead, this, &StreamGuard::onReadyRead);
    connect(socket, &QAbstractSocket::connected, this, [this] { m_Scanner.reset(); });
    connect(socket, &QSslSocket::encrypted, this, [this] { m_Scanner.reset(); });
}

void StreamGuard::onReadyRead() {
    if (!m_Socket) return;
    if (m_Scanner.isClosed()) {
        m_Socket->readAll();
        return;
    }
    const StreamScanner::Output out = m_Scanner.feed(m_Socket->readAll());
    for (const QString& why : out.dropped)
        OVRA_WARN << "Left out an incoming stanza from " << m_Socket->peerName() << ": " << why;
    if (!out.pass.isEmpty()) {
        // Back into the socket's read buffer, for the library's own read.
        for (int at = out.pass.size() - 1; at >= 0; --at) m_Socket->ungetChar(out.pass.at(at));
        if (!QMetaObject::invokeMethod(m_Stream, kLibraryReader, Qt::DirectConnection))
            OVRA_WARN << "The XMPP library did not read what its stream passed";
    }
    if (out.closeCondition.isEmpty() || !m_Socket) return;
    OVRA_WARN << "Closing the XMPP stream from " << m_Socket->peerName() << " (" << out.closeCondition
              << "): it sent " << out.closeReason;
    m_Socket->write("<stream:error><" + out.closeCondition.toLatin1() +
                    " xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>");
    m_Socket->flush();
    m_Socket->disconnectFromHost();
}

}  // namespace XmppService
}  // namespace Corlen
