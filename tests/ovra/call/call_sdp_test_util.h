#pragma once

#include <string>
#include <vector>

#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/sessions/call/ss_call_sdp.h"
#include "tests/support/log_capture.h"
#include "tests/support/property_provider_double.h"

namespace CallSdpTest {

std::string text(const Ovra::Bytes& b);

// A description as the media session starts ours, with the given media
// sections (each "m=..." with its attribute lines, CR LF ended).
Ovra::Sdp::MessageSmartPtr description(const std::string& sections = std::string());

// The media sections of a description as rendered, one string each.
std::vector<std::string> sections(const Ovra::Sdp::MessageSmartPtr& description);

// The provider, the descriptions and the stored directions a call media
// part would hand to its SDP side, and the log of what it wrote.
struct Part {
    Ovra::Test::PropertyProviderDouble provider;
    const Ovra::Call::PropertyProvider* providerInUse = &provider;
    bool mediaSecurity = false;
    Ovra::Sdp::MessageSmartPtr ours = description();
    Ovra::Sdp::MessageSmartPtr theirPending;
    Ovra::Sdp::MessageSmartPtr theirCurrent;
    Ovra::Sdp::Types::Direction storedAudio = Ovra::Sdp::Types::None;
    Ovra::Sdp::Types::Direction storedVideo = Ovra::Sdp::Types::None;

    Ovra::Sip::Dialogs::CallSdp sdp() {
        return Ovra::Sip::Dialogs::CallSdp(providerInUse, mediaSecurity, ours, theirPending,
                                           theirCurrent, storedAudio, storedVideo);
    }
    std::vector<std::string> oursSections() const { return sections(ours); }
};

// Messages of the captured lines, prefix cut off after the function name.
std::vector<std::string> texts(const Ovra::Test::LogCapture& log);
// The captured lines at error level, texts only.
std::vector<std::string> errors(const Ovra::Test::LogCapture& log);

}  // namespace CallSdpTest
