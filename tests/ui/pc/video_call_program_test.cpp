// Two programs on the suite's Xvfb, signed in to one kamailio as Alice and
// Bob, each with a test pattern of its own colour as its camera: Alice
// video-calls Bob from the dial pad, Bob answers with the toast's Video
// button, and each call window shows the other's picture in its remote
// video and its own in the preview, also full screen. Or Alice calls Bob
// with audio only, adds video from her call window's toolbar, and Bob
// accepts it in his call window. Bob's program is this test executable
// run again in the role of Bob, driving its own windows.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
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
const char kInCall[] = "bob: in the call";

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

void clickOn(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

class VideoCallProgramTest : public PondrelTest::SipProgram {
protected:
    ~VideoCallProgramTest() override {
        // Bob's program killed when a case ends early.
        if (m_Bob.state() == QProcess::NotRunning) return;
        m_Bob.kill();
        m_Bob.waitForFinished(5000);
    }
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

    // The incoming call's toast, once it shows that button with that text;
    // saved as shot, then the button clicked.
    void answerFromToast(const char* button, const char* text, const char* shot) {
        QPointer<QML::CommunicationNotification> toast;
        QQuickItem* found = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                toast = shownWindow<QML::CommunicationNotification>();
                found = toast ? findItem(toast->rootObject(), button) : nullptr;
                return found && found->isVisible();
            },
            kCallMs))
            << "toast " << (toast ? "shown" : "none") << ", " << button << " " << (found ? "hidden" : "none");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toast.data()));
        EXPECT_EQ(found->property("text").toString(), QString::fromLatin1(text));
        // Whole on the screen, its corner button too: the window as wide
        // as what it draws, its right edge inside the screen's.
        QQuickItem* ignore = findItem(toast->rootObject(), "ignoreButton");
        ASSERT_TRUE(ignore);
        QRect ignoreOnScreen;
        EXPECT_TRUE(spinUntil([&] {
            ignoreOnScreen = QRect(toast->mapToGlobal(ignore->mapToScene(QPointF(0, 0)).toPoint()),
                                   ignore->size().toSize());
            return toast->width() >= toast->rootObject()->width() &&
                   toast->screen()->geometry().contains(toast->geometry()) &&
                   toast->screen()->geometry().contains(ignoreOnScreen);
        }, 5000)) << "toast at " << toast->x() << "," << toast->y() << " " << toast->width() << "x" << toast->height()
                  << " drawing " << toast->rootObject()->width() << " wide, its corner button at " << ignoreOnScreen.x()
                  << "+" << ignoreOnScreen.width() << ", screen " << toast->screen()->geometry().width() << " wide";
        save(toast, shot);
        clickOn(toast, found);
    }
    void say(const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    void signInAsBob() {
        startAs("blue");
        ASSERT_NO_FATAL_FAILURE(signInAs(qEnvironmentVariable(kServer).toStdString(),
                                         qEnvironmentVariable(kUser).toStdString(),
                                         qEnvironmentVariable(kPassword).toStdString()));
        quietAudio();
        say(kSignedIn);
    }
    // Alice signed in, and Bob's program, started for the case of that
    // name, signed in too; what it says is collected in m_BobSaid.
    void signInWithBob(const char* caseName) {
        // Bob's account is a number, as a dial pad dials.
        m_Kamailio = std::make_unique<Interop::OwnKamailio>("sip_service.cfg", "0", std::vector<std::string>{},
                                                            std::vector<std::string>{"alice", "2002"});
        ASSERT_TRUE(m_Kamailio->state.loaded);
        startAs("red");
        ASSERT_NO_FATAL_FAILURE(signIn(*m_Kamailio, 0));
        quietAudio();
        // Bob's program: this case again, in Bob's role.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kRole, "bob");
        environment.insert(kServer, QStringLiteral("sip:127.0.0.1:%1").arg(m_Kamailio->state.sipPort));
        environment.insert(kUser, QString::fromStdString(m_Kamailio->state.users.at(1).first + "@" +
                                                         m_Kamailio->state.domain));
        environment.insert(kPassword, QString::fromStdString(m_Kamailio->state.users.at(1).second));
        m_Bob.setProcessEnvironment(environment);
        m_Bob.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_Bob, &QProcess::readyRead, [this] { m_BobSaid += m_Bob.readAll(); });
        m_Bob.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=VideoCallProgramTest.%1").arg(QLatin1String(caseName))});
        ASSERT_TRUE(m_Bob.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return m_BobSaid.contains(kSignedIn); }, kCallMs)) << m_BobSaid.toStdString();
    }
    // Alice dials Bob from the dial pad with that call kind; the call once
    // it runs.
    void callBob(int actionId, QPointer<CallBasePtr>& call) {
        ASSERT_NO_FATAL_FAILURE(PondrelTest::dialFromDialpad(
            app().getMainWindow(), QString::fromStdString(m_Kamailio->state.users.at(1).first), actionId));
        ASSERT_TRUE(spinUntil([&] { return (call = calls()->calls().value(0)) != nullptr; }, kCallMs));
        ASSERT_TRUE(spinUntil([&] { return call && call->getCallState() == CallBasePtr::Active; }, kCallMs))
            << m_Kamailio->state.logTail() << m_BobSaid.toStdString();
    }
    // Alice's end: the call closed, and Bob's program gone without fault.
    void hangUpAndLetBobGo(QPointer<CallBasePtr>& call) {
        call->close();
        EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, 10000));
        ASSERT_TRUE(spinUntil([&] { return m_Bob.state() == QProcess::NotRunning; }, kCallMs))
            << m_BobSaid.toStdString();
        EXPECT_EQ(m_Bob.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_Bob.exitCode(), 0) << m_BobSaid.toStdString();
    }
    bool bobSays(const char* line) {
        return spinUntil([&] { return m_BobSaid.contains(line); }, kCallMs);
    }

    // Bob's run: signs in, answers the video call from its toast, sees
    // Alice, and waits for her to hang up.
    void runBob() {
        ASSERT_NO_FATAL_FAILURE(signInAsBob());
        ASSERT_NO_FATAL_FAILURE(answerFromToast("videoButton", "Video", "video_call_bob_toast.png"));
        ASSERT_NO_FATAL_FAILURE(expectCallWindowShows(kAliceCamera, kBobCamera, "video_call_bob.png"));
        QPointer<CallBasePtr> call = calls()->calls().value(0);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->getType(), CallBasePtr::VideoCall);
        say(kSawAlice);
        EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, kCallMs));
    }

    // Bob's run: answers Alice's audio call, and when she adds video, his
    // call window comes forward asking; he takes it there and sees her.
    void runBobTakingAddedVideo() {
        ASSERT_NO_FATAL_FAILURE(signInAsBob());
        ASSERT_NO_FATAL_FAILURE(answerFromToast("audioButton", "Audio", "added_video_bob_toast.png"));
        QPointer<CallBasePtr> call;
        ASSERT_TRUE(spinUntil([&] { return (call = calls()->calls().value(0)) && call->getCallState() == CallBasePtr::Active; },
                              kCallMs));
        EXPECT_EQ(call->getType(), CallBasePtr::AudioCall);
        say(kInCall);

        QPointer<QML::CommunicationsWindow> window;
        QQuickItem* buttons = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                window = shownWindow<QML::CommunicationsWindow>();
                buttons = window ? findItem(window->rootObject(), "videoRequestButtons") : nullptr;
                return buttons && buttons->isVisible();
            },
            kCallMs))
            << "call window " << (window ? "shown" : "none") << ", video request " << (buttons ? "hidden" : "none")
            << ", video state " << (call ? call->getVideoState() : -1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        QQuickItem* video = findItem(buttons, "videoButton");
        ASSERT_TRUE(video && video->isVisible());
        EXPECT_EQ(video->property("text").toString(), QStringLiteral("Video"));
        EXPECT_TRUE(findItem(buttons, "declineButton")->isVisible());
        save(window, "added_video_bob_asked.png");
        clickOn(window, video);
        ASSERT_NO_FATAL_FAILURE(expectCallWindowShows(kAliceCamera, kBobCamera, "added_video_bob.png"));
        EXPECT_FALSE(buttons->isVisible());
        say(kSawAlice);
        EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, kCallMs));
    }

    std::unique_ptr<Interop::OwnKamailio> m_Kamailio;
    QProcess m_Bob;
    QByteArray m_BobSaid;
};

