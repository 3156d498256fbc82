#include "ovra/sip/transactions/trans_nist.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_nist")

namespace Ovra {
namespace Sip {
namespace Transactions {

using Core::Refcounting::SmartPtr;

namespace {

Bytes tagOf(const SmartPtr<UriHeaderPtr>& header) {
    return header.isNull() ? Bytes() : header->Tag();
}

Bytes branchOf(const RequestPtr& request) {
    return request.getVias().isEmpty() ? Bytes() : (*request.getVias().begin())->Branch();
}

bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) { return !(a < b) && !(b < a); }

// Tags compare byte for byte; absent and empty are the same.
bool sameTag(const Bytes& a, const Bytes& b) { return (a.isEmpty() && b.isEmpty()) || a == b; }

}  // namespace

NistPtr::NistPtr() : m_State(Trying), m_Handled(false) {
    Events::Connect(m_TimerJ.TimeoutSignal(), this, &NistPtr::cbTimerJ);
    Events::Connect(m_AnswerTimer.TimeoutSignal(), this, &NistPtr::cbAnswerTimeout);
}

NistPtr::~NistPtr() = default;

bool NistPtr::Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<RequestPtr>& request) {
    if (!BasePtr::Initialize(stack)) return false;
    m_Request = request;
    if (!m_Request.isNull()) {
        const RequestPtr& r = *m_Request.Raw();
        m_ArrivedToTag = tagOf(r.getTo());
        m_Key.uri = r.getUri();
        m_Key.fromTag = tagOf(r.getFrom());
        m_Key.callId = r.getCallId();
        m_Key.method = r.getMethod();
        m_Key.branch = branchOf(r);
        m_Key.cseq = r.getCSeq();
        m_Key.known = true;
    }
    m_Stack->registerTransaction(SmartPtr<BasePtr>(this));
    m_AnswerTimer.SetTimeout(m_Stack->m_ServerSettings.getSipTimerT1() << 6);
    m_AnswerTimer.Start();
    return true;
}

Bytes NistPtr::currentStateName() const {
    static const char* const kNames[] = {"Init", "Trying", "Proceeding", "SendResponse", "Completed",
                                         "Terminated"};
    return Bytes(m_State < sizeof kNames / sizeof kNames[0] ? kNames[m_State] : "UNKNOWN");
}

void NistPtr::setState(State state) {
    OVRA_DEBUG << "Nist: state from " << static_cast<unsigned int>(m_State) << " to "
               << static_cast<unsigned int>(state);
    m_State = state;
}

bool NistPtr::sendResponse(const SmartPtr<ResponsePtr>& response) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return false;
    }
    if (!m_Stack->m_TransportLayer || (m_State != Trying && m_State != Proceeding) ||
        response.isNull())
        return false;
    m_Response = response;
    if (m_Response->UserAgent().isEmpty())
        m_Response->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    setState(SendResponse);
    return transmitResponse();
}

bool NistPtr::transmitResponse() {
    if (!m_Stack->m_TransportLayer->transmitResponse(m_Response)) {
        setState(Terminated);
        terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
        return false;
    }
    if (m_Response->StatusCode() < 200) {
        setState(Proceeding);
        return true;
    }
    setState(Completed);
    m_AnswerTimer.Stop(true);
    // A running timer J keeps its deadline: Start refuses a running timer.
    const bool udp = !m_Response->getVias().isEmpty() &&
                     (*m_Response->getVias().begin())->Protocol() == Net::Protocol::UDP;
    if (!m_TimerJ.IsRunning()) {
        m_TimerJ.SetTimeout(udp ? m_Stack->m_ServerSettings.getSipTimerT1() << 6 : 0);
        m_TimerJ.Start();
    }
    return true;
}

void NistPtr::receivedRequest(const SmartPtr<RequestPtr>&) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return;
    }
    if (!m_Stack->m_TransportLayer) return;
    if (m_State != Proceeding && m_State != Completed) return;
    if (m_Response.isNull()) {
        retransmitDatagram();
        return;
    }
    setState(SendResponse);
    transmitResponse();
}

void NistPtr::keepOnlyTheRetransmission() {
    if (m_State != Completed || !m_TimerJ.IsRunning() || m_Response.isNull() || m_Stack.isNull() ||
        !m_Stack->m_TransportLayer)
        return;
    if (!m_Stack->m_TransportLayer->sentDatagramOf(m_Response, m_Sent)) return;
    m_Response = nullptr;
    m_Request = nullptr;
}

void NistPtr::retransmitDatagram() {
    setState(SendResponse);
    if (!m_Stack->m_TransportLayer->retransmitDatagram(m_Sent)) {
        setState(Terminated);
        terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
        return;
    }
    setState(Completed);
}

bool NistPtr::matchesRequest(const SmartPtr<RequestPtr>& request) const {
    if (request.isNull() || !m_Key.known) return false;
    return sameUri(request->getUri(), m_Key.uri) &&
           sameTag(tagOf(request->getTo()), m_ArrivedToTag) &&
           sameTag(tagOf(request->getFrom()), m_Key.fromTag) &&
           request->getCallId() == m_Key.callId && request->getCSeq() == m_Key.cseq &&
           request->getMethod() == m_Key.method && branchOf(*request.Raw()) == m_Key.branch;
}

void NistPtr::cbTimerJ() {
    if (m_State != Completed) return;
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

void NistPtr::cbAnswerTimeout() {
    if (m_State == Completed || m_State == Terminated) return;
    OVRA_INFO << "Nist: no final response within 64*T1, the client has given up; dropping "
              << (m_Request.isNull() ? Bytes("the request") : m_Request->getMethod());
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

Bytes NistPtr::transactionIdentifyRequest() const {
    return identify("NIST request: ", m_Request, currentStateName());
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
