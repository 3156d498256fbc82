/*
 * Answers one non-INVITE request and repeats the answer when the request comes again. Initialize
 * copies the parts that identify the request, registers the transaction and starts a limit for
 * answering; sendResponse transmits, and a final response leads to Completed, which timer J ends.
 * To save memory a completed transaction can shrink to the datagram it sent, and NistRecords can
 * then take that over as a packed record with the same deadline. From there absorb recognises
 * copies of the request and resends the datagram without a transaction object. The steps build on
 * each other: file accepts only a transaction that has already been shrunk.
 */
#include "ovra/sip/transactions/trans_nist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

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

// Equal when neither sorts before the other, so whatever the ordering disregards is disregarded
// here too.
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
        // The identifying parts are kept apart from the request, because matching must still work
        // after keepOnlyTheRetransmission has dropped it. With a null request known is not set
        // here, and matchesRequest refuses while it is false.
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
    // Limits the time to a final response: 32000 ms with T1 at 500. Provisional responses do not
    // extend it.
    m_AnswerTimer.SetTimeout(m_Stack->m_ServerSettings.getSipTimerT1() << 6);
    m_AnswerTimer.Start();
    return true;
}

Bytes NistPtr::currentStateName() const {
    static const char* const kNames[] = {"Init", "Trying", "Proceeding", "SendResponse", "Completed",
                                         "Terminated"};
    return Bytes(m_State < sizeof kNames / sizeof kNames[0] ? kNames[m_State] : "UNKNOWN");
}

void NistPtr::logStateChange(State from, State to) {
    OVRA_DEBUG << "Nist: state from " << static_cast<unsigned int>(from) << " to "
               << static_cast<unsigned int>(to);
}

void NistPtr::setState(State state) {
    logStateChange(m_State, state);
    m_State = state;
}

bool NistPtr::sendResponse(const SmartPtr<ResponsePtr>& response) {
    if (m_Stack.isNull()) {
        OVRA_ASSERT(!m_Stack.isNull(), "BUG");
        return false;
    }
    // Several provisional responses may be sent, but after a final one the state is Completed and
    // another is refused.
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
    // A refused transmission ends the transaction at once, for a provisional response as for a
    // final one.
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
    // Over UDP with T1 at 500 timer J is set to 32000 ms; a copy of the request answered 10 s
    // later leaves the remaining 22 s as they are. Otherwise the wait is 0, and the end still
    // comes through cbTimerJ.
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
    // A copy that comes while Trying is dropped, as there is no response to repeat yet.
    if (m_State != Proceeding && m_State != Completed) return;
    // No response in these states means that only the sent datagram was kept.
    if (m_Response.isNull()) {
        retransmitDatagram();
        return;
    }
    // transmitResponse then returns to Proceeding or Completed by the status code of the kept
    // response.
    setState(SendResponse);
    transmitResponse();
}

void NistPtr::keepOnlyTheRetransmission() {
    if (m_State != Completed || !m_TimerJ.IsRunning() || m_Response.isNull() || m_Stack.isNull() ||
        !m_Stack->m_TransportLayer)
        return;
    // The response is let go only once its datagram has been obtained; on failure both messages
    // stay and copies are answered from the response.
    if (!m_Stack->m_TransportLayer->sentDatagramOf(m_Response, m_Sent)) return;
    // The null response is also the mark that receivedRequest and NistRecords::file go by.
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
    // Back to Completed without touching timer J, so a resend does not prolong the transaction.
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
    // A copy being answered or an earlier end leaves another state, and terminated must not be
    // queued twice.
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

// NistRecords -----------------------------------------------------------------

namespace {

// As the URI's ordering compares them: absent and empty are the same.
bool sameText(std::string_view kept, const Bytes& text) { return kept == viewOf(text); }

// Folds only A to Z, whatever the locale; other bytes pass unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameTextNoCase(std::string_view kept, const Bytes& text) {
    const std::string_view other = viewOf(text);
    // The loop indexes both texts by the length of one, so the lengths must agree first.
    if (kept.size() != other.size()) return false;
    for (size_t i = 0; i < kept.size(); ++i)
        if (lowerAscii(kept[i]) != lowerAscii(other[i])) return false;
    return true;
}

}  // namespace

SentDatagram NistRecords::Record::sent() const {
    return SentDatagram{texts.copy(Wire), logForm, Net::Address(texts.copy(Destination), destinationPort)};
}

