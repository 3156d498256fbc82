#include "ovra/sip/transactions/trans_base.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_base")

namespace Ovra {
namespace Sip {
namespace Transactions {

BasePtr::BasePtr() { OVRA_TRACE << ""; }

BasePtr::~BasePtr() { OVRA_TRACE << ""; }

void BasePtr::receivedRequest(const SmartPtr<RequestPtr>&) {}

void BasePtr::receivedResponse(const SmartPtr<ResponsePtr>&) {}

bool BasePtr::matchesRequest(const SmartPtr<RequestPtr>&) const { return false; }

bool BasePtr::matchesResponse(const SmartPtr<ResponsePtr>&) const { return false; }

NictPtr::NictPtr() = default;

NictPtr::~NictPtr() = default;

Bytes NictPtr::transactionIdentifyRequest() const {
    if (m_Request.isNull()) return Bytes("No request to identify");
    Bytes text("NICT request: ");
    text << "\nMethod: " << m_Request->getMethod() << "\nCallId: " << m_Request->getCallId()
         << "\nCSeq: " << m_Request->getCSeq();
    return text;
}

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
