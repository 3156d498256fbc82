#pragma once

#include <string>
#include <vector>

#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "tests/support/log_capture.h"
#include "tests/support/property_provider_double.h"

namespace CallSdpTest {

std::string text(const Ovra::Bytes& b);

// A description as the media session starts ours, with the given media
// sections (each "m=..." with its attribute lines, CR LF ended).
Ovra::Sdp::MessageSmartPtr description(const std::string& sections = std::string());

// The media sections of a description as rendered, one string each.
std::vector<std::string> sections(const Ovra::Sdp::MessageSmartPtr& description);

// A call media part held by a media session of the test's own, on a stack
// that is never started; the references name the session's descriptions
// and the part's stored directions.
struct Part {
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    Part();
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    Ovra::Test::PropertyProviderDouble provider;
    SmartPtr<Ovra::Sip::StackPtr> stack;
    SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session;
    SmartPtr<Ovra::Sip::Dialogs::CallPtr> call;
    Ovra::Sdp::MessageSmartPtr& ours;          // our pending description
    Ovra::Sdp::MessageSmartPtr& theirPending;  // the remote pending one
    Ovra::Sdp::MessageSmartPtr& theirCurrent;  // the remote current one
    Ovra::Sdp::Types::Direction& storedAudio;
    Ovra::Sdp::Types::Direction& storedVideo;

    Ovra::Sip::Dialogs::CallPtr& sdp() { return *call.Raw(); }
    void setMediaSecurity(bool on);
    void setProvider(const Ovra::Call::PropertyProvider* provider) { call->SetPropertyProvider(provider); }
    std::vector<std::string> oursSections() const { return sections(ours); }
};

// Messages of the captured lines, prefix cut off after the function name.
std::vector<std::string> texts(const Ovra::Test::LogCapture& log);
// The captured lines at error level, texts only.
std::vector<std::string> errors(const Ovra::Test::LogCapture& log);

}  // namespace CallSdpTest
