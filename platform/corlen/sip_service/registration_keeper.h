#pragma once

#include <functional>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/utils/sip_registrations.h"

namespace Corlen {
namespace ServiceSupport {
class BackOff;
}
namespace SipService {

using ServiceSupport::BackOff;

// Keeps the user registered: the first REGISTER (tried again with back-off
// when the server answers that it is busy), the registration's own
// refreshes, a new registration with back-off once one is lost, and the
// removal at sign-out, waited for at most a bounded time.
class RegistrationKeeper : public Ovra::Events::Object {
public:
    using RegistrationPtr = Ovra::Sip::Utils::RegistrationPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Listener {
        std::function<void()> registered;         // first time, and after each recovery
        std::function<void(int status)> refused;  // the first registration failed for good; 0: no answer
        std::function<void()> lost;               // a refresh was refused or not answered
        std::function<void()> removed;            // after stop(): answered or given up
    };

    RegistrationKeeper(const SmartPtr<Ovra::Sip::StackPtr>& stack, unsigned int expiresSeconds,
                       int retryFirstMs, int retryCapMs, Listener listener);
    ~RegistrationKeeper() override;

    // A new registration on the stack; false when it cannot be sent.
    bool start();
    // Sends the removal (Expires 0); removed() follows its answer, or
    // waitMs, whichever comes first.
    void stop(int waitMs);
    bool isRegistered() const { return m_Registered; }

    // The stack's registration objects connect here.
    void onRegistered(SmartPtr<RegistrationPtr> registration);
    void onEnded(SmartPtr<RegistrationPtr> registration, SmartPtr<Ovra::Sip::ResponsePtr> response);

    // Every registration gets its start from here, so that the driver of
    // the tests and the service set one up alike.
    static bool begin(const SmartPtr<RegistrationPtr>& registration,
                      const SmartPtr<Ovra::Sip::StackPtr>& stack, unsigned int expiresSeconds = 0);

private:
    void retry();
    void finishRemoval();

    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    SmartPtr<RegistrationPtr> m_Registration;
    unsigned int m_Expires;
    Listener m_Listener;
    BackOff* m_BackOff;
    bool m_Registered = false;
    bool m_EverRegistered = false;
    bool m_Stopping = false;
    bool m_Removed = false;
    int m_FirstTries = 0;  // transient refusals of the first registration
};

}  // namespace SipService
}  // namespace Corlen
