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
// target, remote office to the remote number (the program keeps its own
// registration, so its own calls go on as before); while the user is in a call, forwarding when busy does, or call
// waiting turned off refuses it busy; otherwise it rings, to be forwarded
// when unanswered for the configured count (in seconds) where that is on.
//
// The availability rule of the user's state applies where the settings
// above leave the call ringing: forward it, or ring silently (the call
// shows without a ringer).
class IncomingCallRules {
public:
    struct AvailabilityRule {
        enum Kind { None, Forward, Silent };
        Kind kind = None;
        QString target;  // Forward: the number typed
    };
    struct Decision {
        enum Kind { Ring, Busy, Forward };
        Kind kind = Ring;
        bool silent = false;  // Ring: without the ringer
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
        return decide(settings, inCall, addressFor, AvailabilityRule());
    }
    template <typename AddressFor>
    static Decision decide(const Services::CallSettingsHandler* settings, bool inCall, AddressFor addressFor,
                           const AvailabilityRule& availability) {
        Decision decision = decideTyped(settings, inCall);
        applyAvailability(decision, availability);
        decision.target = addressFor(decision.target);
        decision.noAnswerTarget = addressFor(decision.noAnswerTarget);
        // A target that names no one forwards nowhere.
        if (decision.kind == Decision::Forward && decision.target.isEmpty()) {
            decision = decideTyped(settings, inCall, false);
            if (availability.kind == AvailabilityRule::Silent) applyAvailability(decision, availability);
        }
        return decision;
    }

    // Whether the user's calls go out without the number (hide number on).
    static bool hidesNumber(const Services::CallSettingsHandler* settings);

private:
    static void applyAvailability(Decision& decision, const AvailabilityRule& availability);
    // The targets as the user typed them.
    static Decision decideTyped(const Services::CallSettingsHandler* settings, bool inCall,
                                bool forwards = true);
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
