#include "ovra/sip/services/mwi/mwi.h"

#include "ovra/core/log.h"
#include "ovra/sip/services/event_service_lifecycle.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/services/mwi/mwi")

namespace Ovra {
namespace Sip {
namespace Service {

namespace {

// An unsolicited NOTIFY is ours when it names our package or no package
// at all; others belong to subscriptions that listen after us.
bool isMessageSummary(const RequestPtr& notify) {
    const Bytes& event = notify.getEvent().Value();
    if (event.isEmpty()) return true;
    static const Bytes kPackage("message-summary");
    return event.Length() == kPackage.Length() && event.caseInsensitiveAsciiCompare(kPackage);
}

}  // namespace

MwiPtr::MwiPtr() : m_State(Idle) {}

MwiPtr::~MwiPtr() = default;

bool MwiPtr::Initialize(const SmartPtr<StackPtr>& stack, state_t mode) {
    m_Stack = stack;
    if (mode == Unsolicited) {
        Events::Connect(m_Stack->newRequest, this, &MwiPtr::newNIST);
        m_State = Unsolicited;
        return true;
    }
    if (mode != Active) return true;
    SmartPtr<Utils::SubscriptionPtr> subscription(new Utils::SubscriptionPtr);
    if (!subscription->Initialize(stack)) return false;
    m_Subscription = subscription;
    m_Subscription->setEvent(Bytes("message-summary"), ParamList());
    m_Subscription->setAccept(Bytes("application/simple-message-summary"));
    Events::Connect(m_Subscription->stateChanged, this, &MwiPtr::cbStateChange);
    Events::Connect(m_Subscription->eventReceived, this, &MwiPtr::cbEventReceived);
    return true;
}

bool MwiPtr::Start() {
    if (m_State == Unsolicited) return true;
    if (m_Subscription.isNull() || !Lifecycle::mayStart(m_State)) return false;
    const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
    m_Subscription->setDestination(useful.isNull() ? useful : SmartPtr<UriPtr>(useful->Clone()));
    m_Subscription->Reset();
    const bool sent = m_Subscription->Subscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::started(m_State, sent));
}

bool MwiPtr::Stop() {
    if (!Lifecycle::mayStop(m_State)) return false;
    if (m_State == Unsolicited) {
        m_State = Idle;
        return false;
    }
    const bool sent = m_Subscription->Unsubscribe();
    return Lifecycle::apply(this, m_State, Lifecycle::stopped(m_State, sent));
}

void MwiPtr::cbStateChange(SmartPtr<Utils::SubscriptionPtr>,
                           Utils::SubscriptionPtr::NotifyState state) {
    OVRA_INFO << "notf_state_t: " << static_cast<int>(state);
    Lifecycle::apply(this, m_State, Lifecycle::notified(m_State, static_cast<int>(state)));
}

void MwiPtr::cbEventReceived(SmartPtr<Utils::SubscriptionPtr>, SmartPtr<RequestPtr> notify) {
    handleEvent(notify);
}

void MwiPtr::handleEvent(const SmartPtr<RequestPtr>& notify) {
    MwiParser parser;
    if (!parser.Parse(notify->getBody())) {
        OVRA_ERROR << "Failed parsing MWI body";
        return;
    }
    sigSummary(SmartPtr<MwiPtr>(this), parser.messages, parser.messagesWaiting, Events::CallQueued);
}

void MwiPtr::newNIST(SmartPtr<Transactions::NistPtr> nist) {
    if (nist.isNull() || nist->m_Handled) return;
    const SmartPtr<RequestPtr>& request = nist->m_Request;
    if (request.isNull() || m_State != Unsolicited || request->getMethod() != "NOTIFY") return;
    if (!isMessageSummary(*request.Raw())) return;
    handleEvent(request);
    nist->m_Handled = true;
    SmartPtr<ResponsePtr> answer = request->generateResponse();
    if (!answer->getTo().isNull()) answer->getTo()->generateTag();
    answer->setStatusCode(200);
    answer->setReasonPhrase(Bytes("OK"));
    nist->sendResponse(answer);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
