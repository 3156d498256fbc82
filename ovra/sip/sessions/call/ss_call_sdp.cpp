#include "ovra/sip/sessions/call/ss_call_sdp.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/call/ss_call")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Sdp::Helpers::AVMedia;
using Sdp::Helpers::FindNonZeroMedia;
using Sdp::Types::AV_Audio;
using Sdp::Types::AV_Video;

namespace {

const char kSuite[] = "AES_CM_128_HMAC_SHA1_80";
const char kAvp[] = "RTP/AVP";
const char kSavp[] = "RTP/SAVP";

bool isAudioOrVideo(const Sdp::Types::Media& media) {
    return media.Type() == "audio" || media.Type() == "video";
}

}  // namespace

CallSdp::CallSdp(const Call::PropertyProvider* provider, bool mediaSecurity,
                 const Sdp::MessageSmartPtr& ours, const Sdp::MessageSmartPtr& theirPending,
                 const Sdp::MessageSmartPtr& theirCurrent, Direction& storedAudio,
                 Direction& storedVideo)
    : m_Provider(provider),
      m_MediaSecurity(mediaSecurity),
      m_Ours(ours),
      m_TheirPending(theirPending),
      m_TheirCurrent(theirCurrent),
      m_StoredAudio(storedAudio),
      m_StoredVideo(storedVideo) {}

CallSdp::Direction CallSdp::DirectionAccordingOffer(Direction offered) {
    switch (offered) {
    case Sdp::Types::None: return Sdp::Types::SendRecv;
    case Sdp::Types::SendOnly: return Sdp::Types::RecvOnly;
    case Sdp::Types::RecvOnly: return Sdp::Types::SendOnly;
    default: return offered;
    }
}

bool CallSdp::checkSdpProtocol(const Bytes& protocol) const {
    if (!m_Provider) return false;
    const int mode = m_Provider->getSrtpMode();
    const bool refused = (mode == 0 && protocol == kSavp) || (mode == 3 && protocol == kAvp);
    OVRA_INFO << "srtp mode: " << mode << "  checking: " << protocol << (refused ? "  not ok." : "  ok.");
    return !refused;
}

bool CallSdp::createSdpOffer(Direction audio, Direction video, bool useStored) {
    if (useStored) {
        audio = m_StoredAudio;
        video = m_StoredVideo;
    }
    bool result = true;
    if (audio != Sdp::Types::None && !addAudioMediaLines(audio)) {
        OVRA_ERROR << "AudioMediaLines failed";
        result = false;
    }
    if (video != Sdp::Types::None && !addVideoMediaLines(video)) {
        OVRA_ERROR << "VideoMediaLines failed";
        result = false;
    }
    return result;
}

bool CallSdp::addAudioMediaLines(Direction direction) { return addMediaLines(AV_Audio, direction); }

bool CallSdp::addVideoMediaLines(Direction direction) { return addMediaLines(AV_Video, direction); }

bool CallSdp::addMediaLines(AV kind, Direction direction) {
    // Without a description of ours there is nowhere to write.
    if (!m_Provider || m_Ours.isNull()) return false;
    const int mode = m_Provider->getSrtpMode();
    OVRA_INFO << "srtp mode: " << mode;
    // Blanked in place: later lines keep their positions.
    AVMedia(m_Ours, kind, -1).ResetMedia(-1);
    switch (mode) {
    case 0: addMediaLine(m_Ours, kind, 0, direction, false); break;
    case 1:
        addMediaLine(m_Ours, kind, 0, direction, false);
        addMediaLine(m_Ours, kind, 1, direction, true);
        break;
    case 2:
        addMediaLine(m_Ours, kind, 0, direction, true);
        addMediaLine(m_Ours, kind, 1, direction, false);
        break;
    case 3: addMediaLine(m_Ours, kind, 0, direction, true); break;
    default: break;
    }
    return true;
}

void CallSdp::addMediaLine(const Sdp::MessageSmartPtr& description, AV kind, int index,
                           Direction direction, bool secure) {
    AVMedia line(description, kind, index);
    line.setDirection(direction);
    line.setPort(static_cast<unsigned short>(port(kind)));
    writeCodecs(kind, line, nullptr);
    if (secure) {
        addCrypto(kind, line, 1, true);
        line.setProtocol(Bytes(kSavp));
    } else {
        line.setProtocol(Bytes(kAvp));
    }
}

