#include "ovra/sip/utils/sip_base.h"

#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

namespace Ovra {
namespace Sip {
namespace Utils {

BasePtr::BasePtr() = default;

BasePtr::~BasePtr() = default;

bool BasePtr::matchesRequest(const SmartPtr<RequestPtr>&) const { return false; }

void BasePtr::handleRequest(const SmartPtr<RequestPtr>&) {}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
