#include "ovra/sip/services/event_service_lifecycle.h"

namespace Ovra {
namespace Sip {
namespace Service {
namespace Lifecycle {

namespace {

LifecycleOutcome unchanged(int state, bool result) {
    return {state, false, false, false, false, result};
}

LifecycleOutcome ended(int state, bool result) {
    return {ServiceIdle, false, false, true, state == ServicePending, result};
}

}  // namespace

bool mayStart(int state) { return state != ServiceActive; }

LifecycleOutcome started(int state, bool subscribeSent) {
    if (!subscribeSent) return unchanged(state, false);
    return {ServicePending, true, false, false, false, true};
}

bool mayStop(int state) { return state != ServiceIdle; }

LifecycleOutcome stopped(int state, bool unsubscribeSent) {
    if (!unsubscribeSent) return ended(state, false);
    return {ServicePending, true, false, false, false, true};
}

LifecycleOutcome notified(int state, int notifyState) {
    switch (notifyState) {
    case 0:
    case 3:
        return ended(state, true);
    case 2:
        if (state == ServicePending) return {ServiceActive, false, true, false, false, true};
        return unchanged(state, true);
    default:
        return unchanged(state, true);
    }
}

}  // namespace Lifecycle
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
