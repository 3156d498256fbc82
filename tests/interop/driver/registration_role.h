#pragma once

#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/events/timestamp.h"
#include "ovra/sip/utils/sip_registrations.h"

namespace Interop {

class Driver;

// The core library's part towards a registration: it creates one on the
// driver's stack, keeps its own reference (the stack's goes with every
// terminated) and records each signal with a monotonic stamp:
// "registered", "refreshed", "expiresChanged N", "ended STATUS" or
// "ended null", and "terminated".
class RegistrationRole : public Ovra::Events::Object {
public:
    using RegistrationPtr = Ovra::Sip::Utils::RegistrationPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Signal {
        Ovra::Events::TimeStamp at;
        std::string name;
    };

    explicit RegistrationRole(Driver& driver);
    bool initialize();
    // Initialize, register with the stack's own contact and wait until
    // "registered"; false when any step fails.
    bool registerAndWait(int deadlineMs = 10000);

    void onRegistered(SmartPtr<RegistrationPtr> registration);
    void onRefreshed(SmartPtr<RegistrationPtr> registration);
    void onEnded(SmartPtr<RegistrationPtr> registration, SmartPtr<Ovra::Sip::ResponsePtr> response);
    void onExpiresChanged(int seconds);
    void onTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr> usage);

    std::vector<std::string> names() const;
    // Until the signal has come; false at the deadline.
    bool waitFor(const std::string& name, int deadlineMs = 5000) const;
    // From the first signal of that name to the next of the other name;
    // -1 when either is missing.
    long long millisecondsBetween(const std::string& first, const std::string& second) const;

    SmartPtr<RegistrationPtr> registration;
    SmartPtr<Ovra::Sip::ResponsePtr> endedWith;
    std::vector<Signal> seen;

private:
    void note(const std::string& name);
    Driver& m_Driver;
};

}  // namespace Interop
