#include "ovra/sip/utils/sip_subscription.h"

#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/usage_transaction.h"

OVRA_LOG_SOURCE("ovra/sip/utils/sip_subscription")

namespace Ovra {
namespace Sip {
namespace Utils {

using Core::Refcounting::SmartPtr;
using Transactions::NictPtr;
using Transactions::NistPtr;

namespace {

bool is2xx(unsigned short code) { return code >= 200 && code < 300; }

void appendUnique(Container::List<Bytes>& list, const Bytes& text) {
    for (const Bytes& entry : list)
        if (entry == text) return;
    list.Append(text);
}

Bytes eventId(const ParamHeader& event) {
    return event.Params().Get(Bytes("id")).Value();
}

}  // namespace

SubscriptionPtr::SubscriptionPtr()
    : m_State(Idle), m_NotifyState(NotifyTerminated), m_DefaultExpires(3600), m_Expires(3600) {
    m_AdoptRemoteTag = 1;
    Events::Connect(m_RefreshTimer.TimeoutSignal(), this, &SubscriptionPtr::RefreshSubscription);
}

SubscriptionPtr::~SubscriptionPtr() {
    OVRA_DEBUG << "Destroying " << static_cast<const void*>(this);
}

bool SubscriptionPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_TRACE << "Initializing " << static_cast<const void*>(this);
    if (!BasePtr::Initialize(stack) || !m_Auth.Initialize(stack)) return false;
    m_DefaultExpires = stack->m_ServerSettings.getSubscribeInterval();
    Events::Connect(stack->refresh, this, &SubscriptionPtr::RefreshSubscription);
    Events::Connect(stack->newRequest, this, &SubscriptionPtr::newNIST);
    OVRA_TRACE << "Initialized " << static_cast<const void*>(this);
    return true;
}

void SubscriptionPtr::setEvent(const Bytes& event, const ParamList&) {
    Bytes name("Subscribe refresh timer ");
    name << event;
    m_RefreshTimer.SetName(name);
    m_Event.setValue(event);
}

void SubscriptionPtr::addAcceptContact(const Bytes& text) { appendUnique(m_AcceptContact, text); }

void SubscriptionPtr::addContactParameter(const Bytes& text) { appendUnique(m_ContactParams, text); }

void SubscriptionPtr::setState(State state) {
    OVRA_TRACE << "Subscription, state from " << static_cast<unsigned int>(m_State) << " to "
               << static_cast<unsigned int>(state);
    m_State = state;
}

void SubscriptionPtr::logUnknownState() {
    OVRA_ERROR << "Unknown state: " << static_cast<unsigned int>(m_State) << " for "
               << static_cast<const void*>(this);
}

SmartPtr<RequestPtr> SubscriptionPtr::initSubscribe() {
    if (m_To.isNull()) {
        SmartPtr<UriPtr> target = m_Destination;
        if (target.isNull() && !m_Stack.isNull()) target = m_Stack->getIdentity().getUsefulUri();
        if (target.isNull()) return SmartPtr<RequestPtr>();
        m_To = SmartPtr<UriHeaderPtr>(new UriHeaderPtr(target));
    }
    SmartPtr<RequestPtr> request = createRequest(Bytes("SUBSCRIBE"));
    if (request.isNull()) return request;
    const struct {
        const char* name;
        const Bytes& value;
    } optional[] = {{"Accept", m_Accept},
                    {"Supported", m_Supported},
                    {"Privacy", m_Privacy},
                    {"P-Preferred-Identity", m_PreferredIdentity}};
    for (const auto& header : optional)
        if (!header.value.isNull()) request->addCustomHeader(Bytes(header.name), header.value);
    if (!m_AcceptContact.isEmpty()) {
        Bytes joined;
        const char* separator = "";
        for (const Bytes& entry : m_AcceptContact) {
            joined << separator << entry;
            separator = ";";
        }
        if (!joined.isEmpty()) request->addCustomHeader(Bytes("Accept-Contact"), joined);
    }
    request->setEvent(m_Event);
    request->setRoutes(m_RouteSet);
    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    for (const Bytes& param : m_ContactParams) contact->Params().Set(param);
    request->getContacts().Append(contact);
    request->setExpires(m_Expires);
    if (!m_Body.isEmpty()) {
        if (!m_ContentType.Value().isEmpty()) request->setContentType(m_ContentType);
        request->setBody(m_Body);
    }
    return request;
}

bool SubscriptionPtr::sendSubscribe(int expires) {
    SmartPtr<RequestPtr> request = initSubscribe();
    if (request.isNull()) return false;
    if (expires >= 0) {
        m_Expires = expires;
        request->setExpires(expires);
    }
    m_Nict = sendInTransaction(this, m_Stack, request, &m_Auth, &SubscriptionPtr::cbNictFailed,
                               &SubscriptionPtr::cbNictFinal);
    return !m_Nict.isNull();
}

void SubscriptionPtr::finish(NotifyState state) {
    setState(Idle);
    m_NotifyState = state;
    SmartPtr<SubscriptionPtr> self(this);
    stateChanged(self, state, Events::CallQueued);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

void SubscriptionPtr::end() { finish(NotifyTerminated); }

void SubscriptionPtr::fail() { finish(NotifyFailed); }

bool SubscriptionPtr::Subscribe() {
    if (m_State != Idle) return false;
    m_NotifyState = NotifyTerminated;
    if (!sendSubscribe(-1)) return false;
    m_Stack->registerDialog(SmartPtr<BasePtr>(this));
    setState(Subscribing);
    return true;
}

void SubscriptionPtr::setupRefresh(const SmartPtr<ResponsePtr>& response) {
    const int granted = response->getExpires();
    if (granted > m_Expires) {
        OVRA_ERROR << "Server raised interval from " << m_Expires << " to " << granted;
        OVRA_ERROR << "  It should have used 423 Interval Too Brief!";
    }
    m_Expires = granted < 2 ? 2 : granted;
    const unsigned int delay = calculatePercentage(80, static_cast<unsigned int>(m_Expires), -1);
    m_RefreshTimer.SetTimeout(delay * 1000);
    OVRA_TRACE << "Refreshing after " << delay << " seconds";
    m_RefreshTimer.Start();
}

void SubscriptionPtr::RefreshSubscription() {
    OVRA_TRACE << "Refreshing subs " << static_cast<const void*>(this);
    if (m_State != Active) return;
    if (sendSubscribe(-1))
        setState(Refreshing);
    else
        end();
}

void SubscriptionPtr::UpdateSubscription(const Bytes& body) {
    OVRA_TRACE << "Update subscription with body:" << body;
    m_Body = body;
    RefreshSubscription();
}

bool SubscriptionPtr::Unsubscribe() {
    switch (m_State) {
    case Subscribing:
    case SubscribingNotified: {
        const bool pending = m_State == Subscribing;
        m_RefreshTimer.Stop(true);
        setState(SubscribingCancelled);
        return pending;
    }
    case Refreshing:
    case RefreshingNotified: {
        const bool pending = m_State == Refreshing;
        m_RefreshTimer.Stop(true);
        setState(RefreshingCancelled);
        return pending;
    }
    case SubscribingCancelled:
    case Active:
    case RefreshingCancelled:
        m_RefreshTimer.Stop(true);
        if (!sendSubscribe(0)) return false;
        setState(Unsubscribing);
        return true;
    default:
        return false;
    }
}

void SubscriptionPtr::Reset() {
    OVRA_TRACE << "Reset " << static_cast<const void*>(this);
    m_Nict = nullptr;
    setState(Idle);
    m_NotifyState = NotifyTerminated;
    m_Expires = m_DefaultExpires > 0 ? m_DefaultExpires : 3600;
    resetDialog();
    m_RequestUri = nullptr;
    m_From = nullptr;
    m_To = nullptr;
    m_CSeq = 0;
    m_RouteSet.Clear();
    m_CallId = Bytes();
}

void SubscriptionPtr::getAnonymous(const SmartPtr<UriPtr>& uri) {
    Reset();
    m_Expires = 0;
    m_Privacy = Bytes("id");
    m_From = SmartPtr<UriHeaderPtr>(
        new UriHeaderPtr(parseUri(Bytes("\"anonymous\" <sip:anonymous@domain>"))));
    m_From->generateTag();
    const SmartPtr<UriPtr>& own = m_Stack.isNull() ? SmartPtr<UriPtr>() : m_Stack->getIdentity().getUsefulUri();
    if (!own.isNull()) m_PreferredIdentity = own->toString(false);
    m_Destination = uri;
    setEvent(Bytes("presence"), ParamList());
    m_Accept = Bytes("application/pidf+xml,application/rlmi+xml,multipart/related");
}

void SubscriptionPtr::cbNictFailed(SmartPtr<NictPtr>) {
    switch (m_State) {
    case Refreshing:
    case RefreshingNotified:
    case RefreshingCancelled:
        OVRA_ERROR << "Stopping refresh timer.";
        m_RefreshTimer.Stop(true);
        end();
        break;
    case Subscribing:
    case SubscribingNotified:
    case SubscribingCancelled:
    case Unsubscribing:
    case UnsubscribeAcknowledged:
        end();
        break;
    default:
        break;
    }
}

void SubscriptionPtr::cbNictFinal(SmartPtr<NictPtr>, SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    // An owner's slot may drop it while a handler runs on.
    SmartPtr<SubscriptionPtr> self(this);
    switch (m_State) {
    case Subscribing:
    case SubscribingNotified:
    case SubscribingCancelled:
        handleSubscribeResponse(response);
        break;
    case Refreshing:
    case RefreshingNotified:
    case RefreshingCancelled:
        handleRefreshResponse(response);
        break;
    case Unsubscribing:
    case UnsubscribeAcknowledged:
        handleUnsubscribeResponse(response);
        break;
    default:
        break;
    }
}

void SubscriptionPtr::handleSubscribeResponse(const SmartPtr<ResponsePtr>& response) {
    Core::Logging::CTraceScope scope("handleSubscribeResponse", ovraLogFile, __LINE__);
    const unsigned short code = response->StatusCode();
    const auto terminating = [this] {
        OVRA_WARN << "Terminating.";
        fail();
    };
    if (!m_Auth.consumeResponse(response)) return terminating();
    if (code == 423 || code == 401 || code == 407) {
        if (m_State == SubscribingCancelled) return end();
        if (m_State != Subscribing) {
            logUnknownState();
            return terminating();
        }
        const bool resent = code == 423 ? handleIntervalTooShort(response) : handleAuth(response);
        if (resent) return setState(Subscribing);
        return terminating();
    }
    if (!is2xx(code)) return terminating();
    noteResponse(response);
    const ContactsList& contacts = response->getContacts();
    if (!contacts.isEmpty() && !(*contacts.begin()).isNull())
        setRequestUri((*contacts.begin())->getUri());
    else if (!response->getFrom().isNull())
        setRequestUri(response->getFrom()->getUri());
    switch (m_State) {
    case Subscribing:
        setState(Active);
        setupRefresh(response);
        break;
    case SubscribingNotified:
        setState(Active);
        stateChanged(SmartPtr<SubscriptionPtr>(this), m_NotifyState, Events::CallQueued);
        setupRefresh(response);
        break;
    case SubscribingCancelled:
        if (!Unsubscribe()) end();
        break;
    default:
        logUnknownState();
        terminating();
        break;
    }
}

void SubscriptionPtr::handleRefreshResponse(const SmartPtr<ResponsePtr>& response) {
    Core::Logging::CTraceScope scope("handleRefreshResponse", ovraLogFile, __LINE__);
    const unsigned short code = response->StatusCode();
    // Turning a refresh into an unsubscribe; End when that cannot be sent.
    const auto unsubscribeInstead = [this] {
        setState(Active);
        if (!Unsubscribe()) end();
    };
    if (!m_Auth.consumeResponse(response)) return unsubscribeInstead();
    if (code == 423 || code == 401 || code == 407) {
        if (m_State == RefreshingCancelled) return unsubscribeInstead();
        if (m_State == Refreshing) {
            const bool resent = code == 423 ? handleIntervalTooShort(response) : handleAuth(response);
            if (resent) return setState(Refreshing);
            return end();
        }
        if (code != 423) logUnknownState();
        return;
    }
    if (!is2xx(code)) return fail();
    noteResponse(response);
    switch (m_State) {
    case RefreshingCancelled:
        if (!Unsubscribe()) end();
        break;
    case RefreshingNotified:
        setupRefresh(response);
        setState(Active);
        stateChanged(SmartPtr<SubscriptionPtr>(this), m_NotifyState, Events::CallQueued);
        refreshed(SmartPtr<SubscriptionPtr>(this), Events::CallQueued);
        break;
    default:
        setupRefresh(response);
        setState(Active);
        refreshed(SmartPtr<SubscriptionPtr>(this), Events::CallQueued);
        break;
    }
}

void SubscriptionPtr::handleUnsubscribeResponse(const SmartPtr<ResponsePtr>& response) {
    Core::Logging::CTraceScope scope("handleUnsubscribeResponse", ovraLogFile, __LINE__);
    const unsigned short code = response->StatusCode();
    if (!m_Auth.consumeResponse(response)) return end();
    if (is2xx(code)) {
        noteResponse(response);
        if (m_State == UnsubscribeAcknowledged) {
            setState(Idle);
            stateChanged(SmartPtr<SubscriptionPtr>(this), m_NotifyState, Events::CallQueued);
            terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
        } else {
            setState(UnsubscribeAcknowledged);
        }
        return;
    }
    if (code == 401 || code == 407) {
        if (m_State == Unsubscribing && !handleAuth(response)) end();
        return;
    }
    fail();
}

bool SubscriptionPtr::handleIntervalTooShort(const SmartPtr<ResponsePtr>& response) {
    const int minimum = response->getMinExpires();
    if (minimum == 0 || minimum <= m_Expires) {
        OVRA_ERROR << "No valid Min-Expires found";
        return false;
    }
    return sendSubscribe(minimum);
}

bool SubscriptionPtr::handleAuth(const SmartPtr<ResponsePtr>&) { return sendSubscribe(-1); }

bool SubscriptionPtr::matchesRequest(const SmartPtr<RequestPtr>& request) const {
    if (request.isNull() || m_To.isNull() || m_From.isNull() || request->getTo().isNull() ||
        request->getFrom().isNull())
        return false;
    return request->getCallId() == m_CallId && request->getTo()->Tag() == m_From->Tag() &&
           request->getFrom()->Tag() == m_To->Tag() &&
           request->getEvent().Value() == m_Event.Value() &&
           eventId(request->getEvent()) == eventId(m_Event);
}

void SubscriptionPtr::handleRequest(const SmartPtr<RequestPtr>& request) {
    SmartPtr<SubscriptionPtr> self(this);
    SmartPtr<NistPtr> nist(new NistPtr);
    if (!nist->Initialize(m_Stack, request)) return;
    if (request->getMethod() != "NOTIFY") {
        answerRequest(nist, 480, "Only NOTIFY allowed");
        return;
    }
    answerRequest(nist, 200, "OK");
    switch (m_State) {
    case Subscribing:
        setState(SubscribingNotified);
        break;
    case Refreshing:
        setState(RefreshingNotified);
        break;
    case UnsubscribeAcknowledged:
        setState(Idle);
        break;
    case SubscribingCancelled:
    case RefreshingCancelled:
        if (!Unsubscribe()) end();
        break;
    default:
        break;
    }
    handleNotify(request);
}

bool SubscriptionPtr::claims(const SmartPtr<RequestPtr>& notify) const {
    return !m_From.isNull() && !notify->getTo().isNull() && notify->getCallId() == m_CallId &&
           notify->getTo()->Tag() == m_From->Tag();
}

void SubscriptionPtr::newNIST(SmartPtr<NistPtr> nist) {
    if (nist.isNull() || nist->m_Handled || nist->m_Request.isNull()) return;
    const SmartPtr<RequestPtr>& notify = nist->m_Request;
    if (notify->getMethod() != "NOTIFY") return;
    SmartPtr<SubscriptionPtr> self(this);
    switch (m_State) {
    case Subscribing:
    case Unsubscribing: {
        if (!claims(notify)) return;
        nist->m_Handled = true;
        const ContactsList& contacts = notify->getContacts();
        if (contacts.Count() != 1 || (*contacts.begin()).isNull()) {
            OVRA_ERROR << "No contact header defined!";
            answerRequest(nist, 400, "No Contact-header in NOTIFY");
            return;
        }
        setRequestUri((*contacts.begin())->getUri());
        m_To = notify->getFrom();
        setState(m_State == Unsubscribing ? UnsubscribeAcknowledged : SubscribingNotified);
        answerRequest(nist, 200, "OK");
        handleNotify(notify);
        break;
    }
    case SubscribingCancelled:
    case RefreshingCancelled:
        if (!claims(notify)) return;
        nist->m_Handled = true;
        answerRequest(nist, 200, "OK");
        if (!Unsubscribe()) end();
        break;
    default:
        break;
    }
}

void SubscriptionPtr::handleNotify(const SmartPtr<RequestPtr>& notify) {
    m_SubsState = notify->getSubscriptionState();
    const Bytes& value = m_SubsState.Value();
    const bool body = !notify->getBody().isEmpty();
    SmartPtr<SubscriptionPtr> self(this);
    const auto report = [&](NotifyState state) {
        if (m_NotifyState == state) return;
        m_NotifyState = state;
        stateChanged(self, state, Events::CallQueued);
    };
    if (value == "terminated") {
        OVRA_DEBUG << "Terminated";
        m_RefreshTimer.Stop(true);
        if (body) eventReceived(self, notify, Events::CallQueued);
        end();
    } else if (value == "pending") {
        OVRA_DEBUG << "Subscription pending";
        report(NotifyPending);
        if (body) eventReceived(self, notify, Events::CallQueued);
    } else if (value == "active") {
        OVRA_DEBUG << "Subscription active";
        report(NotifyActive);
        if (body || m_Event.Value() == "call-info") eventReceived(self, notify, Events::CallQueued);
    } else {
        OVRA_WARN << "Subscription state unknown: " << value;
        if (body) eventReceived(self, notify, Events::CallQueued);
    }
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
