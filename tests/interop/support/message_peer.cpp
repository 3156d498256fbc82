#include "tests/interop/support/message_peer.h"

#include <algorithm>
#include <cctype>

#include "ovra/sip/mesparser.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

namespace {

std::string callIdOf(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>& m) {
    const Ovra::Bytes& id = m->getCallId();
    return id.isNull() ? std::string() : std::string(id.Ptr(), id.Length());
}

}  // namespace

bool MessagePeer::start(unsigned short port) {
    m_Port = port;
    return m_Socket.bind(QHostAddress::LocalHost, port);
}

std::string MessagePeer::send(unsigned short stackPort, const std::string& headers, const std::string& body,
                              const std::string& from) {
    const std::string n = std::to_string(++m_Sent);
    const std::string callId = "peer-" + std::to_string(m_Port) + "-" + n + "@127.0.0.1";
    const std::string target = "sip:alice@127.0.0.1:" + std::to_string(stackPort);
    const std::string text = "MESSAGE " + target + " SIP/2.0\r\n" + "Via: SIP/2.0/UDP 127.0.0.1:" +
                             std::to_string(m_Port) + ";branch=z9hG4bK-peer-" + n + "\r\n" + "From: " + from +
                             ";tag=peer" + n + "\r\n" + "To: <" + target + ">\r\n" + "Call-ID: " + callId +
                             "\r\n" + "CSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\n" + headers +
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    m_Socket.writeDatagram(text.data(), static_cast<qint64>(text.size()), QHostAddress::LocalHost, stackPort);
    return callId;
}

std::string MessagePeer::okTo(const std::string& request) {
    std::string out = "SIP/2.0 200 OK\r\n";
    const std::string head = request.substr(0, request.find("\r\n\r\n"));
    size_t at = head.find("\r\n") + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at, end - at);
        std::string name = line.substr(0, line.find(':'));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "to" || name == "t") line += ";tag=peer";
        if (name == "via" || name == "v" || name == "from" || name == "f" || name == "to" || name == "t" ||
            name == "call-id" || name == "i" || name == "cseq")
            out += line + "\r\n";
        at = end + 2;
    }
    return out + "Content-Length: 0\r\n\r\n";
}

void MessagePeer::poll() {
    while (m_Socket.hasPendingDatagrams()) {
        QByteArray data(static_cast<int>(m_Socket.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        m_Socket.readDatagram(data.data(), data.size(), &from, &fromPort);
        const std::string text(data.constData(), static_cast<size_t>(data.size()));
        Ovra::Sip::Parser parser(true);
        if (!parser.ConsumeDatagram(Ovra::Bytes::Copy(text.data(), static_cast<int>(text.size()))) ||
            !parser.keptMessage())
            continue;
        const Message message(parser.keptMessage());
        if (text.compare(0, 4, "SIP/") == 0) {
            responses.push_back(message);
            continue;
        }
        if (answerRequests) {
            const std::string answer = okTo(text);
            m_Socket.writeDatagram(answer.data(), static_cast<qint64>(answer.size()), from, fromPort);
        }
        const std::string id = callIdOf(message);
        if (std::find(m_SeenRequests.begin(), m_SeenRequests.end(), id) != m_SeenRequests.end()) continue;
        m_SeenRequests.push_back(id);
        requests.push_back(message);
    }
}

MessagePeer::Message MessagePeer::responseTo(const std::string& callId, int timeoutMs) {
    Message found;
    TestSupport::spinUntil(
        [&] {
            poll();
            for (const Message& r : responses)
                if (callIdOf(r) == callId) found = r;
            return !found.isNull();
        },
        timeoutMs);
    return found;
}

}  // namespace Interop