// Repeats the test of NistPtr::matchesRequest on packed texts, so a change to one belongs in the
// other. The caller passes the branch in, which spares working it out for each record tried.
bool NistRecords::Record::matches(const RequestPtr& request, const Bytes& branch) const {
    const SmartPtr<UriPtr>& uri = request.getUri();
    // True when just one side has a URI: a null URI against hasUri true gives true != false, a
    // mismatch. Two absent URIs go on to the other parts.
    if (uri.isNull() != !hasUri) return false;
    // Scheme and host ignore ASCII case, while user and password must agree exactly.
    if (hasUri && !(sameTextNoCase(texts.text(Scheme), uri->Prefix()) && sameText(texts.text(User), uri->Username()) &&
                    sameText(texts.text(Password), uri->Password()) && uri->Port() == uriPort &&
                    sameTextNoCase(texts.text(Host), uri->Domain())))
        return false;
    return sameText(texts.text(ArrivedToTag), tagOf(request.getTo())) &&
           sameText(texts.text(FromTag), tagOf(request.getFrom())) && sameText(texts.text(CallId), request.getCallId()) &&
           request.getCSeq() == cseq && sameText(texts.text(Method), request.getMethod()) &&
           sameText(texts.text(Branch), branch);
}

// A record's expiry logs the change that timer J would have logged for the transaction. erase does
// not call this, so absorb logs its own ending.
NistRecords::NistRecords()
    : m_Records([](const Record&) { NistPtr::logStateChange(NistPtr::Completed, NistPtr::Terminated); }) {}

NistRecords::~NistRecords() = default;

bool NistRecords::file(const NistPtr& transaction) {
    const NistPtr& t = transaction;
    // Timer J must be running because its due time becomes the record's. The transaction itself is
    // only read, and its timer goes on.
    if (t.m_State != NistPtr::Completed || !t.m_Response.isNull() || !t.m_Key.known ||
        !t.m_TimerJ.IsRunning() || t.m_Sent.wire.isEmpty())
        return false;
    const NistPtr::RequestKey& key = t.m_Key;
    const bool hasUri = !key.uri.isNull();
    const Bytes none;
    // The destination is made again from its host at a retransmission.
    const Bytes hostOfDestination = t.m_Sent.destination.getHost();
    if (hostOfDestination.isEmpty()) return false;
    Record record;
    // The order of this list must be that of the indices by which matches and sent read the texts
    // back; a swap would compare or send the wrong text.
    if (!record.texts.pack({viewOf(hasUri ? key.uri->Prefix() : none), viewOf(hasUri ? key.uri->Username() : none),
                            viewOf(hasUri ? key.uri->Password() : none), viewOf(hasUri ? key.uri->Domain() : none),
                            viewOf(t.m_ArrivedToTag), viewOf(key.fromTag), viewOf(key.callId), viewOf(key.method),
                            viewOf(key.branch), viewOf(hostOfDestination), viewOf(t.m_Sent.wire)}))
        return false;
    record.uriPort = hasUri ? key.uri->Port() : 0;
    record.cseq = key.cseq;
    record.hasUri = hasUri;
    record.logForm = t.m_Sent.logForm;
    record.destinationPort = t.m_Sent.destination.getPort();
    // The record inherits the deadline rather than starting a new one: with 5 s of 32 s gone, it
    // is kept for the remaining 27 s. It is filed by branch, the key that absorb looks up.
    m_Records.file(key.branch, std::move(record), t.m_TimerJ.DueTime());
    return true;
}

bool NistRecords::absorb(const Core::Refcounting::SmartPtr<RequestPtr>& request, const StackPtr& stack) {
    if (request.isNull() || m_Records.isEmpty()) return false;
    const Bytes branch = branchOf(*request.Raw());
    const Record* found =
        m_Records.find(branch, [&](const Record& record) { return record.matches(*request.Raw(), branch); });
    // False means that no record knows the request. From here on the result is true, whether or
    // not the datagram could be sent, since the request is a copy of one already answered.
    if (!found) return false;
    if (!stack.m_TransportLayer) return true;
    NistPtr::logStateChange(NistPtr::Completed, NistPtr::SendResponse);
    if (stack.m_TransportLayer->retransmitDatagram(found->sent())) {
        NistPtr::logStateChange(NistPtr::SendResponse, NistPtr::Completed);
        return true;
    }
    NistPtr::logStateChange(NistPtr::SendResponse, NistPtr::Terminated);
    // A refused resend drops the record, so a further copy will no longer be found here.
    m_Records.erase(branch, found);
    return true;
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
