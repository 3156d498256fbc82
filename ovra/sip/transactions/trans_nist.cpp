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
    if (!m_Request.isNull()) m_ArrivedToTag = tagOf(m_Request->getTo());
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
    setState(SendResponse);
    transmitResponse();
}

bool NistPtr::matchesRequest(const SmartPtr<RequestPtr>& request) const {
    if (request.isNull() || m_Request.isNull()) return false;
    const RequestPtr& kept = *m_Request.Raw();
    return sameUri(request->getUri(), kept.getUri()) &&
           sameTag(tagOf(request->getTo()), m_ArrivedToTag) &&
           sameTag(tagOf(request->getFrom()), tagOf(kept.getFrom())) &&
           request->getCallId() == kept.getCallId() && request->getCSeq() == kept.getCSeq() &&
           request->getMethod() == kept.getMethod() && branchOf(*request.Raw()) == branchOf(kept);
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
