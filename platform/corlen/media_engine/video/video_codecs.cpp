#include "platform/corlen/media_engine/video/video_codecs.h"

#include "platform/corlen/media_engine/audio/gst_runtime.h"

namespace Corlen {
namespace MediaEngine {
namespace Video {
namespace {

using Audio::elementsInstalled;

const VideoCodecEntry kCodecs[] = {
    {"VP8", 96, "", "vp8enc", "rtpvp8pay", "rtpvp8depay", {"vp8dec", nullptr}},
    // Constrained baseline 3.1: what every H.264 peer decodes.
    {"H264", 97, "profile-level-id=42e01f;packetization-mode=1", "x264enc", "rtph264pay", "rtph264depay",
     {"avdec_h264", "openh264dec"}},
};

bool installed(const VideoCodecEntry& entry) {
    return entry.decoder() && elementsInstalled({entry.encoder, entry.payloader, entry.depayloader});
}

}  // namespace

const char* VideoCodecEntry::decoder() const {
    for (const char* name : decoders)
        if (name && elementsInstalled({name})) return name;
    return nullptr;
}

QList<VideoCodecEntry> VideoCodecCatalogue::available() {
    QList<VideoCodecEntry> codecs;
    for (const VideoCodecEntry& entry : kCodecs)
        if (installed(entry)) codecs << entry;
    return codecs;
}

const VideoCodecEntry* VideoCodecCatalogue::find(const QByteArray& name, int clockRate) {
    for (const VideoCodecEntry& entry : kCodecs)
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0 && clockRate == kClockRate)
            return installed(entry) ? &entry : nullptr;
    return nullptr;
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
