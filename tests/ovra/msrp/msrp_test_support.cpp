#include "tests/ovra/msrp/msrp_test_support.h"

#include <QTcpSocket>
#include <algorithm>
#include <regex>

#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/tcp_listener.h"
#include "ovra/net/qt/tcp_socket.h"
#include "tests/support/event_loop_runner.h"

namespace Ovra {
namespace Test {
namespace Msrp {

using Core::Refcounting::SmartPtr;

const char kOurPath[] = "msrp://10.0.0.1:8500/ours;tcp";
const char kPeerPath[] = "msrp://10.0.0.2:9000/theirs;tcp";

std::string str(const Bytes& b) {
    return b.isNull() ? "" : std::string(b.Ptr(), b.Length());
}

Bytes bytes(const std::string& text) {
    return Bytes::Copy(text.data(), static_cast<int>(text.size()));
}

std::string pattern(int64_t from, int64_t count) {
    std::string out;
    out.reserve(static_cast<size_t>(count));
    for (int64_t i = from; i < from + count; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

SmartPtr<Ovra::Msrp::UriPtr> ourPath() {
    return Ovra::Msrp::parseUri(Bytes::Use(kOurPath));
}

SmartPtr<Ovra::Msrp::UriPtr> peerPath() {
    return Ovra::Msrp::parseUri(Bytes::Use(kPeerPath));
}

PatternSource::PatternSource(int64_t size, int64_t startOffset)
    : m_Size(size), m_Start(startOffset) {}

PatternSource::~PatternSource() {
    if (destroyed) *destroyed = true;
}

int64_t PatternSource::Size() const {
    return sizeOverride == -2 ? m_Start + m_Size : sizeOverride;
}

int64_t PatternSource::dataRemaining() const {
    return m_Size - m_Taken;
}

int64_t PatternSource::Offset() const {
    return m_Start + m_Taken;
}

Bytes PatternSource::getData(int64_t max) {
    int64_t n = std::min(max, dataRemaining());
    if (pieceLimit >= 0) n = std::min(n, pieceLimit);
    if (stallAfter >= 0) n = std::min(n, std::max<int64_t>(stallAfter - m_Taken, 0));
    if (n <= 0) return Bytes();
    const std::string piece = pattern(m_Taken, n);
    m_Taken += n;
    return bytes(piece);
}

MessageWatcher::MessageWatcher(Ovra::Msrp::MessageBasePtr& message) {
    Events::Connect(message.sigStarted, this, &MessageWatcher::started);
    Events::Connect(message.sigProgress, this, &MessageWatcher::progress);
    Events::Connect(message.sigSuccess, this, &MessageWatcher::success);
    Events::Connect(message.sigFailure, this, &MessageWatcher::failure);
    Events::Connect(message.sigTerminated, this, &MessageWatcher::terminated);
}

int MessageWatcher::count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> outgoingMessage(
    const char* messageId, const SmartPtr<Ovra::Msrp::Outgoing::Source>& source,
    const SmartPtr<Ovra::Msrp::ProcessorPtr>& processor, int failureReport, int successReport) {
    SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> message = new Ovra::Msrp::Outgoing::MessagePtr;
    message->Initialize(processor, SmartPtr<Ovra::Msrp::SessionPtr>());
    message->m_MessageId = Bytes::Copy(messageId);
    message->m_ContentType = Bytes::Use("text/plain");
    message->m_FromPath = ourPath();
    message->m_ToPath = peerPath();
    message->m_FailureReport = failureReport;
    message->m_SuccessReport = successReport;
    message->m_Source = source;
    return message;
}

Wire::Wire(Ovra::Msrp::ProcessorPtr& processor) {
    Events::Connect(processor.sigOutputData, this, &Wire::output);
}

void Wire::output(Bytes data) {
    raw.push_back(str(data));
    outputs.push_back(name(raw.back()));
}

std::string Wire::id(const std::string& label) const {
    auto it = m_Ids.find(label);
    return it == m_Ids.end() ? std::string() : it->second;
}

std::string Wire::name(const std::string& text) {
    // Generated ids (21 to 32 characters) are learnt from request lines and
    // then named wherever they stand, end-lines of later outputs included.
    static const std::regex kRequestLine("MSRP ([A-Za-z0-9][A-Za-z0-9.+%=-]{20,31}) ");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kRequestLine);
         it != std::sregex_iterator(); ++it) {
        const std::string id = (*it)[1].str();
        if (m_Names.count(id)) continue;
        const std::string label = "T" + std::to_string(m_Names.size() + 1);
        m_Names[id] = label;
        m_Ids[label] = id;
    }
    std::string out = text;
    for (const auto& entry : m_Names) {
        for (size_t at = out.find(entry.first); at != std::string::npos;
             at = out.find(entry.first, at + entry.second.size()))
            out.replace(at, entry.first.size(), entry.second);
    }
    return out;
}

SessionWatcher::SessionWatcher(Ovra::Msrp::SessionPtr& session) {
    Events::Connect(session.sigIncomingMessage, this, &SessionWatcher::incoming);
    Events::Connect(session.sigSessionOpened, this, &SessionWatcher::opened);
    Events::Connect(session.sigSessionClosed, this, &SessionWatcher::closed);
}

void SessionWatcher::incoming(SessionRef, IncomingRef message) {
    messages.push_back(message);
    Events::Connect(message->sigDataReceived, this, &SessionWatcher::data);
    Events::Connect(message->sigSuccess, this, &SessionWatcher::completed);
}

LoopbackPeer::LoopbackPeer() : m_Listener(new Net::Tcp::ListenerPtr) {
    Events::Connect(m_Listener->sigNewConnection, this, &LoopbackPeer::accepted);
    if (m_Ports.first())
        m_Listener->startListening(Net::Address(Bytes::Use("127.0.0.1"), m_Ports.port(0)));
}

LoopbackPeer::~LoopbackPeer() = default;

bool LoopbackPeer::open(SmartPtr<Net::Tcp::SocketPtr>& ours, std::unique_ptr<QTcpSocket>& far) {
    if (!m_Listener->isListening()) return false;
    m_Accepted = SmartPtr<Net::Tcp::SocketPtr>();
    far = std::make_unique<QTcpSocket>();
    far->connectToHost(QHostAddress::LocalHost, m_Ports.port(0));
    if (!TestSupport::spinUntil([&] { return !m_Accepted.isNull(); })) return false;
    ours = m_Accepted;
    m_Accepted = SmartPtr<Net::Tcp::SocketPtr>();
    return true;
}

void LoopbackPeer::accepted(SmartPtr<Net::Tcp::ListenerPtr>, SmartPtr<Net::Tcp::SocketPtr> socket) {
    m_Accepted = socket;
}

}  // namespace Msrp
}  // namespace Test
}  // namespace Ovra
