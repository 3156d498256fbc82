#include "ovra/sip/nict.h"

#include <algorithm>

#include "ovra/core/assert.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/nict")

namespace Ovra {
namespace Sip {

NICT::NICT() : m_State(sIdle), m_RetransmitFactor(1) {
    m_TimerE.SetName(Bytes("NICT timer E"));
    m_TimerF.SetName(Bytes("NICT timer F"));
    m_TimerK.SetName(Bytes("NICT timer K"));
    Events::Connect(m_TimerE.TimeoutSignal(), this, &NICT::TimerEFired);
    Events::Connect(m_TimerF.TimeoutSignal(), this, &NICT::TimerFFired);
    Events::Connect(m_TimerK.TimeoutSignal(), this, &NICT::TimerKFired);
}

NICT::~NICT() { OVRA_SIP_LOG(LevelInfo) << "  NICT destroyed"; }

bool NICT::Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& request) {
    if (!Transaction::Initialize(stack)) return false;
    m_Request = request;
    if (m_Request.isNull()) return false;
    m_Request->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    OVRA_SIP_LOG(LevelInfo) << "  NICT initialized";
    return true;
}

void NICT::setState(int state) {
    m_State = state;
    observeState();
}

bool NICT::Start() {
    checkStack();
    OVRA_SIP_LOG(LevelInfo) << "NICT::Start";
    if (m_Stack.isNull() || !m_Stack->m_TransportLayer) return false;
    setState(sTrying);
    if (m_Request->getVias().isEmpty()) {
        SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
        via->generateBranch();
        m_Request->AppendVia(via);
    }
    m_TimerF.SetTimeout(64 * m_T1);
    m_TimerF.Start();
    m_Stack->addTransaction(SmartPtr<Transaction>(this));
    observeRequest(m_Request);
    OVRA_SIP_LOG(LevelInfo) << "Timer F started";
    return transmitRequest();
}

bool NICT::transmitRequest() {
    bool reliable = false;
    if (!m_Stack->m_TransportLayer->transmitRequest(m_Request, m_Stack->m_ServerSettings.getAddress(),
                                                    reliable)) {
        m_TimerE.Stop(true);
        m_TimerF.Stop(true);
        setState(sTerminated);
        sendFailed(this, Events::CallQueued);
        terminated(this, Events::CallQueued);
        return false;
    }
    if (reliable) return true;
    unsigned int interval = m_T2;
    if (m_State != sProceeding) {
        if (m_RetransmitFactor < m_T2) m_RetransmitFactor *= 2;
        interval = std::min(m_RetransmitFactor * m_T1, m_T2);
    }
    m_TimerE.SetTimeout(interval);
    m_TimerE.Start();
    return true;
}

void NICT::TimerEFired() {
    if (!checkStack()) return;
    if (m_Stack->m_TransportLayer) transmitRequest();
}

void NICT::TimerFFired() {
    // Proceeding ends here too: otherwise a request answered only with a
    // provisional response would go on every T2 for ever.
    if (m_State != sTrying && m_State != sProceeding) return;
    OVRA_SIP_LOG(LevelInfo) << "Timer F in " << currentStateName() << " state, terminating";
    setState(sTerminated);
    m_TimerE.Stop(true);
    timeout(this, Events::CallQueued);
    terminated(this, Events::CallQueued);
}

void NICT::receivedResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    const unsigned short code = response->StatusCode();
    if (code >= 500 && code < 600) observeWarning(2);
    if (m_State != sTrying && m_State != sProceeding) return;
    if (code < 200) {
        setState(sProceeding);
        provisional(this, response, Events::CallQueued);
        observeResponse(response);
        return;
    }
    setState(sComplete);
    observeResponse(response);
    final(this, response, Events::CallQueued);
    Complete();
}

void NICT::Complete() {
    OVRA_SIP_LOG(LevelInfo) << "Completed state, transaction will be destroyed in " << m_T4
                            << " ms";
    m_TimerE.Stop(true);
    m_TimerK.SetTimeout(m_T4);
    m_TimerK.Start();
}

void NICT::TimerKFired() {
    OVRA_SIP_LOG(LevelInfo) << " - Timer K fired";
    setState(sTerminated);
    terminated(this, Events::CallQueued);
}

TransactionMatcher NICT::Matcher() const { return TransactionMatcher(m_Request.Raw()); }

Bytes NICT::currentStateName() const {
    switch (m_State) {
        case sIdle: return Bytes("Idle");
        case sTrying: return Bytes("Trying");
        case sProceeding: return Bytes("Proceeding");
        case sComplete: return Bytes("Complete");
        case sTerminated: return Bytes("Terminated");
        default: return Bytes("UNKNOWN");
    }
}

Bytes NICT::transactionIdentifyRequest() const { return identify("NICT request: ", m_Request); }

}  // namespace Sip
}  // namespace Ovra
