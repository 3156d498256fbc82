// The incoming side of the media session: the INVITE and re-INVITE, the
// parts' votes and every answer the session sends.
#include "ovra/core/log.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

// Completed with the incoming INVITE: nothing is counted or sent yet.

bool MediaSessionPtr::Initialize(const SmartPtr<StackPtr>&, const SmartPtr<IST>&) { return false; }

void MediaSessionPtr::initializeHandlers(SmartPtr<RequestPtr>) {}

SmartPtr<UriPtr> MediaSessionPtr::extractConferenceId(const ContactsList&) { return SmartPtr<UriPtr>(); }

void MediaSessionPtr::cbIncomingInvite(SmartPtr<SessionPtr>, SmartPtr<RequestPtr>) {}

void MediaSessionPtr::cbIncomingInviteAborted(SmartPtr<SessionPtr>) {}

void MediaSessionPtr::Vote(bool) {}

void MediaSessionPtr::voteNotAcceptable() {}

void MediaSessionPtr::Ignore() {}

void MediaSessionPtr::Deflect(const SmartPtr<UriPtr>&) {}

SmartPtr<ResponsePtr> MediaSessionPtr::createResponse(int, const Bytes&, bool) {
    return SmartPtr<ResponsePtr>();
}

bool MediaSessionPtr::sendResponse(int, const Bytes&, bool) { return false; }

bool MediaSessionPtr::sendProvisional(int, const Bytes&, const Bytes&) { return false; }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
