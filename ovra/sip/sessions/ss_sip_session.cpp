#include "ovra/sip/sessions/ss_sip_session.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/random/random.h"
#include "ovra/sip/ict.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/nist.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"
#include "ovra/sip/utils/sip_refer.h"
#include "ovra/sip/utils/sip_subscription.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_session")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

namespace {

bool holds(const BytesList& list, const char* tag) {
    for (const Bytes& entry : list)
        if (entry == tag) return true;
    return false;
}

int randomRSeq() { return static_cast<int>(Random::Source::Next() & 0x7fffffffu); }

Bytes recvInfo(const ServerSettings& settings) {
    Bytes value("x-vantrel-client-session-info");
    if (settings.callsSecurityClassificationsEnabled()) value << ",x-vantrel-security-class";
    return value;
}

void appendAllow(BytesList& allow, const ServerSettings& settings) {
    for (const char* method : {"INVITE", "BYE", "ACK", "PRACK", "CANCEL", "OPTIONS", "NOTIFY"})
        allow.Append(Bytes(method));
    if (settings.allowInfo()) allow.Append(Bytes("INFO"));
    if (settings.allowUpdate()) allow.Append(Bytes("UPDATE"));
}

void restart(Events::Timer& timer, unsigned int ms) {
    timer.Stop(true);
    timer.SetTimeout(ms);
    timer.Start();
}

}  // namespace

SessionPtr::SessionPtr(bool outgoing)
    : m_Use100rel(false),
      m_RSeq(-1),
      m_ProvisionalInterval(0xFFFFFFFFu),
      m_LastRemoteRSeq(-1),
      m_RetransmitInterval(0),
      m_SessionExpires(0),
      m_LocalCSeq(0),
      m_Outgoing(outgoing),
      m_State(Start),
      m_HoldsItself(false) {
    OVRA_INFO << "Session created " << static_cast<const void*>(this);
    Events::Connect(m_SessionRefreshTimer.TimeoutSignal(), this, &SessionPtr::cbSessionRefreshTimer);
    Events::Connect(m_RetransmitTimer.TimeoutSignal(), this, &SessionPtr::cbRetransmitTimer);
    Events::Connect(m_RetransmitExpiredTimer.TimeoutSignal(), this, &SessionPtr::cbRetransmitExpiredTimer);
    Events::Connect(m_ClosingTimer.TimeoutSignal(), this, &SessionPtr::cbClosingTimer);
    Events::Connect(m_RetransmitProvisionalTimer.TimeoutSignal(), this,
                    &SessionPtr::cbRetransmitProvisionalTimer);
}

SessionPtr::~SessionPtr() { OVRA_INFO << "Session deleted " << static_cast<const void*>(this); }

const char* SessionPtr::StateName(SessionState state) {
    static const char* const kNames[] = {"Start",
                                         "InitialOutgoingInvite",
                                         "InitialIncomingInvite",
                                         "Cancelled",
                                         "Sending200OK",
                                         "Active",
                                         "ProcessingPredialogUpdate",
                                         "ProcessingIncomingUpdate",
                                         "WaitForUpdate",
                                         "Finished"};
    if (static_cast<unsigned int>(state) >= sizeof kNames / sizeof kNames[0]) {
        OVRA_ASSERT(false, "Unhandled state");
        return "UNKNOWN";
    }
    return kNames[state];
}

void SessionPtr::setState(SessionState state) {
    OVRA_INFO << "Session state changing from " << StateName(m_State) << " to " << StateName(state);
    m_State = state;
    SmartPtr<SessionPtr> self(this);
    stateChange(self, state, Events::CallDirect);
    // Released already, the dialog has nothing left to wait for.
    if (state != Finished || m_Stack.isNull() || !m_HoldsItself) return;
    letGoOfTheCall();
    const unsigned int closing = 64 * m_Stack->m_ServerSettings.getSipTimerT1();
    // Released at once when a record can stand in for the rest: every
    // caller holds the object while it finishes.
    if (!leaveAsRecord(closing)) {
        restart(m_ClosingTimer, closing);
        return;
    }
    // Also when an earlier Finished left the wait to the timer.
    m_ClosingTimer.Stop(true);
    cbClosingTimer();
}

bool SessionPtr::leaveAsRecord(unsigned int closing) {
    if (m_Outgoing || !m_IST.isNull() || !m_ICT.isNull() || !m_Ack.isNull() || !m_ByeTr.isNull() ||
        !m_PrackTr.isNull() || !m_Refers.isEmpty() || !m_Subscriptions.isEmpty() || servesConference())
        return false;
    FinishedDialogs::Ids ids;
    ids.callId = m_CallId;
    ids.localTag = m_LocalParty->Tag();
    ids.remoteTag = m_RemoteParty->Tag();
    ids.remoteCSeq = m_RemoteCSeq;
    ids.rseq = m_RSeq;
    Events::TimeStamp due;
    due.AddInterval(0, closing);
    return m_Stack->m_FinishedDialogs.file(std::move(ids), due);
}

// A finished dialog only answers what still comes in it until it is
// released: nothing is sent again or refreshed, and the answer and offer of
// the call go.
void SessionPtr::letGoOfTheCall() {
    m_RetransmitProvisionalTimer.Stop(true);
    m_SessionRefreshTimer.Stop(true);
    m_RetransmitResponse = nullptr;
    m_StoredSdp = nullptr;
}

// Outgoing set-up.

bool SessionPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_ASSERT(m_State == Start, "Wrong state");
    OVRA_ASSERT(m_Stack.isNull(), "Stack already set");
    OVRA_ASSERT(!stack.isNull(), "Stack is 0");
    m_Stack = stack;
    m_Authentication.Initialize(stack);
    if (!stack.isNull()) m_SessionExpires = stack->m_ServerSettings.getSessionExpires();
    return true;
}

void SessionPtr::connectIct() {
    Events::Connect(m_ICT->failed, this, &SessionPtr::cbIctFailed);
    Events::Connect(m_ICT->provisional, this, &SessionPtr::cbIctProvisional);
    Events::Connect(m_ICT->success, this, &SessionPtr::cbIctSuccess);
}

