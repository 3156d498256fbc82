#include "ovra/msrp/msrp_message.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_processor.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_uri.h"

OVRA_LOG_SOURCE("ovra/msrp/msrp_message")

namespace Ovra {
namespace Msrp {

MessageBasePtr::MessageBasePtr() : m_FailureReport(ReportYes), m_SuccessReport(ReportNo) {
    OVRA_INFO << "MSRP MessageBase()";
}

MessageBasePtr::~MessageBasePtr() {
    OVRA_INFO << "MSRP ~MessageBase()";
}

bool MessageBasePtr::Initialize(const Core::Refcounting::SmartPtr<ProcessorPtr>& processor,
                                const Core::Refcounting::SmartPtr<SessionPtr>& session) {
    m_Processor = processor;
    m_Session = session;
    return true;
}

}  // namespace Msrp
}  // namespace Ovra