void CallSdp::addCrypto(AV kind, AVMedia& line, int tag, bool keyFlag) {
    if (!m_Provider) return;
    const Bytes key = m_Provider->getOurKeyForSRTP(kind, keyFlag);
    if (key.isEmpty()) return;
    Sdp::Attributes::crypto ours;
    Bytes tagText;
    tagText << tag;
    ours.setTag(tagText);
    ours.setSuite(Bytes(kSuite));
    ours.KeyParams().Append(Sdp::Types::Attribute(Bytes("inline"), key));
    line.setCrypto(ours, m_MediaSecurity);
}

void CallSdp::addCrypto(AV kind, AVMedia& line, const Sdp::Attributes::crypto& offered, bool keyFlag) {
    int tag = 1;
    if (offered.Suite() == kSuite) {
        tag = static_cast<int>(offered.Tag().toNumber(1));
        OVRA_INFO << "Using tag: " << tag << " from crypto offer.";
    } else {
        OVRA_ERROR << "Trying to answer to crypto-offer with wrong suite, the stream will fail. "
                      "Trying anyways with defaults.";
    }
    addCrypto(kind, line, tag, keyFlag);
}

bool CallSdp::applyOfferedSdp(Direction audio, Direction video, bool keyFlag) {
    if (!m_Provider || m_Ours.isNull()) return false;
    if (m_TheirPending.isNull()) return true;

    const int mode = m_Provider->getSrtpMode();
    OVRA_INFO << "srtp mode: " << mode;
    // First and second choice per kind: [0] audio, [1] video.
    int first[2] = {-1, -1};
    int second[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const AV kind = k == 0 ? AV_Audio : AV_Video;
        switch (mode) {
        case 0: first[k] = FindNonZeroMedia(m_TheirPending, kind, Sdp::Types::Proto_AVP); break;
        case 1: first[k] = FindNonZeroMedia(m_TheirPending, kind, Sdp::Types::Proto_Any); break;
        case 2:
            first[k] = FindNonZeroMedia(m_TheirPending, kind, Sdp::Types::Proto_SAVP);
            second[k] = FindNonZeroMedia(m_TheirPending, kind, Sdp::Types::Proto_AVP);
            break;
        case 3: first[k] = FindNonZeroMedia(m_TheirPending, kind, Sdp::Types::Proto_SAVP); break;
        default: break;
        }
    }
    OVRA_INFO << "Preferred audio medias at: " << first[0] << " & " << second[0];
    OVRA_INFO << "Preferred video medias at: " << first[1] << " & " << second[1];

    m_Ours->setMedias(Container::List<Sdp::Types::Media>());
    int running[2] = {0, 0};
    bool taken[2] = {false, false};
    // Walk a copy: the offer stays whole whatever our writes share with it.
    const Container::List<Sdp::Types::Media> offered = m_TheirPending->Medias();
    for (const Sdp::Types::Media& media : offered) {
        if (!isAudioOrVideo(media)) {
            // Chat and file-transfer parts answer their own lines.
            if (media.Type() == "message") continue;
            // Any other kind is refused where it stands, so that later lines
            // keep their pairing by position.
            Sdp::Types::Media rejected;
            rejected.setType(media.Type());
            rejected.setProtocol(media.Protocol());
            rejected.setPort(0);
            Container::List<Bytes> formats;
            if (!media.Formats().isEmpty()) formats.Append(media.Formats()[0]);
            rejected.setFormats(formats);
            m_Ours->Medias().Append(rejected);
            continue;
        }
        const int k = media.Type() == "audio" ? 0 : 1;
        const AV kind = k == 0 ? AV_Audio : AV_Video;
        const int i = running[k]++;

        AVMedia ours(m_Ours, kind, i);
        ours.setPort(0);  // creates the line
        const AVMedia theirs(m_TheirPending, kind, i);
        const bool codecs = writeCodecs(kind, ours, &theirs);
        const bool take = codecs && !taken[k] &&
                          (i == first[k] || (first[k] == -1 && i == second[k]));
        if (take) {
            taken[k] = true;
            Direction wanted = k == 0 ? audio : video;
            if (wanted == Sdp::Types::SendRecv) wanted = DirectionAccordingOffer(theirs.getDirection());
            if (wanted != Sdp::Types::None && theirs.getPort() != 0 &&
                checkSdpProtocol(media.Protocol())) {
                ours.setPort(static_cast<unsigned short>(port(kind)));
                ours.setDirection(wanted);
            } else {
                OVRA_ERROR << "This should not happen!";
                ours.setPort(0);
                ours.setDirection(Sdp::Types::Inactive);
            }
            Sdp::Attributes::crypto theirCrypto;
            if (mode != 0 && theirs.getCrypto(theirCrypto)) addCrypto(kind, ours, theirCrypto, keyFlag);
        } else {
            ours.ResetMedia(i);
            if (kind == AV_Video && theirs.Codecs() > 0) ours.setCodec(theirs.getCodec(0));
            ours.setPort(0);
            ours.setDirection(Sdp::Types::Inactive);
        }
        ours.setProtocol(media.Protocol());
    }
    return true;
}

