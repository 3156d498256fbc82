// The client's watch of local activity on an X server of the case's own:
// the pointer is moved through XTest by another connection, time by the
// tick source, and Ann (the controller) receives the control events.
#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QStandardPaths>

#include <atomic>

#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvutils/System.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using E = TRemoteControlEvent;
using D = TRemoteControlData;
using TestSupport::spinUntil;

std::atomic<quint64> gNow{1000000};

quint64 testTicks() {
    return gNow;
}

class RemoteControlActivity : public RemoteControlXSessionTest {
protected:
    void SetUp() override {
        TSystem::SetTickSource(&testTicks);
        RemoteControlSessionTest::SetUp();
        if (HasFatalFailure()) return;
        // Real input, on this case's server.
        TInputLayer::setCurrent(nullptr);
        becomeControlleeOf(kAnn);
        fDisplay = XOpenDisplay(fgServer->display().toLocal8Bit().constData());
        ASSERT_TRUE(fDisplay);
        movePointer(QPoint(200, 200));
        fClient = fData->createClient(QStringLiteral("share1"));
        fClient->begin();
    }
    void TearDown() override {
        if (fDisplay) XCloseDisplay(fDisplay);
        RemoteControlSessionTest::TearDown();
        TSystem::SetTickSource(nullptr);
    }

    void movePointer(QPoint to) {
        XTestFakeMotionEvent(fDisplay, -1, to.x(), to.y(), CurrentTime);
        XSync(fDisplay, False);
        ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == to; }, 20000));
    }
    // Long enough for the 100 ms activity timer to run a few times.
    static void waitTicks() { TestSupport::spinFor(400); }
    // The control events Ann received since the last call.
    std::vector<bool> controlEvents() {
        std::vector<bool> actives;
        for (const auto& received : receivedUntilMarker(kAnn))
            if (received.event.eventType() == E::kRC_ControlActive)
                actives.push_back(received.event.active());
        return actives;
    }
    bool annReceivedControl(size_t count) {
        return spinUntil(
            [&] {
                size_t found = 0;
                for (const auto& received : peer(kAnn).received())
                    if (received.event.eventType() == E::kRC_ControlActive) ++found;
                return found >= count;
            },
            20000);
    }

    Display* fDisplay = nullptr;
    TRemoteControlClient* fClient = nullptr;
};

TEST_F(RemoteControlActivity, ALocalMoveSwitchesControlOffOnceThenOnAfterHalfASecond) {
    waitTicks();
    EXPECT_TRUE(controlEvents().empty()) << "a still pointer";

    movePointer(QPoint(300, 250));
    ASSERT_TRUE(annReceivedControl(1));
    movePointer(QPoint(310, 260));
    waitTicks();
    gNow += 500;
    waitTicks();
    EXPECT_EQ(controlEvents(), std::vector<bool>{false})
        << "one off, and still off at exactly 500 ms";

    gNow += 1;
    ASSERT_TRUE(annReceivedControl(2));
    waitTicks();
    EXPECT_EQ(controlEvents(), std::vector<bool>{true});
}

TEST_F(RemoteControlActivity, AnInjectedMoveIsNoLocalActivity) {
    E event(QStringLiteral("share1"), E::kRC_MouseMove);
    event.setMouseMove(QPoint(400, 300));
    ASSERT_TRUE(sendToLee(kAnn, event));
    ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == QPoint(400, 300); }, 20000));
    waitTicks();
    EXPECT_TRUE(controlEvents().empty());
}

TEST_F(RemoteControlActivity, PauseStopsTheWatchAndResumeStartsFromTheCurrentPlace) {
    fClient->pause();
    movePointer(QPoint(250, 250));
    TestSupport::spinFor(400);
    EXPECT_TRUE(controlEvents().empty());

    fClient->resume();
    waitTicks();
    EXPECT_TRUE(controlEvents().empty()) << "the place at resume is no movement";
    movePointer(QPoint(260, 260));
    ASSERT_TRUE(annReceivedControl(1));
    EXPECT_EQ(controlEvents(), std::vector<bool>{false});
}

}  // namespace
