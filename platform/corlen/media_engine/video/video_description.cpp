#include "platform/corlen/media_engine/video/video_description.h"

#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "platform/corlen/media_engine/video/video_codecs.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {
namespace {

using Ovra::Sdp::Helpers::AVMedia;

// Whether the line asks for picture-loss indications for the payload type.
bool takesPictureLoss(const Ovra::Sdp::MessageSmartPtr& description, int payloadType) {
    const AVMedia line(description, Ovra::Sdp::Types::AV_Video, -1);
    for (unsigned char i = 0; i < line.Codecs(); ++i) {
        const Ovra::Sdp::Helpers::Codec codec = line.getCodec(i);
        if (codec.ID() == payloadType) return codec.RtcpFbParamExists(Ovra::Bytes("nack pli"));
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
    description.keyFrameRequests = takesPictureLoss(ours, agreed->codec.receivePayloadType) &&
                                   takesPictureLoss(theirs, agreed->codec.sendPayloadType);
    return description;
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