bool SessionPtr::StartSession(const SmartPtr<RequestPtr>& request) {
    OVRA_ASSERT(m_State == Start, "Wrong state");
    OVRA_ASSERT(m_IST.isNull() && m_ICT.isNull() && !m_Stack.isNull(), "Transactions or stack");
    OVRA_ASSERT(!request.isNull(), "Request is 0");
    m_ICT = SmartPtr<ICT>(new ICT);
    if (!m_ICT->Initialize(m_Stack, request)) {
        m_ICT = nullptr;
        return false;
    }
    m_RSeq = randomRSeq();
    if (holds(request->getRequire(), "100rel")) m_Use100rel = true;
    if (!m_Subject.isEmpty()) m_ICT->m_Request->setSubject(m_Subject);
    m_Authentication.decorateRequest(m_ICT->m_Request);
    connectIct();
    Events::Connect(m_Stack->unmatchedResponse, this, &SessionPtr::cbNewResponse);
    OVRA_INFO << "Starting ICT";
    if (!m_ICT->Start()) {
        OVRA_ERROR << "Error starting ICT!";
        return false;
    }
    m_StoredSdp = Sdp::ParseMessage(request->getBody());
    m_Stack->addDialog(SmartPtr<Dialog>(this));
    setState(InitialOutgoingInvite);
    Reference();
    m_HoldsItself = true;
    return true;
}

void SessionPtr::raiseLocalCSeq(const SmartPtr<ResponsePtr>& response) {
    if (response->getCSeq() > m_LocalCSeq) m_LocalCSeq = response->getCSeq();
}

void SessionPtr::takeRouteSet(const SmartPtr<MessagePtr>& message, bool reversed) {
    RouteSet routes;
    for (const SmartPtr<UriHeaderPtr>& route : message->getRecordRoutes()) {
        if (reversed)
            routes.Prepend(route);
        else
            routes.Append(route);
    }
    setRouteSet(routes);
    updateSubscribeRoutes();
}

void SessionPtr::cbIctProvisional(SmartPtr<ICT>, SmartPtr<ResponsePtr> response) {
    if (response.isNull() || (m_State != InitialOutgoingInvite && m_State != WaitForUpdate)) return;
    if (m_State == InitialOutgoingInvite) {
        takeRouteSet(response, true);
        setInternalsFromRequest(response, true);
    }
    raiseLocalCSeq(response);
    SmartPtr<SessionPtr> self(this);
    if (holds(response->getRequire(), "100rel") && response->getRSeq() >= 0) {
        if (response->getRSeq() == m_LastRemoteRSeq) {
            OVRA_INFO << "Ignoring duplicate provisional response with rseq " << response->getRSeq();
            return;
        }
        provisional(self, response, Events::CallDirect);
        m_LastRemoteRSeq = response->getRSeq();
        OVRA_INFO << "Sending PRACK for rseq " << response->getRSeq();
        sendPrack(response);
        return;
    }
    provisional(self, response, Events::CallQueued);
}

void SessionPtr::cbIctSuccess(SmartPtr<ICT>, SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    OVRA_INFO << "cbIctSuccess in state " << StateName(m_State);
    SmartPtr<SessionPtr> self(this);
    m_SessionExpires = response->getSessionExpires().Value();
    if (m_State == InitialOutgoingInvite || m_State == WaitForUpdate) setRefresher();
    if (m_State == Cancelled) {
        setInternalsFromRequest(response, true);
        raiseLocalCSeq(response);
        m_Ack = generateACK(response);
        transmitACK();
        sendBye();
        setState(Finished);
        return;
    }
    if (m_State == InitialOutgoingInvite) {
        setInternalsFromRequest(response, true);
        takeRouteSet(response, true);
    } else if (m_State != WaitForUpdate) {
        return;
    }
    raiseLocalCSeq(response);
    m_Ack = generateACK(response);
    transmitACK();
    const SessionState before = m_State;
    accepted(self, response, Events::CallDirect);
    m_ICT = nullptr;
    // The owner may have closed the session inside accepted.
    if (m_State != before) {
        if (m_State == Cancelled) {
            sendBye();
            setState(Finished);
        }
        return;
    }
    setState(Active);
}

void SessionPtr::cbIctFailed(SmartPtr<ICT>, SmartPtr<ResponsePtr> response) {
    if (m_State == Finished) return;
    OVRA_ASSERT(!m_ICT.isNull(), "No ICT");
    SmartPtr<SessionPtr> self(this);
    const unsigned short code = response.isNull() ? 0 : response->StatusCode();
    if (!response.isNull() && m_Authentication.consumeResponse(response) &&
        (code == 401 || code == 407)) {
        if (m_State == InitialOutgoingInvite || m_State == WaitForUpdate) {
            SmartPtr<RequestPtr> retry(m_ICT->m_Request->Clone());
            retry->setCSeq(retry->getCSeq() + 1);
            m_ICT = SmartPtr<ICT>(new ICT);
            if (!m_ICT->Initialize(m_Stack, retry)) {
                m_ICT = nullptr;
                setState(Finished);
                return;
            }
            connectIct();
            m_Authentication.decorateRequest(m_ICT->m_Request);
            m_ICT->Start();
            return;
        }
        if (m_State == Cancelled) {
            m_ICT = nullptr;
            setState(Finished);
            return;
        }
    }
    if (code == 422 && (m_State == InitialOutgoingInvite || m_State == WaitForUpdate) &&
        retryWithMinSE(response))
        return;
    if (code >= 500 && code <= 699) {
        OVRA_INFO << "Failover requested with 5xx/6xx answer";
        m_Stack->requestFailover();
    }
    switch (m_State) {
    case WaitForUpdate:
        if (!response.isNull()) raiseLocalCSeq(response);
        m_ICT = nullptr;
        rejected(self, code, Events::CallDirect);
        setState(Active);
        break;
    case Cancelled:
        if (!response.isNull()) raiseLocalCSeq(response);
        m_ICT = nullptr;
        setState(Finished);
        break;
    case InitialOutgoingInvite:
        closed(self, SmartPtr<MessagePtr>(response.Raw()), Events::CallDirect);
        m_ICT = nullptr;
        setState(Finished);
        break;
    default:
        break;
    }
}

