// Feeds block-grid sharing messages (224 to 231) of other participants
// through the transport's decoding into the session manager's sharing
// front, with one own share updated between them, and asks every query.
// Each input is cut into messages: a length byte, then that many bytes: the
// command (224 plus the byte modulo 8) and the parameters. Announcements of
// more than 4 million pixels are skipped to keep a run within the fuzzer's
// memory limit (the front's own bound allows 1 GiB composites).
#include <cstddef>
#include <cstdint>

#include <QImage>

#include "fuzz/offscreen_gui_application.h"
#include "fuzz/session_fuzz_input.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

constexpr qint64 kMaxFuzzPixels = 4 * 1024 * 1024;

quint32 word(const TSessionMsg& msg, int& offset) {
    unsigned int value = 0;
    return msg.ParseData(offset, value) ? value : 0;
}

// A 224 whose announced area is larger than the run can hold.
bool tooLarge(const TSessionMsg& msg) {
    if (msg.GetCommand() != TSessionMsg::kCmd_SharingInfo) return false;
    int offset = TSessionMsg::kHeaderSize;
    QString share, content;
    if (!msg.ParseData(offset, share) || !msg.ParseData(offset, content)) return false;
    const qint64 width = qint32(word(msg, offset));
    const qint64 height = qint32(word(msg, offset));
    return width * height > kMaxFuzzPixels;
}

void askEverything(const TSessionMgr& manager, const QString& id) {
    bool visible = false;
    QPoint position, hotSpot;
    QImage cursor;
    manager.GetShareBlockSize(id);
    manager.GetShareScreenRect(id);
    manager.GetShareContentID(id);
    manager.GetShareCursorInfo(id, visible, position, cursor, hotSpot);
    manager.GetShareImage(id, 0);
    manager.GetShareImage(id);
    manager.GetShareClipRegion(id);
    manager.GetShareScreenRegion(id);
    manager.GetShareIDForContentID(id);
    manager.FindMatchingShareIDForSharingContent(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureOffscreenGuiApplication();
    static TSessionMgr* manager = new TSessionMgr(nullptr);
    static TSessionTransport* transport = [] {
        auto* t = new TSessionTransport(nullptr, manager);
        QObject::connect(t, &TSessionTransport::sigSharingInfo, manager, &TSessionMgr::OnSharingInfo);
        QObject::connect(t, &TSessionTransport::sigSharingDelta, manager, &TSessionMgr::OnSharingDelta);
        QObject::connect(t, &TSessionTransport::sigSharingDeltaList, manager, &TSessionMgr::OnSharingDeltaList);
        QObject::connect(t, &TSessionTransport::sigSharingCursorImage, manager, &TSessionMgr::OnSharingCursorImage);
        QObject::connect(t, &TSessionTransport::sigSharingCursorPos, manager, &TSessionMgr::OnSharingCursorPos);
        QObject::connect(t, &TSessionTransport::sigSharingCursorVisible, manager, &TSessionMgr::OnSharingCursorVisible);
        return t;
    }();
    static const QString own = manager->CreateShare("own", QRect(0, 0, 48, 32), QSize(16, 16), QRegion(), QRegion(),
                                                    TSessionScope::FromFCID(7));
    QStringList seen;
    int round = 0;
    forEachPiece(data, size, [&](const uint8_t* body, size_t length) {
        const TSessionMsg message(sessionMessage(uint8_t(224 + body[0] % 8), body + 1, length - 1));
        if (tooLarge(message)) return;
        int offset = TSessionMsg::kHeaderSize;
        QString share;
        if (message.ParseData(offset, share)) seen << share;
        transport->HandleIncomingMessage(message);
        QImage screen(48, 32, QImage::Format_RGB32);
        screen.fill(qRgb(++round, 0, 0));
        unsigned int bytes = 0;
        manager->UpdateShare(own, screen, bytes);
    });
    for (const QString& id : seen) {
        askEverything(*manager, id);
        // Every received share ends with its input.
        manager->OnSharingInfo(id, QString(), QRect(), QSize(), QRegion(), QRegion());
    }
    return 0;
}
