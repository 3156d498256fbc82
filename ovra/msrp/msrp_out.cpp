#include "ovra/msrp/msrp_out.h"

#include <algorithm>

#include "ovra/core/assert.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/msrp/msrp_uri.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_out")

namespace Ovra {
namespace Msrp {
namespace Outgoing {

BytesSource::BytesSource(const Bytes& data) : m_Data(data) {}

int64_t BytesSource::Size() const {
    return static_cast<int64_t>(m_Data.Length());
}

int64_t BytesSource::dataRemaining() const {
    return Size() - m_Offset;
}

int64_t BytesSource::Offset() const {
    return m_Offset;
}

Bytes BytesSource::getData(int64_t max) {
    const int64_t n = std::min(max, dataRemaining());
    if (n <= 0) return Bytes();
    const Bytes piece = m_Data.subString(static_cast<unsigned long>(m_Offset), static_cast<int>(n));
    m_Offset += n;
    return piece;
}

MessagePtr::MessagePtr()
    : m_LastPercent(-1),
      m_WaitingForSuccessReport(false),
      m_SendState(Sending),
      m_Terminated(false) {
    Events::Connect(m_ReportTimer.TimeoutSignal(), this, &MessagePtr::cbTimeout);
}

MessagePtr::~MessagePtr() = default;

bool MessagePtr::Start() {
    OVRA_ASSERT(!m_Processor.isNull(), "BUG");
    OVRA_ASSERT(!m_Session.isNull(), "BUG");
    Core::Refcounting::SmartPtr<MessagePtr> me(this);
    sigStarted(MessageRef(this), Events::CallQueued);
    m_SendState = Sending;
    // Without a session there is nobody to hand the message to.
    if (m_Session.isNull()) return false;
    if (!m_Session->prepareOutgoingMessage(me)) return false;
    // Held before the session sends: the whole message may be written and
    // settled inside sendOutgoingMessage, and Terminate must find it.
    m_Self = me;
    if (!m_Session->sendOutgoingMessage(me)) {
        m_SendState = SendFinished;
        m_Self = Core::Refcounting::SmartPtr<MessagePtr>();
        return false;
    }
    sigStarted(MessageRef(this), Events::CallQueued);
    OVRA_INFO << "MSRP outgoing message started";
    return true;
}

int64_t MessagePtr::Size() const {
    return m_Source.isNull() ? 0 : m_Source->Size();
}

int64_t MessagePtr::Offset() const {
    return m_Source.isNull() ? 0 : m_Source->Offset();
}

int64_t MessagePtr::dataRemaining() const {
    return m_Source.isNull() ? 0 : m_Source->dataRemaining();
}

Bytes MessagePtr::getData(int64_t max) {
    if (m_Source.isNull()) return Bytes();
    const Bytes data = m_Source->getData(max);
    const int64_t size = m_Source->Size();
    if (size > 0) {
        const int percent = static_cast<int>(static_cast<uint64_t>(m_Source->Offset()) * 100u /
                                             static_cast<uint64_t>(size));
        if (percent != m_LastPercent) {
            m_LastPercent = percent;
            sigProgress(MessageRef(this), percent, Events::CallQueued);
        }
    }
    return data;
}

void MessagePtr::dataSent(int64_t, int64_t, const Bytes& transactionId) {
    m_PendingTransactions.Append(transactionId);
    if (m_SendState == SendFinished) {
        // Ended with "#": a cancelled message is over now; one that already
        // has its outcome is not told again.
        Terminate();
        return;
    }
    if (dataRemaining() > 0) {
        m_Processor->scheduleMessage(Core::Refcounting::SmartPtr<MessagePtr>(this));
        return;
    }
    if (m_FailureReport == ReportYes) {
        startReportTimer(Timing::kChunkResponsesMs);
    } else if (m_SuccessReport != ReportNo) {
        m_WaitingForSuccessReport = true;
        startReportTimer(Timing::kSuccessReportMs);
    } else {
        finish(sigSuccess);
    }
}

bool MessagePtr::chunkAcked(int code, const Bytes& comment, const Bytes& transactionId) {
    if (m_PendingTransactions.Remove(transactionId) == 0) return false;
    if (m_Terminated || m_FailureReport == ReportNo) return true;
    if (code >= 200 && code <= 299) {
        if (m_Source.isNull() || m_Source->dataRemaining() > 0 || !m_PendingTransactions.isEmpty())
            return true;
        m_ReportTimer.Stop(true);
        if (m_SuccessReport == ReportYes) {
            m_WaitingForSuccessReport = true;
            startReportTimer(Timing::kSuccessReportAfterResponsesMs);
            return true;
        }
        finish(sigSuccess);
        return true;
    }
    OVRA_ERROR << "Failure code " << code << ": " << comment;
    finish(sigFailure);
    return true;
}

void MessagePtr::sourceFailed() {
    if (m_Terminated) return;
    OVRA_ERROR << "No data from the source while " << dataRemaining() << " bytes remain";
    finish(sigFailure);
}

void MessagePtr::sessionEnded() {
    if (m_Terminated) return;
    if (m_SendState == SendCancelRequested) {
        m_SendState = SendFinished;
        Terminate();
        return;
    }
    OVRA_ERROR << "Session ended before the message was delivered";
    finish(sigFailure);
}

void MessagePtr::cbTimeout() {
    if (m_Terminated) return;
    OVRA_INFO << "cbTimeout";
    if (m_WaitingForSuccessReport)
        OVRA_INFO << "Did not receive expected success report in time";
    else
        OVRA_INFO << "Did not receive expected chunk in time";
    finish(sigFailure);
}

void MessagePtr::Terminate() {
    if (m_Terminated) return;
    m_Terminated = true;
    m_ReportTimer.Stop(true);
    sigTerminated(MessageRef(this), Events::CallQueued);
    // The last reference may go with this; nothing touches the message after.
    const Core::Refcounting::SmartPtr<MessagePtr> self = m_Self;
    m_Self = Core::Refcounting::SmartPtr<MessagePtr>();
}

void MessagePtr::startReportTimer(unsigned int ms) {
    m_ReportTimer.Stop(true);
    m_ReportTimer.SetTimeout(Timing::wait(ms));
    m_ReportTimer.Start();
}

void MessagePtr::finish(Events::Signal1<MessageRef>& outcome) {
    m_ReportTimer.Stop(true);
    m_SendState = SendFinished;
    outcome(MessageRef(this), Events::CallQueued);
    Terminate();
}

}  // namespace Outgoing
}  // namespace Msrp
}  // namespace Ovra
