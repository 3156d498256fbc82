#pragma once

#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/sip/services/anonsubscribe/anonsubscribe.h"
#include "ovra/sip/services/asfeatureevents/asfeatureevents.h"
#include "ovra/sip/services/callinfo/callinfo.h"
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

// Call information: "pending", "active", "inactive true|false",
// "busy true|false" and "forced logout".
class CallInfoRole : public ServiceRole {
public:
    using CallInfoPtr = Ovra::Sip::Service::CallInfoPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit CallInfoRole(Driver& driver);
    bool initialize();

    void onPending(SmartPtr<CallInfoPtr> service);
    void onActive(SmartPtr<CallInfoPtr> service);
    void onInactive(SmartPtr<CallInfoPtr> service, bool wasPending);
    void onBusyState(SmartPtr<CallInfoPtr> service, bool busy);
    void onForcedLogout(SmartPtr<CallInfoPtr> service);

    SmartPtr<CallInfoPtr> service;

private:
    Driver& m_Driver;
};

// Feature events: "pending", "active", "inactive true|false" and
// "event <body>"; the requests handed on are kept in order.
class AsFeatureEventsRole : public ServiceRole {
public:
    using AsFeatureEventsPtr = Ovra::Sip::Service::AsFeatureEventsPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit AsFeatureEventsRole(Driver& driver);
    bool initialize();

    void onPending(SmartPtr<AsFeatureEventsPtr> service);
    void onActive(SmartPtr<AsFeatureEventsPtr> service);
    void onInactive(SmartPtr<AsFeatureEventsPtr> service, bool wasPending);
    void onEvent(SmartPtr<AsFeatureEventsPtr> service, SmartPtr<Ovra::Sip::RequestPtr> notify);

    SmartPtr<AsFeatureEventsPtr> service;
    std::vector<SmartPtr<Ovra::Sip::RequestPtr>> requests;

private:
    Driver& m_Driver;
};

// The anonymous fetch: "pending", "active", "inactive true|false",
// "ended <uri>" and "event <uri>"; the URI objects are kept in order.
class AnonymousRole : public ServiceRole {
public:
    using AnonymousSubscriptionPtr = Ovra::Sip::Service::AnonymousSubscriptionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit AnonymousRole(Driver& driver);
    bool initialize();

    void onPending(SmartPtr<AnonymousSubscriptionPtr> service);
    void onActive(SmartPtr<AnonymousSubscriptionPtr> service);
    void onInactive(SmartPtr<AnonymousSubscriptionPtr> service, bool wasPending);
    void onEnded(SmartPtr<AnonymousSubscriptionPtr> service, SmartPtr<Ovra::Sip::UriPtr> uri);
    void onEvent(SmartPtr<AnonymousSubscriptionPtr> service, SmartPtr<Ovra::Sip::UriPtr> uri);

    SmartPtr<AnonymousSubscriptionPtr> service;
    std::vector<SmartPtr<Ovra::Sip::UriPtr>> uris;

private:
    Driver& m_Driver;
};

}  // namespace Interop
