#include "ovra/sip/ict.h"

#include <algorithm>

#include "ovra/core/assert.h"
#include "ovra/sip/ack.h"
#include "ovra/sip/nict.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/ict")

namespace Ovra {
namespace Sip {

ICT::ICT() : m_State(sIdle), m_IntervalA(0), m_HoldsItself(false) {
    m_TimerA.SetName(Bytes("ICT timer A"));
    m_TimerB.SetName(Bytes("ICT timer B"));
    m_TimerD.SetName(Bytes("ICT timer D"));
    m_CancellingTimer.SetName(Bytes("ICT cancelling timer"));
    Events::Connect(m_TimerA.TimeoutSignal(), this, &ICT::TimerAFired);
    Events::Connect(m_TimerB.TimeoutSignal(), this, &ICT::TimerBFired);
    Events::Connect(m_TimerD.TimeoutSignal(), this, &ICT::TimerDFired);
    Events::Connect(m_CancellingTimer.TimeoutSignal(), this, &ICT::CancellingTimerFired);
}

ICT::~ICT() { OVRA_SIP_LOG(LevelInfo) << "  ICT destroyed"; }

bool ICT::Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& invite) {
    if (!Transaction::Initialize(stack)) return false;
    m_IntervalA = m_T1;
    m_Request = invite;
    if (m_Request.isNull()) return false;
    m_Request->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    OVRA_SIP_LOG(LevelInfo) << "  ICT initialized";
    return true;
}

bool ICT::Start() {
    if (m_Request.isNull()) return false;
    // A re-sent INVITE never keeps an old branch.
    m_Request->ResetVias();
    SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
    via->generateBranch();
    m_Request->AppendVia(via);
    if (!m_HoldsItself) {
        Reference();
        m_HoldsItself = true;
    }
    setState(sCalling);
    m_TimerB.Stop(true);
    m_TimerB.SetTimeout(64 * m_T1);
    m_TimerB.Start();
    if (!m_Stack.isNull()) m_Stack->addTransaction(SmartPtr<Transaction>(this));
    observeRequest(m_Request);
    return transmitRequest();
}

bool ICT::transmitRequest() {
    checkStack();
    if (m_Stack.isNull() || !m_Stack->m_TransportLayer) {
        m_TimerB.Stop(true);
        failed(SmartPtr<ICT>(this), SmartPtr<ResponsePtr>(), Events::CallQueued);
        return false;
    }
    bool reliable = false;
    if (!m_Stack->m_TransportLayer->transmitRequest(m_Request, m_Stack->m_ServerSettings.getAddress(),
                                                    reliable)) {
        // Timer B goes on and ends the transaction with a second failed.
        failed(SmartPtr<ICT>(this), SmartPtr<ResponsePtr>(), Events::CallQueued);
        return false;
    }
    if (reliable || m_State != sCalling) return true;
    m_IntervalA = std::min(2 * m_IntervalA, m_T2);
    m_TimerA.SetTimeout(m_IntervalA);
    m_TimerA.Start();
    return true;
}

void ICT::TimerAFired() { transmitRequest(); }

void ICT::TimerBFired() {
    failed(SmartPtr<ICT>(this), SmartPtr<ResponsePtr>(), Events::CallQueued);
    m_TimerA.Stop(true);
    setState(sTerminated);
}

void ICT::TimerDFired() { setState(sTerminated); }

void ICT::CancellingTimerFired() {
    failed(SmartPtr<ICT>(this), SmartPtr<ResponsePtr>(), Events::CallQueued);
    stopRequestTimers();
    setState(sTerminated);
}

void ICT::stopRequestTimers() {
    m_TimerA.Stop(true);
    m_TimerB.Stop(true);
}

void ICT::receivedResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull() || response->getMethod() != "INVITE") return;
    // The owner's handlers below may drop the last reference but this one.
    const SmartPtr<ICT> self(this);
    const unsigned short code = response->StatusCode();
    if (code >= 500) observeWarning(2);
    observeResponse(response);
    if (code < 100) return;
    stopRequestTimers();
    const bool open = m_State == sCalling || m_State == sProceeding ||
                      m_State == sWaitingToCancel || m_State == sCancelling;
    if (code < 200) {
        if (m_State == sCalling) {
            setState(sProceeding);
            provisional(self, response, Events::CallDirect);
        } else if (m_State == sProceeding) {
            provisional(self, response, Events::CallDirect);
        } else if (m_State == sWaitingToCancel) {
            sendCancel();
            setState(sCancelling);
        }
        return;
    }
    if (code < 300) {
        if (!open) return;
        OVRA_SIP_LOG(LevelInfo) << "Emitting SUCCESS";
        m_CancellingTimer.Stop(true);
        success(self, response, Events::CallDirect);
        setState(sTerminated);
        return;
    }
    if (m_State == sComplete) {
        retransmitAck();
        return;
    }
    if (!open) return;
    m_CancellingTimer.Stop(true);
    failed(self, response, Events::CallQueued);
    if (!m_Stack.isNull())
        m_Ack = generateAck(*m_Request.Raw(), *response.Raw(),
                            m_Stack->m_ServerSettings.getSipUserAgent());
    retransmitAck();
    m_TimerD.Stop(true);
    m_TimerD.SetTimeout(kTimerDMs);
    m_TimerD.Start();
    setState(sComplete);
}

