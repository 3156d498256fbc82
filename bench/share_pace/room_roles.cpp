#include "bench/share_pace/room_roles.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "bench/share_pace/marker.h"
#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/ContentItem.h"
#include "platform/corlen/meshtide_service/room_address.h"
#include "platform/corlen/meshtide_service/room_session.h"
#include "platform/corlen/meshtide_service/room_share.h"

namespace SharePace {

namespace {

using MeshtideService::RoomAddress;
using MeshtideService::RoomSession;
using MeshtideService::RoomShare;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Lines of the standard input to a handler; its end quits the application.
class InputLines {
public:
    explicit InputLines(std::function<void(const QByteArray&)> handler)
        : m_Notifier(STDIN_FILENO, QSocketNotifier::Read), m_Handler(std::move(handler)) {
        QObject::connect(&m_Notifier, &QSocketNotifier::activated, [this] {
            char chunk[256];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                m_Notifier.setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            m_Pending.append(chunk, int(got));
            for (int end = m_Pending.indexOf('\n'); end >= 0; end = m_Pending.indexOf('\n')) {
                m_Handler(m_Pending.left(end));
                m_Pending.remove(0, end + 1);
            }
        });
    }

private:
    QSocketNotifier m_Notifier;
    std::function<void(const QByteArray&)> m_Handler;
    QByteArray m_Pending;
};

RoomSession::Account account(const QString& server, const QString& user, bool owner) {
    RoomSession::Account account;
    account.room = RoomAddress::of(server, QStringLiteral("alice-room"));
    account.user = user;
    account.password = user + QStringLiteral("-secret");
    account.fullName = user;
    account.owner = owner;
    return account;
}

// Joins and says so; a failure ends the process.
bool join(RoomSession& room) {
    QObject::connect(&room, &RoomSession::stateChanged, [&room](RoomSession::State state) {
        if (state == RoomSession::Joined) say("joined");
        if (state == RoomSession::Failed || state == RoomSession::Lost) {
            std::fprintf(stderr, "room: %s\n", qPrintable(room.error()));
            QCoreApplication::exit(1);
        }
    });
    if (room.join()) return true;
    std::fprintf(stderr, "room: %s\n", qPrintable(room.error()));
    return false;
}

}  // namespace

int runRoomSharer(const QString& server) {
    RoomSession room(account(server, QStringLiteral("alice"), true));
    if (!join(room)) return 1;
    RoomShare share;
    QObject::connect(&share, &RoomShare::sharingChanged, [&] {
        if (share.isSharing()) say("sharing");
    });
    QObject::connect(&share, &RoomShare::startFailed, [](const QString& reason) {
        std::fprintf(stderr, "share: %s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    // The manager's start-up is not announced: asked again until it is ready.
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (!share.ready()) return;
        starter.stop();
        share.startDesktop();
    });
    InputLines input([&](const QByteArray& line) {
        if (line == "share") starter.start(20);
    });
    const int result = QApplication::exec();
    share.stop();
    return result;
}

int runRoomViewer(const QString& server) {
    RoomSession room(account(server, QStringLiteral("bob"), false));
    if (!join(room)) return 1;
    int shown = 0;
    QObject::connect(&room, &RoomSession::shareOpened, [&](const TContentItem& item) {
        TAppShare* share = TAppShareMgr::fgAppShare
                               ? TAppShareMgr::fgAppShare->fromContext(item.context(), kAppShareViewed)
                               : nullptr;
        if (!share || !share->fFrameBuffer) {
            std::fprintf(stderr, "viewer: no share from the context\n");
            QCoreApplication::exit(1);
            return;
        }
        TRemoteFrameBuffer* buffer = share->fFrameBuffer;
        // On the buffer's thread, as soon as a change lands in it.
        QObject::connect(
            buffer, &TRemoteFrameBuffer::modified, buffer,
            [buffer, &shown](QRect rect, bool) {
                if (rect.isEmpty() || !rect.intersects(kMarkerArea)) return;
                const int number = readMarker(buffer->buffer());
                if (number <= shown) return;
                shown = number;
                std::printf("frame %.3f %d\n", monotonicMs(), number);
                std::fflush(stdout);
            },
            Qt::DirectConnection);
        say("viewing");
    });
    InputLines input([](const QByteArray&) {});
    return QApplication::exec();
}

}  // namespace SharePace