TEST_F(VideoCallProgramTest, AliceVideoCallsBobAndEachCallWindowShowsTheOther) {
    if (qEnvironmentVariable(kRole) == QLatin1String("bob")) return runBob();

    ASSERT_NO_FATAL_FAILURE(signInWithBob("AliceVideoCallsBobAndEachCallWindowShowsTheOther"));
    QPointer<CallBasePtr> call;
    ASSERT_NO_FATAL_FAILURE(callBob(Corlen::Actions::Action::VideoCall, call));
    EXPECT_EQ(call->getType(), CallBasePtr::VideoCall);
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
    EXPECT_TRUE(bobSays(kSawAlice)) << m_BobSaid.toStdString();
    hangUpAndLetBobGo(call);
}

TEST_F(VideoCallProgramTest, AliceAddsVideoToAnAudioCallAndBobTakesItInHisCallWindow) {
    if (qEnvironmentVariable(kRole) == QLatin1String("bob")) return runBobTakingAddedVideo();

    ASSERT_NO_FATAL_FAILURE(signInWithBob("AliceAddsVideoToAnAudioCallAndBobTakesItInHisCallWindow"));
    QPointer<CallBasePtr> call;
    ASSERT_NO_FATAL_FAILURE(callBob(Corlen::Actions::Action::Call, call));
    EXPECT_EQ(call->getType(), CallBasePtr::AudioCall);
    ASSERT_TRUE(bobSays(kInCall)) << m_BobSaid.toStdString();

    // The call window's video button adds video to the running call.
    QPointer<QML::CommunicationsWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = shownWindow<QML::CommunicationsWindow>()) != nullptr; }, kCallMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QQuickItem* videoButton = nullptr;
    for (QQuickItem* button : PondrelTest::itemsNamed(window->rootObject(), "toolbarButton"))
        if (button->property("actionId").toInt() == Corlen::Actions::Action::VideoCall) videoButton = button;
    ASSERT_TRUE(videoButton);
    ASSERT_TRUE(spinUntil([&] { return videoButton->isEnabled(); }, kCallMs));
    clickOn(window, videoButton);

    ASSERT_TRUE(spinUntil([&] { return call && call->getType() == CallBasePtr::VideoCall; }, kCallMs))
        << m_BobSaid.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectCallWindowShows(kBobCamera, kAliceCamera, "added_video_alice.png"));
    EXPECT_TRUE(bobSays(kSawAlice)) << m_BobSaid.toStdString();
    EXPECT_EQ(call->getCallState(), CallBasePtr::Active);
    hangUpAndLetBobGo(call);
}

}  // namespace
