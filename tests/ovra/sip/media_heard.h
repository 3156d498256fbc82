#pragma once

#include <memory>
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

// A media part of the test's own: every handler it reaches, in order, as
// its name ("handleIncoming", "handleClose", "createSdpOffer 1 0"), in a
// journal that several parts may share (each entry then starts with the
// part's name).
class RecordingPart : public Ovra::Sip::Dialogs::MediaPartPtr {
public:
    using Journal = std::vector<std::string>;

    explicit RecordingPart(std::string name = "", std::shared_ptr<Journal> journal = nullptr)
        : MediaPartPtr(false),
          m_Name(std::move(name)),
          journal(journal ? journal : std::make_shared<Journal>()) {}

    bool createSdpOffer(Ovra::Sdp::Types::Direction audio, Ovra::Sdp::Types::Direction video,
                        bool useStored) override {
        note("createSdpOffer " + std::to_string(audio) + " " + std::to_string(video) +
             (useStored ? " stored" : ""));
        return true;
    }
    void handleClose(SmartPtr<Ovra::Sip::MessagePtr>) override { note("handleClose"); }
    void handleNewSdp(bool withAck) override { note(withAck ? "handleNewSdp ack" : "handleNewSdp"); }
    void handleRollback() override { note("handleRollback"); }
    void handleCommit() override { note("handleCommit"); }
    void handleStopAsking() override { note("handleStopAsking"); }
    void handleIncoming() override { note("handleIncoming"); }

    void note(const std::string& what) { journal->push_back(m_Name.empty() ? what : m_Name + " " + what); }

    std::string m_Name;
    std::shared_ptr<Journal> journal;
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
