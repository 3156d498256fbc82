#pragma once

#include <QByteArray>
#include <QList>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// One audio encoding the engine can send and play, with the GStreamer
// elements that do it.
struct CodecEntry {
    QByteArray name;  // as SDP's rtpmap spells it
    int clockRate;
    int channels;     // as the rtpmap announces it
    int payloadType;  // static, or the one the engine offers
    QByteArray fmtp;  // offered format parameters, may be empty
    const char* encoder;
    const char* payloader;
    const char* depayloader;
    const char* decoder;
};

// The encodings of this build: PCMU, PCMA and Opus, in the engine's order
// of preference, and RFC 4733 telephone events beside them.
class CodecCatalogue {
public:
    // Every encoding whose elements are installed; what an offer may list.
    static QList<CodecEntry> available();
    // The entry for an rtpmap name (any case) and clock rate; null when the
    // engine cannot do it.
    static const CodecEntry* find(const QByteArray& name, int clockRate);
    static bool isTelephoneEvent(const QByteArray& name);
    // The payload type the engine offers telephone events under.
    static int telephoneEventPayloadType() { return 101; }
    // Whether the telephone-event elements are installed.
    static bool telephoneEventsAvailable();
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
