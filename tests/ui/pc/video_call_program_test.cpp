// Two programs on the suite's Xvfb, signed in to one kamailio as Alice and
// Bob, each with a test pattern of its own colour as its camera: Alice
// video-calls Bob from the dial pad, Bob answers with the toast's Video
// button, and each call window shows the other's picture in its remote
// video and its own in the preview, also full screen. Bob's program is
// this test executable run again in the role of Bob, driving its own
// windows.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/test_endpoints.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/picture_colour.h"
#include "tests/ui/pc/support/dialpad.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/sip_program.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::MediaEngine::CallBasePtr;
using PondrelTest::findItem;
using TestSupport::spinUntil;

// What Bob's run is told by Alice's: its role, the server and the account.
const char kRole[] = "PONDREL_VIDEO_CASE_ROLE";
const char kServer[] = "PONDREL_VIDEO_CASE_SERVER";
const char kUser[] = "PONDREL_VIDEO_CASE_USER";
const char kPassword[] = "PONDREL_VIDEO_CASE_PASSWORD";
// What Bob's run reports on its output, line by line.
const char kSignedIn[] = "bob: signed in";
const char kSawAlice[] = "bob: sees alice";

const QColor kAliceCamera(Qt::red);
const QColor kBobCamera(Qt::blue);
const int kCallMs = 30000;

template <class W>
W* shownWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* found = qobject_cast<W*>(window))
            if (found->isVisible()) return found;
    return nullptr;
}

// The part of the window's grab under the item.
QImage pictureOf(QQuickWindow* window, QQuickItem* item) {
    const QImage grab = window->grabWindow();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return grab.copy(area.toAlignedRect());
}

class VideoCallProgramTest : public PondrelTest::SipProgram {
protected:
    void startAs(const char* camera) {
        // The program's own way to a camera on a machine without one.
        qputenv(Corlen::MediaEngine::Video::VideoEngine::kTestCameraVariable, camera);
    }
    // The call window of the running call, once it shows the peer's camera
    // in its remote video and ours in the preview; saved as shot.
    void expectCallWindowShows(const QColor& remote, const QColor& own, const char* shot) {
        QPointer<QML::CommunicationsWindow> window;
        ASSERT_TRUE(spinUntil([&] { return (window = shownWindow<QML::CommunicationsWindow>()) != nullptr; }, kCallMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        QQuickItem* root = window->rootObject();
        ASSERT_TRUE(root);
        QQuickItem* remoteVideo = findItem(root, "remoteVideo");
        QQuickItem* ownVideo = findItem(root, "ownVideo");
        ASSERT_TRUE(remoteVideo && ownVideo);
        EXPECT_TRUE(spinUntil([&] { return remoteVideo->isVisible() && remoteVideo->width() > 100; }, kCallMs));
        EXPECT_TRUE(spinUntil([&] { return TestSupport::showsColour(pictureOf(window, remoteVideo), remote); }, kCallMs))
            << "the remote video shows " << qPrintable(TestSupport::middleColour(pictureOf(window, remoteVideo)).name());
        EXPECT_TRUE(spinUntil([&] { return TestSupport::showsColour(pictureOf(window, ownVideo), own); }, kCallMs))
            << "the preview shows " << qPrintable(TestSupport::middleColour(pictureOf(window, ownVideo)).name());
        save(window, shot);
    }
    Corlen::Sessions::Sip::SipCalls* calls() { return app().getClient()->sipSession()->calls(); }
    void quietAudio() {
        // No sound card on the suite's display: a tone and a recorder.
        calls()->audioEngine().setEndpoints(std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));
    }

    // Bob's run: signs in, answers the video call from its toast, sees
    // Alice, and waits for her to hang up.
    void runBob() {
        startAs("blue");
        ASSERT_NO_FATAL_FAILURE(signInAs(qEnvironmentVariable(kServer).toStdString(),
                                         qEnvironmentVariable(kUser).toStdString(),
                                         qEnvironmentVariable(kPassword).toStdString()));
        quietAudio();
        std::printf("%s\n", kSignedIn);
        std::fflush(stdout);

        QPointer<QML::CommunicationNotification> toast;
        QQuickItem* video = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                toast = shownWindow<QML::CommunicationNotification>();
                video = toast ? findItem(toast->rootObject(), "videoButton") : nullptr;
                return video && video->isVisible();
            },
            kCallMs))
            << "toast " << (toast ? "shown" : "none") << ", video button " << (video ? "hidden" : "none");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toast.data()));
        EXPECT_EQ(video->property("text").toString(), QStringLiteral("Video"));
        save(toast, "video_call_bob_toast.png");
        QTest::mouseClick(toast.data(), Qt::LeftButton, Qt::NoModifier,
                          video->mapToScene(QPointF(video->width() / 2, video->height() / 2)).toPoint());
        ASSERT_NO_FATAL_FAILURE(expectCallWindowShows(kAliceCamera, kBobCamera, "video_call_bob.png"));
        QPointer<CallBasePtr> call = calls()->calls().value(0);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->getType(), CallBasePtr::VideoCall);
        std::printf("%s\n", kSawAlice);
        std::fflush(stdout);
        EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, kCallMs));
    }
};

