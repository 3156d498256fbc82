#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/corlen/sip_service/dialog_info.h"
#include "platform/corlen/sip_service/event_watch.h"

namespace Corlen {
namespace SipService {

// Follows one monitored user's line through the dialog event package (RFC
// 4235): each NOTIFY's document updates the user's dialogs, and the line's
// state, with the ringing call when one rings, is reported when it
// changes. A lost subscription reports the line offline, and so does the
// user's registration (the "reg" package, RFC 3680) while it is down: a
// server knows no dialog of a user who is signed out either. Where the
// server offers no registration events the dialogs alone decide.
class LineWatch {
public:
    using Changed = std::function<void(LineState state, const std::optional<LineDialog>& ringing)>;

    LineWatch(const EventWatch::SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri, int expiresSeconds,
              int retryFirstMs, int retryCapMs, Changed changed);

    bool start();
    void stop();
    const std::string& uri() const { return m_Watch.uri(); }

    // The Replaces value (RFC 3891) that takes a ringing call of the
    // monitored user from the caller's side.
    static std::string replacesFor(const LineDialog& dialog);

    static const EventWatch::Package kPackage;
    static const EventWatch::Package kRegistrationPackage;

private:
    void read(const Ovra::Bytes& body);
    void readRegistration(const Ovra::Bytes& body);
    void reportDialogs();
    void report(LineState state, const std::optional<LineDialog>& ringing);

    EventWatch m_Watch;
    EventWatch m_Registration;
    // None until the server says, and again when it stops saying.
    std::optional<bool> m_Registered;
    bool m_DialogsKnown = false;
    Changed m_Changed;
    std::vector<LineDialog> m_Dialogs;
    long long m_Version = -1;
    std::optional<LineState> m_Reported;
    std::string m_ReportedRinging;
};

}  // namespace SipService
}  // namespace Corlen
