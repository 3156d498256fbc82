// Feeds arbitrary whiteboard commands (markup commands 96-107 and document
// results 89-94), in pieces and orders the input chooses, through a session
// transport's dispatch to its session manager, whose whiteboard holds a few
// pages and shapes; with no connection, what the manager sends is refused. The handlers keep
// state across messages (shape data arriving in pieces, pending
// announcements): no input may crash, and no transfer may hold more than the
// shape-data bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "fuzz/session_fuzz_input.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

constexpr qint64 kShapeDataLimit = qint64(64) << 20;

// Uuids the input names by one byte, so that commands meet known pages.
const QUuid kPages[] = {QUuid(0x11111111, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), QUuid(0x22222222, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2)};
const QUuid kShapes[] = {QUuid(0x33333333, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3), QUuid(0x44444444, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4),
                         QUuid(0x55555555, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5)};

void Populate(TMarkupMgr& markups) {
    markups.ResetLocal();
    for (const QUuid& page : kPages) {
        markups.SyncAddMarkup(1, page, QStringLiteral("page"), QColor(Qt::white), TMarkup::kTransitionNone,
                              QSize(1024, 768));
        for (int type : {1, 6, 4}) {
            TShape shape(TShape::EType(type), kShapes[type % 3], &markups);
            shape.ChangeRect(QRect(0, 0, 100, 100));
            markups.SyncAddShape(1, page, shape);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_markup_msgs_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static QTemporaryDir settingsDir;
    static TSessionMgr* manager = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        return new TSessionMgr;
    }();
    // Its signals reach the manager as a joined transport's do.
    static TSessionTransport* transport = [] {
        auto* made = new TSessionTransport(nullptr, manager);
        if (!TSessionMgr_XportThread::ConnectTransport(made, manager)) std::abort();
        return made;
    }();
    Q_UNUSED(app);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Populate(*manager->fMarkupMgr);

    forEachPiece(data, size, [](const uint8_t* body, size_t length) {
        // The first byte picks the command; a uuid slot of 0xF0..0xF4 at the
        // start of the parameters names a known page or shape.
        const uint8_t command = uint8_t(89 + body[0] % 19);
        QByteArray params(reinterpret_cast<const char*>(body + 1), int(length - 1));
        for (int at = 0; at + 1 < params.size(); ++at) {
            const uint8_t slot = uint8_t(params[at]);
            if (slot < 0xF0 || slot > 0xF4 || params.size() - at < 16) continue;
            const QUuid uuid = slot < 0xF2 ? kPages[slot - 0xF0] : kShapes[slot - 0xF2];
            const QByteArray bytes = QByteArray(reinterpret_cast<const char*>(&uuid.data1), 4) +
                                     QByteArray(reinterpret_cast<const char*>(&uuid.data2), 2) +
                                     QByteArray(reinterpret_cast<const char*>(&uuid.data3), 2) +
                                     QByteArray(reinterpret_cast<const char*>(uuid.data4), 8);
            params.replace(at, 16, bytes);
            at += 15;
        }
        const TSessionMsg message(sessionMessage(command, reinterpret_cast<const uint8_t*>(params.constData()),
                                                 size_t(params.size())));
        transport->HandleIncomingMessage(message);
    });

    qint64 held = 0;
    for (const TSessionMgr::TMarkupShapeData* transfer : qAsConst(manager->fShapeDataTransfers))
        held += transfer->fData.size();
    if (held > kShapeDataLimit) std::abort();
    return 0;
}