void SessionPtr::cbNewResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    if (response->getCSeq() >= m_LocalCSeq) m_LocalCSeq = response->getCSeq();
    // Only a response of this dialog may name its parties.
    if (m_State == InitialOutgoingInvite && response->getCallId() == m_CallId) {
        OVRA_INFO << "This should never happen! If you never see this in the log, remove this!";
        m_RemoteParty = response->getTo();
        m_LocalParty = response->getFrom();
        m_RemoteTarget = response->getTo();
    }
    const unsigned short code = response->StatusCode();
    if (code >= 200 && code < 300 && !m_Ack.isNull() && response->getMethod() == "INVITE" &&
        response->getCallId() == m_CallId && m_Ack->getCallId() == m_CallId) {
        m_Authentication.consumeResponse(response);
        transmitACK();
    }
}

SmartPtr<RequestPtr> SessionPtr::generateACK(const SmartPtr<ResponsePtr>& response) {
    SmartPtr<RequestPtr> ack(new RequestPtr);
    ack->setMethod(Bytes("ACK"));
    const SmartPtr<RequestPtr> invite = m_ICT.isNull() ? SmartPtr<RequestPtr>() : m_ICT->m_Request;
    if (!invite.isNull()) {
        ack->setCallId(invite->getCallId());
        ack->setCSeq(invite->getCSeq());
    }
    ack->setTo(response->getTo());
    ack->setFrom(response->getFrom());
    if (!m_RemoteTarget.isNull()) ack->setRequestUri(m_RemoteTarget->getUri());
    if (!m_Stack.isNull()) ack->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    if (!invite.isNull()) ack->cloneAuthenticationResponses(invite);
    const bool hasVia = !invite.isNull() && !invite->getVias().isEmpty();
    OVRA_ASSERT(hasVia, "Via error!");
    if (hasVia) {
        const SmartPtr<Headers::ViaPtr>& topPtr = *invite->getVias().begin();
        const Headers::ViaPtr& top = *topPtr.Raw();
        SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
        via->setProtocol(top.Protocol());
        via->setTransport(top.Transport());
        via->setUri(SmartPtr<UriPtr>(top.getUri()->Clone()));
        via->Params() = top.Params();
        via->generateBranch();
        ack->AppendVia(via);
    }
    ack->setRoutes(m_RouteSet);
    return ack;
}

void SessionPtr::transmitACK() {
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is 0");
    if (m_Ack.isNull() || m_Stack.isNull() || !m_Stack->m_TransportLayer) return;
    m_Stack->m_TransportLayer->transmitRequest(m_Ack, m_Stack->m_ServerSettings.getAddress());
}

void SessionPtr::setInternalsFromRequest(const SmartPtr<MessagePtr>& message, bool isResponse) {
    if (isResponse) {
        m_LocalParty = message->getFrom();
        m_RemoteParty = message->getTo();
    } else {
        m_LocalParty = message->getTo();
        m_RemoteParty = message->getFrom();
    }
    m_CallId = message->getCallId();
    // The stack files its dialogs by Call-ID.
    if (!m_Stack.isNull()) m_Stack->m_Dialogs.refile(this);
    m_RemoteSupported = message->getSupported();
    const ContactsList& contacts = message->getContacts();
    m_RemoteTarget = !contacts.isEmpty() ? *contacts.begin() : m_RemoteParty;
}

void SessionPtr::updateSubscribeRoutes() {
    for (const SmartPtr<Utils::SubscriptionPtr>& subscription : m_Subscriptions)
        if (!subscription.isNull()) subscription->setRouteSet(m_RouteSet);
}

// Incoming set-up.

bool SessionPtr::Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<IST>& ist) {
    OVRA_ASSERT(m_State == Start, "Wrong state");
    OVRA_ASSERT(m_IST.isNull() && m_ICT.isNull() && m_Stack.isNull(), "Already initialized");
    m_Stack = stack;
    if (m_Stack.isNull() || ist.isNull() || ist->m_Request.isNull()) return false;
    m_Stack->addDialog(SmartPtr<Dialog>(this));
    m_Authentication.Initialize(stack);
    m_SessionExpires = stack->m_ServerSettings.getSessionExpires();
    m_RSeq = randomRSeq();
    m_IST = ist;
    const SmartPtr<RequestPtr>& invite = ist->m_Request;
    m_Use100rel = holds(invite->getRequire(), "100rel");
    m_RemoteSupported = invite->getSupported();
    m_Subject = invite->getSubject();
    takeRouteSet(invite, false);
    setInternalsFromRequest(invite, false);
    m_LocalCSeq = invite->getCSeq();
    Events::Connect(ist->aborted, this, &SessionPtr::cbIstAborted);
    Events::Connect(ist->terminated, this, &SessionPtr::cbIstTerminated);
    Events::Connect(m_Stack->unmatchedResponse, this, &SessionPtr::cbNewResponse);
    setState(InitialIncomingInvite);
    Reference();
    m_HoldsItself = true;
    return true;
}

bool SessionPtr::sendReply(SmartPtr<ResponsePtr> response) {
    if (m_IST.isNull() || response.isNull()) return false;
    // Finished may release the dialog while its owner lets go.
    SmartPtr<SessionPtr> self(this);
    m_RetransmitProvisionalTimer.Stop(true);
    const unsigned short code = response->StatusCode();
    if (m_State == InitialIncomingInvite) {
        if (code >= 200 && code < 300) {
            m_StoredSdp = Sdp::ParseMessage(response->getBody());
            setState(Sending200OK);
            m_RetransmitResponse = response;
            start200OKRetransmissions();
        } else if (code >= 300) {
            setState(Finished);
        }
        if (code > 100 && code < 200 && m_Use100rel) makeReliable(response);
        m_IST->sendResponse(response);
        return true;
    }
    if (m_State == ProcessingIncomingUpdate) {
        if (code > 100 && code < 200 && m_Use100rel) makeReliable(response);
        if (code >= 200 && code < 300) {
            if (m_Outgoing) setRefresher();
            m_IST->sendResponse(response);
            m_StoredSdp = Sdp::ParseMessage(response->getBody());
            setState(Sending200OK);
            m_RetransmitResponse = response;
            start200OKRetransmissions();
        } else {
            m_IST->sendResponse(response);
            if (code >= 300) setState(Active);
        }
        return true;
    }
    return false;
}

