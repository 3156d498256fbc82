#pragma once

#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sipmes.h"

namespace SipTest {

// What a media session's owner hears: each newMedia, as the session
// manager turns it into its incoming media, and sessionClosed.
class MediaHeard : public Ovra::Events::Object {
public:
    using MediaSessionPtr = Ovra::Sip::Dialogs::MediaSessionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    // The manager makes the sessions: their newMedia comes through it.
    void watchManager(Ovra::Sip::Dialogs::ManagerPtr& manager) {
        Ovra::Events::Connect(manager.incomingMedia, this, &MediaHeard::onIncomingMedia);
    }
    void watch(MediaSessionPtr& s) { Ovra::Events::Connect(s.sessionClosed, this, &MediaHeard::onClosed); }
    void onIncomingMedia(SmartPtr<MediaSessionPtr>, const SmartPtr<Ovra::Sip::UriPtr>&,
                         const SmartPtr<Ovra::Sip::RequestPtr>& invite, const Ovra::Bytes&) {
        ++newMedia;
        lastInvite = invite;
    }
    void onClosed(SmartPtr<MediaSessionPtr>) { ++closed; }

    int newMedia = 0;
    int closed = 0;
    SmartPtr<Ovra::Sip::RequestPtr> lastInvite;
};

// What the call part does when the user takes the call: an audio line of
// PCMU at port in our working description, sendrecv.
inline void writeAudioLine(Ovra::Sip::Dialogs::MediaSessionPtr& session, unsigned short port,
                           Ovra::Sdp::Types::Direction direction = Ovra::Sdp::Types::SendRecv) {
    Ovra::Sdp::Helpers::AVMedia audio(session.m_OurSdp, Ovra::Sdp::Types::AV_Audio, 0);
    audio.setPort(port);
    audio.setProtocol(Ovra::Bytes("RTP/AVP"));
    audio.setCodec(Ovra::Sdp::Helpers::Codec(0));
    audio.setDirection(direction);
}

}  // namespace SipTest
