#include "platform/corlen/sip_service/line_watch.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "platform/corlen/sip_service/registration_info.h"

OVRA_LOG_SOURCE("corlen/sip_service/line_watch")

namespace Corlen {
namespace SipService {

const EventWatch::Package LineWatch::kPackage = {"dialog", "application/dialog-info+xml"};
const EventWatch::Package LineWatch::kRegistrationPackage = {"reg", "application/reginfo+xml"};

LineWatch::LineWatch(const EventWatch::SmartPtr<Ovra::Sip::StackPtr>& stack, std::string uri, int expiresSeconds,
                     int retryFirstMs, int retryCapMs, Changed changed)
    : m_Watch(stack, std::move(uri), kPackage, expiresSeconds, retryFirstMs, retryCapMs,
              [this](const EventWatch::SmartPtr<Ovra::Sip::RequestPtr>& notify) { read(notify->getBody()); }),
      m_Registration(stack, m_Watch.uri(), kRegistrationPackage, expiresSeconds, retryFirstMs, retryCapMs,
                     [this](const EventWatch::SmartPtr<Ovra::Sip::RequestPtr>& notify) {
                         readRegistration(notify->getBody());
                     }),
      m_Changed(std::move(changed)) {
    m_Watch.setLost([this] {
        m_DialogsKnown = false;
        m_Dialogs.clear();
        m_Version = -1;
        report(LineState::Offline, std::nullopt);
    });
    // A NOTIFY without a document (the server knows no dialog of the user)
    // reports nothing else: the line is up and idle.
    m_Watch.setActive([this] {
        m_DialogsKnown = true;
        reportDialogs();
    });
    // A registration subscription that comes up without a document: the
    // server knows no registration of the user. One with a document is
    // read at once after this; a later NOTIFY keeps what is known.
    m_Registration.setActive([this] {
        if (m_Registered) return;
        m_Registered = false;
        reportDialogs();
    });
    m_Registration.setLost([this] {
        m_Registered.reset();
        reportDialogs();
    });
}

bool LineWatch::start() {
    const bool started = m_Watch.start();
    if (started && !m_Registration.start()) OVRA_WARN << "No registration subscription for " << uri().c_str();
    return started;
}

void LineWatch::stop() {
    m_Watch.stop();
    m_Registration.stop();
}

void LineWatch::reportDialogs() {
    if (!m_DialogsKnown || m_Registered == false) {
        report(LineState::Offline, std::nullopt);
        return;
    }
    const LineDialog* ringing = DialogInfo::ringing(m_Dialogs);
    report(DialogInfo::stateOf(m_Dialogs), ringing ? std::optional<LineDialog>(*ringing) : std::nullopt);
}

void LineWatch::read(const Ovra::Bytes& body) {
    DialogInfo info;
    if (!info.read(body)) {
        OVRA_WARN << "A dialog event that is no dialog-info document";
        return;
    }
    // RFC 4235: a partial document that does not follow the last one
    // cannot be applied; the next full one (after a refresh) puts it right.
    if (!info.isFull() && m_Version >= 0 && info.version() != m_Version + 1) {
        OVRA_WARN << "A dialog event out of order: version " << info.version();
        return;
    }
    m_Version = info.version();
    info.applyTo(m_Dialogs);
    reportDialogs();
}

void LineWatch::readRegistration(const Ovra::Bytes& body) {
    RegistrationInfo info;
    if (!info.read(body, uri())) {
        OVRA_WARN << "A registration event that is no reginfo document";
        return;
    }
    if (!info.registered()) return;
    m_Registered = info.registered();
    reportDialogs();
}

void LineWatch::report(LineState state, const std::optional<LineDialog>& ringing) {
    const std::string ringingId = ringing ? ringing->id + ringing->remoteIdentity : std::string();
    if (m_Reported == state && m_ReportedRinging == ringingId) return;
    m_Reported = state;
    m_ReportedRinging = ringingId;
    m_Changed(state, ringing);
}

std::string LineWatch::replacesFor(const LineDialog& dialog) {
    // Seen from the caller: its own tag is the monitored dialog's remote tag.
    return dialog.callId + ";to-tag=" + dialog.remoteTag + ";from-tag=" + dialog.localTag;
}

}  // namespace SipService
}  // namespace Corlen
