#pragma once

#include <cstdint>

#include "ovra/container/fifo.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {

class SessionPtr;
class UriPtr;

namespace Outgoing {

class MessagePtr;

// A transaction response to a received chunk, as the session builds it.
class StatusPtr : public Events::Object, public Core::RefCountable {
public:
    StatusPtr();
    ~StatusPtr() override;

    Bytes m_MessageId;  // not written
    Core::Refcounting::SmartPtr<UriPtr> m_FromPath;
    Core::Refcounting::SmartPtr<UriPtr> m_ToPath;
    int32_t m_StatusCode = 0;
    Bytes m_Comment;
    // Of the chunk being answered.
    Bytes m_TransactionId;
};

// A success REPORT for a received message.
class ReportPtr : public Events::Object, public Core::RefCountable {
public:
    ReportPtr();
    ~ReportPtr() override;

    Bytes m_MessageId;
    Core::Refcounting::SmartPtr<UriPtr> m_FromPath;
    // The reported message's sender.
    Core::Refcounting::SmartPtr<UriPtr> m_ToPath;
    // Written after "000 " in the Status header.
    int32_t m_StatusCode = 0;
    Bytes m_Comment;
    Bytes m_TransactionId;
    // No Byte-Range is written while it is not above 0.
    int64_t m_TotalSize = -1;
};

}  // namespace Outgoing

// The chunk being written: its transaction id, its message (null when no
// chunk is open), where in the message it began and how much it carries.
class Frame {
public:
    Frame();
    Frame(const Bytes& transactionId,
          const Core::Refcounting::SmartPtr<Outgoing::MessagePtr>& message);
    Frame(const Frame& other);
    Frame& operator=(const Frame& other);
    ~Frame();

    bool Active() const;
    void addSent(uint64_t count) { m_BytesWritten += count; }

    Bytes m_TransactionId;
    Core::Refcounting::SmartPtr<Outgoing::MessagePtr> m_Message;
    uint64_t m_FirstOffset = 0;
    uint64_t m_BytesWritten = 0;
};

// Turns what a connection has to send into bytes: transaction responses,
// success REPORTs and message chunks, from three queues and one open chunk.
// Each sendNext writes a bounded amount and emits it on sigOutputData.
class ProcessorPtr : public Events::Object, public Core::RefCountable {
public:
    ProcessorPtr();
    ~ProcessorPtr() override;

    ProcessorPtr(const ProcessorPtr&) = delete;
    ProcessorPtr& operator=(const ProcessorPtr&) = delete;

    void setConnectionSettings(const ConnectionSettings& settings);
    // A finished message is silently not queued.
    bool scheduleMessage(const Core::Refcounting::SmartPtr<Outgoing::MessagePtr>& message);
    bool scheduleStatus(const Core::Refcounting::SmartPtr<Outgoing::StatusPtr>& status);
    bool scheduleReport(const Core::Refcounting::SmartPtr<Outgoing::ReportPtr>& report);
    // The rest of the open chunk (or its end), one response, one REPORT and
    // one new chunk, in that order, in one emission; nothing when idle.
    void sendNext();
    // A session leaves its connection: its cancelled message still in its
    // chunk ends that chunk with "#" at once, so the peer sees the message
    // aborted rather than cut off.
    void endCancelledChunk(const Core::Refcounting::SmartPtr<SessionPtr>& session);
    // Whether a queue holds something; the open chunk does not count.
    bool haveMoreToSend() const;
    // Whether a sendNext would write anything.
    bool isBusy() const { return m_OpenChunk.Active() || haveMoreToSend(); }
    // The connection is gone: every queued item and the open chunk are
    // dropped, so queued messages release the processor they hold.
    void dropAll();

    // "-------", the open chunk's transaction id, the flag and CR LF.
    void writeEndline(char flag, Bytes& out) const;
    // The Failure-Report and Success-Report lines the message's modes ask for.
    void writeReportHeaders(const Core::Refcounting::SmartPtr<Outgoing::MessagePtr>& message,
                            Bytes& out) const;

    Container::Fifo<Core::Refcounting::SmartPtr<Outgoing::StatusPtr> > m_StatusQueue;
    Container::Fifo<Core::Refcounting::SmartPtr<Outgoing::ReportPtr> > m_ReportQueue;
    Container::Fifo<Core::Refcounting::SmartPtr<Outgoing::MessagePtr> > m_MessageQueue;
    Frame m_OpenChunk;
    ConnectionSettings m_Settings;

    Events::Signal1<Bytes> sigOutputData;

private:
    bool queuesEmpty() const;
    void continueOpenChunk(Bytes& out);
    // Ends the open chunk of a message no longer sending with "#".
    void abortOpenChunk(Bytes& out);
    void writeStatus(const Outgoing::StatusPtr& status, Bytes& out) const;
    void writeReport(const Outgoing::ReportPtr& report, Bytes& out) const;
    void openChunk(Bytes& out);
    // Tells the message its chunk is written, writes the end-line, closes
    // the chunk.
    void endChunk(char flag, Bytes& out);
};

}  // namespace Msrp
}  // namespace Ovra
