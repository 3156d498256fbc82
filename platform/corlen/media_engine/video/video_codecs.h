#pragma once

#include <QByteArray>
#include <QList>

namespace Corlen {
namespace MediaEngine {
namespace Video {

// One video encoding the engine can send and show, with the GStreamer
// elements that do it. All run on RTP's 90 kHz clock.
struct VideoCodecEntry {
    QByteArray name;  // as SDP's rtpmap spells it
    int payloadType;  // the dynamic one the engine offers
    QByteArray fmtp;  // offered format parameters, may be empty
    const char* encoder;
    const char* payloader;
    const char* depayloader;
    // The decoders the engine takes, first installed wins.
    const char* decoders[2];

    const char* decoder() const;
};

// The encodings of this build: VP8 and H.264 (packetization mode 1), in the
// engine's order of preference.
class VideoCodecCatalogue {
public:
    static const int kClockRate = 90000;

    // Every encoding whose elements are installed; what an offer may list.
    static QList<VideoCodecEntry> available();
    // The entry for an rtpmap name (any case) and clock rate; null when the
    // engine cannot do it.
    static const VideoCodecEntry* find(const QByteArray& name, int clockRate);
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
