#pragma once

#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sipmes.h"

namespace SipTest {

// What a media session's owner hears: each newMedia and sessionClosed.
class MediaHeard : public Ovra::Events::Object {
public:
    using MediaSessionPtr = Ovra::Sip::Dialogs::MediaSessionPtr;
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    void watch(MediaSessionPtr& s) {
        Ovra::Events::Connect(s.newMedia, this, &MediaHeard::onNewMedia);
        Ovra::Events::Connect(s.sessionClosed, this, &MediaHeard::onClosed);
    }
    void onNewMedia(SmartPtr<MediaSessionPtr>, SmartPtr<Ovra::Sip::RequestPtr> invite) {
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
