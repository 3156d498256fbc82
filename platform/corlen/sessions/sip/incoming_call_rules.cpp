#include "platform/corlen/sessions/sip/incoming_call_rules.h"

#include "platform/corlen/services/call_settings_handler.h"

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
}  // namespace

IncomingCallRules::Decision IncomingCallRules::decideTyped(const Services::CallSettingsHandler* settings) {
    Decision decision;
    if (!settings) return decision;
    if (activeService(settings, CallSettingsObject::DoNotDisturb)) {
        decision.kind = Decision::Busy;
    } else if (const CallSettingsObject* always = activeService(settings, CallSettingsObject::CallForwardingAlways)) {
        decision.kind = Decision::Forward;
        decision.target = always->getForwardToPhoneNumber();
    }
    return decision;
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
