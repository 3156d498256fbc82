// The controller's side of the platform handler in a session of the fake
// server: the process-wide manager (Lee) controls, the factory manager (Ann,
// the channel peer) is the controllee and receives what is sent.
#include <QApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "meshtide/bvStudio/ControlKeyArea.h"
#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/MacKeyState.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvsession/SessionScope.h"
#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/stderr_capture.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress
#undef KeyRelease

namespace {

using E = TRemoteControlEvent;
using TestSupport::spinUntil;

// The controllee's end of the "RemoteControl" channel: every event, in order.
class ChannelPeer : public VChannelNotification {
public:
    void OnChannelResponse(QString, uchar channel, bool granted) override {
        QMutexLocker lock(&fLock);
        fGranted = granted;
        fChannel = channel;
    }
    void OnDataFromChannel(uchar, QString name, QString text) override {
        QMutexLocker lock(&fLock);
        if (name == QLatin1String("remote")) fTexts << text;
    }
    bool granted() {
        QMutexLocker lock(&fLock);
        return fGranted;
    }
    QStringList texts() {
        QMutexLocker lock(&fLock);
        return fTexts;
    }

private:
    QMutex fLock;
    bool fGranted = false;
    uchar fChannel = 255;
    QStringList fTexts;
};

// Counts the key presses that reach the objects it watches.
struct KeyPressCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
    int presses = 0;
};

class RemoteControlKeysTest : public SharedSessionTest {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader},
                {"Ann", 102, TSessionConfig::kRoleParticipant}};
    }
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        SharedSessionTest::SetUpTestSuite();
    }

    void SetUp() override {
        SharedSessionTest::SetUp();
        TInputLayer::setCurrent(&fLayer);
        ASSERT_TRUE(allConnected());
        ASSERT_TRUE(fManagers[1]->AddChannel(&fPeer, false, TRemoteControlData::kRemoteControlChannel,
                                             TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
        fData = std::make_unique<TRemoteControlData>(nullptr);
        ASSERT_TRUE(spinUntil([&] { return fPeer.granted() && fData->ready() == 1; }, 20000));
        TSessionMgr* lee = fManagers[0];
        const TSessionScope group(lee, TSessionScope::kUserScopeAll, lee->GetMe().GetGroupID());
        ASSERT_TRUE(lee->SetVariable(TRemoteControlData::kRemoteControlControllee, tag(1), group, true));
        ASSERT_TRUE(lee->SetVariable(QStringLiteral("SharingId"), QStringLiteral("share1"), group, true));
        ASSERT_TRUE(fData->registerAsController());
        ASSERT_TRUE(spinUntil([&] { return fData->controlleeId() == id(1) && fData->amIControlling(); },
                              20000));
        fWindow = std::make_unique<QWidget>();
        fWindow->setGeometry(40, 30, 200, 100);
        fWindow->show();
        fWindow->setFocus();
        ASSERT_TRUE(spinUntil([&] { return fWindow->windowHandle() && fWindow->windowHandle()->isExposed(); }));
        fHandler = std::make_unique<TMacHandler>(QStringLiteral("share1"), true, nullptr);
        // The window stands for the share's view: its keys leave while the
        // pointer is over its area.
        TControlKeyArea::set(fWindow->windowHandle(), kViewArea);
        fLayer.setPointer(fWindow->mapToGlobal(kViewArea.center()));
    }
    void TearDown() override {
        TControlKeyArea::clear(fWindow ? fWindow->windowHandle() : nullptr);
        fHandler.reset();
        fWindow.reset();
        fData.reset();
        if (fManagers.size() > 1) fManagers[1]->RemoveChannel(&fPeer);
        TInputLayer::setCurrent(nullptr);
        SharedSessionTest::TearDown();
    }

    // Sends a marker and waits for it: what the peer got before it is all
    // that was sent before it.
    std::vector<E> receivedUntilMarker() {
        E marker(QStringLiteral("marker"), E::kRC_MouseMove);
        EXPECT_TRUE(fData->send(marker, TRemoteControlData::kRCDest_Controllee));
        EXPECT_TRUE(spinUntil([&] {
            const QStringList texts = fPeer.texts();
            return texts.size() > fSeen && E(texts.last()).id() == "marker";
        }, 20000));
        std::vector<E> events;
        for (const QString& text : fPeer.texts().mid(fSeen)) events.emplace_back(text);
        fSeen = fPeer.texts().size();
        events.pop_back();
        return events;
    }
    struct TKeyEvent {
        E::ERemoteEventType type;
        unsigned int key;
    };
    static void expectKeyEvents(const std::vector<E>& events, const std::vector<TKeyEvent>& expected) {
        ASSERT_EQ(events.size(), expected.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].eventType(), expected[i].type) << i;
            EXPECT_EQ(keyIdOf(events[i]), expected[i].key) << i;
            EXPECT_EQ(events[i].getInt("keycount", 0), 1) << i;
        }
    }
    static unsigned int keyIdOf(const E& event) {
        unsigned int key = 0, mask = 0;
        unsigned short button = 0;
        event.keyDown(key, mask, button);
        return key;
    }
    void sendKey(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(fWindow->windowHandle(), &event);
    }

    static constexpr QRect kViewArea{20, 10, 120, 60};
    static constexpr quint32 kKeysymB = 0x62;
    TRecordingInputLayer fLayer;
    ChannelPeer fPeer;
    std::unique_ptr<TRemoteControlData> fData;
    std::unique_ptr<QWidget> fWindow;
    std::unique_ptr<TMacHandler> fHandler;
    int fSeen = 0;
};

