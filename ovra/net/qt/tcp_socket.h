#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QTimer>
#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/net/qt/address.h"

class QSslSocket;
class QTcpSocket;

namespace Ovra {
namespace Net {
namespace Tcp {

// One stream connection, outgoing or accepted, over a QSslSocket (in
// unencrypted mode for plain TCP). Its signals are emitted at once (call
// style 0) from inside Qt's slot processing; the smart pointer they carry
// keeps the socket alive for the call.
//
// Status: 0 idle or closed, 1 connecting, 3 connected.
class SocketPtr : public QObject, public Ovra::Core::RefCountable, public Ovra::Events::Object {
    Q_OBJECT

public:
    using Ptr = Ovra::Core::Refcounting::SmartPtr<SocketPtr>;

    // Connection attempts (the TLS handshake included) give up after this.
    static constexpr int kTcpConnectTimeoutMs = 5000;
    static constexpr int kTlsConnectTimeoutMs = 10000;

    explicit SocketPtr(bool tls);
    ~SocketPtr() override;

    // Creates and wires the Qt socket; false when there is one already.
    bool Initialize();
    // Adopts an accepted, connected socket (a QSslSocket); no timer runs.
    bool InitializeConnected(QTcpSocket* accepted);
    // Certificate errors are then logged and ignored; set before Connect.
    void setIgnoreSslErrors(bool ignore) { m_IgnoreSslErrors = ignore; }
    // A second name the server certificate may carry instead of the host
    // text (a SIP domain, RFC 5922 7.2); set before Connect. Empty: none.
    void setAlternativePeerName(const Ovra::Bytes& name) { m_AlternativePeerName = name; }
    // The limit of a connection attempt; set before Connect.
    void setConnectTimeout(int ms) { m_ConnectTimer.setInterval(ms); }
    int connectTimeout() const { return m_ConnectTimer.interval(); }
    int Status() const { return m_Status; }

    void enableReading(bool on);
    void readAll();
    // Never resolves a name. The outcome comes by sigConnected or by
    // sigConnectFailed followed by sigError.
    bool Connect(const Address& to);
    // Virtual so that tests can refuse or record writes.
    virtual bool Send(const Ovra::Bytes& data);
    // Ends a connected connection without sigDisconnected.
    bool Close();
    // Bytes handed to Send that the system has not taken yet.
    int64_t bytesToWrite() const;
    Address remoteAddress() const;
    Address localAddress() const;

    Ovra::Events::Signal1<Ptr> sigConnected;
    Ovra::Events::Signal1<Ptr> sigConnectFailed;
    Ovra::Events::Signal1<Ptr> sigDisconnected;
    // The QAbstractSocket::SocketError value.
    Ovra::Events::Signal2<Ptr, int> sigError;
    Ovra::Events::Signal2<Ptr, Ovra::Bytes> sigDataReceived;
    // The system took that many more bytes (Qt's bytesWritten), at once.
    Ovra::Events::Signal2<Ptr, int64_t> sigBytesWritten;

public slots:
    void connected();
    void disconnected();
    void error(QAbstractSocket::SocketError e);
    void readyRead();
    void bytesWritten(qint64 count);
    void stateChanged(QAbstractSocket::SocketState state);
    void sslErrors(QList<QSslError> errors);
    void timeout();

private:
    void wire(bool outgoing);

    int m_Status;
    QSslSocket* m_Socket;
    QTimer m_ConnectTimer;
    bool m_Reading;
    bool m_Tls;
    bool m_IgnoreSslErrors;
    Ovra::Bytes m_AlternativePeerName;
};

}  // namespace Tcp

namespace Tls {

// A stream connection in TLS mode: connected only once the handshake and the
// certificate check are done.
class SocketPtr : public Tcp::SocketPtr {
    Q_OBJECT

public:
    SocketPtr() : Tcp::SocketPtr(true) {}
};

}  // namespace Tls
}  // namespace Net
}  // namespace Ovra
