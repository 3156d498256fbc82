#pragma once

#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/services/anonsubscribe/anonsubscribe.h"
#include "ovra/sip/services/asfeatureevents/asfeatureevents.h"
#include "ovra/sip/services/callinfo/callinfo.h"
#include "ovra/sip/services/mwi/mwi.h"
#include "ovra/xml/element.h"
#include "tests/interop/driver/driver.h"

namespace Ovra {
namespace Sdp {
class MessagePtr;
}
namespace Sip {
class UriPtr;
namespace Service {
class CallDiversionInfoPtr;
class OptionsPtr;
}  // namespace Service
namespace Transactions {
class NistPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Interop {

// The core library's use of the call-diversion service: created on the
// driver's stack, every notification counted with the state of the
// transaction it answered at that moment.
class DiversionRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit DiversionRole(Driver& driver);
    ~DiversionRole() override;

    void onNotification();
    // Connected after the service, so it sees each transaction as answered.
    void onNewRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> transaction);

    SmartPtr<Ovra::Sip::Service::CallDiversionInfoPtr> service;
    int notifications = 0;
    // For each notification: whether its MESSAGE was already answered.
    std::vector<bool> answeredFirst;
    std::vector<SmartPtr<Ovra::Sip::Transactions::NistPtr>> offered;
};

// The core library's use of the OPTIONS service: the answer bits each test
// scripts, an optional change of the answer's SDP, and every result.
class OptionsRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Result {
        std::string uri;
        int found;
        int code;
    };

    OptionsRole(Driver& driver, bool newFeatureTags, bool acceptContactOnly,
                Ovra::Xml::Element newConfiguration = Ovra::Xml::Element(),
                Ovra::Xml::Element legacyConfiguration = Ovra::Xml::Element());
    ~OptionsRole() override;

    void onQuery(int requested, int& answer);
    void onQueryFrom(SmartPtr<Ovra::Sip::UriPtr> from, int requested, int& answer);
    void onAnswerSdp(SmartPtr<Ovra::Sdp::MessagePtr>& sdp);
    void onCapabilities(SmartPtr<Ovra::Sip::UriPtr> uri, int found, int code);
    void onRequestFailed(SmartPtr<Ovra::Sip::UriPtr> uri);

    SmartPtr<Ovra::Sip::Service::OptionsPtr> service;
    int answer = 0;         // given to every query
    bool clearSdp = false;  // the answer's SDP is dropped
    std::vector<int> queries;
    std::vector<std::string> queryFrom;
    int sdpOffers = 0;
    std::vector<Result> results;
    std::vector<std::string> failed;
};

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