TEST_F(RemoteControlKeysTest, HeldLocalButtonsAreReleasedOnTheControlleeOnce) {
    fHandler->activate();
    fHandler->localMouseButton(Qt::LeftButton, true);
    fHandler->localMouseButton(Qt::RightButton, true);
    fHandler->localMouseButton(Qt::RightButton, false);
    fHandler->deactivate();
    const std::vector<E> events = receivedUntilMarker();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType(), E::kRC_MouseUp);
    EXPECT_EQ(events[0].button(), E::kButtonLeft);
    EXPECT_EQ(events[0].id(), "share1");
}

TEST_F(RemoteControlKeysTest, CapturedKeysLeaveAsKeyEventsOfTheirQtKey) {
    fHandler->activate();
    sendKey(QEvent::KeyPress, Qt::Key_Shift);
    sendKey(QEvent::KeyRelease, Qt::Key_Shift);
    {
        // An auto-repeat writes its line and sends nothing; this key has no
        // native code here.
        TestSupport::StderrCapture errors;
        sendKey(QEvent::KeyPress, Qt::Key_A, true);
        // Other threads of the session may write their own lines meanwhile.
        EXPECT_TRUE(errors.text().contains("keycode - -1 - ")) << errors.text().toStdString();
    }
    // Shift and Control in one change: Control first.
    fHandler->processMods((1u << 9) | (1u << 12));
    expectKeyEvents(receivedUntilMarker(), {{E::kRC_KeyDown, Qt::Key_Shift},
                                            {E::kRC_KeyUp, Qt::Key_Shift},
                                            {E::kRC_KeyDown, Qt::Key_Control},
                                            {E::kRC_KeyDown, Qt::Key_Shift}});
}

TEST_F(RemoteControlKeysTest, RepeatedKeyDownsLeaveAndRepeatedKeyUpsDoNot) {
    TKeyState& keys = *fHandler->keyState();
    keys.sendKeyEvent(QStringLiteral("share1"), true, true, Qt::Key_A, 0, 3, 0);
    keys.sendKeyEvent(QStringLiteral("share1"), false, true, Qt::Key_A, 0, 3, 0);
    keys.sendKeyEvent(QStringLiteral("share1"), false, false, Qt::Key_B, 0, 3, 0);
    const std::vector<E> events = receivedUntilMarker();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].eventType(), E::kRC_KeyDown);
    EXPECT_EQ(keyIdOf(events[0]), unsigned(Qt::Key_A));
    EXPECT_EQ(events[0].getInt("keycount", 0), 1);
    EXPECT_EQ(events[1].eventType(), E::kRC_KeyUp);
    EXPECT_EQ(keyIdOf(events[1]), unsigned(Qt::Key_B));
}

// The same session with the process on an X server of its own: keys typed
// through XTest while a capturing handler is active leave as key events of
// their Qt keys.
class RemoteControlTypedKeysTest : public RemoteControlKeysTest {
protected:
    static void SetUpTestSuite() {
        fgServer = new TestSupport::PrivateXServer(TestSupport::PrivateXServer::Options{true});
        ASSERT_TRUE(fgServer->isRunning()) << "the private Xvfb did not start";
        fgServer->useForQt();
        SharedSessionTest::SetUpTestSuite();
    }
    // Stops the server by its pid; left running it would outlive the case.
    static void TearDownTestSuite() {
        delete fgServer;
        fgServer = nullptr;
    }
    static TestSupport::PrivateXServer* fgServer;
};

TestSupport::PrivateXServer* RemoteControlTypedKeysTest::fgServer = nullptr;

