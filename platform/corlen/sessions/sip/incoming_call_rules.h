#pragma once

#include <QString>

namespace Corlen {
namespace Services {
class CallSettingsHandler;
}
namespace Sessions {
namespace Sip {

// What the user's call settings make of a call that comes in: do not
// disturb refuses it busy, forwarding always sends the caller on to the
// target; otherwise it rings.
class IncomingCallRules {
public:
    struct Decision {
        enum Kind { Ring, Busy, Forward };
        Kind kind = Ring;
        QString target;  // the address to forward to
    };

    // settings: null for an account without call settings. addressFor
    // turns a typed target into a SIP address (empty: none).
    template <typename AddressFor>
    static Decision decide(const Services::CallSettingsHandler* settings, AddressFor addressFor) {
        Decision decision = decideTyped(settings);
        if (decision.kind == Decision::Forward) {
            decision.target = addressFor(decision.target);
            if (decision.target.isEmpty()) decision.kind = Decision::Ring;
        }
        return decision;
    }

private:
    // The target as the user typed it.
    static Decision decideTyped(const Services::CallSettingsHandler* settings);
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
