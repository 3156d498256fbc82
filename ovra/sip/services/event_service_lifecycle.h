#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"

namespace Ovra {
namespace Sip {
namespace Service {

// The states every subscribing service shares (message waiting, call
// information, feature events, the anonymous fetch).
enum EventServiceState { ServiceIdle = 0, ServicePending = 1, ServiceActive = 2 };

// What one step of the lifecycle does: the state afterwards, which of the
// three lifecycle signals go out, and what Start or Stop return.
struct LifecycleOutcome {
    int state;
    bool pending;
    bool active;
    bool inactive;
    bool wasPending;  // the flag of the inactive signal
    bool result;
};

// The lifecycle's rules, driven only by what Subscribe and Unsubscribe
// returned and by the subscription's notify states (0 terminated,
// 1 pending, 2 active, 3 failed).
namespace Lifecycle {

// Start does nothing while the subscription is active.
bool mayStart(int state);
LifecycleOutcome started(int state, bool subscribeSent);
// Stop does nothing while idle.
bool mayStop(int state);
LifecycleOutcome stopped(int state, bool unsubscribeSent);
LifecycleOutcome notified(int state, int notifyState);

// Carries an outcome out on a service with m_State, sigPending, sigActive
// and sigInactive: sigInactive before the state moves, the other two after.
template <class Service, class State>
bool apply(Service* service, State& state, const LifecycleOutcome& outcome) {
    const Core::Refcounting::SmartPtr<Service> self(service);
    if (outcome.inactive) service->sigInactive(self, outcome.wasPending, Events::CallQueued);
    state = static_cast<State>(outcome.state);
    if (outcome.pending) service->sigPending(self, Events::CallQueued);
    if (outcome.active) service->sigActive(self, Events::CallQueued);
    return outcome.result;
}

}  // namespace Lifecycle
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
