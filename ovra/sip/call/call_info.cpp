#include "ovra/sip/call/call.h"

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"

// INFO requests of a call and its session information; least bodies,
// completed with the INFO support of calls.

namespace Ovra {
namespace Sip {
namespace Call {

bool CallPtr::SendInfo(Ovra::Call::info_type_t) { return false; }

bool CallPtr::setSessionExtraInfo(const TextList&) { return false; }

CallPtr::TextList CallPtr::sessionExtraInfo() const { return TextList(); }

void CallPtr::cbInfoReceived(PartRef, SmartPtr<RequestPtr>) {}

void CallPtr::cbInfoTrFail(SmartPtr<ManagedNICTPtr>) {}

void CallPtr::cbInfoTrOk(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>) {}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
