#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/net/protocol.h"
#include "ovra/net/qt/address.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class FactoryPtr;
}

namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;
class TransportLayer;
class UdpTransport;

// One message waiting in a connection's send queue: a request or a response,
// where it goes, and the next entry.
// A final response over UDP as it went out: what its retransmissions
// re-send while timer J runs, instead of the whole message. The log form is
// kept only while the SIP channel's lines are written.
struct SentDatagram {
    Bytes wire;
    Bytes logForm;
    Net::Address destination;
};

struct TransmissionQueue {
    Core::Refcounting::SmartPtr<RequestPtr> m_Request;
    Core::Refcounting::SmartPtr<ResponsePtr> m_Response;
    Net::Address m_Address;
    TransmissionQueue* m_Next = nullptr;
};

// A way of carrying SIP messages: datagrams or a connection-oriented stream.
// Received messages leave through the two signals, directly, from inside the
// socket's own call.
class Transport : public Events::Object {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    Transport() = default;
    ~Transport() override;

    // Binds the transport's socket or listener on the port.
    virtual bool tryPort(TransportLayer* layer, unsigned short port) = 0;
    // Connects the socket's signals after a successful tryPort.
    virtual bool Initialize() = 0;
    virtual bool startKeepalive(int interval, const Bytes& payload,
                                const Net::Address& destination) = 0;
    virtual bool stopKeepalive() = 0;
    virtual bool setReuseConnections(bool reuse) = 0;
    // Whether a REGISTER went out through this transport; never cleared.
    virtual bool IsRegistrationSent() const { return m_RegistrationSent; }
    virtual bool transmitRequest(SmartPtr<RequestPtr>& request,
                                 const Net::Address& destination) = 0;
    virtual bool transmitResponse(SmartPtr<ResponsePtr>& response) = 0;
    virtual Net::Address getLocalAddress(const Net::Address& remote) const = 0;
    virtual unsigned short getPort() const { return m_Port; }
    virtual Bytes getTypeString() const = 0;
    virtual Net::Protocol::Type getType() const = 0;

    Events::Signal1<SmartPtr<RequestPtr>> requestReceived;
    Events::Signal1<SmartPtr<ResponsePtr>> responseReceived;
    // A socket error code and the transport that saw it.
    Events::Signal2<int, Transport*> socketFailed;

protected:
    // A layer with a network factory, as binding needs; logs the assertion
    // otherwise.
    static bool layerCanBind(TransportLayer* tl);

    bool m_RegistrationSent = false;
    unsigned short m_Port = 0;
    TransportLayer* m_TransportLayer = nullptr;
    // Used by the stream transport for the connections it opens.
    int m_KeepaliveInterval = 0;
    Bytes m_KeepalivePayload;
};

// The two transports of a stack on one SIP port, UDP and TCP or TLS, and
// the decisions every outgoing message goes through: From and To tags, the
// service route preload, strict routing, the Via's "alias" and "rport", and
// which transport carries it.
class TransportLayer : public Events::Object {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    TransportLayer();
    ~TransportLayer() override;

    TransportLayer(const TransportLayer&) = delete;
    TransportLayer& operator=(const TransportLayer&) = delete;

    // True when both are set.
    bool Initialize(StackPtr* stack, SmartPtr<Net::FactoryPtr>& factory);
    // Creates both transports and binds them to the first of count ports
    // from port on that suits both.
    bool InitializeNetwork(unsigned short port, unsigned short count, bool tls);

    // reliable tells whether the request went over the stream transport, so
    // that the caller arms no retransmission timer.
    bool transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination,
                         bool& reliable);
    bool transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination);
    bool transmitResponse(SmartPtr<ResponsePtr>& response);
    // Over UDP also gives the datagram as it went out, for a record of the
    // transaction; sent stays as it was for a stream or a failed send.
    bool transmitResponse(SmartPtr<ResponsePtr>& response, SentDatagram& sent);
    // The datagram a response sent over UDP went out as; false for any
    // other transport.
    bool sentDatagramOf(const SmartPtr<ResponsePtr>& response, SentDatagram& sent) const;
    bool retransmitDatagram(const SentDatagram& sent);

    // The local address and SIP port a peer at remote sees.
    Net::Address listeningAddress(const Net::Address& remote) const;

    void setDisableRport(bool disable);
    void setReuseTCPConnections(bool reuse);
    void startTCPKeepalive(int interval, const Bytes& payload);
    void startUDPKeepalive(int interval, const Bytes& payload, const Net::Address& destination);
    void stopTCPKeepalive();
    void stopUDPKeepalive();

    StackPtr* getStack() const { return m_Stack; }
    const SmartPtr<Net::FactoryPtr>& NetFactory() const { return m_NetFactory; }

    // Relays of the transports' signals.
    void recRequest(SmartPtr<RequestPtr> request);
    void recResponse(SmartPtr<ResponsePtr> response);
    void socketError(int code, Transport* transport);

    // Deletes the layer, or, while a transport's receive chain runs (its
    // receiver dropped the layer from inside the chain), detaches it from the
    // stack and deletes it once the chain has unwound.
    static void Release(TransportLayer* layer);

private:
    // The stream transport when it exists and speaks protocol.
    Transport* streamTransportFor(Net::Protocol::Type protocol) const;
    bool sendResponse(SmartPtr<ResponsePtr>& response, SentDatagram* sent);
    void deleteTransports();
    void completeTopVia(RequestPtr& request) const;
    void cbReleased();

    SmartPtr<Net::FactoryPtr> m_NetFactory;
    UdpTransport* m_Udp;
    Transport* m_TcpOrTls;
    bool m_DisableRport;
    StackPtr* m_Stack;
    // Deliveries under way, and whether the layer goes when they are done.
    unsigned int m_Delivering = 0;
    bool m_Released = false;
    Events::Signal0 m_ReleaseLater;

public:
    Events::Signal1<SmartPtr<RequestPtr>> requestReceived;
    Events::Signal1<SmartPtr<ResponsePtr>> responseReceived;
    // Socket errors of the stream transport.
    Events::Signal1<int> transportError;
};

}  // namespace Sip
}  // namespace Ovra