TEST_F(VideoCallProgramTest, AliceVideoCallsBobAndEachCallWindowShowsTheOther) {
    if (qEnvironmentVariable(kRole) == QLatin1String("bob")) return runBob();

    // Bob's account is a number, as a dial pad dials.
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {}, {"alice", "2002"});
    ASSERT_TRUE(kamailio.state.loaded);
    startAs("red");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 0));
    quietAudio();
    // Bob's program: this case again, in Bob's role.
    QProcess bob;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRole, "bob");
    environment.insert(kServer, QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort));
    environment.insert(kUser, QString::fromStdString(kamailio.state.users.at(1).first + "@" + kamailio.state.domain));
    environment.insert(kPassword, QString::fromStdString(kamailio.state.users.at(1).second));
    bob.setProcessEnvironment(environment);
    bob.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray bobSaid;
    QObject::connect(&bob, &QProcess::readyRead, [&] { bobSaid += bob.readAll(); });
    bob.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
              {QStringLiteral("--gtest_filter=VideoCallProgramTest.AliceVideoCallsBobAndEachCallWindowShowsTheOther")});
    ASSERT_TRUE(bob.waitForStarted());
    struct Stop {
        QProcess& process;
        ~Stop() {
            if (process.state() == QProcess::NotRunning) return;
            process.kill();
            process.waitForFinished(5000);
        }
    } stop{bob};

    ASSERT_TRUE(spinUntil([&] { return bobSaid.contains(kSignedIn); }, kCallMs)) << bobSaid.toStdString();

    ASSERT_NO_FATAL_FAILURE(PondrelTest::dialFromDialpad(app().getMainWindow(),
                                                         QString::fromStdString(kamailio.state.users.at(1).first),
                                                         Corlen::Actions::Action::VideoCall));
    QPointer<CallBasePtr> call;
    ASSERT_TRUE(spinUntil([&] { return (call = calls()->calls().value(0)) != nullptr; }, kCallMs));
    EXPECT_EQ(call->getType(), CallBasePtr::VideoCall);
    ASSERT_TRUE(spinUntil([&] { return call && call->getCallState() == CallBasePtr::Active; }, kCallMs))
        << kamailio.state.logTail() << bobSaid.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectCallWindowShows(kBobCamera, kAliceCamera, "video_call_alice.png"));

    // A double click on the picture makes it full screen, and another
    // brings the window back.
    QPointer<QML::CommunicationsWindow> window = shownWindow<QML::CommunicationsWindow>();
    ASSERT_TRUE(window);
    QQuickItem* remoteVideo = findItem(window->rootObject(), "remoteVideo");
    const QPoint middle = remoteVideo->mapToScene(QPointF(remoteVideo->width() / 2, remoteVideo->height() / 2)).toPoint();
    QTest::mouseDClick(window.data(), Qt::LeftButton, Qt::NoModifier, middle);
    // The suite's Xvfb runs no window manager, which would give the
    // window the screen: the state is checked, and the picture goes on.
    EXPECT_TRUE(spinUntil([&] { return window->visibility() == QWindow::FullScreen; }, 10000));
    EXPECT_TRUE(spinUntil([&] { return TestSupport::showsColour(pictureOf(window, remoteVideo), kBobCamera); }, kCallMs));
    save(window, "video_call_alice_full_screen.png");
    QTest::mouseDClick(window.data(), Qt::LeftButton, Qt::NoModifier,
                       remoteVideo->mapToScene(QPointF(remoteVideo->width() / 2, remoteVideo->height() / 2)).toPoint());
    EXPECT_TRUE(spinUntil([&] { return !window->isFullScreen(); }, 10000));
    EXPECT_TRUE(spinUntil([&] { return bobSaid.contains(kSawAlice); }, kCallMs)) << bobSaid.toStdString();

    call->close();
    EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, 10000));
    ASSERT_TRUE(spinUntil([&] { return bob.state() == QProcess::NotRunning; }, kCallMs)) << bobSaid.toStdString();
    EXPECT_EQ(bob.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bob.exitCode(), 0) << bobSaid.toStdString();
}

}  // namespace
