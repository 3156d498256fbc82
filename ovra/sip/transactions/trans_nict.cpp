/*
 * Carries one non-INVITE request to a final response or to failure. sendRequest registers the
 * transaction, starts timer F as the overall limit and transmits; over an unreliable transport
 * timer E then resends, at growing intervals while Trying and every T2 once Proceeding. A final
 * response stops timer E and leaves the transaction in Completed until timer K ends it. The state
 * is set before a signal is queued, and the timer callbacks check it, so a late expiry is ignored.
 */
#include "ovra/sip/transactions/trans_nict.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_nict")

namespace Ovra {
namespace Sip {
namespace Transactions {

bool NictRetransmitter::Initialize(unsigned int t1, unsigned int t2) {
    OVRA_TRACE << "Timeouts set to " << t1 << " and " << t2;
    m_T1 = t1;
    m_T2 = t2;
    return t1 != 0 && t2 != 0;
}

unsigned int NictRetransmitter::getNextInterval() {
    const unsigned int p = m_Factor * m_T1;
    // With T1 at 500 and T2 at 4000 the calls give 500, 1000, 2000, 4000 and then 4000 each time.
    // The factor stays at 16 once the cap applies, so it does not overflow however long the
    // resending lasts.
    if (p > m_T2) return m_T2;
    m_Factor *= 2;
    return p;
}

NictPtr::NictPtr() : m_State(Start) {
    Events::Connect(m_TimerE.TimeoutSignal(), this, &NictPtr::cbTimerE);
    Events::Connect(m_TimerF.TimeoutSignal(), this, &NictPtr::cbTimerF);
    Events::Connect(m_TimerK.TimeoutSignal(), this, &NictPtr::cbTimerK);
}

NictPtr::~NictPtr() = default;

Bytes NictPtr::stateName(unsigned int state) {
    // Indexed by State, so the order must follow the enum; 9 and above give UNKNOWN.
    static const char* const kNames[] = {"Start",  "SendRequest", "Trying",     "Proceeding", "RetransmitRequest",
                                         "Failed", "Completed",   "Terminated", "Send"};
    return Bytes(state < sizeof kNames / sizeof kNames[0] ? kNames[state] : "UNKNOWN");
}

Bytes NictPtr::currentStateName() const { return stateName(m_State); }

void NictPtr::setState(State state) {
    OVRA_TRACE << "Nict: state from " << static_cast<unsigned int>(m_State) << " to "
               << static_cast<unsigned int>(state);
    m_State = state;
}

bool NictPtr::sendRequest(const SmartPtr<RequestPtr>& request) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return false;
    }
    if (!m_Stack->m_TransportLayer || m_State != Start || request.isNull()) return false;
    const ServerSettings& settings = m_Stack->m_ServerSettings;
    if (!m_Retransmitter.Initialize(settings.getSipTimerT1(), settings.getSipTimerT2())) return false;
    m_Request = request;
    if (m_Request->UserAgent().isEmpty()) m_Request->setUserAgent(settings.getSipUserAgent());
    m_Stack->registerTransaction(SmartPtr<BasePtr>(this));
    setState(SendRequest);
    // 32000 ms with T1 at 500, for the whole exchange: neither resends nor provisional responses
    // start it again.
    restart(m_TimerF, settings.getSipTimerT1() << 6);
    return transmitRequest();
}

void NictPtr::fail() {
    setState(Failed);
    failed(SmartPtr<NictPtr>(this), Events::CallQueued);
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

bool NictPtr::transmitRequest() {
    bool reliable = false;
    const bool sent = m_Stack->m_TransportLayer->transmitRequest(
        m_Request, m_Stack->m_ServerSettings.getAddress(), reliable);
    // Timer E leads here, and it is first started only over an unreliable transport, so the
    // reliable flag need not be looked at again.
    if (m_State == Proceeding) {
        // Retransmitting every T2 until the final response; the state stays.
        if (sent)
            restart(m_TimerE, m_Stack->m_ServerSettings.getSipTimerT2());
        else
            fail();
        return sent;
    }
    if (m_State != SendRequest && m_State != RetransmitRequest) return sent;
    if (sent) {
        setState(Trying);
        if (!reliable) restart(m_TimerE, m_Retransmitter.getNextInterval());
    } else {
        fail();
    }
    return sent;
}

void NictPtr::cbTimerE() {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return;
    }
    if (!m_Stack->m_TransportLayer) return;
    if (m_State == Trying) {
        // Left in Trying, the request would be sent but timer E would not be set again, and the
        // resending would stop.
        setState(RetransmitRequest);
    } else if (m_State != Proceeding) {
        return;
    }
    // A refused resend has already run fail, so nothing is left for timer F to end.
    if (!transmitRequest()) m_TimerF.Stop(true);
}

void NictPtr::cbTimerF() {
    OVRA_INFO << "state: " << static_cast<unsigned int>(m_State) << "  " << currentStateName();
    switch (m_State) {
    case SendRequest:
    case Trying:
    case Proceeding:
    case RetransmitRequest:
        // Proceeding fails here as well: unlike for an INVITE, a provisional response does not
        // lift the limit.
        m_TimerE.Stop(true);
        fail();
        break;
    default:
        break;
    }
}

void NictPtr::receivedResponse(const SmartPtr<ResponsePtr>& response) {
    if (response.isNull()) return;
    const unsigned short code = response->StatusCode();
    // A copy of the final response arrives in Completed and fits neither branch, so finalResponse
    // is not signalled again for it.
    if (code >= 200 && (m_State == Trying || m_State == Proceeding || m_State == RetransmitRequest)) {
        m_Response = response;
        setState(Completed);
        m_TimerE.Stop(true);
        finalResponse(SmartPtr<NictPtr>(this), response, Events::CallQueued);
        // The wait of T4 lets late copies of the response still match this transaction.
        restart(m_TimerK, m_Stack.isNull() ? 0 : m_Stack->m_ServerSettings.getSipTimerT4());
    } else if (code < 200 && (m_State == Trying || m_State == RetransmitRequest)) {
        m_Response = response;
        setState(Proceeding);
        provisionalResponse(SmartPtr<NictPtr>(this), response, Events::CallQueued);
        // Over UDP the request goes on every T2 until the final response.
        if (m_TimerE.IsRunning() && !m_Stack.isNull())
            restart(m_TimerE, m_Stack->m_ServerSettings.getSipTimerT2());
    }
}

void NictPtr::cbTimerK() {
    if (m_State != Completed) return;
    setState(Terminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

bool NictPtr::matchesResponse(const SmartPtr<ResponsePtr>& response) const {
    return responseMatches(m_Request, response);
}

Bytes NictPtr::transactionIdentifyRequest() const {
    return identify("NICT request: ", m_Request, currentStateName());
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
