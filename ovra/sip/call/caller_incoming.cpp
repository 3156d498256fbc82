#include "ovra/sip/call/caller.h"

#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

// How the caller makes calls and hears of incoming ones; least bodies,
// completed with the incoming caller.

namespace Ovra {
namespace Sip {
namespace Call {

Core::Refcounting::SmartPtr<Ovra::Call::CallPtr> CallerPtr::initializeCall(const UriRef&) const {
    return Core::Refcounting::SmartPtr<Ovra::Call::CallPtr>();
}

bool CallerPtr::Initialize(const SmartPtr<StackPtr>&) { return false; }

void CallerPtr::cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr>, const UriRef&,
                                const SmartPtr<RequestPtr>&, const Bytes&) {}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
