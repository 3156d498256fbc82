#include "ovra/msrp/msrp_in.h"

#include <climits>

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_in")

namespace Ovra {
namespace Msrp {
namespace Incoming {

namespace {
constexpr int kAccepted = 200;
}

MessagePtr::MessagePtr()
    : m_State(New), m_TotalSize(-1), m_LastPercent(-1), m_ResponseCode(kAccepted) {
    OVRA_INFO << "MessagePtr()";
}

MessagePtr::~MessagePtr() {
    OVRA_INFO << "~MessagePtr()";
}

void MessagePtr::reportReceived(int) {
    OVRA_INFO << "Report received";
}

void MessagePtr::setContent(int64_t offset, const Bytes& data) {
    if (m_ResponseCode != kAccepted) return;
    m_State = Receiving;
    sigDataReceived(offset, data, Events::CallQueued);
    if (m_TotalSize > 0) {
        // Wide enough for any offset a peer may claim.
        const __int128 last = static_cast<__int128>(offset) + data.Length() - 1;
        const __int128 wide = last * 100 / m_TotalSize;
        const int percent = wide > INT_MAX   ? INT_MAX
                            : wide < INT_MIN ? INT_MIN
                                             : static_cast<int>(wide);
        if (percent != m_LastPercent) {
            m_LastPercent = percent;
            sigProgress(MessageRef(this), percent, Events::CallQueued);
        }
    }
}

void MessagePtr::chunkReceived(const Bytes& transactionId) {
    if (m_FailureReport == ReportNo) return;
    if (m_ResponseCode == kAccepted)
        sigSendStatus(transactionId, kAccepted, Bytes::Use("OK"), Events::CallDirect);
    else
        sigSendStatus(transactionId, m_ResponseCode, Bytes::Use("Not acceptable"),
                      Events::CallDirect);
}

void MessagePtr::setTotalSize(int64_t size) {
    m_TotalSize = size;
}

int64_t MessagePtr::getTotalSize() const {
    return m_TotalSize;
}

void MessagePtr::abortMessage() {
    OVRA_INFO << "Aborting message";
    m_State = Received;
    askForSuccessReport();
}

void MessagePtr::Done() {
    m_State = Received;
    if (m_ResponseCode == kAccepted) sigSuccess(MessageRef(this), Events::CallQueued);
    askForSuccessReport();
}

void MessagePtr::reject(int code) {
    m_ResponseCode = code;
}

void MessagePtr::Terminate() {
    m_State = Received;
    sigTerminated(MessageRef(this), Events::CallQueued);
}

void MessagePtr::askForSuccessReport() {
    if (m_SuccessReport == ReportYes && m_ResponseCode == kAccepted)
        sigSendSuccessReport(IncomingRef(this), kAccepted, Bytes::Use("OK"), Events::CallDirect);
}

}  // namespace Incoming
}  // namespace Msrp
}  // namespace Ovra
