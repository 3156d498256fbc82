#pragma once

#include <QSize>

#include <optional>

#include "ovra/sdp/media_helper.h"
#include "platform/corlen/media_engine/audio/stream_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {

// The video media of a call as offer and answer agreed it, from our side:
// the format, the peer's address, directions and SRTP keys as for audio,
// and which key-frame requests both sides take: picture loss indications
// (RTCP PLI, RFC 4585) and full intra requests (FIR, RFC 5104).
struct VideoDescription : Audio::StreamDescription {
    bool keyFrameRequests = false;
    bool fullIntraRequests = false;

    bool asksForKeyFrames() const { return keyFrameRequests || fullIntraRequests; }
    bool needsNewPipeline(const VideoDescription& other) const {
        return StreamDescription::needsNewPipeline(other) || keyFrameRequests != other.keyFrameRequests ||
               fullIntraRequests != other.fullIntraRequests;
    }
};

// What the engine sends at most: the picture size and frame rate the
// camera's picture is scaled to, and the encoder's bit rate.
struct VideoLimits {
    QSize size{640, 480};
    int framesPerSecond = 30;
    int kilobitsPerSecond = 1024;

    bool operator==(const VideoLimits& other) const {
        return size == other.size && framesPerSecond == other.framesPerSecond &&
               kilobitsPerSecond == other.kilobitsPerSecond;
    }
};

// The video stream that our description and the peer's agree on (see
// agreedAudio): none, with the reason, when there is no usable video line.
std::optional<VideoDescription> agreedVideo(const Ovra::Sdp::MessageSmartPtr& ours,
                                            const Ovra::Sdp::MessageSmartPtr& theirs, QString* error);

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
