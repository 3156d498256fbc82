// The outgoing side of the media session: first INVITE, re-INVITE, cancel,
// the answers to our offers and the accessors of the dialog.
#include "ovra/core/log.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/utils/sip_refer.h"
#include "ovra/sip/utils/sip_subscription.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ss_sip_media")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

// Completed with the outgoing start: nothing is sent yet.

bool MediaSessionPtr::Initialize(const SmartPtr<StackPtr>&, const SmartPtr<UriPtr>&) { return false; }

bool MediaSessionPtr::doUpdate(const SmartPtr<MediaPartPtr>&) { return false; }

bool MediaSessionPtr::StartSession(bool) { return false; }

SmartPtr<RequestPtr> MediaSessionPtr::InviteTemplate(bool) { return SmartPtr<RequestPtr>(); }

bool MediaSessionPtr::UpdateSession() { return false; }

bool MediaSessionPtr::doCancel() { return false; }

void MediaSessionPtr::cbProvisional(SmartPtr<SessionPtr>, SmartPtr<ResponsePtr>) {}

void MediaSessionPtr::cbAccepted(SmartPtr<SessionPtr>, SmartPtr<ResponsePtr>) {}

void MediaSessionPtr::cbSdpReceivedWithACK(SmartPtr<SessionPtr>, SmartPtr<MessagePtr>) {}

void MediaSessionPtr::cbRejected(SmartPtr<SessionPtr>, int) {}

void MediaSessionPtr::setIndexUriMap(const Container::Map<int, Bytes>& map) { m_IndexUriMap = map; }

void MediaSessionPtr::setInviteId(const Bytes& id) { m_CpimMessage.MessageId = id; }

void MediaSessionPtr::setSubject(const Bytes&) {}

Bytes MediaSessionPtr::getSubject() const { return Bytes(); }

Bytes MediaSessionPtr::getCallId() const { return Bytes(); }

Bytes MediaSessionPtr::getToTag() const { return Bytes(); }

Bytes MediaSessionPtr::getFromTag() const { return Bytes(); }

MediaSessionPtr::BytesList MediaSessionPtr::getSupported() const { return BytesList(); }

int MediaSessionPtr::getNextCSeq() { return 0; }

SmartPtr<Utils::ReferPtr> MediaSessionPtr::createRefer() { return SmartPtr<Utils::ReferPtr>(); }

SmartPtr<Utils::SubscriptionPtr> MediaSessionPtr::createSubscription() {
    return SmartPtr<Utils::SubscriptionPtr>();
}

SmartPtr<ManagedNICTPtr> MediaSessionPtr::createInfo() { return SmartPtr<ManagedNICTPtr>(); }

void MediaSessionPtr::setSessionExtraInfo(const BytesList&) {}

int MediaSessionPtr::parseAppearanceIndex(const BytesList&) { return -1; }

bool MediaSessionPtr::hasXVantrelSessionInfo(const Container::Map<Bytes, BytesList>&) const { return false; }

void MediaSessionPtr::updateIdentities(Container::List<SmartPtr<UriHeaderPtr>>) {}

void MediaSessionPtr::subscribeConferenceUri() {}

void MediaSessionPtr::cbInfoReceived(SmartPtr<SessionPtr>, SmartPtr<RequestPtr>) {}

void MediaSessionPtr::cbRemoteEventReceived(const Bytes&) {}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
