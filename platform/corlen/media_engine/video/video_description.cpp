#include "platform/corlen/media_engine/video/video_description.h"

#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "platform/corlen/media_engine/video/video_codecs.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {
namespace {

using Ovra::Sdp::Helpers::AVMedia;

// Whether the line takes that RTCP feedback ("nack pli") for the payload
// type.
bool takesFeedback(const Ovra::Sdp::MessageSmartPtr& description, int payloadType, const char* feedback) {
    const AVMedia line(description, Ovra::Sdp::Types::AV_Video, -1);
    for (unsigned char i = 0; i < line.Codecs(); ++i) {
        const Ovra::Sdp::Helpers::Codec codec = line.getCodec(i);
        if (codec.ID() == payloadType) return codec.RtcpFbParamExists(Ovra::Bytes(feedback));
    }
    return false;
}

}  // namespace

std::optional<VideoDescription> agreedVideo(const Ovra::Sdp::MessageSmartPtr& ours,
                                            const Ovra::Sdp::MessageSmartPtr& theirs, QString* error) {
    const std::optional<Audio::StreamDescription> agreed = Audio::agreedMedia(
        ours, theirs, Ovra::Sdp::Types::AV_Video,
        [](const QByteArray& name, int clockRate) { return VideoCodecCatalogue::find(name, clockRate) != nullptr; },
        error);
    if (!agreed) return std::nullopt;
    VideoDescription description;
    static_cast<Audio::StreamDescription&>(description) = *agreed;
    const auto both = [&](const char* feedback) {
        return takesFeedback(ours, agreed->codec.receivePayloadType, feedback) &&
               takesFeedback(theirs, agreed->codec.sendPayloadType, feedback);
    };
    description.keyFrameRequests = both("nack pli");
    description.fullIntraRequests = both("ccm fir");
    return description;
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