void ICT::Cancel() {
    if (m_State == sProceeding) {
        sendCancel();
        setState(sCancelling);
    } else if (m_State == sCalling) {
        setState(sWaitingToCancel);
    }
}

void ICT::sendCancel() {
    if (!checkStack()) return;
    SmartPtr<RequestPtr> cancel(new RequestPtr);
    cancel->setMethod(Bytes("CANCEL"));
    cancel->setCallId(m_Request->getCallId());
    cancel->setCSeq(m_Request->getCSeq());
    cancel->setTo(m_Request->getTo());
    cancel->setFrom(m_Request->getFrom());
    cancel->setRequestUri(m_Request->getUri());
    // The INVITE's own Via object: the CANCEL carries its branch.
    if (!m_Request->getVias().isEmpty()) cancel->AppendVia(*m_Request->getVias().begin());
    cancel->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    // Left to the stack's registry, which keeps it until it ends.
    SmartPtr<NICT> nict(new NICT);
    if (nict->Initialize(m_Stack, cancel)) nict->Start();
    m_CancellingTimer.Stop(true);
    m_CancellingTimer.SetTimeout(64 * m_T1);
    m_CancellingTimer.Start();
}

void ICT::retransmitAck() {
    if (!checkStack() || m_Ack.isNull()) return;
    if (m_Stack->m_TransportLayer)
        m_Stack->m_TransportLayer->transmitRequest(m_Ack, m_Stack->m_ServerSettings.getAddress());
}

void ICT::setState(int state) {
    OVRA_SIP_LOG(LevelInfo) << "ICT state from " << m_State << " to " << state;
    const bool changed = m_State != state;
    m_State = state;
    observeState();
    if (!changed || state != sTerminated) return;
    terminated(this, Events::CallQueued);
    if (!m_Stack.isNull()) m_Stack->removeTransaction(this);
    if (m_HoldsItself) {
        m_HoldsItself = false;
        if (Unreference()) delete this;
    }
}

void ICT::Terminate() {
    Transaction::Terminate();
    stopRequestTimers();
    m_TimerD.Stop(true);
    m_CancellingTimer.Stop(true);
    setState(sTerminated);
}

TransactionMatcher ICT::Matcher() const { return TransactionMatcher(m_Request.Raw()); }

Bytes ICT::currentStateName() const {
    switch (m_State) {
        case sIdle: return Bytes("Idle");
        case sCalling: return Bytes("Calling");
        case sProceeding: return Bytes("Proceeding");
        case sWaitingToCancel: return Bytes("Waiting to cancel");
        case sCancelling: return Bytes("Cancelling");
        case sComplete: return Bytes("Complete");
        case sTerminated: return Bytes("Terminated");
        default: return Bytes("UNKNOWN");
    }
}

Bytes ICT::transactionIdentifyRequest() const { return identify("ICT request: ", m_Request); }

}  // namespace Sip
}  // namespace Ovra
