#include "platform/corlen/media_engine/audio/codec_catalogue.h"

#include <gst/gst.h>

#include "platform/corlen/media_engine/audio/gst_runtime.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const CodecEntry kCodecs[] = {
    {"PCMU", 8000, 1, 0, "", "mulawenc", "rtppcmupay", "rtppcmudepay", "mulawdec"},
    {"PCMA", 8000, 1, 8, "", "alawenc", "rtppcmapay", "rtppcmadepay", "alawdec"},
    {"opus", 48000, 2, 111, "useinbandfec=1", "opusenc", "rtpopuspay", "rtpopusdepay", "opusdec"},
};

bool installed(const CodecEntry& entry) {
    return elementsInstalled({entry.encoder, entry.payloader, entry.depayloader, entry.decoder});
}

}  // namespace

QList<CodecEntry> CodecCatalogue::available() {
    QList<CodecEntry> codecs;
    for (const CodecEntry& entry : kCodecs)
        if (installed(entry)) codecs << entry;
    return codecs;
}

const CodecEntry* CodecCatalogue::find(const QByteArray& name, int clockRate) {
    for (const CodecEntry& entry : kCodecs)
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0 && clockRate == entry.clockRate)
            return installed(entry) ? &entry : nullptr;
    return nullptr;
}

bool CodecCatalogue::isTelephoneEvent(const QByteArray& name) {
    return name.compare("telephone-event", Qt::CaseInsensitive) == 0;
}

bool CodecCatalogue::telephoneEventsAvailable() {
    return elementsInstalled({"rtpdtmfsrc", "rtpdtmfdepay", "rtpdtmfmux"});
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
