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
// target; while the user is in a call, forwarding when busy does, or call
// waiting turned off refuses it busy; otherwise it rings, to be forwarded
// when unanswered for the configured count (in seconds) where that is on.
class IncomingCallRules {
public:
    struct Decision {
        enum Kind { Ring, Busy, Forward };
        Kind kind = Ring;
        QString target;  // the address to forward to
        // Ring: where to forward the call unanswered after
        // noAnswerSeconds; none when empty.
        QString noAnswerTarget;
        int noAnswerSeconds = 0;
    };

    // settings: null for an account without call settings. addressFor
    // turns a typed target into a SIP address (empty: none).
    template <typename AddressFor>
    static Decision decide(const Services::CallSettingsHandler* settings, bool inCall, AddressFor addressFor) {
        Decision decision = decideTyped(settings, inCall);
        decision.target = addressFor(decision.target);
        decision.noAnswerTarget = addressFor(decision.noAnswerTarget);
        // A target that names no one forwards nowhere.
        if (decision.kind == Decision::Forward && decision.target.isEmpty())
            decision = decideTyped(settings, inCall, false);
        return decision;
    }

    // Whether the user's calls go out without the number (hide number on).
    static bool hidesNumber(const Services::CallSettingsHandler* settings);

private:
    // The targets as the user typed them.
    static Decision decideTyped(const Services::CallSettingsHandler* settings, bool inCall,
                                bool forwards = true);
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