void SessionPtr::cbIstAborted(SmartPtr<IST>, SmartPtr<RequestPtr> request) {
    SmartPtr<SessionPtr> self(this);
    if (m_State == ProcessingIncomingUpdate) {
        m_IST = nullptr;
        incomingInviteAborted(self, Events::CallQueued);
        setState(Active);
    } else if (m_State == InitialIncomingInvite) {
        m_IST = nullptr;
        closed(self, SmartPtr<MessagePtr>(request.Raw()), Events::CallDirect);
        setState(Finished);
    }
}

// After a 2xx only a record of the INVITE's server transaction stays, with
// the stack, for the INVITE's retransmissions.
void SessionPtr::releaseIst() {
    if (!m_IST.isNull()) m_IST->keepOnlyTheRetransmission();
    m_IST = nullptr;
}

void SessionPtr::cbIstTerminated(Transaction* transaction) {
    if (!m_IST.isNull() && transaction == m_IST.Raw()) m_IST = nullptr;
}

// Tear-down.

void SessionPtr::Close() {
    SmartPtr<SessionPtr> self(this);
    stopRefresher();
    switch (m_State) {
    case InitialOutgoingInvite:
        // A 2xx already acknowledged (Close inside accepted) leaves nothing
        // to cancel: cbIctSuccess follows with the BYE.
        if (!m_ICT.isNull() && m_Ack.isNull()) m_ICT->Cancel();
        setState(Cancelled);
        break;
    case InitialIncomingInvite: {
        SmartPtr<ResponsePtr> decline = ResponseTemplate();
        if (!decline.isNull()) {
            decline->setStatusCode(603);
            decline->setReasonPhrase(Bytes("Declined"));
            sendReply(decline);
        }
        setState(Finished);
        break;
    }
    case Sending200OK:
    case Active:
    case WaitForUpdate:
        if (m_State == Sending200OK) stop200OKRetransmissions();
        releaseIst();
        m_ICT = nullptr;
        sendBye();
        setState(Finished);
        break;
    case ProcessingIncomingUpdate: {
        SmartPtr<ResponsePtr> decline = ResponseTemplate();
        if (!decline.isNull()) {
            decline->setStatusCode(603);
            decline->setReasonPhrase(Bytes("Declined"));
            sendReply(decline);
        }
        releaseIst();
        m_ICT = nullptr;
        sendBye();
        setState(Finished);
        break;
    }
    case ProcessingPredialogUpdate:
        OVRA_ASSERT(false, "Unhandled state");
        break;
    default:
        break;
    }
}

SmartPtr<ManagedNICTPtr> SessionPtr::inDialogRequest(const char* method) {
    if (m_Stack.isNull()) return SmartPtr<ManagedNICTPtr>();
    SmartPtr<ManagedNICTPtr> transaction(new ManagedNICTPtr);
    SmartPtr<RequestPtr> request = transaction->Initialize(m_Stack, Bytes(method));
    if (request.isNull()) return SmartPtr<ManagedNICTPtr>();
    request->setCSeq(++m_LocalCSeq);
    request->setCallId(m_CallId);
    request->setFrom(m_LocalParty);
    request->setTo(m_RemoteParty);
    request->setRoutes(m_RouteSet);
    if (hasRemoteTarget()) request->setRequestUri(m_RemoteTarget->getUri());
    return transaction;
}

void SessionPtr::sendBye() {
    m_ByeTr = inDialogRequest("BYE");
    if (m_ByeTr.isNull()) return;
    Events::Connect(m_ByeTr->failed, this, &SessionPtr::cbByeTrFail);
    Events::Connect(m_ByeTr->timeout, this, &SessionPtr::cbByeTrFail);
    Events::Connect(m_ByeTr->finalResponse, this, &SessionPtr::cbByeTrOk);
    m_ByeTr->Start();
}

void SessionPtr::cbByeTrOk(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>) {
    OVRA_INFO << "BYE request completed";
    m_ByeTr = nullptr;
}

void SessionPtr::cbByeTrFail(SmartPtr<ManagedNICTPtr>) {
    OVRA_INFO << "BYE request failed";
    m_ByeTr = nullptr;
}

void SessionPtr::endWithStack() {
    const SmartPtr<SessionPtr> self(this);
    Close();
    // A CANCEL under way, say, which Close leaves to its answer.
    if (m_State != Finished) setState(Finished);
    m_ClosingTimer.Stop(true);
    cbClosingTimer();
}

void SessionPtr::cbClosingTimer() {
    // The reference taken at set-up goes once: with the registration, at
    // Finished, or when the session ends with its stack.
    if (!m_Stack.isNull()) m_Stack->removeDialog(SmartPtr<Dialog>(this));
    if (!m_HoldsItself) return;
    // The reference taken at set-up; the last holder deletes the object.
    m_HoldsItself = false;
    if (Unreference()) delete this;
}

// The 200 OK of an accepted INVITE, sent again from T1 up to T2 until the ACK.

void SessionPtr::start200OKRetransmissions() {
    if (m_Stack.isNull()) return;
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    m_RetransmitInterval = settings.getSipTimerT1();
    restart(m_RetransmitTimer, m_RetransmitInterval);
    restart(m_RetransmitExpiredTimer, 64 * settings.getSipTimerT1());
    OVRA_INFO << "200 OK retransmissions started, expiring in " << 64 * settings.getSipTimerT1() << " ms";
}

void SessionPtr::stop200OKRetransmissions() {
    m_RetransmitTimer.Stop(true);
    m_RetransmitExpiredTimer.Stop(true);
    OVRA_INFO << "Stopping 200 OK retransmissions";
}

void SessionPtr::cbRetransmitTimer() {
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is 0");
    OVRA_INFO << "Retransmission triggered";
    if (m_State != Sending200OK || m_RetransmitResponse.isNull() || m_Stack.isNull() ||
        !m_Stack->m_TransportLayer)
        return;
    m_Stack->m_TransportLayer->transmitResponse(m_RetransmitResponse);
    const unsigned int t2 = m_Stack->m_ServerSettings.getSipTimerT2();
    m_RetransmitInterval = m_RetransmitInterval * 2 > t2 ? t2 : m_RetransmitInterval * 2;
    restart(m_RetransmitTimer, m_RetransmitInterval);
}

void SessionPtr::cbRetransmitExpiredTimer() {
    OVRA_INFO << "200 OK retransmissions expired";
    stop200OKRetransmissions();
    if (m_State != Sending200OK) return;
    SmartPtr<SessionPtr> self(this);
    releaseIst();
    closed(self, SmartPtr<MessagePtr>(), Events::CallQueued);
    sendBye();
    setState(Finished);
}

