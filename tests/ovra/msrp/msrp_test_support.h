#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {
class ProcessorPtr;
class UriPtr;
}  // namespace Msrp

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

}  // namespace Msrp
}  // namespace Test
}  // namespace Ovra
