#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/string/bytes.h"
#include "tests/support/port_block.h"

class QTcpSocket;

namespace Ovra {
namespace Msrp {
class ProcessorPtr;
class SessionPtr;
class UriPtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp
namespace Net {
namespace Tcp {
class ListenerPtr;
class SocketPtr;
}  // namespace Tcp
}  // namespace Net

namespace Test {
namespace Msrp {

std::string str(const Bytes& bytes);
Bytes bytes(const std::string& text);

// Byte i of every test message: letters in turn, so misplaced data shows.
std::string pattern(int64_t from, int64_t count);

// The paths the test messages carry.
Core::Refcounting::SmartPtr<Ovra::Msrp::UriPtr> ourPath();
Core::Refcounting::SmartPtr<Ovra::Msrp::UriPtr> peerPath();
extern const char kOurPath[];
extern const char kPeerPath[];

// A source over the pattern that can misbehave: it gives at most
// pieceLimit bytes per call (-1: as asked), gives nothing once it has given
// stallAfter bytes, reports a size of its own (sizeOverride, or the real
// size when -2) and may start at an offset beyond 0.
class PatternSource : public Ovra::Msrp::Outgoing::Source {
public:
    explicit PatternSource(int64_t size, int64_t startOffset = 0);
    ~PatternSource() override;

    int64_t Size() const override;
    int64_t dataRemaining() const override;
    int64_t Offset() const override;
    Bytes getData(int64_t max) override;

    int64_t pieceLimit = -1;
    int64_t stallAfter = -1;
    int64_t sizeOverride = -2;
    bool* destroyed = nullptr;

private:
    int64_t m_Size;
    int64_t m_Start;
    int64_t m_Taken = 0;
};

// Records every outcome signal of an outgoing message in order.
class MessageWatcher : public Events::Object {
public:
    explicit MessageWatcher(Ovra::Msrp::MessageBasePtr& message);

    void started(Ovra::Msrp::MessageBasePtr::MessageRef) { events.push_back("started"); }
    void progress(Ovra::Msrp::MessageBasePtr::MessageRef, int percent) {
        percents.push_back(percent);
    }
    void success(Ovra::Msrp::MessageBasePtr::MessageRef) { events.push_back("success"); }
    void failure(Ovra::Msrp::MessageBasePtr::MessageRef) { events.push_back("failure"); }
    void terminated(Ovra::Msrp::MessageBasePtr::MessageRef) { events.push_back("terminated"); }

    int count(const std::string& event) const;

    std::vector<std::string> events;
    std::vector<int> percents;
};

// A new outgoing message over a pattern source, bound to processor.
Core::Refcounting::SmartPtr<Ovra::Msrp::Outgoing::MessagePtr> outgoingMessage(
    const char* messageId, const Core::Refcounting::SmartPtr<Ovra::Msrp::Outgoing::Source>& source,
    const Core::Refcounting::SmartPtr<Ovra::Msrp::ProcessorPtr>& processor, int failureReport = 1,
    int successReport = 0);

// Collects the processor's output, one string per emission, with the
// generated transaction ids (21 or more characters) named T1, T2 ... in the
// order they first appear.
class Wire : public Events::Object {
public:
    explicit Wire(Ovra::Msrp::ProcessorPtr& processor);

    void output(Bytes data);
    // The transaction id named label ("T1" ...).
    std::string id(const std::string& label) const;

    std::vector<std::string> outputs;
    std::vector<std::string> raw;

private:
    std::string name(const std::string& text);
    std::map<std::string, std::string> m_Names;
    std::map<std::string, std::string> m_Ids;
};

// Everything a session tells its owner, in order, and the content of the
// messages it announced.
class SessionWatcher : public Events::Object {
public:
    using SessionRef = Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>;
    using IncomingRef = Core::Refcounting::SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    explicit SessionWatcher(Ovra::Msrp::SessionPtr& session);

    void incoming(SessionRef, IncomingRef message);
    void data(int64_t, Bytes piece) { content += str(piece); }
    void completed(Ovra::Msrp::MessageBasePtr::MessageRef) { ++completions; }
    void opened(SessionRef) { ++openings; }
    void closed(SessionRef) { ++closings; }

    std::vector<IncomingRef> messages;
    std::string content;
    int completions = 0;
    int openings = 0;
    int closings = 0;
};

// Accepted loopback connections: an accepted socket of ours, and its far
// end as a plain Qt socket that the test writes and reads (or leaves
// unread). Needs the event loops.
class LoopbackPeer : public Events::Object {
public:
    LoopbackPeer();
    ~LoopbackPeer() override;

    // False when no connection came.
    bool open(Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr>& ours,
              std::unique_ptr<QTcpSocket>& far);
    unsigned short port() const { return m_Ports.port(0); }

    void accepted(Core::Refcounting::SmartPtr<Net::Tcp::ListenerPtr>,
                  Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> socket);

private:
    TestSupport::PortBlock m_Ports;
    Core::Refcounting::SmartPtr<Net::Tcp::ListenerPtr> m_Listener;
    Core::Refcounting::SmartPtr<Net::Tcp::SocketPtr> m_Accepted;
};

}  // namespace Msrp
}  // namespace Test
}  // namespace Ovra