void SessionPtr::setRefresher() {
    if (m_SessionExpires <= 0) return;
    // Half the interval, truncated; a peer's huge interval is capped at the
    // largest 32-bit delay rather than wrapped into a short one.
    const double ms = static_cast<double>(m_SessionExpires) * 1000 * 0.5;
    const unsigned int delay = ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned int>(ms);
    restart(m_SessionRefreshTimer, delay);
    OVRA_INFO << "RefreshTimer at " << delay;
}

void SessionPtr::stopRefresher() {
    m_SessionRefreshTimer.Stop(true);
    OVRA_INFO << "RefreshTimer stopped.";
}

void SessionPtr::cbSessionRefreshTimer() {
    SmartPtr<RequestPtr> reinvite = InviteTemplate(false, false, false, false, false);
    if (reinvite.isNull()) return;
    if (!m_StoredSdp.isNull()) {
        ParamHeader type;
        type.setValue(Bytes("application/sdp"));
        reinvite->setContentType(type);
        reinvite->setBody(m_StoredSdp->toString());
    } else {
        OVRA_INFO << "no stored sdp for refreshing.";
    }
    sendReInvite(reinvite);
}

bool SessionPtr::retryWithMinSE(const SmartPtr<ResponsePtr>& response) {
    const BytesList values = response->getCustomHeaderValue(Bytes("min-se"));
    if (values.isEmpty() || values.begin()->isEmpty()) return false;
    bool ok = false;
    const long long minSE = values.begin()->toNumber(0, 10, &ok);
    // Bounded: only an interval above the current one is tried again.
    if (!ok || minSE <= m_SessionExpires) return false;
    m_MinSE = *values.begin();
    m_SessionExpires = minSE;
    SmartPtr<RequestPtr> retry(m_ICT->m_Request->Clone());
    retry->setCSeq(retry->getCSeq() + 1);
    retry->getSessionExpires().setValue(m_SessionExpires);
    retry->addCustomHeader(Bytes("min-se"), m_MinSE);
    SmartPtr<ICT> ict(new ICT);
    if (!ict->Initialize(m_Stack, retry)) return false;
    m_ICT = ict;
    connectIct();
    m_Authentication.decorateRequest(m_ICT->m_Request);
    m_ICT->Start();
    return true;
}

void SessionPtr::makeReliable(const SmartPtr<ResponsePtr>& response) {
    m_RetransmitResponse = response;
    response->setRSeq(++m_RSeq);
    response->getRequire().Append(Bytes("100rel"));
    const unsigned int t1 = m_Stack.isNull() ? 500 : m_Stack->m_ServerSettings.getSipTimerT1();
    m_ProvisionalInterval = t1;
    restart(m_RetransmitProvisionalTimer, t1);
}

void SessionPtr::cbRetransmitProvisionalTimer() {
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is 0");
    if (m_Stack.isNull()) return;
    OVRA_INFO << "Retransmitting provisional response";
    m_ProvisionalInterval *= 2;
    if (m_ProvisionalInterval > 128 * m_Stack->m_ServerSettings.getSipTimerT1()) {
        OVRA_INFO << "No reply to our provisional response, dropping dialog";
        Close();
        return;
    }
    if (!m_Stack->m_TransportLayer || m_RetransmitResponse.isNull()) return;
    m_Stack->m_TransportLayer->transmitResponse(m_RetransmitResponse);
    restart(m_RetransmitProvisionalTimer, m_ProvisionalInterval / 2);
}

void SessionPtr::sendPrack(const SmartPtr<ResponsePtr>& response) {
    m_PrackTr = inDialogRequest("PRACK");
    if (m_PrackTr.isNull()) return;
    const SmartPtr<RequestPtr>& prack = m_PrackTr->m_Request;
    prack->setFrom(response->getFrom());
    prack->setTo(response->getTo());
    RAck rack;
    rack.setResponseNumber(response->getRSeq());
    rack.setCSeqNumber(static_cast<int>(response->getCSeq()));
    rack.setMethod(Bytes("INVITE"));
    prack->setRAck(rack);
    const ContactsList& contacts = response->getContacts();
    const SmartPtr<UriHeaderPtr> target = !contacts.isEmpty() ? *contacts.begin() : response->getTo();
    if (!target.isNull()) prack->setRequestUri(target->getUri());
    m_PrackTr->setAuthentication(m_Authentication);
    Events::Connect(m_PrackTr->failed, this, &SessionPtr::cbPrackTrFail);
    Events::Connect(m_PrackTr->timeout, this, &SessionPtr::cbPrackTrFail);
    Events::Connect(m_PrackTr->finalResponse, this, &SessionPtr::cbPrackTrOk);
    m_PrackTr->Start();
}

void SessionPtr::cbPrackTrOk(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>) {
    OVRA_INFO << "PRACK request completed";
    m_PrackTr = nullptr;
}

void SessionPtr::cbPrackTrFail(SmartPtr<ManagedNICTPtr>) {
    OVRA_INFO << "PRACK request failed";
    m_PrackTr = nullptr;
}

// Templates.

