#pragma once

#include <QList>

#include <map>

#include "ovra/call/call_interfaces.h"
#include "platform/corlen/media_engine/audio/codec_catalogue.h"
#include "platform/corlen/media_engine/video/video_codecs.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

// What one SIP call's descriptions say of its media: the engine's audio
// encodings (and telephone events) in its order, the local RTP port of the
// call's stream, the SRTP mode of the settings and a key per media kind,
// drawn once for the call; and, once given, the engine's video encodings
// (with key-frame requests) and the call's video port.
class CallMediaProperties : public Ovra::Call::PropertyProvider {
public:
    CallMediaProperties(int srtpMode, QList<MediaEngine::Audio::CodecEntry> codecs, bool telephoneEvents,
                        int audioPort);
    ~CallMediaProperties() override;

    // Key material: never logged.
    Ovra::Bytes getOurKeyForSRTP(Ovra::Sdp::Types::AV kind, bool keyFlag) const override;
    int getSrtpMode() const override { return m_SrtpMode; }
    int getAudioPort() const override { return m_AudioPort; }
    int getVideoPort() const override { return m_VideoPort; }
    bool setAudioCodecs(Ovra::Sdp::Helpers::AVMedia& ours, const Ovra::Sdp::Helpers::AVMedia* remote) const override;
    bool setVideoCodecs(Ovra::Sdp::Helpers::AVMedia& ours, const Ovra::Sdp::Helpers::AVMedia* remote) const override;
    // The call's video: none until given (no encodings, port 0).
    void setVideo(QList<MediaEngine::Video::VideoCodecEntry> codecs, int port);
    // A re-offer is taken when its audio still has an encoding of ours.
    bool checkOfferedCodecs(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& offer) const override;
    bool checkOfferedCodecsFallback(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>&) const override {
        return false;
    }

private:
    QList<Ovra::Sdp::Helpers::Codec> ourCodecs() const;
    QList<Ovra::Sdp::Helpers::Codec> ourVideoCodecs() const;

    int m_SrtpMode;
    QList<MediaEngine::Audio::CodecEntry> m_Codecs;
    bool m_TelephoneEvents;
    int m_AudioPort;
    QList<MediaEngine::Video::VideoCodecEntry> m_VideoCodecs;
    int m_VideoPort = 0;
    mutable std::map<int, Ovra::Bytes> m_Keys;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
