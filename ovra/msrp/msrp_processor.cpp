/*
 * Turns the queued responses, REPORTs and messages of one connection into MSRP frames. The
 * schedule calls fill the queues; sendNext writes the rest of the open chunk and at most one item
 * from each queue into one buffer, then emits it on sigOutputData. m_OpenChunk links the calls:
 * openChunk sets it, continueOpenChunk adds content, and endChunk informs the message, writes the
 * end-line and clears it. An open chunk has to end before another frame is written, since bytes
 * behind it would be read as its content.
 */
#include "ovra/msrp/msrp_processor.h"

#include <algorithm>

#include "ovra/core/log.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_processor")

namespace Ovra {
namespace Msrp {

using Core::Refcounting::SmartPtr;
using Outgoing::MessagePtr;

namespace Outgoing {

StatusPtr::StatusPtr() = default;
StatusPtr::~StatusPtr() = default;
ReportPtr::ReportPtr() = default;
ReportPtr::~ReportPtr() = default;

}  // namespace Outgoing

Frame::Frame() = default;
Frame::Frame(const Bytes& transactionId, const SmartPtr<MessagePtr>& message)
    : m_TransactionId(transactionId), m_Message(message) {}
Frame::Frame(const Frame& other) = default;
Frame& Frame::operator=(const Frame& other) = default;
Frame::~Frame() = default;

bool Frame::Active() const {
    return !m_Message.isNull();
}

namespace {

constexpr char kCrLf[] = "\r\n";
// Enough for a frame's usual header lines or its end.
constexpr unsigned long kHeadRoom = 512;

// A record without a path still gives a frame, with an empty path line.
Bytes render(const SmartPtr<UriPtr>& path) {
    return path.isNull() ? Bytes::Use("") : path->Render();
}

// MSRP wants To-Path first and From-Path right after it, directly behind the start line, so
// callers write no header before this.
void writePaths(const SmartPtr<UriPtr>& toPath, const SmartPtr<UriPtr>& fromPath, Bytes& out) {
    out << "To-Path: " << render(toPath) << kCrLf;
    out << "From-Path: " << render(fromPath) << kCrLf;
}

// The flag tells the peer what became of the message: '$' completes it, '+' says more chunks
// follow, '#' says it is aborted. Responses and REPORTs pass their own transaction id; chunks go
// through writeEndline.
void appendEndline(const Bytes& transactionId, char flag, Bytes& out) {
    out << "-------" << transactionId << flag << kCrLf;
}

// code, then " " and the comment when there is one.
void writeCode(int code, const Bytes& comment, Bytes& out) {
    out << code;
    if (!comment.isEmpty()) out << ' ' << comment;
}

}  // namespace

ProcessorPtr::ProcessorPtr() = default;

ProcessorPtr::~ProcessorPtr() = default;

void ProcessorPtr::setConnectionSettings(const ConnectionSettings& settings) {
    m_Settings = settings;
    OVRA_INFO << "MSRP settings changed for this connection:";
    OVRA_INFO << "     default chunksize " << m_Settings.defaultChunkSize;
    OVRA_INFO << "     maximum chunksize " << m_Settings.maxChunkSize;
}

bool ProcessorPtr::scheduleMessage(const SmartPtr<MessagePtr>& message) {
    if (message->m_SendState != MessagePtr::SendFinished) m_MessageQueue.Put(message);
    return true;
}

bool ProcessorPtr::scheduleStatus(const SmartPtr<Outgoing::StatusPtr>& status) {
    m_StatusQueue.Put(status);
    return true;
}

bool ProcessorPtr::scheduleReport(const SmartPtr<Outgoing::ReportPtr>& report) {
    m_ReportQueue.Put(report);
    return true;
}

bool ProcessorPtr::haveMoreToSend() const {
    return !queuesEmpty();
}

// Writes no end-line and calls no dataSent: the messages are not told here that they were dropped.
void ProcessorPtr::dropAll() {
    while (!m_StatusQueue.isEmpty()) m_StatusQueue.Take();
    while (!m_ReportQueue.isEmpty()) m_ReportQueue.Take();
    while (!m_MessageQueue.isEmpty()) m_MessageQueue.Take();
    m_OpenChunk = Frame();
}

bool ProcessorPtr::queuesEmpty() const {
    return m_StatusQueue.isEmpty() && m_ReportQueue.isEmpty() && m_MessageQueue.isEmpty();
}

void ProcessorPtr::writeEndline(char flag, Bytes& out) const {
    appendEndline(m_OpenChunk.m_TransactionId, flag, out);
}

// Writes only the modes that differ from the protocol's defaults: without these lines a peer
// assumes that failure reports are wanted and success reports are not.
void ProcessorPtr::writeReportHeaders(const SmartPtr<MessagePtr>& message, Bytes& out) const {
    if (message->m_FailureReport == MessagePtr::ReportPartial)
        out << "Failure-Report: partial" << kCrLf;
    else if (message->m_FailureReport == MessagePtr::ReportNo)
        out << "Failure-Report: no" << kCrLf;
    if (message->m_SuccessReport == MessagePtr::ReportYes) out << "Success-Report: yes" << kCrLf;
}

void ProcessorPtr::sendNext() {
    if (!m_OpenChunk.Active() && queuesEmpty()) return;
    Bytes out;
    if (m_OpenChunk.Active()) {
        // Alone on the connection, an open chunk streams on and may stay open.
        const bool alone = queuesEmpty();
        // With something queued, this call ends the chunk, so the frames written below start
        // behind its end-line.
        continueOpenChunk(out);
        if (alone) {
            sigOutputData(out, Events::CallDirect);
            return;
        }
    }
    // One item of each kind per call keeps a long queue from holding up the others. The pointer
    // from Take lives until the statement ends, so the item outlasts its writing.
    if (!m_StatusQueue.isEmpty()) writeStatus(*m_StatusQueue.Take().Raw(), out);
    if (!m_ReportQueue.isEmpty()) writeReport(*m_ReportQueue.Take().Raw(), out);
    if (!m_MessageQueue.isEmpty()) openChunk(out);
    sigOutputData(out, Events::CallDirect);
}

void ProcessorPtr::continueOpenChunk(Bytes& out) {
    const SmartPtr<MessagePtr> message = m_OpenChunk.m_Message;
    const uint64_t defaultSize =
        static_cast<uint64_t>(std::max<int64_t>(m_Settings.defaultChunkSize, 0));
    const uint64_t maxSize = static_cast<uint64_t>(std::max<int64_t>(m_Settings.maxChunkSize, 0));
    uint64_t budget = defaultSize;
    if (maxSize != 0) {
        // The opening piece is not held to maxSize, so the comparison keeps the unsigned
        // difference from wrapping. After an opening piece of 2048 bytes, a maximum of 3000 leaves
        // 952; a maximum of 1000 leaves 0, and no data is asked for.
        const uint64_t left =
            maxSize > m_OpenChunk.m_BytesWritten ? maxSize - m_OpenChunk.m_BytesWritten : 0;
        if (left <= defaultSize) budget = left;
    }

    if (message->m_SendState != MessagePtr::Sending) {
        abortOpenChunk(out);
        return;
    }

    const Bytes piece = budget > 0 ? message->getData(static_cast<int64_t>(budget)) : Bytes();
    // The continuation comes first in its output: the piece itself is the
    // output then, unless more is written behind it, which copies it.
    if (out.isEmpty())
        out = piece;
    else
        out << piece;
    m_OpenChunk.addSent(piece.Length());
    const bool remaining = message->dataRemaining() > 0;
    // A source may give less than asked while data remains; only nothing at
    // all is a failure, and "$" is written only once nothing remains.
    if (remaining && budget > 0 && piece.isEmpty()) {
        out << kCrLf;
        message->sourceFailed();
        endChunk('#', out);
        return;
    }
    // A nonzero maximum, even one not reached yet, ends the chunk after this one continuation.
    // Without a maximum it stays open until its data runs out or something is queued.
    if (!remaining) {
        out << kCrLf;
        endChunk('$', out);
    } else if (queuesEmpty() && maxSize == 0) {
        // Left open: the next call streams on.
    } else {
        out << kCrLf;
        endChunk('+', out);
    }
}

void ProcessorPtr::abortOpenChunk(Bytes& out) {
    out << kCrLf;
    // Set before endChunk, so a scheduleMessage made during dataSent would not queue the message
    // again.
    m_OpenChunk.m_Message->m_SendState = MessagePtr::SendFinished;
    endChunk('#', out);
}

void ProcessorPtr::endCancelledChunk(const SmartPtr<SessionPtr>& session) {
    if (!m_OpenChunk.Active()) return;
    const SmartPtr<MessagePtr> message = m_OpenChunk.m_Message;
    if (message->m_Session.Raw() != session.Raw() ||
        message->m_SendState != MessagePtr::SendCancelRequested)
        return;
    Bytes out;
    abortOpenChunk(out);
    sigOutputData(out, Events::CallDirect);
}

void ProcessorPtr::writeStatus(const Outgoing::StatusPtr& status, Bytes& out) const {
    out << "MSRP " << status.m_TransactionId << ' ';
    writeCode(status.m_StatusCode, status.m_Comment, out);
    out << kCrLf;
    writePaths(status.m_ToPath, status.m_FromPath, out);
    appendEndline(status.m_TransactionId, '$', out);
}

void ProcessorPtr::writeReport(const Outgoing::ReportPtr& report, Bytes& out) const {
    out << "MSRP " << report.m_TransactionId << " REPORT" << kCrLf;
    writePaths(report.m_ToPath, report.m_FromPath, out);
    out << "Message-ID: " << report.m_MessageId << kCrLf;
    if (report.m_TotalSize > 0)
        out << "Byte-Range: 1-" << report.m_TotalSize << '/' << report.m_TotalSize << kCrLf;
    out << "Status: 000 ";
    writeCode(report.m_StatusCode, report.m_Comment, out);
    out << kCrLf;
    appendEndline(report.m_TransactionId, '$', out);
}

void ProcessorPtr::openChunk(Bytes& out) {
    const SmartPtr<MessagePtr> message = m_MessageQueue.Take();
    m_OpenChunk = Frame(generateTransactionId(), message);
    // Room for the head at once: grown by each header it would be copied
    // several times per chunk.
    out.Preallocate(kHeadRoom);
    out << "MSRP " << m_OpenChunk.m_TransactionId << " SEND" << kCrLf;
    writePaths(message->m_ToPath, message->m_FromPath, out);
    out << "Message-ID: " << message->m_MessageId << kCrLf;

    // Cancelled before this chunk held content: the frame ends right behind its headers, without
    // Byte-Range or body, and dataSent gets a count of 0.
    if (message->m_SendState == MessagePtr::SendCancelRequested) {
        message->m_SendState = MessagePtr::SendFinished;
        endChunk('#', out);
        return;
    }

    // Read before getData, so it is this chunk's start even if reading moves the message's offset.
    m_OpenChunk.m_FirstOffset = static_cast<uint64_t>(std::max<int64_t>(message->Offset(), 0));
    const Bytes piece = message->getData(m_Settings.defaultChunkSize);
    const bool remaining = message->dataRemaining() > 0;
    if (piece.isEmpty()) {
        if (remaining) {
            message->sourceFailed();
            endChunk('#', out);
            return;
        }
        // Nothing to send at all, as with a session's binding message: the frame is complete
        // without Byte-Range, Content-Type or body and ends with '$'.
        writeReportHeaders(message, out);
        endChunk('$', out);
        return;
    }

    // Offsets count from 0, Byte-Range from 1: offset 2048 and a piece of 2048 bytes give
    // 2049-4096.
    const uint64_t first = m_OpenChunk.m_FirstOffset + 1;
    const uint64_t last = m_OpenChunk.m_FirstOffset + piece.Length();
    out << "Byte-Range: " << first << '-';
    if (!remaining) {
        out << last << '/' << last;
    } else {
        if (m_MessageQueue.isEmpty())
            out << '*';
        else
            out << last;
        out << '/';
        const int64_t size = message->Size();
        if (size == -1)
            out << '*';
        else
            out << size;
    }
    out << kCrLf;
    out.Preallocate(kHeadRoom + message->m_ContentType.Length() + piece.Length());
    writeReportHeaders(message, out);
    out << "Content-Type: " << message->m_ContentType << kCrLf << kCrLf << piece;
    m_OpenChunk.addSent(piece.Length());

    if (!remaining) {
        out << kCrLf;
        endChunk('$', out);
    } else if (!m_MessageQueue.isEmpty()) {
        // Only a waiting message closes the chunk now; for a waiting response or REPORT the next
        // sendNext ends it first.
        out << kCrLf;
        endChunk('+', out);
    }
    // Otherwise the chunk stays open and later calls continue it.
}

void ProcessorPtr::endChunk(char flag, Bytes& out) {
    // The copy keeps the message and its transaction id in place while dataSent runs.
    const Frame chunk = m_OpenChunk;
    chunk.m_Message->dataSent(static_cast<int64_t>(chunk.m_FirstOffset),
                              static_cast<int64_t>(chunk.m_BytesWritten), chunk.m_TransactionId);
    // Takes the id from m_OpenChunk, so the chunk is cleared last.
    writeEndline(flag, out);
    m_OpenChunk = Frame();
}

}  // namespace Msrp
}  // namespace Ovra
