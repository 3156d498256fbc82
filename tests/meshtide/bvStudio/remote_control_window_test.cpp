// The controller's events reach a window of this process through the X
// server of the case's own: Lee shares and is controllee, Ann holds the
// floor and sends; what the window receives is what the client injected.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

#include "meshtide/bvStudio/RemoteControlClient.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/meshtide/support/input_recording_window.h"
#include "tests/support/xtest_input.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_message_capture.h"

// Last: X's names clash with Qt's.
#include <X11/keysym.h>

namespace {

using E = TRemoteControlEvent;
using TestSupport::spinUntil;

class RemoteControlWindow : public RemoteControlXSessionTest {
protected:
    void SetUp() override {
        RemoteControlSessionTest::SetUp();
        if (HasFatalFailure()) return;
        // Real input, on this case's server.
        TInputLayer::setCurrent(nullptr);
        becomeControlleeOf(kAnn);
        fClient = fData->createClient(QStringLiteral("share1"));
        ASSERT_TRUE(fWindow.showFocused());
    }

    void send(const std::vector<E>& events) {
        for (const E& event : events) ASSERT_TRUE(sendToLee(kAnn, event));
    }
    static E key(E::ERemoteEventType type, Qt::Key qtKey) {
        E event(QStringLiteral("share1"), type);
        event.setKeyDown(unsigned(qtKey), 0, 0);
        event.setQtKey(qtKey);
        return event;
    }
    static E button(E::ERemoteEventType type) {
        E event(QStringLiteral("share1"), type);
        event.setButton(Qt::LeftButton);
        return event;
    }
    static E move(QPoint position) {
        E event(QStringLiteral("share1"), E::kRC_MouseMove);
        event.setMouseMove(position);
        return event;
    }
    bool windowSaw(const QStringList& lines) {
        return spinUntil([&] { return fWindow.lines() == lines; }, 20000);
    }
    // Waits for the client's debug line about the next refused event.
    bool refused(TestSupport::QtMessageCapture& log, const QString& reason) {
        return spinUntil(
            [&] {
                const QStringList found = log.texts(QtDebugMsg).filter("TRemoteControlClient");
                return !found.isEmpty() && found.last().endsWith(reason);
            },
            20000);
    }

    void typeLocally(unsigned long keysym) {
        ASSERT_TRUE(TestSupport::typeKeyThroughXTest(fgServer->display(), keysym));
    }

    TestSupport::InputRecordingWindow fWindow;
    TRemoteControlClient* fClient = nullptr;
};

TEST_F(RemoteControlWindow, TheControllersInputArrivesAndEndsWithTheGrant) {
    const QPoint place = fWindow.mapToGlobal(QPoint(100, 80));
    send({move(place)});
    ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == place; }, 20000));

    send({button(E::kRC_MouseDown), button(E::kRC_MouseUp), key(E::kRC_KeyDown, Qt::Key_A),
          key(E::kRC_KeyUp, Qt::Key_A), key(E::kRC_KeyDown, Qt::Key_Shift),
          key(E::kRC_KeyDown, Qt::Key_B), key(E::kRC_KeyUp, Qt::Key_B),
          key(E::kRC_KeyUp, Qt::Key_Shift)});
    EXPECT_TRUE(windowSaw({"press left 100,80", "release left 100,80", "key a", "key B",
                           "release Shift"}))
        << fWindow.lines().join(" | ").toStdString();

    fData->setClipboardSharing(true);
    E clip(QStringLiteral("share1"), E::kRC_ClipboardText);
    clip.setClipboardText(QStringLiteral("from the controller"));
    send({clip});
    EXPECT_TRUE(spinUntil(
        [] { return QGuiApplication::clipboard()->text() == "from the controller"; }, 20000));

    // Lee, as leader, takes the floor back while Ann holds Shift and the
    // left button: both come up, and Ann's further input posts nothing.
    send({key(E::kRC_KeyDown, Qt::Key_Shift), button(E::kRC_MouseDown)});
    ASSERT_TRUE(windowSaw({"press left 100,80", "release left 100,80", "key a", "key B",
                           "release Shift", "press left 100,80"}))
        << fWindow.lines().join(" | ").toStdString();
    TestSupport::QtMessageCapture log;
    giveFloor(kLee);
    ASSERT_TRUE(spinUntil([&] { return fWindow.lines().size() >= 8; }, 20000))
        << fWindow.lines().join(" | ").toStdString();
    QStringList released = fWindow.lines().mid(6);
    released.sort();
    EXPECT_EQ(released, QStringList({"release Shift", "release left 100,80"}));
    send({key(E::kRC_KeyDown, Qt::Key_C), key(E::kRC_KeyUp, Qt::Key_C)});
    ASSERT_TRUE(refused(log, "no grant to the sender"));

    // After the share ends nothing is injected either.
    giveFloor(kAnn);
    removeVariable(QStringLiteral("SharingId"));
    send({button(E::kRC_MouseDown)});
    ASSERT_TRUE(refused(log, "no share runs"));
    // A local key typed last: anything injected before it would come first.
    typeLocally(XK_z);
    EXPECT_TRUE(spinUntil([&] { return fWindow.lines().size() > 8; }, 20000));
    EXPECT_EQ(fWindow.lines().mid(8), QStringList({"key z"}))
        << fWindow.lines().join(" | ").toStdString();
}

}  // namespace
