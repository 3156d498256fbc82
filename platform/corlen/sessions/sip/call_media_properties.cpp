#include "platform/corlen/sessions/sip/call_media_properties.h"

#include <cstdint>
#include <cstring>

#include "ovra/random/random.h"
#include "ovra/string/base64.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

using Ovra::Bytes;
using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sdp::Helpers::Codec;

namespace {

Bytes bytesOf(const QByteArray& text) { return Bytes::Copy(text.constData(), text.size()); }

// The master key and salt of the AES_CM_128 suites: 30 random bytes.
Bytes newKey() {
    uint32_t words[8];
    Ovra::Random::Source::Fill(words, 8);
    unsigned char raw[30];
    std::memcpy(raw, words, sizeof raw);
    return Ovra::Base64::Encode(Bytes::Copy(raw, sizeof raw));
}

bool sameFormat(const Codec& a, const Codec& b) {
    return a.Name().caseInsensitiveAsciiCompare(b.Name()) && a.ClockRate() == b.ClockRate();
}

}  // namespace

CallMediaProperties::CallMediaProperties(int srtpMode, QList<MediaEngine::Audio::CodecEntry> codecs,
                                         bool telephoneEvents, int audioPort)
    : m_SrtpMode(srtpMode), m_Codecs(std::move(codecs)), m_TelephoneEvents(telephoneEvents), m_AudioPort(audioPort) {}

CallMediaProperties::~CallMediaProperties() = default;

Bytes CallMediaProperties::getOurKeyForSRTP(Ovra::Sdp::Types::AV kind, bool) const {
    Bytes& key = m_Keys[static_cast<int>(kind)];
    if (key.isEmpty()) key = newKey();
    return key;
}

QList<Codec> CallMediaProperties::ourCodecs() const {
    QList<Codec> codecs;
    for (const MediaEngine::Audio::CodecEntry& entry : m_Codecs) {
        Codec codec(static_cast<short>(entry.payloadType));
        codec.setName(bytesOf(entry.name));
        codec.setClockRate(static_cast<unsigned int>(entry.clockRate));
        if (entry.channels > 1) codec.setChannels(static_cast<unsigned char>(entry.channels));
        if (!entry.fmtp.isEmpty()) codec.setParameters(bytesOf(entry.fmtp));
        codecs << codec;
    }
    if (m_TelephoneEvents) {
        Codec events(static_cast<short>(MediaEngine::Audio::CodecCatalogue::telephoneEventPayloadType()));
        events.setName(Bytes("telephone-event"));
        events.setClockRate(8000);
        events.setParameters(Bytes("0-15"));
        codecs << events;
    }
    return codecs;
}

namespace {

// Our formats on ours; against an offer, those both sides do, by the
// offer's numbers. True when ours then carries a format the offer has
// (telephone events aside).
bool writeCodecs(const QList<Codec>& codecs, AVMedia& ours, const AVMedia* remote) {
    bool mediaMatched = false;
    for (Codec codec : codecs) {
        if (remote) {
            short offered = -1;
            for (unsigned char i = 0; i < remote->Codecs() && offered < 0; ++i)
                if (sameFormat(remote->getCodec(i), codec)) offered = remote->getCodec(i).ID();
            if (offered < 0) continue;
            Codec answered(offered);
            answered.setName(codec.Name());
            answered.setClockRate(codec.ClockRate());
            answered.setChannels(codec.Channels());
            answered.setParameters(codec.Parameters());
            answered.setRtcpFbParams(codec.RtcpFbParams());
            codec = answered;
            mediaMatched = mediaMatched || !MediaEngine::Audio::CodecCatalogue::isTelephoneEvent(
                                               QByteArray(codec.Name().Ptr(), static_cast<int>(codec.Name().Length())));
        }
        ours.setCodec(codec);
    }
    return remote ? mediaMatched : !codecs.isEmpty();
}

}  // namespace

bool CallMediaProperties::setAudioCodecs(AVMedia& ours, const AVMedia* remote) const {
    return writeCodecs(ourCodecs(), ours, remote) && !m_Codecs.isEmpty();
}

void CallMediaProperties::setVideo(QList<MediaEngine::Video::VideoCodecEntry> codecs, int port) {
    m_VideoCodecs = std::move(codecs);
    m_VideoPort = port;
}

QList<Codec> CallMediaProperties::ourVideoCodecs() const {
    QList<Codec> codecs;
    for (const MediaEngine::Video::VideoCodecEntry& entry : m_VideoCodecs) {
        Codec codec(static_cast<short>(entry.payloadType));
        codec.setName(bytesOf(entry.name));
        codec.setClockRate(MediaEngine::Video::VideoCodecCatalogue::kClockRate);
        if (!entry.fmtp.isEmpty()) codec.setParameters(bytesOf(entry.fmtp));
        // A lost picture is asked for again (RFC 4585, RFC 5104).
        codec.addRtcpFbParam(Bytes("nack pli"));
        codec.addRtcpFbParam(Bytes("ccm fir"));
        codecs << codec;
    }
    return codecs;
}

bool CallMediaProperties::setVideoCodecs(AVMedia& ours, const AVMedia* remote) const {
    return writeCodecs(ourVideoCodecs(), ours, remote);
}

bool CallMediaProperties::checkOfferedCodecs(
    const Ovra::Core::Refcounting::SmartPtr<Ovra::Sdp::MessagePtr>& offer) const {
    if (offer.isNull()) return false;
    const AVMedia audio(offer, Ovra::Sdp::Types::AV_Audio, -1);
    for (unsigned char i = 0; i < audio.Codecs(); ++i) {
        const Codec theirs = audio.getCodec(i);
        for (const Codec& codec : ourCodecs())
            if (sameFormat(theirs, codec) && codec.Name() != "telephone-event") return true;
    }
    return false;
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
