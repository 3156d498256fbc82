#include "tests/interop/driver/service_roles.h"

#include <algorithm>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/driver/driver.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

bool ServiceRole::waitForSignals(size_t count, int deadlineMs) const {
    return TestSupport::spinUntil([&] { return m_Signals.size() >= count; }, deadlineMs);
}

bool ServiceRole::has(const std::string& signal) const {
    return std::find(m_Signals.begin(), m_Signals.end(), signal) != m_Signals.end();
}

MwiRole::MwiRole(Driver& driver) : service(new MwiPtr), m_Driver(driver) {
    Ovra::Events::Connect(service->sigPending, this, &MwiRole::onPending);
    Ovra::Events::Connect(service->sigActive, this, &MwiRole::onActive);
    Ovra::Events::Connect(service->sigInactive, this, &MwiRole::onInactive);
    Ovra::Events::Connect(service->sigSummary, this, &MwiRole::onSummary);
}

bool MwiRole::initialize(MwiPtr::state_t mode) { return service->Initialize(m_Driver.stack(), mode); }

void MwiRole::onPending(SmartPtr<MwiPtr>) { note("pending"); }

void MwiRole::onActive(SmartPtr<MwiPtr>) { note("active"); }

void MwiRole::onInactive(SmartPtr<MwiPtr>, bool wasPending) {
    note(wasPending ? "inactive true" : "inactive false");
}

void MwiRole::onSummary(SmartPtr<MwiPtr>, MwiPtr::Summary summary, bool waiting) {
    std::string text = "summary";
    for (auto it = summary.begin(); it != summary.end(); ++it) {
        const Ovra::Sip::Service::MwiMessagesInfo& i = it.value();
        text += " " + std::to_string(it.key()) + ":" + std::to_string(i.newMessages) + "," +
                std::to_string(i.oldMessages) + "," + std::to_string(i.newUrgentMessages) + "," +
                std::to_string(i.oldUrgentMessages);
    }
    note(text + (waiting ? " waiting" : " none"));
}

namespace {

std::string uriText(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri) {
    if (uri.isNull()) return "null";
    const Ovra::Bytes text = uri->toString(false);
    return std::string(text.Ptr(), text.Length());
}

}  // namespace

CallInfoRole::CallInfoRole(Driver& driver) : service(new CallInfoPtr), m_Driver(driver) {
    Ovra::Events::Connect(service->sigPending, this, &CallInfoRole::onPending);
    Ovra::Events::Connect(service->sigActive, this, &CallInfoRole::onActive);
    Ovra::Events::Connect(service->sigInactive, this, &CallInfoRole::onInactive);
    Ovra::Events::Connect(service->sigBusyState, this, &CallInfoRole::onBusyState);
    Ovra::Events::Connect(service->sigForcedLogout, this, &CallInfoRole::onForcedLogout);
}

bool CallInfoRole::initialize() { return service->Initialize(m_Driver.stack()); }
void CallInfoRole::onPending(SmartPtr<CallInfoPtr>) { note("pending"); }
void CallInfoRole::onActive(SmartPtr<CallInfoPtr>) { note("active"); }
void CallInfoRole::onInactive(SmartPtr<CallInfoPtr>, bool wasPending) {
    note(wasPending ? "inactive true" : "inactive false");
}
void CallInfoRole::onBusyState(SmartPtr<CallInfoPtr>, bool busy) {
    note(busy ? "busy true" : "busy false");
}
void CallInfoRole::onForcedLogout(SmartPtr<CallInfoPtr>) { note("forced logout"); }

AsFeatureEventsRole::AsFeatureEventsRole(Driver& driver)
    : service(new AsFeatureEventsPtr), m_Driver(driver) {
    Ovra::Events::Connect(service->sigPending, this, &AsFeatureEventsRole::onPending);
    Ovra::Events::Connect(service->sigActive, this, &AsFeatureEventsRole::onActive);
    Ovra::Events::Connect(service->sigInactive, this, &AsFeatureEventsRole::onInactive);
    Ovra::Events::Connect(service->sigEventReceived, this, &AsFeatureEventsRole::onEvent);
}

bool AsFeatureEventsRole::initialize() { return service->Initialize(m_Driver.stack()); }
void AsFeatureEventsRole::onPending(SmartPtr<AsFeatureEventsPtr>) { note("pending"); }
void AsFeatureEventsRole::onActive(SmartPtr<AsFeatureEventsPtr>) { note("active"); }
void AsFeatureEventsRole::onInactive(SmartPtr<AsFeatureEventsPtr>, bool wasPending) {
    note(wasPending ? "inactive true" : "inactive false");
}
void AsFeatureEventsRole::onEvent(SmartPtr<AsFeatureEventsPtr>,
                                  SmartPtr<Ovra::Sip::RequestPtr> notify) {
    requests.push_back(notify);
    const Ovra::Bytes& body = notify->getBody();
    note("event " + (body.isEmpty() ? std::string() : std::string(body.Ptr(), body.Length())));
}

AnonymousRole::AnonymousRole(Driver& driver)
    : service(new AnonymousSubscriptionPtr), m_Driver(driver) {
    Ovra::Events::Connect(service->sigPending, this, &AnonymousRole::onPending);
    Ovra::Events::Connect(service->sigActive, this, &AnonymousRole::onActive);
    Ovra::Events::Connect(service->sigInactive, this, &AnonymousRole::onInactive);
    Ovra::Events::Connect(service->sigEnded, this, &AnonymousRole::onEnded);
    Ovra::Events::Connect(service->sigEventReceived, this, &AnonymousRole::onEvent);
}

bool AnonymousRole::initialize() { return service->Initialize(m_Driver.stack()); }
void AnonymousRole::onPending(SmartPtr<AnonymousSubscriptionPtr>) { note("pending"); }
void AnonymousRole::onActive(SmartPtr<AnonymousSubscriptionPtr>) { note("active"); }
void AnonymousRole::onInactive(SmartPtr<AnonymousSubscriptionPtr>, bool wasPending) {
    note(wasPending ? "inactive true" : "inactive false");
}
void AnonymousRole::onEnded(SmartPtr<AnonymousSubscriptionPtr>, SmartPtr<Ovra::Sip::UriPtr> uri) {
    uris.push_back(uri);
    note("ended " + uriText(uri));
}
void AnonymousRole::onEvent(SmartPtr<AnonymousSubscriptionPtr>, SmartPtr<Ovra::Sip::UriPtr> uri) {
    uris.push_back(uri);
    note("event " + uriText(uri));
}

}  // namespace Interop
