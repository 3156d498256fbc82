#include "tests/ovra/msrp/msrp_parser_harness.h"

#include <algorithm>

#include "ovra/msrp/msrp_uri.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/heap_in_use.h"

namespace Ovra {
namespace Test {
namespace Msrp {

using Core::Refcounting::SmartPtr;

namespace {
std::string path(const Ovra::Msrp::Parser::UriRef& uri) {
    return uri.isNull() ? "-" : str(uri->Render());
}
}  // namespace

void RecordingMessage::setContent(int64_t offset, const Bytes& data) {
    m_Events.push_back("content " + str(m_MessageId) + " " + std::to_string(offset) + " " +
                       str(data));
    m_HandedOn += data.Length();
    MessagePtr::setContent(offset, data);
}

void RecordingMessage::chunkReceived(const Bytes& transactionId) {
    m_Events.push_back("chunk " + str(m_MessageId) + " " + str(transactionId));
    MessagePtr::chunkReceived(transactionId);
}

void RecordingMessage::abortMessage() {
    m_Events.push_back("abort " + str(m_MessageId));
    MessagePtr::abortMessage();
}

void RecordingMessage::Done() {
    m_Events.push_back("done " + str(m_MessageId));
    MessagePtr::Done();
}

ParserHarness::ParserHarness(bool answer) : answerMessages(answer) {
    Events::Connect(parser.sigGetMessageForId, this, &ParserHarness::getMessage);
    Events::Connect(parser.sigReceivedStatus, this, &ParserHarness::receivedStatus);
    Events::Connect(parser.sigAnnounceIncomingMessage, this, &ParserHarness::announce);
    Events::Connect(parser.sigParsingError, this, &ParserHarness::parsingError);
    Events::Connect(m_Marker, this, &ParserHarness::markerArrived);
}

bool ParserHarness::feed(const std::string& text, const std::vector<size_t>& cuts) {
    bool ok = true;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(text.size());
    for (size_t end : ends) {
        if (end < from || end > text.size()) continue;
        ok = parser.Consume(bytes(text.substr(from, end - from))) && ok;
        if (m_WatchingHeap) {
            const size_t heap = TestSupport::heapInUse();
            if (heap > m_HeapBaseline) largestHeapGrowth = std::max(largestHeapGrowth, heap - m_HeapBaseline);
        }
        fed += end - from;
        largestNotHandedOn = std::max(largestNotHandedOn, fed - handedOn);
        from = end;
    }
    return ok;
}

void ParserHarness::watchHeap() {
    m_WatchingHeap = true;
    m_HeapBaseline = TestSupport::heapInUse();
    largestHeapGrowth = 0;
}

bool ParserHarness::feedBytewise(const std::string& text) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i < text.size(); ++i) cuts.push_back(i);
    return feed(text, cuts);
}

void ParserHarness::settle() {
    m_MarkerArrived = false;
    m_Marker(Events::CallQueued);
    TestSupport::spinUntil([this] { return m_MarkerArrived; });
}

std::vector<std::string> ParserHarness::joined() const {
    std::vector<std::string> out;
    for (const std::string& event : events) {
        if (event.rfind("content ", 0) == 0 && !out.empty() &&
            out.back().rfind("content ", 0) == 0) {
            // "content <id> <offset> <data>": keep the first offset, join the data.
            const size_t dataAt = event.find(' ', event.find(' ', 8) + 1) + 1;
            out.back() += event.substr(dataAt);
            continue;
        }
        out.push_back(event);
    }
    return out;
}

std::vector<std::pair<int64_t, std::string> > ParserHarness::pieces() const {
    std::vector<std::pair<int64_t, std::string> > out;
    for (const std::string& event : events) {
        if (event.rfind("content ", 0) != 0) continue;
        const size_t offsetAt = event.find(' ', 8) + 1;
        const size_t dataAt = event.find(' ', offsetAt) + 1;
        out.push_back(
            {std::stoll(event.substr(offsetAt, dataAt - 1 - offsetAt)), event.substr(dataAt)});
    }
    return out;
}

void ParserHarness::getMessage(Ovra::Msrp::Parser::UriRef from, Ovra::Msrp::Parser::UriRef to,
                               Bytes messageId, Ovra::Msrp::Parser::MessageRef& message) {
    events.push_back("get " + path(from) + " " + path(to) + " " + str(messageId));
    if (!answerMessages) return;
    SmartPtr<RecordingMessage>& known = messages[str(messageId)];
    if (known.isNull()) {
        known = new RecordingMessage(events, handedOn);
        known->m_MessageId = messageId;
    }
    message = known.Raw();
}

void ParserHarness::receivedStatus(Ovra::Msrp::Parser::UriRef from, Ovra::Msrp::Parser::UriRef to,
                                   Bytes tid, int code, Bytes comment) {
    events.push_back("status " + path(from) + " " + path(to) + " " + str(tid) + " " +
                     std::to_string(code) + " " + str(comment));
}

void ParserHarness::announce(Ovra::Msrp::Parser::MessageRef message) {
    events.push_back("announce " + str(message->m_MessageId) + " " + str(message->m_ContentType) +
                     " total " + std::to_string(message->getTotalSize()) + " modes " +
                     std::to_string(message->m_FailureReport) +
                     std::to_string(message->m_SuccessReport));
}

void ParserHarness::parsingError() {
    events.push_back("parsing error");
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

}  // namespace Msrp
}  // namespace Test
}  // namespace Ovra
