/*
 * Runs one MSRP session over a connection obtained through the stack. Connect or waitForIncoming
 * registers it there, attachedToConnection stores the connection, and Activate reports the session
 * open; Disconnect, Close and Fail all finish in end. Messages stay in m_Outgoing and m_Incoming
 * until their sigTerminated removes them or end settles them. Responses and REPORTs leave through
 * m_Connection and are dropped while there is none.
 */
#include "ovra/msrp/msrp_session.h"

#include "ovra/core/assert.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/address.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_session")

namespace Ovra {
namespace Msrp {

using Core::Refcounting::SmartPtr;

namespace {

// Only the session-id part names the session: scheme, host, port and
// transport may differ along the way.
bool sameId(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) {
    return !a.isNull() && !b.isNull() && a->id == b->id;
}

}  // namespace

SessionPtr::SessionPtr() : m_State(Created) {
    OVRA_INFO << "SessionPtr()";
    Events::Connect(m_AttachTimer.TimeoutSignal(), this, &SessionPtr::cbTimeout);
}

SessionPtr::~SessionPtr() {
    OVRA_INFO << "~SessionPtr()";
}

bool SessionPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Stack = stack;
    return true;
}

void SessionPtr::setFromPath(const UriRef& path) {
    m_FromPath = path;
    OVRA_INFO << "From path for this session is " << (path.isNull() ? Bytes() : path->Render());
}

void SessionPtr::setToPath(const UriRef& path) {
    m_ToPath = path;
    OVRA_INFO << "To path for this session is " << (path.isNull() ? Bytes() : path->Render());
}

bool SessionPtr::Connect(const Net::Address& address) {
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is NULL");
    if (m_Stack.isNull()) return false;
    // A refusal leaves the state as it was. Connecting is what later makes Activate send the
    // binding message.
    if (!m_Stack->connectSession(SessionRef(this), address)) return false;
    m_State = Connecting;
    return true;
}

bool SessionPtr::waitForIncoming() {
    OVRA_ASSERT(!m_Stack.isNull(), "Stack is NULL");
    if (m_Stack.isNull()) return false;
    m_Stack->acceptSession(SessionRef(this));
    // A repeated call does not extend a wait already running.
    if (!m_AttachTimer.IsRunning()) {
        m_AttachTimer.SetTimeout(Timing::wait(Timing::kAttachMs));
        m_AttachTimer.Start();
    }
    m_State = Waiting;
    return true;
}

bool SessionPtr::Disconnect() {
    if (m_State == Ended) return true;
    // Held: leaving the connection may drop the last other reference.
    const SessionRef self(this);
    if (!m_Connection.isNull()) m_Connection->detachSession(self);
    Close();
    return true;
}

bool SessionPtr::matchesSession(const UriRef& fromPath, const UriRef& toPath) const {
    // The paths cross over: a frame's To-Path names this side, its From-Path the peer. An unset
    // path matches nothing, so both have to be set before a frame can find the session.
    return sameId(toPath, m_FromPath) && sameId(fromPath, m_ToPath);
}

bool SessionPtr::matchesSession(const IncomingRef& message) const {
    return !message.isNull() && matchesSession(message->m_FromPath, message->m_ToPath);
}

SessionPtr::IncomingRef SessionPtr::getMessage(const Bytes& messageId) const {
    for (const IncomingRef& message : m_Incoming)
        if (message->m_MessageId == messageId) return message;
    return IncomingRef();
}

// Does not look for a message with the same id: call getMessage first, or the list holds two and
// getMessage finds only one of them. Without a connection the message gets a null processor.
SessionPtr::IncomingRef SessionPtr::createMessage(const Bytes& messageId) {
    IncomingRef message(new Incoming::MessagePtr);
    message->Initialize(
        m_Connection.isNull() ? SmartPtr<ProcessorPtr>() : m_Connection->processor(),
        SessionRef(this));
    message->m_MessageId = messageId;
    m_Incoming.Append(message);
    Events::Connect(message->sigSendStatus, this, &SessionPtr::cbSendStatus);
    Events::Connect(message->sigSendSuccessReport, this, &SessionPtr::cbSendSuccessReport);
    Events::Connect(message->sigTerminated, this, &SessionPtr::cbTerminateIncomingMessage);
    return message;
}

void SessionPtr::announceIncomingMessage(const IncomingRef& message) {
    // A message without a Content-Type, such as a peer's binding message, has nothing for the
    // application and is not announced.
    if (message->m_ContentType.isEmpty()) return;
    sigIncomingMessage(SessionRef(this), message, Events::CallDirect);
}

void SessionPtr::incomingStatus(const Bytes& transactionId, int code, const Bytes& comment) {
    // A copy: a message may settle and leave the list on its answer.
    const Container::List<OutgoingRef> outgoing = m_Outgoing;
    // Each message is offered the answer until one takes the transaction id as its own; an answer
    // nobody claims is dropped.
    for (const OutgoingRef& message : outgoing)
        if (message->chunkAcked(code, comment, transactionId)) return;
}

bool SessionPtr::setupOutgoingMessage(OutgoingRef& message) {
    if (m_Connection.isNull()) return false;
    return message->Initialize(m_Connection->processor(), SessionRef(this));
}

bool SessionPtr::prepareOutgoingMessage(OutgoingRef& message) {
    message->m_FromPath = m_FromPath;
    message->m_ToPath = m_ToPath;
    return true;
}

bool SessionPtr::sendOutgoingMessage(const OutgoingRef& message) {
    if (m_Connection.isNull()) return false;
    Events::Connect(message->sigTerminated, this, &SessionPtr::cbTerminateOutgoingMessage);
    // Only a message the connection took enters m_Outgoing, where incomingStatus and
    // settleMessages can reach it.
    if (!m_Connection->queueMessage(message)) return false;
    m_Outgoing.Append(message);
    return true;
}

void SessionPtr::attachedToConnection(const ConnectionRef& connection) {
    m_Connection = connection;
    OVRA_INFO << "Session attached to connection";
}

void SessionPtr::detachedFromConnection(const ConnectionRef&) {
    m_Connection = ConnectionRef();
    OVRA_INFO << "Session detached from connection";
}

void SessionPtr::Activate() {
    OVRA_INFO << "Activate";
    // Only the side that called Connect sends the binding message; a waiting session just reports
    // itself open.
    if (m_State == Connecting) {
        m_State = Active;
        OVRA_INFO << "Sending empty message";
        sendBindingMessage();
    }
    sigSessionOpened(SessionRef(this), Events::CallDirect);
}

// Sends an empty message at once, so that the accepting peer can tie the connection to this
// session by its paths. Its Failure-Report mode asks the peer for no answer.
void SessionPtr::sendBindingMessage() {
    OutgoingRef message(new Outgoing::MessagePtr);
    if (!setupOutgoingMessage(message)) return;
    message->m_FailureReport = MessageBasePtr::ReportNo;
    message->m_MessageId = generateMessageId();
    message->Start();
}

void SessionPtr::Fail() {
    end("Fail");
}

void SessionPtr::Close() {
    end("Close");
}

void SessionPtr::end(const char* how) {
    OVRA_INFO << how;
    if (m_State == Ended) return;
    const SessionRef self(this);
    // Set before the calls that may lead back here, so a nested Close or Fail returns at the check
    // above.
    m_State = Ended;
    m_AttachTimer.Stop(true);
    if (!m_Stack.isNull()) m_Stack->cancelAcceptSession(self);
    settleMessages();
    sigSessionClosed(self, Events::CallQueued);
}

void SessionPtr::settleMessages() {
    // Emptied at once: each message holds the session, and the session
    // would wait for their queued ends to let go of them.
    const Container::List<OutgoingRef> outgoing = m_Outgoing;
    m_Outgoing = Container::List<OutgoingRef>();
    // Walking the copy also means that a message ending during the call cannot disturb the loop.
    for (const OutgoingRef& message : outgoing) message->sessionEnded();
    const Container::List<IncomingRef> incoming = m_Incoming;
    m_Incoming = Container::List<IncomingRef>();
    for (const IncomingRef& message : incoming) message->Terminate();
}

void SessionPtr::cbTimeout() {
    // attachedToConnection does not stop the timer, so it may fire on a session that has its
    // connection; that one and an ended one are left alone.
    if (!m_Connection.isNull() || m_State == Ended) return;
    OVRA_INFO << "Session closing, did not get attached to a connection";
    const SessionRef self(this);
    if (!m_Stack.isNull()) m_Stack->cancelAcceptSession(self);
    sigSessionClosed(self, Events::CallQueued);
}

void SessionPtr::cbSendStatus(Bytes transactionId, int code, Bytes comment) {
    if (m_Connection.isNull()) return;
    SmartPtr<Outgoing::StatusPtr> status(new Outgoing::StatusPtr);
    status->m_FromPath = m_FromPath;
    status->m_ToPath = m_ToPath;
    status->m_StatusCode = code;
    status->m_Comment = comment;
    // The response carries the id of the chunk it answers, by which the sender finds the message
    // concerned.
    status->m_TransactionId = transactionId;
    m_Connection->queueStatus(status);
}

void SessionPtr::cbSendSuccessReport(const IncomingRef& message, int code, Bytes comment) {
    if (m_Connection.isNull() || message->m_State != Incoming::MessagePtr::Received) return;
    SmartPtr<Outgoing::ReportPtr> report(new Outgoing::ReportPtr);
    report->m_FromPath = m_FromPath;
    // Goes to the sender named by the message itself, not to m_ToPath as a status does.
    report->m_ToPath = message->m_FromPath;
    report->m_StatusCode = code;
    report->m_Comment = comment;
    report->m_MessageId = message->m_MessageId;
    // A REPORT is a request of its own and needs a fresh transaction id; the Message-ID names the
    // message it reports on.
    report->m_TransactionId = generateTransactionId();
    // writeReport turns a size above 0 into the Byte-Range: 5000 gives "1-5000/5000".
    report->m_TotalSize = message->getTotalSize();
    m_Connection->queueReport(report);
}

void SessionPtr::cbTerminateIncomingMessage(SmartPtr<MessageBasePtr> message) {
    // The cast holds because createMessage connects this slot to incoming messages only.
    m_Incoming.Remove(IncomingRef(static_cast<Incoming::MessagePtr*>(message.Raw())));
}

void SessionPtr::cbTerminateOutgoingMessage(SmartPtr<MessageBasePtr> message) {
    // The cast holds because sendOutgoingMessage connects this slot to outgoing messages only.
    m_Outgoing.Remove(OutgoingRef(static_cast<Outgoing::MessagePtr*>(message.Raw())));
}

}  // namespace Msrp
}  // namespace Ovra
