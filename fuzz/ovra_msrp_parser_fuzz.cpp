// The MSRP frame parser on arbitrary bytes, fed whole and cut at positions
// the input chooses: never a crash, the same signals, calls and content
// both ways, and a dead parser stays dead. Blocks never end right after a
// LF: there the end of the received data confirms an end-line, which is
// the one place where cutting may change the reading.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/ovra_event_loop.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_parser.h"
#include "ovra/msrp/msrp_uri.h"

namespace {

using Ovra::Bytes;
using Ovra::Msrp::Parser;

std::string str(const Bytes& b) {
    return b.isNull() ? "" : std::string(b.Ptr(), b.Length());
}

class Message : public Ovra::Msrp::Incoming::MessagePtr {
public:
    explicit Message(std::vector<std::string>& events) : m_Events(events) {}
    void setContent(int64_t offset, const Bytes& data) override {
        // Pieces join into one event: only their cutting may differ.
        if (!m_Events.empty() && m_Events.back().rfind("content ", 0) == 0)
            m_Events.back() += str(data);
        else
            m_Events.push_back("content " + std::to_string(offset) + " " + str(data));
    }
    void chunkReceived(const Bytes& tid) override { m_Events.push_back("chunk " + str(tid)); }
    void abortMessage() override { m_Events.push_back("abort"); }
    void Done() override { m_Events.push_back("done"); }

private:
    std::vector<std::string>& m_Events;
};

class Recorder : public Ovra::Events::Object {
public:
    Recorder() {
        Ovra::Events::Connect(parser.sigGetMessageForId, this, &Recorder::get);
        Ovra::Events::Connect(parser.sigReceivedStatus, this, &Recorder::status);
        Ovra::Events::Connect(parser.sigAnnounceIncomingMessage, this, &Recorder::announce);
        Ovra::Events::Connect(parser.sigParsingError, this, &Recorder::error);
    }
    void get(Parser::UriRef from, Parser::UriRef to, Bytes id, Parser::MessageRef& message) {
        events.push_back("get " + render(from) + " " + render(to) + " " + str(id));
        Ovra::Core::Refcounting::SmartPtr<Message>& known = messages[str(id)];
        if (known.isNull()) known = new Message(events);
        message = known.Raw();
    }
    void status(Parser::UriRef from, Parser::UriRef to, Bytes tid, int code, Bytes comment) {
        queued.push_back("status " + render(from) + " " + render(to) + " " + str(tid) + " " +
                         std::to_string(code) + " " + str(comment));
    }
    void announce(Parser::MessageRef m) {
        events.push_back("announce " + str(m->m_ContentType) + " " +
                         std::to_string(m->getTotalSize()));
    }
    void error() { queued.push_back("error"); }

    // Feeds one block and runs the signals it queued.
    void feed(const uint8_t* data, size_t size) {
        const bool alive = parser.Consume(
            Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size)));
        if (dead && alive) __builtin_trap();
        dead = !alive;
        FuzzSupport::drainOvraLoop();
    }

    static std::string render(const Parser::UriRef& uri) {
        return uri.isNull() ? "-" : str(uri->Render());
    }

    Parser parser;
    std::vector<std::string> events;
    // Statuses and errors are queued signals: they keep their own order, but
    // where they fall among the direct calls depends on when the loop runs,
    // so on the cutting.
    std::vector<std::string> queued;
    std::map<std::string, Ovra::Core::Refcounting::SmartPtr<Message> > messages;
    bool dead = false;
};

// Equal, except that content still open at the end may stand at different
// lengths: the part handed on before the end-line depends on the cutting.
bool sameReading(std::vector<std::string> a, std::vector<std::string> b) {
    std::string openA, openB;
    if (!a.empty() && a.back().rfind("content ", 0) == 0) {
        openA = a.back();
        a.pop_back();
    }
    if (!b.empty() && b.back().rfind("content ", 0) == 0) {
        openB = b.back();
        b.pop_back();
    }
    if (a != b) return false;
    if (openA.empty() || openB.empty()) return true;
    const std::string& shorter = openA.size() < openB.size() ? openA : openB;
    const std::string& longer = openA.size() < openB.size() ? openB : openA;
    return longer.compare(0, shorter.size(), shorter) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzSupport::startOvraLoop(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recorder whole;
    whole.feed(data, size);

    Recorder cut;
    size_t from = 0;
    for (size_t at = 1; at < size; ++at) {
        if ((data[at] ^ at) % 5 != 0 || data[at - 1] == '\n') continue;
        cut.feed(data + from, at - from);
        from = at;
    }
    cut.feed(data + from, size - from);

    if (whole.dead != cut.dead) __builtin_trap();
    // Content open at the end may be cut short in one reading only.
    if (!sameReading(whole.events, cut.events) || whole.queued != cut.queued) __builtin_trap();
    if (whole.dead && whole.parser.Consume(Bytes::Use("MSRP"))) __builtin_trap();
    return 0;
}
