// Feeds arbitrary bytes to every reader of sharing's channel messages and
// image coding: the "ZIP!" block and picture decoder, the streamed picture,
// both forms of the picture message, the frame-cell and request message and
// the cursor event. Each must answer without reading past the input or
// allocating what the bytes merely announce.
#include <cstddef>
#include <cstdint>

#include <QDataStream>
#include <QImage>

#include "fuzz/offscreen_gui_application.h"
#include "meshtide/bvStudio/RemoteEventMsg.h"
#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/shareimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureOffscreenGuiApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QImage picture;
    TShareImage::decompressImage(bytes, picture);
    {
        QDataStream stream(bytes);
        stream.setVersion(kShareStreamVersion);
        TShareImage::streamImageIn(stream, picture);
    }
    TShareMsg shareMsg(QString(), TShareMsg::kShareMsgNone);
    shareMsg.serializeIn(bytes);
    {
        QDataStream stream(bytes);
        stream.setVersion(kShareStreamVersion);
        shareMsg.serializeIn(stream);
    }
    TStudioMsg studioMsg{QString()};
    studioMsg.fromByteArray(bytes);
    TRemoteEventMsg eventMsg(TRemoteEventMsg::ERemoteCommand(0), QString());
    eventMsg.fromByteArray(bytes);
    return 0;
}
