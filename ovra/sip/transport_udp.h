#pragma once

#include "ovra/container/list.h"
#include "ovra/events/timer.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/transport.h"

namespace Ovra {
namespace Net {
namespace Udp {
class SocketPtr;
}
}  // namespace Net

namespace Sip {

class Writer;

// SIP over one bound UDP socket. Each datagram is one message; a request
// learns where it really came from ("received", "rport") and its responses
// go back there. Keep-alives hold NAT bindings open, one timer per
// destination, postponed by any traffic with that destination.
class UdpTransport : public Transport {
public:
    // The keep-alive of one destination.
    class KeepAlivePtr : public Events::Object, public Core::RefCountable {
    public:
        // interval in seconds.
        KeepAlivePtr(const Net::Address& destination, unsigned int interval,
                     const Bytes& payload);
        ~KeepAlivePtr() override;

        // (Re)starts the full interval, dropping a timeout already queued.
        bool Start();
        bool Stop();
        const Net::Address& Address() const { return m_Destination; }
        const Bytes& Payload() const { return m_Payload; }

        void cbTimeout();

    private:
        Net::Address m_Destination;
        Events::Timer m_Timer;
        unsigned int m_Timeout;
        Bytes m_Payload;

    public:
        // Queued: the datagram goes out on a later pass of the loop.
        Events::Signal1<SmartPtr<KeepAlivePtr>> keepAliveDue;
    };

    UdpTransport();
    ~UdpTransport() override;

    bool tryPort(TransportLayer* layer, unsigned short port) override;
    bool Initialize() override;
    bool startKeepalive(int interval, const Bytes& payload,
                        const Net::Address& destination) override;
    bool stopKeepalive() override;
    bool setReuseConnections(bool) override { return true; }
    bool transmitRequest(SmartPtr<RequestPtr>& request, const Net::Address& destination) override;
    bool transmitResponse(SmartPtr<ResponsePtr>& response) override;
    // As transmitResponse, also giving the datagram as it went out (left as
    // it was when the send fails): a record re-sends it without writing the
    // response again.
    bool transmitResponse(SmartPtr<ResponsePtr>& response, SentDatagram& sent);
    Net::Address getLocalAddress(const Net::Address& remote) const override;
    Bytes getTypeString() const override { return Bytes("udp"); }
    Net::Protocol::Type getType() const override { return Net::Protocol::UDP; }

    void PacketReceived(SmartPtr<Net::Udp::SocketPtr> socket, Net::Address source, Bytes data);
    void recRequest(SmartPtr<RequestPtr> request);
    void recResponse(SmartPtr<ResponsePtr> response);
    void illegalRequest(SmartPtr<RequestPtr> request, Bytes text);
    void illegalResponse(SmartPtr<ResponsePtr> response, Bytes text);
    bool transmitItem(const Writer& writer, const Net::Address& destination);
    bool transmitDatagram(const SentDatagram& sent);
    // Where a response goes: the top Via's received address and its rport,
    // else the default port.
    static Net::Address responseDestination(const ResponsePtr& response);
    void cbSendKeepAlive(SmartPtr<KeepAlivePtr> entry);
    void resetKeepalive(const Net::Address& address);

private:
    bool sendDatagram(const Net::Address& destination, const Bytes& wire);
    bool sendWritten(const Writer& writer, const Net::Address& destination, Bytes& wire);
    void refuse(const SmartPtr<RequestPtr>& request, const Bytes& note);

    SmartPtr<Net::Udp::SocketPtr> m_Socket;
    Parser m_Parser;
    Net::Address m_CurrentSource;
    Container::List<SmartPtr<KeepAlivePtr>> m_KeepAlives;
};

}  // namespace Sip
}  // namespace Ovra