TEST_F(RemoteControlTypedKeysTest, TypedKeysLeaveAsKeyEvents) {
    TInputLayer::setCurrent(nullptr);
    fWindow->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == fWindow.get(); }, 10000));
    fHandler->activate();
    Display* display = XOpenDisplay(fgServer->display().toLocal8Bit().constData());
    ASSERT_TRUE(display);
    // Typed keys go where the X server has its focus, which follows Qt's own
    // focus only once the server has handled the window's request.
    const auto xFocus = [display] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        return focused;
    };
    ASSERT_TRUE(spinUntil([&] { return xFocus() == Window(fWindow->winId()); }, 20000));
    // The pointer over the view's area, as the X server has it.
    XWarpPointer(display, None, Window(fWindow->winId()), 0, 0, 0, 0, kViewArea.center().x(), kViewArea.center().y());
    XSync(display, False);
    for (const auto& [keysym, down] : {std::pair<KeySym, bool>{XK_Shift_L, true},
                                       {XK_b, true}, {XK_b, false}, {XK_Shift_L, false}})
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(spinUntil([&] { return fPeer.texts().size() >= 4; }, 20000));
    XCloseDisplay(display);
    expectKeyEvents(receivedUntilMarker(), {{E::kRC_KeyDown, Qt::Key_Shift},
                                            {E::kRC_KeyDown, Qt::Key_B},
                                            {E::kRC_KeyUp, Qt::Key_B},
                                            {E::kRC_KeyUp, Qt::Key_Shift}});
}

// Keys reach the focused widget unless a capturing handler is active.
TEST_F(RemoteControlKeysTest, WithoutCaptureKeysReachTheWidget) {
    KeyPressCounter recorder;
    fWindow->installEventFilter(&recorder);
    QTest::keyClick(fWindow->windowHandle(), Qt::Key_B);
    EXPECT_EQ(recorder.presses, 1);
    fHandler->activate();
    QTest::keyClick(fWindow->windowHandle(), Qt::Key_B);
    EXPECT_EQ(recorder.presses, 1);
    fHandler->deactivate();
    QTest::keyClick(fWindow->windowHandle(), Qt::Key_B);
    EXPECT_EQ(recorder.presses, 2);
}

// Only keys typed into the share's view with the pointer over it leave;
// every other key reaches the widget it was typed into.
TEST_F(RemoteControlKeysTest, OnlyKeysTypedOverTheShareViewLeave) {
    KeyPressCounter recorder;
    fWindow->installEventFilter(&recorder);
    QWidget other;
    other.setGeometry(300, 30, 100, 100);
    other.show();
    ASSERT_TRUE(spinUntil([&] { return other.windowHandle() && other.windowHandle()->isExposed(); }));
    other.installEventFilter(&recorder);
    fHandler->activate();
    struct TCase {
        const char* what;
        bool viewNamed;
        QPoint pointerInWindow;
        bool toOther;
        bool leaves;
    };
    const TCase cases[] = {
        {"over the view", true, kViewArea.center(), false, true},
        {"in the view's window beside the view", true, kViewArea.bottomRight() + QPoint(20, 20), false, false},
        {"into another window with the pointer over the view", true, kViewArea.center(), true, false},
        {"with no view holding the keys", false, kViewArea.center(), false, false},
    };
    for (const TCase& each : cases) {
        if (each.viewNamed)
            TControlKeyArea::set(fWindow->windowHandle(), kViewArea);
        else
            TControlKeyArea::clear(fWindow->windowHandle());
        fLayer.setPointer(fWindow->mapToGlobal(each.pointerInWindow));
        const int pressesBefore = recorder.presses;
        QWindow* typedInto = each.toOther ? other.windowHandle() : fWindow->windowHandle();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            // With its key symbol, as the X server delivers it.
            QKeyEvent event(type, Qt::Key_B, Qt::NoModifier, 0, kKeysymB, 0, QStringLiteral("b"));
            QCoreApplication::sendEvent(typedInto, &event);
        }
        const std::vector<E> sent = receivedUntilMarker();
        if (each.leaves) {
            expectKeyEvents(sent, {{E::kRC_KeyDown, Qt::Key_B}, {E::kRC_KeyUp, Qt::Key_B}});
            EXPECT_EQ(recorder.presses, pressesBefore) << each.what;
        } else {
            EXPECT_TRUE(sent.empty()) << each.what;
            EXPECT_EQ(recorder.presses, pressesBefore + 1) << each.what;
        }
    }
    fHandler->deactivate();
}

}  // namespace
