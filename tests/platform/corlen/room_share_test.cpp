// The user's own desktop share in a room of the tests' conference server, on
// an X server of the case's own: another program's window on the desktop,
// Bob's client (the second participant program) as the viewer.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QJsonObject>
#include <QTemporaryDir>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "platform/corlen/meshtide_service/room_address.h"
#include "platform/corlen/meshtide_service/room_session.h"
#include "platform/corlen/meshtide_service/room_share.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/flat_colour_window.h"
#include "tests/meshtide/support/image_digest.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/platform/corlen/other_participant.h"
#include "tests/meshtide/support/input_recording_window.h"
#include "tests/platform/own_desktop_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using MeshtideService::RoomAddress;
using MeshtideService::RoomSession;
using MeshtideService::RoomShare;
using TestSupport::spinUntil;

constexpr int kWaitMs = 30000;
// Far more than a loopback share needs to show a change, far less than the
// two seconds between the frames a share once sent.
constexpr int kFollowMs = 1500;

class RoomShareTest : public OwnDesktopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fServer.start(QJsonObject{
            {"users", QJsonObject{{"alice", "alice-secret"}, {"bob", "bob-secret"}}}, {"roster", true}}));
    }
    void TearDown() override { RoomSession::releaseManager(); }

    RoomSession::Account alice() const {
        RoomSession::Account account;
        account.room = RoomAddress::of(fServer.baseUrl(), QStringLiteral("alice-room"));
        account.user = QStringLiteral("alice");
        account.password = QStringLiteral("alice-secret");
        account.fullName = QStringLiteral("Alice Example");
        account.owner = true;
        return account;
    }
    // Alice joins her room; Bob's client joins it as a viewer.
    void joinWithBobViewing(RoomSession& room, Meshtide::Test::SecondParticipant& bob) {
        ASSERT_TRUE(room.join() && spinUntil([&] { return room.state() == RoomSession::Joined; }, kWaitMs))
            << qPrintable(room.error());
        ASSERT_TRUE(joinAsOtherParticipant(bob, fServer, fFolder.path(), "bob", "bob-secret", "Bob Example"));
        ASSERT_TRUE(spinUntil([&] { return room.participants().size() == 2; }, kWaitMs));
    }
    // Alice shares her desktop; Bob's client opens the share.
    static void shareDesktopWithBob(RoomShare& share, Meshtide::Test::SecondParticipant& bob) {
        ASSERT_TRUE(spinUntil([&] { return share.ready(); }, kWaitMs));
        ASSERT_TRUE(share.startDesktop());
        ASSERT_TRUE(spinUntil([&] { return share.isSharing(); }, kWaitMs));
        ASSERT_GE(bob.waitForLine(QStringLiteral("opened "), 0, kWaitMs), 0) << qPrintable(bob.process().report());
    }
    // The digest of the last picture line of the viewer that shows it, from.
    static bool viewerShows(Meshtide::Test::SecondParticipant& viewer, const QString& digest,
                            int waitMs = kWaitMs) {
        return spinUntil(
            [&] {
                for (const QString& line : viewer.lines())
                    if (line.startsWith(QLatin1String("modified ")) && line.endsWith(QLatin1Char(' ') + digest))
                        return true;
                return false;
            },
            waitMs);
    }
    static QImage desktop() { return VScreen::fsCapture->capture(QRect(0, 0, 1024, 768), false); }

    QTemporaryDir fFolder;
    Meshtide::Test::FakeConferenceServer fServer;
};

TEST_F(RoomShareTest, BobSeesAlicesDesktopAsSheSharesPausesResumesAndStops) {
    TestSupport::PeerProcess editor(QStringLiteral("editor"));
    ASSERT_TRUE(showFlatWindow(editor, QStringLiteral("Editor"), QColor(0, 0, 255), QRect(200, 150, 300, 200)))
        << editor.report().toStdString();
    RoomSession room(alice());
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_NO_FATAL_FAILURE(joinWithBobViewing(room, bob));

    RoomShare share;
    EXPECT_FALSE(share.isSharing());
    ASSERT_NO_FATAL_FAILURE(shareDesktopWithBob(share, bob));
    ASSERT_NE(VScreen::fsCapture, nullptr) << "the share's capture";
    const QImage desktop = VScreen::fsCapture->capture(QRect(0, 0, 1024, 768), false);
    EXPECT_EQ(desktop.pixelColor(350, 250), QColor(0, 0, 255)) << "the editor is on the desktop shared";
    EXPECT_TRUE(viewerShows(bob, TestSupport::imageDigest(desktop))) << qPrintable(bob.process().report());

    // Paused while another window comes up; resumed, Bob sees it.
    share.pause();
    EXPECT_TRUE(share.isPaused());
    TestSupport::PeerProcess mail(QStringLiteral("mail"));
    ASSERT_TRUE(showFlatWindow(mail, QStringLiteral("Mail"), QColor(255, 0, 0), QRect(600, 400, 200, 150)))
        << mail.report().toStdString();
    const QImage withMail = VScreen::fsCapture->capture(QRect(0, 0, 1024, 768), false);
    ASSERT_EQ(withMail.pixelColor(700, 470), QColor(255, 0, 0));
    share.resume();
    EXPECT_FALSE(share.isPaused());
    EXPECT_TRUE(viewerShows(bob, TestSupport::imageDigest(withMail))) << qPrintable(bob.process().report());

    share.stop();
    EXPECT_FALSE(share.isSharing());
    EXPECT_GE(bob.waitForLine(QStringLiteral("closed "), 0, kWaitMs), 0) << qPrintable(bob.process().report());
    EXPECT_TRUE(bob.finish()) << qPrintable(bob.process().report());
    room.leave();
    ASSERT_TRUE(spinUntil([&] { return room.state() == RoomSession::Left; }, kWaitMs));
}

