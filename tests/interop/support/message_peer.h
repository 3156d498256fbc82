#pragma once

#include <QUdpSocket>
#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/sip/sipmes.h"

namespace Interop {

// A UDP SIP peer on loopback for page-mode cases: it sends MESSAGEs of any
// body (binary SMS frames too, which sipp cannot carry) to the stack,
// keeps the responses, and answers the stack's own MESSAGEs 200 (or not)
// while keeping them as they came.
class MessagePeer {
public:
    using Message = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>;

    bool start(unsigned short port);
    // A MESSAGE with these header lines (each ending "\r\n") and body; its
    // Call-ID.
    std::string send(unsigned short stackPort, const std::string& headers, const std::string& body,
                     const std::string& from = "<sip:bob@127.0.0.1>");
    // Reads what came, answering requests while answerRequests is set.
    void poll();
    // The first response to that Call-ID, null after timeoutMs.
    Message responseTo(const std::string& callId, int timeoutMs = 5000);
    // Requests of the stack, once each by Call-ID, in arrival order.
    std::vector<Message> requests;
    std::vector<Message> responses;
    bool answerRequests = true;

private:
    static std::string okTo(const std::string& request);
    QUdpSocket m_Socket;
    unsigned short m_Port = 0;
    int m_Sent = 0;
    std::vector<std::string> m_SeenRequests;
};

}  // namespace Interop
