/*
 * Carries one INVITE from its first transmission to its end, driven by the transport's result,
 * incoming responses and three timers. sendRequest registers the transaction, starts timer B and
 * transmits; timer A resends over an unreliable transport until a response halts it. A final
 * response of 300 or above is signalled, acknowledged and followed by timer D. The timer callbacks
 * test m_State before they act, so one that fires late changes nothing. Failure and completion
 * both end by queuing terminated.
 */
#include "ovra/sip/transactions/trans_ict.h"

#include "ovra/core/assert.h"
#include "ovra/sip/ack.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_ict")

namespace Ovra {
namespace Sip {
namespace Transactions {

bool IctRetransmitter::Initialize(unsigned int t1) {
    OVRA_INFO << "Timeout set to " << t1;
    m_T1 = t1;
    return t1 != 0;
}

unsigned int IctRetransmitter::getNextInterval() {
    // With T1 at 500 the calls give 500, 1000, 2000 and so on. Timer B bounds the doubling: it
    // fires at 32000 ms, after resends at about 500, 1500, 3500, 7500, 15500 and 31500 ms.
    const unsigned int interval = m_Factor * m_T1;
    m_Factor *= 2;
    return interval;
}

IctPtr::IctPtr() : m_State(Start), m_Reliable(false) {
    Events::Connect(m_TimerA.TimeoutSignal(), this, &IctPtr::cbTimerA);
    Events::Connect(m_TimerB.TimeoutSignal(), this, &IctPtr::cbTimerB);
    Events::Connect(m_TimerD.TimeoutSignal(), this, &IctPtr::cbTimerD);
}

IctPtr::~IctPtr() = default;

Bytes IctPtr::currentStateName() const {
    static const char* const kNames[] = {
        "Start",         "SendRequest", "Calling",   "Proceeding", "RetransmitRequest",
        "WantsToCancel", "SendCancel",  "Cancelled", "SendACK",    "Failed",
        "Completed",     "Terminated",  "Send"};
    return Bytes(m_State < sizeof kNames / sizeof kNames[0] ? kNames[m_State] : "UNKNOWN");
}

void IctPtr::setState(State state) {
    OVRA_INFO << "Ict: state from " << static_cast<unsigned int>(m_State) << " to "
              << static_cast<unsigned int>(state);
    m_State = state;
}

bool IctPtr::sendRequest(const SmartPtr<RequestPtr>& request) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return false;
    }
    // Once a request has been taken the state is no longer Start, so a second one is refused.
    if (!m_Stack->m_TransportLayer || m_State != Start || request.isNull()) return false;
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    if (!m_Retransmitter.Initialize(settings.getSipTimerT1())) return false;
    m_Request = request;
    if (m_Request->UserAgent().isEmpty()) m_Request->setUserAgent(settings.getSipUserAgent());
    // Registered before transmitting, so that a refused first transmission, which ends in fail,
    // has an entry for terminated to release.
    m_Stack->registerTransaction(SmartPtr<BasePtr>(this));
    setState(SendRequest);
    restart(m_TimerB, settings.getSipTimerT1() << 6);
    return transmitRequest();
}

void IctPtr::fail() {
    setState(Failed);
    // Both signals are queued, so their handlers run after the state has moved on to Terminated;
    // one that reads state() will not find Failed.
    failed(SmartPtr<IctPtr>(this), Events::CallQueued);
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

bool IctPtr::transmitRequest() {
    bool reliable = false;
    const bool sent = m_Stack->m_TransportLayer->transmitRequest(
        m_Request, m_Stack->m_ServerSettings.getAddress(), reliable);
    if (sent && (m_State == SendRequest || m_State == RetransmitRequest)) {
        m_Reliable = reliable;
        setState(Calling);
        if (!reliable) restart(m_TimerA, m_Retransmitter.getNextInterval());
    } else if (!sent && m_State == SendRequest) {
        fail();
    }
    // Refused in RetransmitRequest: timer B ends the transaction.
    return sent;
}

void IctPtr::cbTimerA() {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return;
    }
    if (!m_Stack->m_TransportLayer || m_State != Calling) return;
    // The state must leave Calling first: transmitRequest sets timer A again only from SendRequest
    // or RetransmitRequest.
    setState(RetransmitRequest);
    transmitRequest();
}

void IctPtr::cbTimerB() {
    switch (m_State) {
    case Calling:
        m_TimerA.Stop(true);
        fail();
        break;
    case RetransmitRequest:
    case WantsToCancel:
        fail();
        break;
    // Proceeding lands here, so an INVITE that has had a provisional response may wait longer than
    // 64*T1 for its final one.
    default:
        break;
    }
}

void IctPtr::acknowledge(const SmartPtr<ResponsePtr>& response) {
    // Needs the stack and its transport, which receivedResponse checks before either call.
    SmartPtr<RequestPtr> ack =
        generateAck(*m_Request.Raw(), *response.Raw(), m_Stack->m_ServerSettings.getSipUserAgent());
    m_Stack->m_TransportLayer->transmitRequest(ack, m_Stack->m_ServerSettings.getAddress());
}

void IctPtr::receivedResponse(const SmartPtr<ResponsePtr>& response) {
    if (response.isNull()) return;
    const unsigned short code = response->StatusCode();
    if (code < 200) {
        if (m_State != Calling && m_State != RetransmitRequest && m_State != Cancelled) return;
        m_Response = response;
        setState(Proceeding);
        m_TimerA.Stop(true);
        provisionalResponse(SmartPtr<IctPtr>(this), response, Events::CallQueued);
        return;
    }
    if (code < 300) return;  // the transaction user's business
    if (m_Stack.isNull() || !m_Stack->m_TransportLayer) return;
    if (m_State == Completed) {
        // A retransmitted final response: the same ACK again.
        acknowledge(response);
        return;
    }
    if (m_State != Calling && m_State != Proceeding && m_State != RetransmitRequest &&
        m_State != WantsToCancel && m_State != Cancelled)
        return;
    m_TimerA.Stop(true);
    m_Response = response;
    setState(Completed);
    finalResponse(SmartPtr<IctPtr>(this), response, Events::CallQueued);
    acknowledge(response);
    // Completed lasts 32 s over an unreliable transport, to acknowledge repeated final responses.
    // Over a reliable one the wait is 0, yet the end still comes through cbTimerD.
    restart(m_TimerD, m_Reliable ? 0 : kTimerDUnreliableMs);
}

void IctPtr::cbTimerD() {
    if (m_State != Completed) return;
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

bool IctPtr::matchesResponse(const SmartPtr<ResponsePtr>& response) const {
    return responseMatches(m_Request, response);
}

Bytes IctPtr::transactionIdentifyRequest() const {
    return identify("ICT request: ", m_Request, currentStateName());
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
