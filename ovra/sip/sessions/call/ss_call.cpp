#include "ovra/sip/sessions/call/ss_call.h"

#include "ovra/core/log.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/call/ss_call")

namespace Ovra {
namespace Sip {
namespace Dialogs {

CallPtr::CallPtr(bool trace)
    : MediaPartPtr(trace),
      m_CallState(CallState::sClosed),
      m_XVantrelSessionInfo(false),
      m_PropertyProvider(nullptr),
      m_AppearanceIndex(-1),
      m_Conference(false) {
    OVRA_INFO << "Dialogs::CallPtr() " << static_cast<const void*>(this);
}

CallPtr::~CallPtr() { OVRA_INFO << "Dialogs::~CallPtr() " << static_cast<const void*>(this); }

bool CallPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

bool CallPtr::SetPropertyProvider(const Call::PropertyProvider* provider) {
    m_PropertyProvider = provider;
    return true;
}

Bytes CallPtr::getCallId() const {
    return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getCallId();
}

Bytes CallPtr::getToTag() const { return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getToTag(); }

Bytes CallPtr::getFromTag() const {
    return m_MediaSession.isNull() ? Bytes() : m_MediaSession->getFromTag();
}

Container::List<Bytes> CallPtr::getSupported() const {
    return m_MediaSession.isNull() ? Container::List<Bytes>() : m_MediaSession->getSupported();
}

void CallPtr::identitiesUpdated() { sigIdentitiesUpdated(Events::CallQueued); }

void CallPtr::setAnonymousCall() {
    if (!m_MediaSession.isNull()) m_MediaSession->m_Anonymous = true;
}

void CallPtr::setConference(bool conference) {
    if (conference) m_Conference = true;
}

void CallPtr::setConferenceId(const SmartPtr<UriPtr>& focus) {
    if (m_Conference) m_ConferenceId = focus;
}

void CallPtr::setConferenceInitiator(const SmartPtr<UriPtr>& initiator) {
    if (m_Conference) m_ConferenceInitiator = initiator;
}

void CallPtr::setConferenceSubscriptionsUri(const Bytes& uri) { m_ConferenceSubscriptionsUri = uri; }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
