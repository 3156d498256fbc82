#include "ovra/msrp/msrp_connection.h"

#include "ovra/core/assert.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/net/qt/tcp_socket.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_connection")

namespace Ovra {
namespace Msrp {

using Core::Refcounting::SmartPtr;

namespace {

Bytes render(const SmartPtr<UriPtr>& path) {
    return path.isNull() ? Bytes::Use("") : path->Render();
}

}  // namespace

ConnectionPtr::ConnectionPtr()
    : m_Handed(0),
      m_Pumping(false),
      m_ResumeQueued(false),
      m_Ended(false),
      m_Reading(false),
      m_QueuedWhileReading(false) {
    OVRA_INFO << "ConnectionPtr()";
    Events::Connect(m_IdleTimer.TimeoutSignal(), this, &ConnectionPtr::cbTimeout);
    Events::Connect(m_Resume, this, &ConnectionPtr::cbResume);
}

ConnectionPtr::~ConnectionPtr() {
    OVRA_INFO << "~ConnectionPtr()";
    // Queued messages hold the processor; without this they would keep it.
    if (!m_Processor.isNull()) m_Processor->dropAll();
}

bool ConnectionPtr::Initialize(const SocketRef& socket, const Net::Address& address) {
    m_Socket = socket;
    if (m_Socket.isNull()) return false;
    Events::Connect(m_Socket->sigConnected, this, &ConnectionPtr::cbConnected);
    Events::Connect(m_Socket->sigConnectFailed, this, &ConnectionPtr::cbConnectFailed);
    return m_Socket->Connect(address);
}

bool ConnectionPtr::Initialize(const SocketRef& socket) {
    m_Socket = socket;
    if (m_Socket.isNull() || !setUpPipeline()) return false;
    m_IdleTimer.SetTimeout(Timing::wait(Timing::kIdleMs));
    m_IdleTimer.Start();
    return true;
}

void ConnectionPtr::setConnectionSettings(const ConnectionSettings& settings) {
    m_Settings = settings;
    if (m_Settings.maxChunkSize != 0 && static_cast<uint64_t>(m_Settings.maxChunkSize) <
                                            static_cast<uint64_t>(m_Settings.defaultChunkSize)) {
        OVRA_ERROR << "Error: default chunk size is larger than maximum chunk size";
        OVRA_ERROR << "       correcting by lowering default chunk size to match maximum";
        m_Settings.defaultChunkSize = m_Settings.maxChunkSize;
    }
    if (!m_Processor.isNull()) m_Processor->setConnectionSettings(m_Settings);
}

bool ConnectionPtr::setUpPipeline() {
    m_Processor = new ProcessorPtr;
    if (m_Processor.isNull()) return false;
    m_Processor->setConnectionSettings(m_Settings);
    Events::Connect(m_Parser.sigParsingError, this, &ConnectionPtr::cbParsingError);
    Events::Connect(m_Parser.sigGetMessageForId, this, &ConnectionPtr::cbGetMessageForId);
    Events::Connect(m_Parser.sigAnnounceIncomingMessage, this,
                    &ConnectionPtr::cbAnnounceIncomingMessage);
    Events::Connect(m_Parser.sigReceivedStatus, this, &ConnectionPtr::cbReceivedStatus);
    Events::Connect(m_Processor->sigOutputData, this, &ConnectionPtr::cbOutputData);
    Events::Connect(m_Socket->sigDataReceived, this, &ConnectionPtr::cbDataReceived);
    Events::Connect(m_Socket->sigDisconnected, this, &ConnectionPtr::cbDisconnected);
    Events::Connect(m_Socket->sigBytesWritten, this, &ConnectionPtr::cbBytesWritten);
    m_Socket->setReadBufferSize(kReadAhead);
    m_Socket->enableReading(true);
    return true;
}

bool ConnectionPtr::attachSession(const SessionRef& session) {
    if (!m_Sessions.Contains(session)) m_Sessions.Append(session);
    session->attachedToConnection(ConnectionRef(this));
    return true;
}

bool ConnectionPtr::detachSession(const SessionRef& session) {
    const ConnectionRef self(this);
    if (!m_Ended && !m_Processor.isNull()) m_Processor->endCancelledChunk(session);
    const bool wasAttached = m_Sessions.Remove(session) > 0;
    session->detachedFromConnection(self);
    if (wasAttached && m_Sessions.isEmpty() && !m_Ended) {
        // Nobody is left to talk over it; what the read so far queued
        // still goes first.
        writeQueuedWhileReading();
        if (!m_Socket.isNull()) m_Socket->Close();
        end(sigClosed);
    }
    return true;
}

template <class Item>
bool ConnectionPtr::queue(bool (ProcessorPtr::*schedule)(const SmartPtr<Item>&),
                          const SmartPtr<Item>& item) {
    OVRA_ASSERT(!m_Processor.isNull(), "BUG");
    if (m_Processor.isNull()) return false;
    if (!(m_Processor.Raw()->*schedule)(item)) return false;
    if (m_Reading)
        m_QueuedWhileReading = true;
    else
        pump(true);
    return true;
}

bool ConnectionPtr::queueMessage(const SmartPtr<Outgoing::MessagePtr>& message) {
    return queue(&ProcessorPtr::scheduleMessage, message);
}

bool ConnectionPtr::queueStatus(const SmartPtr<Outgoing::StatusPtr>& status) {
    return queue(&ProcessorPtr::scheduleStatus, status);
}

bool ConnectionPtr::queueReport(const SmartPtr<Outgoing::ReportPtr>& report) {
    return queue(&ProcessorPtr::scheduleReport, report);
}

void ConnectionPtr::pump(bool once) {
    if (m_Pumping || m_Processor.isNull() || m_Socket.isNull()) return;
    // Writing may end the connection and drop the last other reference.
    const ConnectionRef self(this);
    m_Pumping = true;
    m_Handed = 0;
    if (once && !m_Ended) m_Processor->sendNext();
    while (!m_Ended && m_Processor->isBusy() && m_Socket->bytesToWrite() < kMaxWaitingBytes &&
           m_Handed < kMaxWaitingBytes)
        m_Processor->sendNext();
    // Still pumping: a bytesWritten that the write emits at once is left to
    // the checks below, not answered by a pump inside this one.
    const bool sent = flushBatch();
    m_Pumping = false;
    if (!sent) return;
    // The system took everything at once, so no bytesWritten will follow:
    // go on at the next turn, after whatever else waits.
    if (!m_Ended && !m_ResumeQueued && m_Processor->isBusy() &&
        m_Socket->bytesToWrite() < kMaxWaitingBytes) {
        m_ResumeQueued = true;
        m_Resume(Events::CallQueued);
    }
}

void ConnectionPtr::cbResume() {
    m_ResumeQueued = false;
    pump(false);
}

void ConnectionPtr::activateAllSessions() {
    const Container::List<SessionRef> sessions = m_Sessions;
    for (const SessionRef& session : sessions) session->Activate();
}

void ConnectionPtr::failAllSessions() {
    endAllSessions(&SessionPtr::Fail);
}

void ConnectionPtr::closeAllSessions() {
    endAllSessions(&SessionPtr::Close);
}

void ConnectionPtr::endAllSessions(void (SessionPtr::*how)()) {
    const ConnectionRef self(this);
    const Container::List<SessionRef> sessions = m_Sessions;
    for (const SessionRef& session : sessions) {
        (session.Raw()->*how)();
        session->detachedFromConnection(self);
    }
    m_Sessions = Container::List<SessionRef>();
}

void ConnectionPtr::end(Events::Signal1<ConnectionRef>& signal) {
    if (m_Ended) return;
    m_Ended = true;
    m_IdleTimer.Stop(true);
    if (!m_Processor.isNull()) m_Processor->dropAll();
    signal(ConnectionRef(this), Events::CallQueued);
}

ConnectionPtr::SessionRef ConnectionPtr::findSession(const UriRef& fromPath,
                                                     const UriRef& toPath) const {
    for (const SessionRef& session : m_Sessions)
        if (session->matchesSession(fromPath, toPath)) return session;
    return SessionRef();
}

void ConnectionPtr::cbConnected(SocketRef) {
    if (m_Ended) return;
    OVRA_INFO << "Connected!";
    if (!setUpPipeline()) {
        end(sigFailed);
        return;
    }
    sigActive(ConnectionRef(this), Events::CallQueued);
}

void ConnectionPtr::cbConnectFailed(SocketRef) {
    OVRA_ERROR << "Connection failed!";
    end(sigFailed);
}

void ConnectionPtr::cbDataReceived(SocketRef, Bytes data) {
    // A handler may drop the last outside reference while the parser runs.
    const ConnectionRef self(this);
    // What the frames of one read queue (a status for each chunk, say)
    // goes out together once they are read: one write, not one a frame.
    if (m_Reading) {
        m_Parser.Consume(data);
        return;
    }
    m_Reading = true;
    m_Parser.Consume(data);
    m_Reading = false;
    writeQueuedWhileReading();
}

void ConnectionPtr::writeQueuedWhileReading() {
    if (!m_QueuedWhileReading) return;
    m_QueuedWhileReading = false;
    pump(true);
}

void ConnectionPtr::cbDisconnected(SocketRef) {
    OVRA_INFO << "Socket disconnected";
    end(sigClosed);
}

void ConnectionPtr::cbBytesWritten(SocketRef, int64_t) {
    pump(false);
}

void ConnectionPtr::cbOutputData(Bytes data) {
    if (data.isEmpty() || m_Ended) return;
    const size_t length = data.Length();
    m_Handed += static_cast<int64_t>(length);
    if (m_Pumping) {
        // Many small frames and pieces become a few large writes.
        if (m_Batch.size() + length > kWriteBatch && !flushBatch()) return;
        if (length < kWriteBatch) {
            m_Batch.append(data.Ptr(), length);
            return;
        }
    }
    if (!m_Socket->Send(data)) writeFailed();
}

bool ConnectionPtr::flushBatch() {
    if (m_Batch.empty() || m_Ended) {
        m_Batch.clear();
        return !m_Ended;
    }
    // Taken out first, so nothing written meanwhile can join it; borrowed,
    // since the socket copies it before Send returns.
    std::string batch;
    batch.swap(m_Batch);
    const bool sent = m_Socket->Send(Bytes::Use(batch.data(), static_cast<int>(batch.size())));
    if (!sent) writeFailed();
    // The room goes back for the next batch: growing a fresh one by every
    // piece and dropping it per write would cost more than the copy itself.
    batch.clear();
    if (m_Batch.empty() && batch.capacity() > m_Batch.capacity()) m_Batch.swap(batch);
    return sent;
}

void ConnectionPtr::writeFailed() {
    OVRA_ERROR << "Sending data to socket failed!";
    // A gap inside a frame would let the peer take a shorter message for
    // the whole one: the connection is not used again.
    m_Socket->Close();
    end(sigFailed);
}

void ConnectionPtr::cbParsingError() {
    writeQueuedWhileReading();
    if (!m_Socket.isNull()) m_Socket->Close();
    OVRA_ERROR << "Invalid data stream, forced to close the connection";
    end(sigClosed);
}

void ConnectionPtr::cbGetMessageForId(UriRef fromPath, UriRef toPath, Bytes messageId,
                                      IncomingRef& message) {
    const SessionRef session = findSession(fromPath, toPath);
    if (!session.isNull()) {
        message = session->getMessage(messageId);
        if (message.isNull()) message = session->createMessage(messageId);
        return;
    }
    OVRA_INFO << "Did not match any session";
    sigUnknownMessage(ConnectionRef(this), fromPath, toPath, messageId, message,
                      Events::CallDirect);
}

void ConnectionPtr::cbAnnounceIncomingMessage(IncomingRef message) {
    const SessionRef session = findSession(message->m_FromPath, message->m_ToPath);
    if (session.isNull()) {
        OVRA_INFO << "Incoming message did not match!";
        return;
    }
    session->announceIncomingMessage(message);
}

void ConnectionPtr::cbReceivedStatus(UriRef fromPath, UriRef toPath, Bytes transactionId, int code,
                                     Bytes comment) {
    const SessionRef session = findSession(fromPath, toPath);
    if (!session.isNull()) {
        session->incomingStatus(transactionId, code, comment);
        return;
    }
    OVRA_INFO << "Incoming status did not match!";
    OVRA_INFO << "From: " << render(fromPath);
    OVRA_INFO << "To:   " << render(toPath);
    OVRA_INFO << "Chunk:" << transactionId;
    OVRA_INFO << "Code: " << code << " " << comment;
}

void ConnectionPtr::cbTimeout() {
    if (!m_Sessions.isEmpty()) return;
    OVRA_INFO << "Connection does not have any sessions attached to it, closing";
    end(sigFailed);
}

}  // namespace Msrp
}  // namespace Ovra