SmartPtr<RequestPtr> SessionPtr::InviteTemplate(bool call, bool chat, bool fileTransfer, bool fourth,
                                                bool render) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "Stack is 0");
        return SmartPtr<RequestPtr>();
    }
    SmartPtr<RequestPtr> request = m_Stack->createRequest(Bytes("INVITE"));
    if (request.isNull()) return request;
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    request->setFrom(m_LocalParty);
    request->setTo(m_RemoteParty);
    if (m_CallId.isEmpty())
        m_CallId = request->generateCallId();
    else
        request->setCallId(m_CallId);
    request->addCustomHeader(Bytes("Recv-Info"), recvInfo(settings));
    if (settings.remoteControllingEnabled())
        request->addCustomHeader(Bytes("Allow-Events"), Bytes("hold, talk"));
    if (m_LocalCSeq != 0)
        request->setCSeq(m_LocalCSeq + 1);
    else
        m_LocalCSeq = request->generateCSeq();
    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    const struct {
        bool on;
        FeatureTag key;
    } flags[] = {{call, static_cast<FeatureTag>(0)},
                 {chat, static_cast<FeatureTag>(4)},
                 {fileTransfer, static_cast<FeatureTag>(3)},
                 {fourth, static_cast<FeatureTag>(2)},
                 {render, static_cast<FeatureTag>(1)}};
    if (call || chat || fileTransfer || fourth || render) {
        request->addCustomHeader(Bytes("Accept"), Bytes("application/sdp"));
        Bytes acceptContact("*");
        for (const auto& flag : flags) {
            if (!flag.on) continue;
            const Bytes tag = settings.getFeatureTag(flag.key);
            if (tag.isEmpty()) continue;
            acceptContact << ";" << tag;
            contact->Params().Set(tag);
        }
        request->addCustomHeader(Bytes("Accept-Contact"), acceptContact);
    }
    if (servesConference()) contact->Params().Set(Bytes("isfocus"));
    request->getContacts().Append(contact);
    BytesList& supported = request->getSupported();
    supported.Append(Bytes("timer"));
    supported.Append(Bytes("replaces"));
    if (settings.is100RelEnabled()) supported.Append(Bytes("100rel"));
    if (settings.recordAwareEnabled()) supported.Append(Bytes("record-aware"));
    SessionExpiresHeader expires;
    expires.setValue(m_SessionExpires);
    expires.setRefresher(Bytes("uac"));
    request->setSessionExpires(expires);
    if (!m_MinSE.isEmpty()) request->addCustomHeader(Bytes("Min-SE"), m_MinSE);
    if (!m_RemoteTarget.isNull()) request->setRequestUri(m_RemoteTarget->getUri());
    request->setRoutes(m_RouteSet);
    appendAllow(request->getAllow(), settings);
    return request;
}

SmartPtr<ResponsePtr> SessionPtr::ResponseTemplate() {
    if (m_IST.isNull() || m_IST->m_Request.isNull() || m_Stack.isNull()) {
        OVRA_ERROR << "M_IST.isNull(), cant create responses!";
        return SmartPtr<ResponsePtr>();
    }
    const SmartPtr<RequestPtr>& request = m_IST->m_Request;
    SmartPtr<ResponsePtr> response = request->generateResponse();
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    for (const ParamHeader& acceptContact : request->getAcceptContact()) {
        for (int key = 0; key < 8; ++key) {
            const Bytes tag = settings.getFeatureTag(static_cast<FeatureTag>(key));
            if (!tag.isEmpty() && acceptContact.Params().containsKeyStartsWith(tag))
                contact->Params().Set(tag);
        }
    }
    if (servesConference()) contact->Params().Set(Bytes("isfocus"));
    response->getContacts().Append(contact);
    response->addCustomHeader(Bytes("Recv-Info"), recvInfo(settings));
    BytesList& supported = response->getSupported();
    supported.Append(Bytes("timer"));
    supported.Append(Bytes("replaces"));
    if (settings.recordAwareEnabled()) supported.Append(Bytes("record-aware"));
    appendAllow(response->getAllow(), settings);
    SessionExpiresHeader expires = request->getSessionExpires();
    if (expires.Value() == -1) {
        OVRA_INFO << "Request didn't have a Session Expires value, using our own:" << m_SessionExpires;
        expires.setValue(m_SessionExpires);
    } else {
        OVRA_INFO << "SessionExpires value received, taking to use:" << expires.Value();
        m_SessionExpires = expires.Value();
    }
    if (expires.Refresher().startsWith(Bytes("uac"))) {
        expires.setRefresher(Bytes("uac"));
        stopRefresher();
    } else {
        expires.setRefresher(Bytes("uas"));
        setRefresher();
    }
    response->setSessionExpires(expires);
    response->setRecordRoutes(request->getRecordRoutes());
    return response;
}

// In-dialog requests.

void SessionPtr::answer(const SmartPtr<RequestPtr>& request, unsigned short code, const char* reason,
                        const char* retryAfter) {
    answerThroughNist(m_Stack, request, code, reason, retryAfter);
}

