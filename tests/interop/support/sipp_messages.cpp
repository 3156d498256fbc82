#include "tests/interop/support/sipp_messages.h"

#include <fstream>
#include <sstream>

#include "ovra/sip/mesparser.h"

namespace Interop {

namespace {

const std::string kSeparator = "----------------------------------------------- ";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

SippMessage parse(bool received, const std::string& text) {
    SippMessage m;
    m.received = received;
    m.text = text;
    Ovra::Sip::Parser parser(true);
    if (parser.ConsumeDatagram(Ovra::Bytes::Copy(text.data(), static_cast<int>(text.size()))) &&
        parser.keptMessage())
        m.message = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>(parser.keptMessage());
    return m;
}

}  // namespace

bool SippMessage::isRequest() const { return text.compare(0, 4, "SIP/") != 0; }

std::string SippMessage::method() const {
    if (!isRequest()) return std::string();
    return text.substr(0, text.find(' '));
}

int SippMessage::status() const {
    if (isRequest() || text.size() < 12) return 0;
    return std::atoi(text.c_str() + 8);
}

std::vector<std::string> sippMessageLogArguments(const std::string& path) {
    return {"-trace_msg", "-message_file", path};
}

// Each entry: the separator with a time, "UDP message received [n] bytes :"
// or "UDP message sent (n bytes):", an empty line, the message, a line feed.
std::vector<SippMessage> readSippMessages(const std::string& path) {
    std::vector<SippMessage> messages;
    const std::string log = readAll(path);
    size_t at = log.find(kSeparator);
    while (at != std::string::npos) {
        const size_t headingEnd = log.find('\n', log.find('\n', at) + 1);
        if (headingEnd == std::string::npos) break;
        const size_t heading = log.find('\n', at) + 1;
        const bool received = log.compare(heading, headingEnd - heading, "") != 0 &&
                              log.substr(heading, headingEnd - heading).find("received") !=
                                  std::string::npos;
        const size_t start = headingEnd + 2;  // the empty line
        const size_t next = log.find("\n" + kSeparator, start);
        const size_t end = next == std::string::npos ? log.size() : next;
        if (start < end) messages.push_back(parse(received, log.substr(start, end - start)));
        at = next == std::string::npos ? next : next + 1;
    }
    return messages;
}

std::vector<SippMessage> receivedRequests(const std::vector<SippMessage>& all,
                                          const std::string& method) {
    std::vector<SippMessage> out;
    for (const SippMessage& m : all)
        if (m.received && m.isRequest() && (method.empty() || m.method() == method)) out.push_back(m);
    return out;
}

std::vector<SippMessage> receivedResponses(const std::vector<SippMessage>& all) {
    std::vector<SippMessage> out;
    for (const SippMessage& m : all)
        if (m.received && !m.isRequest()) out.push_back(m);
    return out;
}

}  // namespace Interop
