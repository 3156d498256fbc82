#include "ovra/sip/services/callinfo/callinfo.h"

#include "ovra/core/log.h"
#include "ovra/sip/services/callinfo/call_info_reader.h"
#include "ovra/sip/services/event_service_lifecycle.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/services/callinfo/callinfo")

namespace Ovra {
namespace Sip {
namespace Service {

using Core::Refcounting::SmartPtr;

CallInfoPtr::CallInfoPtr() : m_State(ServiceIdle), m_Busy(false), m_FirstEvent(true) {}

CallInfoPtr::~CallInfoPtr() = default;

bool CallInfoPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    SmartPtr<Utils::SubscriptionPtr> subscription(new Utils::SubscriptionPtr);
    if (!subscription->Initialize(stack)) return false;
    m_Subscription = subscription;
    m_Subscription->setEvent(Bytes("call-info"), ParamList());
    Events::Connect(m_Subscription->stateChanged, this, &CallInfoPtr::cbStateChange);
    Events::Connect(m_Subscription->eventReceived, this, &CallInfoPtr::cbEventReceived);
    return true;
}

void CallInfoPtr::setAppID(const Bytes& id) { m_AppId = id; }

bool CallInfoPtr::Start() {
    if (m_Subscription.isNull() || !Lifecycle::mayStart(m_State)) return false;
    const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
    if (useful.isNull()) return false;
    m_Subscription->setDestination(SmartPtr<UriPtr>(useful->Clone()));
    m_Subscription->Reset();
    if (!m_AppId.isEmpty()) {
        SmartPtr<UriPtr> uri(useful->Clone());
        uri->Params().Set(Bytes("appid"), m_AppId, true);
        SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(uri));
        from->generateTag();
        m_Subscription->setFrom(from);
    }
    const bool sent = m_Subscription->Subscribe();
    if (sent)
        OVRA_DEBUG << "Subscribed call-info with: " << static_cast<const void*>(m_Subscription.Raw());
    return Lifecycle::apply(this, m_State, Lifecycle::started(m_State, sent));
}

bool CallInfoPtr::Stop() {
    if (!Lifecycle::mayStop(m_State)) return false;
    const bool sent = m_Subscription->Unsubscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::stopped(m_State, sent));
}

bool CallInfoPtr::checkBusyState() {
    OVRA_DEBUG << "Need to check busy status: " << m_Busy;
    return m_Busy;
}

void CallInfoPtr::cbStateChange(SmartPtr<Utils::SubscriptionPtr>,
                                Utils::SubscriptionPtr::NotifyState state) {
    OVRA_DEBUG << "notf_state_t: " << static_cast<int>(state);
    switch (state) {
    case Utils::SubscriptionPtr::NotifyTerminated:
    case Utils::SubscriptionPtr::NotifyFailed: {
        const Bytes reason = m_Subscription->getSubsState().Params().Get(Bytes("reason")).Value();
        Lifecycle::apply(this, m_State, Lifecycle::notified(m_State, static_cast<int>(state)));
        if (reason == "duplicate") {
            OVRA_DEBUG << "Forcing logout: terminated;reason=duplicate";
            sigForcedLogout(SmartPtr<CallInfoPtr>(this), Events::CallQueued);
        }
        break;
    }
    case Utils::SubscriptionPtr::NotifyActive:
        Lifecycle::apply(this, m_State, Lifecycle::notified(m_State, static_cast<int>(state)));
        break;
    default:
        OVRA_ERROR << "Subs state (" << m_State << ") unknown: " << static_cast<int>(state);
        break;
    }
}

void CallInfoPtr::cbEventReceived(SmartPtr<Utils::SubscriptionPtr>, SmartPtr<RequestPtr> notify) {
    OVRA_DEBUG << "Body: " << notify->getBody();
    const CallInfoReading reading = readCallInfo(notify->getCustomHeaderValue(Bytes("call-info")));
    if (m_FirstEvent || reading.busy != m_Busy) {
        OVRA_DEBUG << "Switching busy state";
        m_FirstEvent = false;
        m_Busy = reading.busy;
        sigBusyState(SmartPtr<CallInfoPtr>(this), m_Busy, Events::CallQueued);
    }
    if (reading.appearances.isEmpty()) return;
    Dialogs::ManagerPtr* manager = m_Stack->getDialogManager();
    if (manager) manager->setIndexUriMapAndSubscribe(reading.appearances);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
