// Feeds lists of arbitrary image parts to a share image record and asks it
// for every form: coded bytes, picture, rectangles, parts, the metadata
// document, and a paint onto a base. Each input is cut into messages (a
// length byte, then that many bytes: the command's low bit chooses 233 or
// 234, the rest are the parameters). Bad parts must give empty results and
// never a read past a message's length.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QList>

#include "fuzz/offscreen_gui_application.h"
#include "fuzz/session_fuzz_input.h"
#include "meshtide/bvStudio/SharingMgr_ShareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureOffscreenGuiApplication();
    QList<TSessionMsg> parts;
    forEachPiece(data, size, [&](const uint8_t* body, size_t length) {
        const uint8_t command = (body[0] & 1) ? TSessionMsg::kCmd_ShareDeltaImage : TSessionMsg::kCmd_ShareBaseImage;
        parts.append(TSessionMsg(sessionMessage(command, body + 1, length - 1)));
    });
    TSharingMgr::TShareImage record(parts);
    record.compressedImage();
    record.isJpeg();
    const QImage picture = record.image();
    record.rects();
    record.msgsDataSize();
    record.setLastMsgJson({{QStringLiteral("sessionid"), QStringLiteral("1")}});
    record.nodeOnlyMsg({});
    if (!picture.isNull()) {
        QImage canvas(256, 256, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        TSharingMgr::TShareImage base(record.shareId(), int(quint32(record.version()) - 1u), canvas, -1, 4194304,
                                      TSessionConfig::kColorDepthFull, {});
        base.applyDiff(record);
    }
    return 0;
}
