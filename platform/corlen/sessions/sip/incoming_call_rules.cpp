#include "platform/corlen/sessions/sip/incoming_call_rules.h"

#include "platform/corlen/account_settings/call_settings_handler.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

using Services::CallSettingsObject;

namespace {
const CallSettingsObject* activeService(const Services::CallSettingsHandler* settings,
                                        CallSettingsObject::Type type) {
    const CallSettingsObject* service = settings->getCallSettingsObject(type);
    return service && service->getActive() ? service : nullptr;
}

// An active forwarding with a target.
const CallSettingsObject* forwarding(const Services::CallSettingsHandler* settings, CallSettingsObject::Type type) {
    const CallSettingsObject* service = activeService(settings, type);
    return service && !service->getForwardToPhoneNumber().trimmed().isEmpty() ? service : nullptr;
}
// Remote office on with a number: the calls ring there instead.
const CallSettingsObject* remoteOffice(const Services::CallSettingsHandler* settings) {
    const CallSettingsObject* service = activeService(settings, CallSettingsObject::RemoteOffice);
    return service && !service->getRemoteOfficeNumber().trimmed().isEmpty() ? service : nullptr;
}
}  // namespace

IncomingCallRules::Decision IncomingCallRules::decideTyped(const Services::CallSettingsHandler* settings,
                                                           bool inCall, bool forwards) {
    Decision decision;
    if (!settings) return decision;
    const auto forwardTo = [&decision](const CallSettingsObject* service) {
        decision.kind = Decision::Forward;
        decision.target = service->getForwardToPhoneNumber();
    };
    const CallSettingsObject* waiting = settings->getCallSettingsObject(CallSettingsObject::CallWaiting);
    if (activeService(settings, CallSettingsObject::DoNotDisturb)) {
        decision.kind = Decision::Busy;
    } else if (const CallSettingsObject* always = forwards ? forwarding(settings, CallSettingsObject::CallForwardingAlways) : nullptr) {
        forwardTo(always);
    } else if (const CallSettingsObject* remote = forwards ? remoteOffice(settings) : nullptr) {
        decision.kind = Decision::Forward;
        decision.target = remote->getRemoteOfficeNumber();
    } else if (const CallSettingsObject* busy = forwards && inCall ? forwarding(settings, CallSettingsObject::CallForwardingBusy) : nullptr) {
        forwardTo(busy);
    } else if (inCall && waiting && !waiting->getActive()) {
        decision.kind = Decision::Busy;
    } else if (const CallSettingsObject* noAnswer = forwarding(settings, CallSettingsObject::CallForwardingNoAnswer)) {
        decision.noAnswerTarget = noAnswer->getForwardToPhoneNumber();
        decision.noAnswerSeconds = qMax(0, noAnswer->getNumberOfRings());
    }
    return decision;
}

void IncomingCallRules::applyAvailability(Decision& decision, const AvailabilityRule& availability) {
    if (decision.kind != Decision::Ring) return;
    if (availability.kind == AvailabilityRule::Silent) {
        decision.silent = true;
    } else if (availability.kind == AvailabilityRule::Forward && !availability.target.trimmed().isEmpty()) {
        decision = Decision();
        decision.kind = Decision::Forward;
        decision.target = availability.target;
    }
}

bool IncomingCallRules::hidesNumber(const Services::CallSettingsHandler* settings) {
    return settings && activeService(settings, CallSettingsObject::HideNumber);
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
