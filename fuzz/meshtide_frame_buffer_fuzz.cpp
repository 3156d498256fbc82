// Feeds arbitrary bytes, read as a picture message and as a frame cell, to a
// remote frame buffer (whose first geometry gives it a back buffer) and a
// frame label, and as cursor data to the buffer. None may crash, read past
// its input or allocate what the bytes merely announce.
#include <cstddef>
#include <cstdint>

#include <QApplication>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/bvlabel.h"

namespace {

// The label is a graphics scene: it needs the widget application.
void ensureOffscreenWidgetApplication() {
    static int argc = 1;
    static char name[] = "meshtide_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(application);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureOffscreenWidgetApplication();
    static TRemoteFrameBuffer* buffer = [] {
        auto* made = new TRemoteFrameBuffer(QStringLiteral("K"), nullptr);
        TShareMsg geometry(QStringLiteral("K"), TShareMsg::kShareMsgGeometry);
        geometry.fFrameSize = QSize(64, 48);
        geometry.fRect = QRect(0, 0, 64, 48);
        made->handleShareMsg(geometry);
        return made;
    }();
    static TLabel* label = new TLabel(nullptr);
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    TShareMsg shareMsg(QStringLiteral("K"), TShareMsg::kShareMsgNone);
    QByteArray shareBytes = bytes;
    shareMsg.serializeIn(shareBytes);
    // The geometry stays as it was: a peer's sizes are checked elsewhere.
    if (shareMsg.fType != TShareMsg::kShareMsgGeometry) buffer->handleShareMsg(shareMsg);

    TStudioMsg cell{QString()};
    cell.fromByteArray(bytes);
    // Sizes up to the bound would cost a gigabyte a run; the unit tests
    // cover the bound itself.
    if (qint64(cell.fFrameSize.width()) * cell.fFrameSize.height() > (1 << 20)) cell.fFrameSize = QSize(64, 48);
    label->onNextFrame(&cell);
    cell.fId = QStringLiteral("K");
    buffer->handleMsg(cell);

    buffer->processIncomingCursorData(bytes);
    return 0;
}
