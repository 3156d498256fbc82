#pragma once

#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/sip/services/mwi/mwi.h"

namespace Interop {

class Driver;

// The core library's part towards the event services: each role creates
// its service on the driver's stack, initialises it and records what it
// signals, one text per signal in arrival order.
class ServiceRole : public Ovra::Events::Object {
public:
    const std::vector<std::string>& seen() const { return m_Signals; }
    // Until count signals have come; false at the deadline.
    bool waitForSignals(size_t count, int deadlineMs = 5000) const;
    bool has(const std::string& signal) const;

protected:
    void note(const std::string& signal) { m_Signals.push_back(signal); }

private:
    std::vector<std::string> m_Signals;
};

// Message waiting: "pending", "active", "inactive true|false" and
// "summary <class>:<new>,<old>,<new urgent>,<old urgent> ... waiting|none".
class MwiRole : public ServiceRole {
public:
    using MwiPtr = Ovra::Sip::Service::MwiPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit MwiRole(Driver& driver);
    bool initialize(MwiPtr::state_t mode);

    void onPending(SmartPtr<MwiPtr> service);
    void onActive(SmartPtr<MwiPtr> service);
    void onInactive(SmartPtr<MwiPtr> service, bool wasPending);
    void onSummary(SmartPtr<MwiPtr> service, MwiPtr::Summary summary, bool waiting);

    SmartPtr<MwiPtr> service;

private:
    Driver& m_Driver;
};

}  // namespace Interop