// A window moving on Alice's desktop, one step after Bob saw the last: each
// step reaches his view soon after it shows on her screen.
TEST_F(RoomShareTest, BobsViewFollowsAWindowMovingOnAlicesDesktop) {
    RoomSession room(alice());
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_NO_FATAL_FAILURE(joinWithBobViewing(room, bob));
    const QColor colour(0, 255, 0);
    TestSupport::FlatColourWindow window(QRect(100, 100, 160, 120), colour, {});
    window.show();
    const auto shownAt = [&](const QPoint& corner) {
        return spinUntil([&] { return desktop().pixelColor(corner + QPoint(150, 110)) == colour; }, kWaitMs);
    };
    ASSERT_TRUE(shownAt(QPoint(100, 100)));

    RoomShare share;
    ASSERT_NO_FATAL_FAILURE(shareDesktopWithBob(share, bob));
    ASSERT_TRUE(viewerShows(bob, TestSupport::imageDigest(desktop()))) << qPrintable(bob.process().report());

    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        const QPoint corner(100 + 60 * step, 100 + 30 * step);
        window.move(corner);
        ASSERT_TRUE(shownAt(corner));
        EXPECT_TRUE(viewerShows(bob, TestSupport::imageDigest(desktop()), kFollowMs))
            << "Bob's view did not follow the window to " << corner.x() << "," << corner.y();
    }

    share.stop();
    EXPECT_TRUE(bob.finish()) << qPrintable(bob.process().report());
    room.leave();
    ASSERT_TRUE(spinUntil([&] { return room.state() == RoomSession::Left; }, kWaitMs));
}

// Bob asks for control; once Alice gives it, his pointer and keys reach a
// window on her desktop, his clipboard only once she shares hers; she takes
// control back and his keys stop there.
TEST_F(RoomShareTest, BobControlsAlicesDesktopOnceGrantedUntilSheTakesItBack) {
    RoomSession room(alice());
    ASSERT_TRUE(room.join() && spinUntil([&] { return room.state() == RoomSession::Joined; }, kWaitMs))
        << qPrintable(room.error());
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(joinAsOtherParticipant(bob, fServer, fFolder.path(), "bob", "bob-secret", "Bob Example",
                                       {QStringLiteral("viewer"), QStringLiteral("controller")}));
    ASSERT_TRUE(spinUntil([&] { return room.participants().size() == 2; }, kWaitMs));
    long bobId = 0;
    for (const RoomSession::Participant& p : room.participants())
        if (!p.self) bobId = p.id;
    const auto tell = [&](const QString& line) { return bob.ask(line, QString()) == QStringLiteral("ok ") + line; };

    RoomShare share;
    ASSERT_TRUE(spinUntil([&] { return share.ready(); }, kWaitMs));
    ASSERT_TRUE(share.startDesktop());
    ASSERT_TRUE(spinUntil([&] { return share.isSharing(); }, kWaitMs));
    TestSupport::InputRecordingWindow window;
    ASSERT_TRUE(window.showFocused());
    // Once the share's id has reached Bob.
    ASSERT_TRUE(spinUntil(
        [&] { return bob.ask(QStringLiteral("control"), QString()).startsWith(QLatin1String("ok control ")); },
        kWaitMs))
        << qPrintable(bob.process().report());
    EXPECT_FALSE(share.grantsControlTo(bobId)) << "not before Alice gives it";

    ASSERT_TRUE(share.giveControl(bobId));
    ASSERT_TRUE(spinUntil([&] { return share.grantsControlTo(bobId); }, kWaitMs)) << [&] {
        QString seen;
        for (const RoomSession::Participant& p : room.participants())
            seen += QStringLiteral("%1 %2 floor=%3; ").arg(p.id).arg(p.name).arg(p.floorHolder);
        return seen.toStdString();
    }();
    const QPoint place = window.mapToGlobal(QPoint(100, 80));
    ASSERT_TRUE(tell(QStringLiteral("move %1 %2").arg(place.x()).arg(place.y())));
    ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == place; }, kWaitMs));
    ASSERT_TRUE(tell(QStringLiteral("click")));
    ASSERT_TRUE(tell(QStringLiteral("type a")));
    const QStringList typed{"press left 100,80", "release left 100,80", "key a"};
    EXPECT_TRUE(spinUntil([&] { return window.lines() == typed; }, kWaitMs)) << qPrintable(window.lines().join(" | "));

    // The clipboard: private until Alice shares it.
    QClipboard* board = QGuiApplication::clipboard();
    board->setText(QStringLiteral("alice's own"));
    EXPECT_FALSE(share.clipboardSharing());
    ASSERT_TRUE(tell(QStringLiteral("clipboard from bob")));
    TestSupport::spinFor(500);
    EXPECT_EQ(board->text(), QStringLiteral("alice's own"));
    share.setClipboardSharing(true);
    ASSERT_TRUE(tell(QStringLiteral("clipboard from bob")));
    EXPECT_TRUE(spinUntil([&] { return board->text() == QStringLiteral("from bob"); }, kWaitMs));

    // Alice takes control back: Bob's keys post nothing more.
    ASSERT_TRUE(share.takeControlBack());
    ASSERT_TRUE(spinUntil([&] { return !share.grantsControlTo(bobId); }, kWaitMs));
    ASSERT_TRUE(tell(QStringLiteral("type c")));
    TestSupport::spinFor(500);
    EXPECT_EQ(window.lines(), typed);

    share.stop();
    EXPECT_TRUE(bob.finish()) << qPrintable(bob.process().report());
}

}  // namespace
