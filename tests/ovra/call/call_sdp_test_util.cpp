#include "tests/ovra/call/call_sdp_test_util.h"

#include <gtest/gtest.h>

namespace CallSdpTest {

std::string text(const Ovra::Bytes& b) {
    return b.isNull() ? std::string() : std::string(b.Ptr(), b.Length());
}

Ovra::Sdp::MessageSmartPtr description(const std::string& sectionsText) {
    const std::string whole =
        "v=0\r\no=alice 1 0 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + sectionsText;
    Ovra::Sdp::MessageSmartPtr parsed = Ovra::Sdp::ParseMessage(Ovra::Bytes(whole.c_str()));
    EXPECT_FALSE(parsed.isNull()) << whole;
    return parsed;
}

std::vector<std::string> sections(const Ovra::Sdp::MessageSmartPtr& description) {
    std::vector<std::string> out;
    if (description.isNull()) return out;
    const std::string all = text(description->toString());
    size_t at = all.find("\r\nm=");
    while (at != std::string::npos) {
        const size_t next = all.find("\r\nm=", at + 2);
        out.push_back(all.substr(at + 2, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return out;
}

Part::Part()
    : stack(new Ovra::Sip::StackPtr),
      session(new Ovra::Sip::Dialogs::MediaSessionPtr),
      call(session->createCall()),
      ours(session->m_OurSdp),
      theirPending(session->m_TheirSdp),
      theirCurrent(session->m_TheirAppliedSdp),
      storedAudio(call->m_AudioDirection),
      storedVideo(call->m_VideoDirection) {
    session->m_Stack = stack;
    session->m_OurSdp = description();
    call->SetPropertyProvider(&provider);
}

// The session and its part hold each other until the session resets.
Part::~Part() { session->Reset(); }

void Part::setMediaSecurity(bool on) {
    Ovra::Sip::ServerSettings settings = stack->m_ServerSettings;
    settings.setUseMediasec(on);
    stack->setServerSettings(settings);
}

namespace {

std::string cut(const std::string& message) {
    // "<source>(<line>):  <function>: <text>"
    const size_t close = message.find("): ");
    if (close == std::string::npos) return message;
    const size_t colon = message.find(": ", close + 3);
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

bool fromCallPart(const Ovra::Test::CapturedLine& line) {
    return line.message.rfind("ovra/sip/sessions/call/ss_call(", 0) == 0;
}

}  // namespace

std::vector<std::string> texts(const Ovra::Test::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (fromCallPart(line)) out.push_back(cut(line.message));
    return out;
}

std::vector<std::string> errors(const Ovra::Test::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (fromCallPart(line) && line.level == Ovra::Test::LogCapture::error())
            out.push_back(cut(line.message));
    return out;
}

}  // namespace CallSdpTest