void SessionPtr::newRequestWithinDialog(const SmartPtr<RequestPtr>& request) {
    if (request.isNull()) return;
    SmartPtr<SessionPtr> self(this);
    const Bytes& method = request->getMethod();
    if (method == "PRACK") {
        if (request->getRAck().ResponseNumber() == m_RSeq) {
            OVRA_INFO << "Provisional response acknowledged";
            m_RetransmitProvisionalTimer.Stop(true);
            answer(request, 200, "OK");
        } else {
            answer(request, 481, "RSeq/RAck mismatch");
        }
    } else if (method == "ACK") {
        if (!m_IST.isNull() && !m_IST->m_Request.isNull() &&
            request->getCSeq() == m_IST->m_Request->getCSeq()) {
            releaseIst();
            if (m_State == Sending200OK) {
                if (request->getContentType().Value() == "application/sdp" &&
                    !Sdp::ParseMessage(request->getBody()).isNull())
                    sdpReceivedWithACK(self, SmartPtr<MessagePtr>(request.Raw()), Events::CallDirect);
                setState(Active);
                stop200OKRetransmissions();
            } else {
                OVRA_ERROR << "ACK with correct CSeq received when not in sSending200OK. Ignoring "
                              "further handling.";
            }
        } else {
            OVRA_INFO << "ACK received with odd CSeq, not for this IST. Ignoring possible resend.";
        }
    } else if (method == "BYE") {
        m_LocalCSeq = request->getCSeq();
        switch (m_State) {
        case InitialOutgoingInvite:
        case WaitForUpdate:
            m_ICT = nullptr;
            closed(self, SmartPtr<MessagePtr>(), Events::CallQueued);
            setState(Finished);
            break;
        case Sending200OK:
        case InitialIncomingInvite:
        case ProcessingIncomingUpdate:
            if (m_State == Sending200OK) stop200OKRetransmissions();
            releaseIst();
            closed(self, SmartPtr<MessagePtr>(), Events::CallQueued);
            setState(Finished);
            break;
        case Active:
            closed(self, SmartPtr<MessagePtr>(), Events::CallQueued);
            setState(Finished);
            break;
        default:
            break;
        }
        answer(request, 200, "OK");
    } else if (method == "INVITE") {
        m_RSeq = randomRSeq();
        if (m_State == Active) {
            stopRefresher();
            if (m_Subject.isEmpty()) m_Subject = request->getSubject();
            m_IST = SmartPtr<IST>(new IST);
            m_IST->Initialize(m_Stack, request);
            Events::Connect(m_IST->aborted, this, &SessionPtr::cbIstAborted);
            Events::Connect(m_IST->terminated, this, &SessionPtr::cbIstTerminated);
            setState(ProcessingIncomingUpdate);
            incomingInvite(self, request, Events::CallQueued);
        } else if (!m_ICT.isNull()) {
            m_IST = SmartPtr<IST>(new IST);
            m_IST->Initialize(m_Stack, request);
            Events::Connect(m_IST->aborted, this, &SessionPtr::cbIstAborted);
            Events::Connect(m_IST->terminated, this, &SessionPtr::cbIstTerminated);
            SmartPtr<ResponsePtr> pending = ResponseTemplate();
            if (!pending.isNull()) {
                pending->setStatusCode(491);
                pending->setReasonPhrase(Bytes("Request Pending"));
                m_IST->sendResponse(pending);
            }
        } else if (m_State == ProcessingIncomingUpdate) {
            // RFC 3261 14.2: a second re-INVITE while one is answered gets 500
            // with a Retry-After, on a transaction of its own.
            SmartPtr<IST> aside(new IST);
            if (aside->Initialize(m_Stack, request)) {
                SmartPtr<ResponsePtr> busy = request->generateResponse();
                busy->setStatusCode(500);
                busy->setReasonPhrase(Bytes("Server Internal Error"));
                Bytes seconds;
                seconds << static_cast<unsigned int>(Random::Source::Next() % 11);
                busy->addCustomHeader(Bytes("Retry-After"), seconds);
                aside->sendResponse(busy);
            }
        }
    } else if (method == "UPDATE") {
        SmartPtr<NIST> nist(new NIST);
        nist->Initialize(m_Stack, request);
        if ((m_State == InitialOutgoingInvite || m_State == Active) && request->getContentLength() != 0) {
            OVRA_INFO << "Pre-UPDATE state:" << StateName(m_State);
            setState(m_State == Active ? ProcessingIncomingUpdate : ProcessingPredialogUpdate);
            incomingUpdate(self, nist, Events::CallDirect);
        } else {
            SmartPtr<ResponsePtr> response = request->generateResponse();
            if (m_State == InitialOutgoingInvite || m_State == Active) {
                OVRA_INFO << "responding to empty Update";
                response->setStatusCode(200);
                response->setReasonPhrase(Bytes("OK"));
            } else {
                OVRA_INFO << "Unexpected state for Update: " << StateName(m_State);
                response->setStatusCode(491);
                response->setReasonPhrase(Bytes("Bad state, try again."));
                response->addCustomHeader(Bytes("Retry-After"), Bytes("1"));
            }
            nist->sendResponse(response);
        }
    } else if (method == "NOTIFY") {
        const Bytes& event = request->getEvent().Value();
        if (event == "hold" || event == "talk") {
            if (m_Stack->m_ServerSettings.remoteControllingEnabled()) {
                remoteEventReceived(event, Events::CallQueued);
                answer(request, 200, "OK");
            } else {
                answer(request, 489, "Bad Event");
            }
        } else if (event == "refer") {
            for (const SmartPtr<Utils::ReferPtr>& refer : m_Refers) {
                if (!refer.isNull() && refer->matchesRequest(request)) {
                    refer->handleRequest(request);
                    return;
                }
            }
            answer(request, 489, "Bad Event");
        } else {
            for (const SmartPtr<Utils::SubscriptionPtr>& subscription : m_Subscriptions) {
                if (!subscription.isNull() && subscription->matchesRequest(request)) {
                    subscription->handleRequest(request);
                    return;
                }
            }
            answer(request, 489, "Bad Event");
        }
    } else if (method == "OPTIONS") {
        answer(request, 200, "OK");
    } else if (method == "INFO") {
        answer(request, 200, "OK");
        infoReceived(self, request, Events::CallQueued);
    } else if (method == "REFER") {
        answerRefer(request);
    } else if (method == "SUBSCRIBE" && servesConference()) {
        m_ConferenceNotifier->answer(*this, request);
    } else {
        answer(request, 488, "Not Acceptable Here");
    }
}

// RFC 3515: a REFER that a call here follows is accepted, and its implicit
// subscription reports at once that the new call is being tried.
void SessionPtr::answerRefer(const SmartPtr<RequestPtr>& request) {
    if (m_State != Active) {
        OVRA_INFO << "REFER outside an established call, in " << StateName(m_State);
        answer(request, 488, "Not Acceptable Here");
        return;
    }
    const IncomingReferPtr::Reading reading = IncomingReferPtr::read(request);
    if (reading.status != 0) {
        answer(request, reading.status, reading.reason);
        return;
    }
    SmartPtr<SessionPtr> self(this);
    SmartPtr<IncomingReferPtr> refer(new IncomingReferPtr(self, reading));
    referReceived(self, refer, Events::CallDirect);
    if (!refer->isFollowed()) {
        OVRA_INFO << "No call here follows the REFER";
        answer(request, 488, "Not Acceptable Here");
        return;
    }
    if (!reading.noSubscription) {
        answer(request, 202, "Accepted");
        refer->Notify(100, Bytes("Trying"));
        return;
    }
    // RFC 4488: the 2xx confirms that no subscription was made.
    SmartPtr<NIST> nist(new NIST);
    if (!nist->Initialize(m_Stack, request)) return;
    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(202);
    response->setReasonPhrase(Bytes("Accepted"));
    response->addCustomHeader(Bytes("Refer-Sub"), Bytes("false"));
    nist->sendResponse(response);
}

bool SessionPtr::sendReInvite(SmartPtr<RequestPtr>& request) {
    if (m_State != Active || request.isNull()) return false;
    m_RSeq = randomRSeq();
    m_RetransmitProvisionalTimer.Stop(true);
    m_ICT = SmartPtr<ICT>(new ICT);
    if (!m_ICT->Initialize(m_Stack, request)) {
        m_ICT = nullptr;
        return false;
    }
    stopRefresher();
    if (!m_Subject.isEmpty()) request->setSubject(m_Subject);
    connectIct();
    m_Authentication.decorateRequest(request);
    m_StoredSdp = Sdp::ParseMessage(request->getBody());
    setState(WaitForUpdate);
    m_ICT->Start();
    return true;
}

