#pragma once

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/events/timer.h"
#include "ovra/msrp/msrp_message.h"

namespace Ovra {
namespace Msrp {
namespace Outgoing {

// Where an outgoing message takes its bytes from, in order.
class Source : public Core::RefCountable {
public:
    ~Source() override = default;
    // The total number of bytes; -1 when it is not known.
    virtual int64_t Size() const = 0;
    virtual int64_t dataRemaining() const = 0;
    // Bytes already taken.
    virtual int64_t Offset() const = 0;
    // At most max bytes, advancing; fewer may come while data remains.
    virtual Bytes getData(int64_t max) = 0;
};

// A whole message text held in memory (chat messages).
class BytesSource : public Source {
public:
    explicit BytesSource(const Bytes& data);

    int64_t Size() const override;
    int64_t dataRemaining() const override;
    int64_t Offset() const override;
    Bytes getData(int64_t max) override;

private:
    Bytes m_Data;
    int64_t m_Offset = 0;
};

// A message we send: pulls its bytes from its source chunk by chunk through
// the processor, follows the responses to its chunks, and waits for them
// (and for a success report, if asked) within fixed times. From a
// successful Start until Terminate it holds a reference to itself.
class MessagePtr : public MessageBasePtr {
public:
    // The send state; the owner sets SendCancelRequested to abort.
    enum SendState { Sending = 0, SendCancelRequested = 1, SendFinished = 2 };

    MessagePtr();
    ~MessagePtr() override;

    // Hands the message to its session for sending; false when the session
    // refuses it.
    virtual bool Start();

    // The source's values; 0 without a source.
    int64_t Size() const;
    int64_t Offset() const;
    int64_t dataRemaining() const;
    // The next bytes of the source, reporting progress; empty without one.
    Bytes getData(int64_t max);

    // A chunk's end-line was written: its transaction id waits for an
    // answer, and the message queues itself for its next chunk or starts
    // waiting for its answers.
    void dataSent(int64_t first, int64_t count, const Bytes& transactionId);
    // A response for one of our chunks; false when the id is not pending.
    bool chunkAcked(int code, const Bytes& comment, const Bytes& transactionId);
    // The source gave nothing although data remains: the message fails.
    void sourceFailed();
    // Its session ended: a message still being sent fails at once (a
    // cancelled one only terminates), since no answer can reach it now.
    void sessionEnded();
    // Ends the message once: sigTerminated and the self-reference released.
    void Terminate();
    void cbTimeout();

    Core::Refcounting::SmartPtr<Source> m_Source;
    int m_LastPercent;
    Events::Timer m_ReportTimer;
    Container::List<Bytes> m_PendingTransactions;
    bool m_WaitingForSuccessReport;
    int m_SendState;

private:
    void startReportTimer(unsigned int ms);
    // Send state finished, the outcome signalled, then Terminate.
    void finish(Events::Signal1<MessageRef>& outcome);

    Core::Refcounting::SmartPtr<MessagePtr> m_Self;
    bool m_Terminated;
};

}  // namespace Outgoing
}  // namespace Msrp
}  // namespace Ovra