void CallSdp::PutOnHold(bool hold) {
    const Direction direction = hold ? Sdp::Types::SendOnly : Sdp::Types::SendRecv;
    const int found[2] = {FindNonZeroMedia(m_Ours, AV_Audio, Sdp::Types::Proto_Any),
                          FindNonZeroMedia(m_Ours, AV_Video, Sdp::Types::Proto_Any)};
    for (int k = 0; k < 2; ++k) {
        if (found[k] == -1) continue;
        const AV kind = k == 0 ? AV_Audio : AV_Video;
        (k == 0 ? m_StoredAudio : m_StoredVideo) = direction;
        AVMedia line(m_Ours, kind, found[k]);
        line.setAllMediaDirections(direction);
        writeCodecs(kind, line, nullptr);
        Sdp::Attributes::crypto present;
        if (line.getCrypto(present)) addCrypto(kind, line, 1, true);
    }
}

void CallSdp::SetVideo(Direction video) {
    m_StoredVideo = video;
    if (video != Sdp::Types::None) {
        addAudioMediaLines(m_StoredAudio);
        addVideoMediaLines(video);
        return;
    }
    if (m_Ours.isNull()) return;
    for (Sdp::Types::Media& media : m_Ours->Medias())
        if (media.Type() == "video") media.setPort(0);
}

void CallSdp::SetRecordPref(const Bytes& recordPref) {
    if (m_Ours.isNull()) return;
    for (Sdp::Types::Media& media : m_Ours->Medias()) {
        if (!isAudioOrVideo(media)) continue;
        bool found = false;
        for (Sdp::Types::Attribute& attribute : media.Attributes()) {
            if (attribute.Field() != "recordpref") continue;
            attribute.setValue(recordPref);
            found = true;
            break;
        }
        if (!found) media.Attributes().Append(Sdp::Types::Attribute(Bytes("recordpref"), recordPref));
    }
}

void CallSdp::closeCall() {
    if (m_Ours.isNull()) return;
    for (Sdp::Types::Media& media : m_Ours->Medias()) media.setPort(0);
}

void CallSdp::handleNewSdp(bool withAck) {
    if (m_TheirCurrent.isNull()) return;
    const Direction audio = DirectionAccordingOffer(AVMedia(m_TheirCurrent, AV_Audio, -1).getDirection());
    const Direction video = DirectionAccordingOffer(AVMedia(m_TheirCurrent, AV_Video, -1).getDirection());
    applyOfferedSdp(audio, video, !withAck);
}

bool CallSdp::Accept(Direction audio, Direction video, bool inviteWithoutOffer) {
    m_StoredAudio = audio;
    m_StoredVideo = video;
    if (inviteWithoutOffer) return createSdpOffer(audio, video, false);
    return applyOfferedSdp(audio, video, true);
}

bool CallSdp::writeCodecs(AV kind, AVMedia& ours, const AVMedia* remote) {
    if (!m_Provider) return false;
    return kind == AV_Audio ? m_Provider->setAudioCodecs(ours, remote)
                            : m_Provider->setVideoCodecs(ours, remote);
}

int CallSdp::port(AV kind) const {
    if (!m_Provider) return 0;
    // Only the low 16 bits are the port.
    return (kind == AV_Audio ? m_Provider->getAudioPort() : m_Provider->getVideoPort()) & 0xFFFF;
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
