#include "ovra/sip/nist.h"

#include <utility>

#include "ovra/core/assert.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/nist")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

NIST::NIST() : m_State(sTrying) {
    m_TimerJ.SetName(Bytes("NIST timer J"));
    Events::Connect(m_TimerJ.TimeoutSignal(), this, &NIST::TimerJFired);
    Events::Connect(m_AnswerTimer.TimeoutSignal(), this, &NIST::AnswerTimeout);
}

NIST::~NIST() { OVRA_SIP_LOG(LevelInfo) << "    nist destroyed"; }

bool NIST::Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& request) {
    if (!Transaction::Initialize(stack)) return false;
    m_Stack->addTransaction(SmartPtr<Transaction>(this));
    observeState();
    m_Request = request;
    if (!m_Request.isNull()) m_Request->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    observeRequest(m_Request);
    m_AnswerTimer.SetTimeout(64 * m_T1);
    m_AnswerTimer.Start();
    return true;
}

void NIST::setState(int state) {
    m_State = state;
    observeState();
}

void NIST::sendResponse(SmartPtr<ResponsePtr> response) {
    if (!checkStack()) return;
    if (!m_Stack->m_TransportLayer || response.isNull()) return;
    m_Response = response;
    OVRA_SIP_LOG(LevelInfo) << "Sending " << Writer(m_Response);
    const bool final = m_Response->StatusCode() >= 200;
    if (!(final ? m_Stack->m_TransportLayer->transmitResponse(m_Response, m_Sent)
                : m_Stack->m_TransportLayer->transmitResponse(m_Response)))
        return;
    observeResponse(m_Response);
    if (final)
        Complete();
    else
        setState(sProceeding);
}

void NIST::Complete() {
    OVRA_SIP_LOG(LevelInfo) << "Starting timer J";
    setState(sComplete);
    m_AnswerTimer.Stop(true);
    // A timer J already running keeps its first deadline.
    m_TimerJ.SetTimeout(64 * m_T1);
    m_TimerJ.Start();
}

void NIST::keepOnlyTheRetransmission() {
    // A diagnostics row keeps the transaction whole.
    const size_t registryAndCaller = 2;
    if (m_State != sComplete || !m_TimerJ.IsRunning() || m_Observer || ReferenceCount() != registryAndCaller ||
        m_Request.isNull() || m_Response.isNull() || m_Stack.isNull() || !m_Stack->m_TransportLayer) {
        m_Sent = SentDatagram();
        return;
    }
    const SentDatagram sent = std::move(m_Sent);
    m_Sent = SentDatagram();
    if (sent.wire.isEmpty() || !m_Stack->m_ServerRecords.fileAnswered(Matcher(), sent, m_TimerJ.DueTime())) return;
    m_TimerJ.Stop(true);
    m_Stack->removeTransaction(this);
}

void NIST::TimerJFired() {
    setState(sTerminated);
    terminated(this, Events::CallQueued);
    OVRA_SIP_LOG(LevelInfo) << "Terminating NIST";
}

void NIST::AnswerTimeout() {
    if (m_State == sComplete || m_State == sTerminated) return;
    OVRA_SIP_LOG(LevelInfo) << "NIST: no final response within 64*T1, the client has given up";
    setState(sTerminated);
    terminated(this, Events::CallQueued);
}

void NIST::receivedRequest(SmartPtr<RequestPtr>) {
    const bool bound = checkStack();
    OVRA_SIP_LOG(LevelInfo) << "NIST received request";
    if (!bound || !m_Stack->m_TransportLayer) return;
    if (m_State == sTrying) {
        observeRequest(m_Request);
        return;
    }
    if (!m_Response.isNull()) m_Stack->m_TransportLayer->transmitResponse(m_Response);
}

TransactionMatcher NIST::Matcher() const { return TransactionMatcher(m_Request.Raw()); }

Bytes NIST::currentStateName() const {
    switch (m_State) {
        case sTrying: return Bytes("Trying");
        case sProceeding: return Bytes("Proceeding");
        case sComplete: return Bytes("Complete");
        case sTerminated: return Bytes("Terminated");
        default: return Bytes("Unknown");
    }
}

Bytes NIST::transactionIdentifyRequest() const { return identify("NIST request: ", m_Request); }

void answerThroughNist(const SmartPtr<StackPtr>& stack, const SmartPtr<RequestPtr>& request, unsigned short code,
                       const char* reason, const char* retryAfter) {
    SmartPtr<NIST> nist(new NIST);
    if (!nist->Initialize(stack, request)) return;
    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(code);
    response->setReasonPhrase(Bytes(reason));
    if (retryAfter) response->addCustomHeader(Bytes("Retry-After"), Bytes(retryAfter));
    nist->sendResponse(response);
    nist->keepOnlyTheRetransmission();
}

}  // namespace Sip
}  // namespace Ovra
