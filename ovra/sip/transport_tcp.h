#pragma once

#include "ovra/container/list.h"
#include "ovra/events/timer.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/transport.h"

namespace Ovra {
namespace Net {
class FactoryPtr;
namespace Tcp {
class ListenerPtr;
class SocketPtr;
}  // namespace Tcp
}  // namespace Net

namespace Sip {

class MessagePtr;

// One SIP connection over a stream socket, outgoing or accepted. It frames
// the stream into messages, checks and stamps received requests, writes
// queued messages in order once it is up (each request's sent-by naming the
// connection's own local end), idles out, and writes keep-alives when asked.
// It asks its owner to drop it with a queued cleanupNeeded.
class TcpConnectionPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    static constexpr unsigned int kDefaultIdleTimeoutMs = 3600000;

    TcpConnectionPtr(unsigned int keepaliveSeconds, const Bytes& keepalivePayload);
    ~TcpConnectionPtr() override;

    TcpConnectionPtr(const TcpConnectionPtr&) = delete;
    TcpConnectionPtr& operator=(const TcpConnectionPtr&) = delete;

    // An accepted, connected socket.
    bool Initialize(const SmartPtr<Net::Tcp::SocketPtr>& socket);
    // Connects out; messages queue until the connect completes.
    bool Initialize(const Net::Address& address, const SmartPtr<Net::FactoryPtr>& factory,
                    bool tls, bool ignoreSslErrors, const Bytes& alternativePeerName = Bytes());

    // Queue the message; true whatever the write later does.
    bool transmitRequest(SmartPtr<RequestPtr>& request);
    bool transmitResponse(SmartPtr<ResponsePtr>& response);
    void Disconnect();

    // The remote IP (or host text) only, ports aside.
    bool Match(const Net::Address& address) const;
    bool Match(const Bytes& ip, unsigned int port) const;
    Net::Address getLocalAddress() const;
    Net::Address getRemoteAddress() const;

    void setIdleTimeout(unsigned int milliseconds);
    void stopKeepalive();
    // Both timers run a full period from now.
    void touch();

    void Connected(SmartPtr<Net::Tcp::SocketPtr> socket);
    void ConnectFailed(SmartPtr<Net::Tcp::SocketPtr> socket);
    void DataReceived(SmartPtr<Net::Tcp::SocketPtr> socket, Bytes data);
    void Disconnected(SmartPtr<Net::Tcp::SocketPtr> socket);
    void Error(SmartPtr<Net::Tcp::SocketPtr> socket, int code);
    void recRequest(SmartPtr<RequestPtr> request);
    void recResponse(SmartPtr<ResponsePtr> response);
    void illegalRequest(SmartPtr<RequestPtr> request, Bytes note);
    void illegalResponse(SmartPtr<ResponsePtr> response, Bytes note);
    void cbIdleTimeout();
    void cbKeepaliveTimeout();
    bool transmitMessage(SmartPtr<MessagePtr> message);
    bool handleNext();

private:
    void connectSocketSignals(bool outgoing);
    void askCleanup();
    static void restart(Events::Timer& timer, unsigned int ms);

    SmartPtr<Net::Tcp::SocketPtr> m_Socket;
    Parser m_Parser;
    TransmissionQueue* m_Queue;
    unsigned int m_IdleTimeout;
    Events::Timer m_IdleTimer;
    bool m_Connected;
    bool m_Tls;
    unsigned int m_KeepaliveInterval;
    Bytes m_KeepalivePayload;
    Events::Timer m_KeepaliveTimer;

public:
    Events::Signal1<SmartPtr<RequestPtr>> requestReceived;
    Events::Signal2<SmartPtr<TcpConnectionPtr>, SmartPtr<ResponsePtr>> responseReceived;
    Events::Signal1<SmartPtr<TcpConnectionPtr>> cleanupNeeded;
    Events::Signal1<int> errorReported;
};

// SIP over TCP or TLS connections on the SIP port: a listener for accepted
// connections, the list of open ones, and the choice of connection for each
// outgoing message (reuse by IP and port, replies by "received" and "rport").
class TcpTransport : public Transport {
public:
    static constexpr unsigned int kAcceptedIdleMs = 60000;
    static constexpr unsigned int kReusedIdleMs = 3600000;
    static constexpr unsigned int kSingleUseIdleMs = 35000;

    explicit TcpTransport(bool tls);
    ~TcpTransport() override;

    bool tryPort(TransportLayer* layer, unsigned short port) override;
    bool Initialize() override;
    bool startKeepalive(int interval, const Bytes& payload,
                        const Net::Address& destination) override;
    bool stopKeepalive() override;
    bool setReuseConnections(bool reuse) override;
    bool transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination) override;
    bool transmitResponse(SmartPtr<ResponsePtr>& response) override;
    Net::Address getLocalAddress(const Net::Address& remote) const override;
    Bytes getTypeString() const override;
    Net::Protocol::Type getType() const override;

    void incomingConnection(SmartPtr<Net::Tcp::ListenerPtr> listener,
                            SmartPtr<Net::Tcp::SocketPtr> socket);
    void recRequest(SmartPtr<RequestPtr> request);
    void recResponse(SmartPtr<TcpConnectionPtr> connection, SmartPtr<ResponsePtr> response);
    void cbConnectionCleanup(SmartPtr<TcpConnectionPtr> connection);
    void cbError(int code);

    const Container::List<SmartPtr<TcpConnectionPtr>>& connections() const {
        return m_Connections;
    }

private:
    // A new outgoing connection, listed; null when it cannot start.
    SmartPtr<TcpConnectionPtr> openConnection(const Net::Address& destination,
                                              unsigned int idleMs);
    SmartPtr<TcpConnectionPtr> findConnection(const Bytes& ip, unsigned int port) const;

    SmartPtr<Net::Tcp::ListenerPtr> m_Listener;
    Container::List<SmartPtr<TcpConnectionPtr>> m_Connections;
    bool m_ReuseConnections;
    bool m_Tls;
};

}  // namespace Sip
}  // namespace Ovra
