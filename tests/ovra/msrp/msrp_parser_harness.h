#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_parser.h"
#include "ovra/msrp/msrp_uri.h"

namespace Ovra {
namespace Test {
namespace Msrp {

// An incoming message that writes every call the parser makes on it into
// its harness's event list, and adds the content it is handed to a count.
class RecordingMessage : public Ovra::Msrp::Incoming::MessagePtr {
public:
    RecordingMessage(std::vector<std::string>& events, size_t& handedOn)
        : m_Events(events), m_HandedOn(handedOn) {}

    void setContent(int64_t offset, const Bytes& data) override;
    void chunkReceived(const Bytes& transactionId) override;
    void abortMessage() override;
    void Done() override;

private:
    std::vector<std::string>& m_Events;
    size_t& m_HandedOn;
};

// Owns a parser, answers its message requests with recording messages of
// its own (one per Message-ID), and writes every signal and call as a line
// of text: the sequence that split feeding must not change.
class ParserHarness : public Events::Object {
public:
    explicit ParserHarness(bool answerMessages = true);

    // Feeds the text in blocks cut at the given positions; false when the
    // parser refused a block.
    bool feed(const std::string& text, const std::vector<size_t>& cuts = {});
    bool feedBytewise(const std::string& text);
    // Runs the event loop until the signals queued so far have arrived: a
    // marker queued behind them comes back last.
    void settle();
    void markerArrived() { m_MarkerArrived = true; }

    // The events with consecutive content pieces joined: what does not
    // depend on where the data was cut.
    std::vector<std::string> joined() const;
    // The content pieces alone, as offset and text.
    std::vector<std::pair<int64_t, std::string> > pieces() const;

    void getMessage(Ovra::Msrp::Parser::UriRef from, Ovra::Msrp::Parser::UriRef to, Bytes messageId,
                    Ovra::Msrp::Parser::MessageRef& message);
    void receivedStatus(Ovra::Msrp::Parser::UriRef from, Ovra::Msrp::Parser::UriRef to, Bytes tid,
                        int code, Bytes comment);
    void announce(Ovra::Msrp::Parser::MessageRef message);
    void parsingError();

    Ovra::Msrp::Parser parser;
    bool answerMessages;
    std::vector<std::string> events;
    std::map<std::string, Core::Refcounting::SmartPtr<RecordingMessage> > messages;
    // Bytes fed, content bytes handed on to messages, and the most fed but
    // not handed on at the end of a block: past the frame's headers, the
    // content the parser still holds.
    size_t fed = 0;
    size_t handedOn = 0;
    size_t largestNotHandedOn = 0;
    // From watchHeap() on, the most heap the process had in use after a
    // block beyond what it had then: without a message to hand content to,
    // what the parser keeps.
    void watchHeap();
    size_t largestHeapGrowth = 0;

private:
    Events::Signal0 m_Marker;
    bool m_MarkerArrived = false;
    bool m_WatchingHeap = false;
    size_t m_HeapBaseline = 0;
};

// Lines joined with CR LF, each line ended by it.
std::string crlf(const std::vector<std::string>& lines);

}  // namespace Msrp
}  // namespace Test
}  // namespace Ovra
