#include "ovra/sip/transactions/trans_base.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/transactions/trans_base")

namespace Ovra {
namespace Sip {
namespace Transactions {

BasePtr::BasePtr() { OVRA_TRACE << ""; }

BasePtr::~BasePtr() { OVRA_TRACE << ""; }

bool BasePtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_ASSERT(m_Stack.isNull(), "Double initialize");
    m_Stack = stack;
    return !m_Stack.isNull();
}

void BasePtr::receivedRequest(const SmartPtr<RequestPtr>&) {}

void BasePtr::receivedResponse(const SmartPtr<ResponsePtr>&) {}

bool BasePtr::matchesRequest(const SmartPtr<RequestPtr>&) const { return false; }

bool BasePtr::matchesResponse(const SmartPtr<ResponsePtr>&) const { return false; }

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
