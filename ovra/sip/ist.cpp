#include "ovra/sip/ist.h"

#include <algorithm>
#include <utility>

#include "ovra/core/assert.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/transport.h"

OVRA_LOG_SOURCE("ovra/sip/ist")

namespace Ovra {
namespace Sip {

namespace {

constexpr unsigned int kDefaultResponseWaitMs = 300000;

// Expires of 5 s or more leaves 3 s for the 487 to arrive in time.
unsigned int responseWaitFor(int expires) {
    if (expires >= 5) return static_cast<unsigned int>(expires) * 1000u - 3000u;
    return kDefaultResponseWaitMs;
}

}  // namespace

IST::IST() : m_State(sProceeding), m_IntervalG(0), m_HoldsItself(false) {
    m_ResponseTimer.SetName(Bytes("IST response timer"));
    m_TimerG.SetName(Bytes("IST timer G"));
    m_TimerH.SetName(Bytes("IST timer H"));
    m_TimerI.SetName(Bytes("IST timer I"));
    Events::Connect(m_ResponseTimer.TimeoutSignal(), this, &IST::ResponseTimerFired);
    Events::Connect(m_TimerG.TimeoutSignal(), this, &IST::TimerGFired);
    Events::Connect(m_TimerH.TimeoutSignal(), this, &IST::TimerHFired);
    Events::Connect(m_TimerI.TimeoutSignal(), this, &IST::TimerIFired);
}

IST::~IST() { OVRA_SIP_LOG(LevelInfo) << "    IST destroyed"; }

void IST::startTimer(Events::Timer& timer, unsigned int ms) {
    timer.Stop(true);
    timer.SetTimeout(ms);
    timer.Start();
}

bool IST::Initialize(SmartPtr<StackPtr> const& stack, SmartPtr<RequestPtr> const& r) {
    if (!Transaction::Initialize(stack)) return false;
    OVRA_ASSERT(r->getMethod() == "INVITE", "This is not an INVITE!");
    m_Stack->addTransaction(SmartPtr<Transaction>(this));
    setState(sProceeding);
    m_Request = r;
    observeRequest(m_Request);
    m_IntervalG = m_T1;
    startTimer(m_ResponseTimer, responseWaitFor(m_Request.isNull() ? -1 : m_Request->getExpires()));
    Reference();
    m_HoldsItself = true;
    return true;
}

bool IST::sendResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return false;
    m_LocalTag = response->getTo().isNull() ? Bytes() : response->getTo()->Tag();
    if (m_State != sProceeding) return false;
    if (response->UserAgent().isEmpty() && !m_Stack.isNull())
        response->setUserAgent(m_Stack->m_ServerSettings.getSipUserAgent());
    m_Response = response;
    const unsigned short code = response->StatusCode();
    if (code < 200) {
        retransmitResponse();
        return true;
    }
    m_ResponseTimer.Stop(true);
    retransmitResponse();
    if (code >= 300) {
        setState(sComplete);
        startTimer(m_TimerG, m_T1);
        startTimer(m_TimerH, 64 * m_T1);
        observeResponse(response);
    } else {
        setState(sSpecialWait);
        observeResponse(response);
        startTimer(m_TimerH, 64 * m_T1);
    }
    return true;
}

void IST::keepOnlyTheRetransmission() {
    // A diagnostics row keeps the transaction whole.
    const size_t itselfStackAndCaller = 3;
    if (m_State != sSpecialWait || !m_TimerH.IsRunning() || !m_HoldsItself || m_Observer ||
        ReferenceCount() != itselfStackAndCaller || m_Stack.isNull() || !m_Stack->m_TransportLayer ||
        m_Request.isNull() || m_Response.isNull()) {
        m_Sent = SentDatagram();
        return;
    }
    const SentDatagram sent = std::move(m_Sent);
    m_Sent = SentDatagram();
    if (sent.wire.isEmpty() ||
        !m_Stack->m_ServerRecords.fileAccepted(Matcher(), m_Request->getCSeq(), m_LocalTag, sent, m_TimerH.DueTime()))
        return;
    m_TimerH.Stop(true);
    m_Stack->removeTransaction(this);
    // The caller's hold is the last.
    m_HoldsItself = false;
    Unreference();
}

void IST::retransmitResponse() {
    checkStack();
    if (m_Response.isNull()) {
        OVRA_ASSERT(!m_Response.isNull(), "Response is null");
        return;
    }
    if (m_Stack.isNull() || !m_Stack->m_TransportLayer) return;
    // What a 2xx went out as stays for the record the transaction may leave.
    const unsigned short code = m_Response->StatusCode();
    if (code >= 200 && code < 300)
        m_Stack->m_TransportLayer->transmitResponse(m_Response, m_Sent);
    else
        m_Stack->m_TransportLayer->transmitResponse(m_Response);
}

void IST::TimerGFired() {
    const bool bound = checkStack();
    OVRA_SIP_LOG(LevelInfo) << "Timer G";
    if (!bound || !m_Stack->m_TransportLayer || m_State != sComplete) return;
    m_Stack->m_TransportLayer->transmitResponse(m_Response);
    m_IntervalG = std::min(2 * m_IntervalG, m_T2);
    startTimer(m_TimerG, m_IntervalG);
}

void IST::TimerHFired() {
    OVRA_SIP_LOG(LevelInfo) << "Timer H";
    setState(sTerminated);
}

void IST::TimerIFired() {
    OVRA_SIP_LOG(LevelInfo) << "Timer I";
    setState(sTerminated);
}

void IST::ResponseTimerFired() {
    OVRA_SIP_LOG(LevelInfo) << "Response Timer";
    m_ResponseTimer.Stop(true);
    OVRA_ASSERT(m_State == sProceeding, "Not in Proceeding state");
    sendResponse(answerWithTag(m_Request, m_LocalTag, 487, "Request terminated (expired)"));
    aborted(SmartPtr<IST>(this), SmartPtr<RequestPtr>(), Events::CallQueued);
    setState(sComplete);
}

Core::Refcounting::SmartPtr<ResponsePtr> answerWithTag(const Core::Refcounting::SmartPtr<RequestPtr>& request,
                                                       const Bytes& localTag, unsigned short code,
                                                       const char* reason) {
    Core::Refcounting::SmartPtr<ResponsePtr> response = request->generateResponse();
    if (!response->getTo().isNull()) response->getTo()->setTag(localTag);
    response->setStatusCode(code);
    response->setReasonPhrase(Bytes(reason));
    return response;
}

void answerAside(const Core::Refcounting::SmartPtr<StackPtr>& stack,
                 const Core::Refcounting::SmartPtr<RequestPtr>& request, const Bytes& localTag,
                 unsigned short code, const char* reason) {
    Core::Refcounting::SmartPtr<Transactions::NistPtr> server(new Transactions::NistPtr);
    if (!server->Initialize(stack, request)) return;
    server->sendResponse(answerWithTag(request, localTag, code, reason));
}

void IST::receivedRequest(SmartPtr<RequestPtr> request) {
    OVRA_SIP_LOG(LevelInfo) << "IST state: " << m_State;
    if (request.isNull()) return;
    const Bytes& method = request->getMethod();
    if (method == "CANCEL") {
        if (m_State != sProceeding) {
            answerAside(m_Stack, request, m_LocalTag, 200, "OK (IGNORED)");
            return;
        }
        answerAside(m_Stack, request, m_LocalTag, 200, "OK");
        sendResponse(answerWithTag(m_Request, m_LocalTag, 487, "Request terminated (Cancelled)"));
        aborted(SmartPtr<IST>(this), request, Events::CallQueued);
        setState(sComplete);
        return;
    }
    if (method == "ACK" && m_State == sComplete) {
        setState(sConfirmed);
        m_TimerG.Stop(true);
        m_TimerH.Stop(true);
        startTimer(m_TimerI, m_T4);
        return;
    }
    if (method == "ACK" && m_State == sConfirmed) {
        OVRA_SIP_LOG(LevelInfo) << "Ignoring retransmission.";
        return;
    }
    if (method == "INVITE") {
        if (request->getCSeq() != m_Request->getCSeq())
            OVRA_SIP_LOG(LevelInfo) << "Not a retransmission, dropping";
        else if (m_Response.isNull())
            OVRA_SIP_LOG(LevelInfo) << "Ignoring retransmission, nothing to send yet";
        else
            retransmitResponse();
        return;
    }
    OVRA_SIP_LOG(LevelInfo) << "Request received, does not make sense";
    // Nobody takes an answer to an ACK: it is dropped.
    if (method == "ACK") return;
    answerAside(m_Stack, request, m_LocalTag, 405, "Method Not Allowed");
}

void IST::setState(int state) {
    OVRA_SIP_LOG(LevelInfo) << "IST state " << m_State << " to " << state;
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

void IST::Terminate() {
    Transaction::Terminate();
    m_TimerG.Stop(true);
    m_TimerH.Stop(true);
    m_TimerI.Stop(true);
    m_ResponseTimer.Stop(true);
    setState(sTerminated);
}

TransactionMatcher IST::Matcher() const { return TransactionMatcher(m_Request.Raw()); }

Bytes IST::currentStateName() const {
    switch (m_State) {
        case sProceeding: return Bytes("Proceeding");
        case sComplete: return Bytes("Complete");
        case sConfirmed: return Bytes("Confirmed");
        case sSpecialWait: return Bytes("Special wait");
        case sTerminated: return Bytes("Terminated");
        default: return Bytes("Unknown");
    }
}

Bytes IST::transactionIdentifyRequest() const { return identify("IST request: ", m_Request); }

}  // namespace Sip
}  // namespace Ovra
