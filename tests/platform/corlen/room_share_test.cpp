// The user's own desktop share in a room of the tests' conference server, on
// an X server of the case's own: another program's window on the desktop,
// Bob's client (the second participant program) as the viewer.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "platform/corlen/meshtide_service/room_address.h"
#include "platform/corlen/meshtide_service/room_session.h"
#include "platform/corlen/meshtide_service/room_share.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/image_digest.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/platform/corlen/other_participant.h"
#include "tests/platform/own_desktop_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using MeshtideService::RoomAddress;
using MeshtideService::RoomSession;
using MeshtideService::RoomShare;
using TestSupport::spinUntil;

constexpr int kWaitMs = 30000;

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
    // The digest of the last picture line of the viewer that shows it, from.
    static bool viewerShows(Meshtide::Test::SecondParticipant& viewer, const QString& digest) {
        return spinUntil(
            [&] {
                for (const QString& line : viewer.lines())
                    if (line.startsWith(QLatin1String("modified ")) && line.endsWith(QLatin1Char(' ') + digest))
                        return true;
                return false;
            },
            kWaitMs);
    }

    QTemporaryDir fFolder;
    Meshtide::Test::FakeConferenceServer fServer;
};

TEST_F(RoomShareTest, BobSeesAlicesDesktopAsSheSharesPausesResumesAndStops) {
    TestSupport::PeerProcess editor(QStringLiteral("editor"));
    ASSERT_TRUE(showFlatWindow(editor, QStringLiteral("Editor"), QColor(0, 0, 255), QRect(200, 150, 300, 200)))
        << editor.report().toStdString();
    RoomSession room(alice());
    ASSERT_TRUE(room.join() && spinUntil([&] { return room.state() == RoomSession::Joined; }, kWaitMs))
        << qPrintable(room.error());
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(joinAsOtherParticipant(bob, fServer, fFolder.path(), "bob", "bob-secret", "Bob Example"));
    ASSERT_TRUE(spinUntil([&] { return room.participants().size() == 2; }, kWaitMs));

    RoomShare share;
    EXPECT_FALSE(share.isSharing());
    ASSERT_TRUE(spinUntil([&] { return share.ready(); }, kWaitMs));
    ASSERT_TRUE(share.startDesktop());
    EXPECT_TRUE(share.isSharing());
    ASSERT_GE(bob.waitForLine(QStringLiteral("opened "), 0, kWaitMs), 0) << qPrintable(bob.process().report());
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

}  // namespace
