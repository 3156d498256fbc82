#include "ovra/sip/sessions/call/ss_call.h"

#include "ovra/core/log.h"
#include "ovra/sip/sessions/call/ss_call_sdp.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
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
      m_AudioDirection(Sdp::Types::None),
      m_VideoDirection(Sdp::Types::None),
      m_AppearanceIndex(-1),
      m_Conference(false) {
    OVRA_INFO << "Dialogs::CallPtr() " << static_cast<const void*>(this);
}

CallPtr::~CallPtr() { OVRA_INFO << "Dialogs::~CallPtr() " << static_cast<const void*>(this); }

CallSdp CallPtr::sdp() {
    static const Sdp::MessageSmartPtr none;
    if (m_MediaSession.isNull())
        return CallSdp(m_PropertyProvider, false, none, none, none, m_AudioDirection, m_VideoDirection);
    const MediaSessionPtr& session = *m_MediaSession.Raw();
    const bool mediaSecurity =
        !session.m_Stack.isNull() && session.m_Stack->m_ServerSettings.useMediasec();
    return CallSdp(m_PropertyProvider, mediaSecurity, session.m_OurSdp, session.m_TheirSdp,
                   session.m_TheirAppliedSdp, m_AudioDirection, m_VideoDirection);
}

bool CallPtr::createSdpOffer(Direction audio, Direction video, bool useStored) {
    return sdp().createSdpOffer(audio, video, useStored);
}

void CallPtr::handleNewSdp(bool withAck) { sdp().handleNewSdp(withAck); }

bool CallPtr::addAudioMediaLines(Direction direction) { return sdp().addAudioMediaLines(direction); }

bool CallPtr::addVideoMediaLines(Direction direction) { return sdp().addVideoMediaLines(direction); }

void CallPtr::addMediaLine(SmartPtr<Sdp::MessagePtr> description, AV kind, int index,
                           Direction direction, bool secure) {
    sdp().addMediaLine(description, kind, index, direction, secure);
}

void CallPtr::addCrypto(AV kind, Sdp::Helpers::AVMedia& line, int tag, bool keyFlag) {
    sdp().addCrypto(kind, line, tag, keyFlag);
}

void CallPtr::addCrypto(AV kind, Sdp::Helpers::AVMedia& line, Sdp::Attributes::crypto& offered,
                        bool keyFlag) {
    sdp().addCrypto(kind, line, offered, keyFlag);
}

bool CallPtr::checkSdpProtocol(const Bytes& protocol) { return sdp().checkSdpProtocol(protocol); }

bool CallPtr::applyOfferedSdp(Direction audio, Direction video, bool keyFlag) {
    return sdp().applyOfferedSdp(audio, video, keyFlag);
}

CallPtr::Direction CallPtr::DirectionAccordingOffer(Direction offered) const {
    return CallSdp::DirectionAccordingOffer(offered);
}

bool CallPtr::Accept(Direction audio, Direction video) {
    const bool noOffer = !m_MediaSession.isNull() && m_MediaSession->m_NoOffer;
    return sdp().Accept(audio, video, noOffer);
}

bool CallPtr::PutOnHold(bool hold) {
    sdp().PutOnHold(hold);
    return true;
}

bool CallPtr::SetVideo(Direction video) {
    sdp().SetVideo(video);
    return true;
}

bool CallPtr::SetRecordPref(const Bytes& recordPref) {
    sdp().SetRecordPref(recordPref);
    return true;
}

void CallPtr::closeCall() { sdp().closeCall(); }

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
