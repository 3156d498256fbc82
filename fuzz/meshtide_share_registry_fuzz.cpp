// Feeds sequences of sharing messages (232 to 238) of other participants to
// a share registry without a session manager and asks every query between
// them. Each input is cut into messages: a length byte, then that many
// bytes: the command (232 plus the byte modulo 7), a byte choosing the
// metadata mode (bit 0) and the parameters. Bad messages must change
// nothing and never read past their length.
#include <cstddef>
#include <cstdint>

#include <QGuiApplication>
#include <QImage>
#include <QList>

#include "fuzz/session_fuzz_input.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "meshtide_share_registry_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);
}

void askEverything(const TSharingMgr& registry) {
    for (const QString& id : registry.shares.keys()) {
        QByteArray data;
        QString type;
        bool visible = false;
        QPoint position, hotSpot;
        QImage cursor;
        int offset = 0;
        TSessionScope scope;
        registry.shareStateMsgs(id);
        registry.shareDiffInfo(id, 2, data, type);
        registry.shareBaseInfo(id, 1, data, type);
        registry.shareCursorInfo(id, visible, position, cursor, hotSpot);
        registry.shareCursorInfo(id, data, offset);
        registry.shareDestination(id, scope);
        registry.shareImage(id);
        registry.shareScreenRegion(id);
        registry.shareForContentID(registry.shareContentID(id));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureApplication();
    TSharingMgr registry;
    QStringList log;
    forEachPiece(data, size, [&](const uint8_t* body, size_t length) {
        if (length < 2) return;
        registry.setCacheLifetime(body[1] & 1 ? 60000 : 0);
        const uint8_t command = uint8_t(232 + body[0] % 7);
        registry.processShareMsg(TSessionMsg(sessionMessage(command, body + 2, length - 2)), log);
        askEverything(registry);
    });
    return 0;
}