bool SessionPtr::sendUpdateReply(const SmartPtr<NIST>& nist, int code, const Bytes& reason,
                                 const Bytes& sdp) {
    if (!nist.isNull() && !nist->m_Request.isNull()) {
        SmartPtr<ResponsePtr> response = nist->m_Request->generateResponse();
        response->setStatusCode(static_cast<unsigned short>(code));
        response->setReasonPhrase(reason);
        if (code < 300 && !sdp.isEmpty()) {
            ParamHeader type;
            type.setValue(Bytes("application/sdp"));
            response->setContentType(type);
            response->setBody(sdp);
        }
        nist->sendResponse(response);
    }
    setState(m_State == ProcessingPredialogUpdate ? InitialOutgoingInvite : Active);
    return true;
}

void SessionPtr::cancelUpdate() {
    if (m_State == WaitForUpdate) {
        if (!m_ICT.isNull()) m_ICT->Cancel();
    } else if (m_State == InitialOutgoingInvite) {
        if (!m_ICT.isNull()) m_ICT->Cancel();
        setState(Cancelled);
    }
}

// In-dialog usages.

// The dialog base starts with an empty remote target header, whose URI
// has no scheme.
bool SessionPtr::hasRemoteTarget() const {
    return !m_RemoteTarget.isNull() && !m_RemoteTarget->getUri().isNull() &&
           !m_RemoteTarget->getUri()->Prefix().isEmpty();
}

SmartPtr<Utils::ReferPtr> SessionPtr::createRefer() {
    SmartPtr<Utils::ReferPtr> refer(new Utils::ReferPtr);
    refer->Initialize(m_Stack);
    refer->setRoutes(m_RouteSet);
    refer->setCallId(m_CallId);
    if (hasRemoteTarget()) refer->setRequestUri(m_RemoteTarget->getUri());
    refer->setTo(m_RemoteParty);
    refer->setFrom(m_LocalParty);
    refer->setCSeq(m_LocalCSeq);
    Events::Connect(refer->terminated, this, &SessionPtr::cbReferTerminated);
    Events::Connect(refer->succeeded, this, &SessionPtr::cbReferDone);
    Events::Connect(refer->failed, this, &SessionPtr::cbReferFailed);
    m_Refers.Append(refer);
    return refer;
}

SmartPtr<Utils::SubscriptionPtr> SessionPtr::createSubscription() {
    SmartPtr<Utils::SubscriptionPtr> subscription(new Utils::SubscriptionPtr);
    subscription->Initialize(m_Stack);
    subscription->setRouteSet(m_RouteSet);
    subscription->setCallId(m_CallId);
    // RFC 3261 12.2.1.1: requests of the dialog go to its remote target.
    if (hasRemoteTarget()) {
        subscription->setDestination(m_RemoteTarget->getUri());
        subscription->setRequestUri(m_RemoteTarget->getUri());
    }
    subscription->setTo(m_RemoteParty);
    subscription->setFrom(m_LocalParty);
    subscription->setCSeq(m_LocalCSeq);
    Events::Connect(subscription->stateChanged, this, &SessionPtr::cbSubscriptionStateChange);
    Events::Connect(subscription->refreshed, this, &SessionPtr::cbSubscriptionRefreshed);
    m_Subscriptions.Append(subscription);
    return subscription;
}

SmartPtr<ManagedNICTPtr> SessionPtr::createInfo() {
    if (m_State != Active) return SmartPtr<ManagedNICTPtr>();
    return inDialogRequest("INFO");
}

SmartPtr<ManagedNICTPtr> SessionPtr::createNotify() {
    SmartPtr<ManagedNICTPtr> notify = inDialogRequest("NOTIFY");
    if (notify.isNull()) return notify;
    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    if (!contact.isNull()) notify->m_Request->getContacts().Append(contact);
    return notify;
}

void SessionPtr::serveConference(const ConferenceNotifierPtr::Users& users) {
    if (m_ConferenceNotifier.isNull()) m_ConferenceNotifier = new ConferenceNotifierPtr;
    m_ConferenceNotifier->setUsers(*this, users);
}

unsigned int SessionPtr::getNextCSeq() { return m_LocalCSeq++; }

void SessionPtr::updateSubscribeCSeqs() {
    for (const SmartPtr<Utils::SubscriptionPtr>& subscription : m_Subscriptions)
        if (!subscription.isNull()) subscription->setCSeq(m_LocalCSeq);
}

void SessionPtr::catchUpCSeq(unsigned int usageCSeq) {
    if (usageCSeq > m_LocalCSeq)
        m_LocalCSeq = usageCSeq;
    else
        ++m_LocalCSeq;
    updateSubscribeCSeqs();
}

void SessionPtr::cbReferTerminated(SmartPtr<Utils::BasePtr> usage) {
    for (auto it = m_Refers.begin(); it != m_Refers.end(); ++it) {
        if (static_cast<Utils::BasePtr*>(it->Raw()) == usage.Raw()) {
            it.Remove();
            return;
        }
    }
}

void SessionPtr::cbReferDone(SmartPtr<Utils::ReferPtr> refer, unsigned short code) {
    if (!refer.isNull()) catchUpCSeq(refer->getCSeq());
    referDone(SmartPtr<SessionPtr>(this), code, Events::CallQueued);
}

void SessionPtr::cbReferFailed(SmartPtr<Utils::ReferPtr> refer, unsigned short code) {
    if (!refer.isNull()) catchUpCSeq(refer->getCSeq());
    referFailed(SmartPtr<SessionPtr>(this), code, Events::CallQueued);
}

void SessionPtr::cbSubscriptionStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                                           Utils::SubscriptionPtr::NotifyState state) {
    if (!subscription.isNull()) catchUpCSeq(subscription->getCSeq());
    updateSubscribeRoutes();
    if (state == Utils::SubscriptionPtr::NotifyTerminated) m_Subscriptions.Remove(subscription);
}

void SessionPtr::cbSubscriptionRefreshed(SmartPtr<Utils::SubscriptionPtr> subscription) {
    if (!subscription.isNull()) catchUpCSeq(subscription->getCSeq());
    updateSubscribeRoutes();
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
