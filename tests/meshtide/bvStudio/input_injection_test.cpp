// Posting and watching real input: each case on an X server of its own, read
// back by a window that records what it receives. No case posts a lock key:
// a lock stays set on the display.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <thread>

#include "meshtide/bvStudio/ControlKeyArea.h"
#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/MacKeyState.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/stderr_capture.h"

namespace {

using TestSupport::spinUntil;

// What reaches the window, in order.
class RecordingWindow : public QWidget {
public:
    struct TKey {
        bool press;
        int key;
        QString text;
    };
    std::vector<TKey> keys;
    std::vector<QEvent::Type> clicks;
    QPoint lastMove{-1, -1};

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back({true, event->key(), event->text()});
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        keys.push_back({false, event->key(), event->text()});
    }
    void mousePressEvent(QMouseEvent* event) override { clicks.push_back(event->type()); }
    void mouseReleaseEvent(QMouseEvent* event) override { clicks.push_back(event->type()); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { clicks.push_back(event->type()); }
    void mouseMoveEvent(QMouseEvent* event) override { lastMove = event->globalPos(); }
};

class InputInjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            << "Xvfb is missing: install the Debian package xvfb";
        ASSERT_TRUE(fServer.isRunning()) << "the private Xvfb did not start";
        fServer.useForQt();
        fApp = std::make_unique<QApplication>(fArgc, fArgv);
        fWindow = std::make_unique<RecordingWindow>();
        fWindow->setMouseTracking(true);
        fWindow->setGeometry(0, 0, 1024, 768);
        fWindow->show();
        fWindow->activateWindow();
        fWindow->setFocus();
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == fWindow.get(); }, 10000));
        fOther = XOpenDisplay(fServer.display().toLocal8Bit().constData());
        ASSERT_TRUE(fOther);
    }
    void TearDown() override {
        fHandler.reset();
        if (fOther) XCloseDisplay(fOther);
        fWindow.reset();
    }

    TMacHandler& handler(bool capture = false) {
        if (!fHandler)
            fHandler = std::make_unique<TMacHandler>(QStringLiteral("share1"), capture, nullptr);
        return *fHandler;
    }
    // The pointer's position and button mask as another client sees it.
    QPoint pointer(unsigned int* mask = nullptr) {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int buttons = 0;
        XQueryPointer(fOther, DefaultRootWindow(fOther), &root, &child, &x, &y, &wx, &wy, &buttons);
        if (mask) *mask = buttons;
        return QPoint(x, y);
    }
    // Posts the key down and up and waits for the window's release.
    bool type(int qtKey) {
        const size_t before = fWindow->keys.size();
        handler().fakeKeyDown(unsigned(qtKey), 0, 0);
        handler().fakeKeyUp(unsigned(qtKey), 0, 0);
        return spinUntil([&] { return fWindow->keys.size() >= before + 2; }, 5000);
    }

    TestSupport::PrivateXServer fServer{TestSupport::PrivateXServer::Options{true}};
    int fArgc = 1;
    char fName[8] = "test";
    char* fArgv[2] = {fName, nullptr};
    std::unique_ptr<QApplication> fApp;
    std::unique_ptr<RecordingWindow> fWindow;
    std::unique_ptr<TMacHandler> fHandler;
    Display* fOther = nullptr;
};

TEST_F(InputInjectionTest, MovesAndClicksArriveAsSuch) {
    handler().fakeMouseMove(300, 200);
    ASSERT_TRUE(spinUntil([&] { return fWindow->lastMove == QPoint(300, 200); }));
    EXPECT_EQ(pointer(), QPoint(300, 200));

    handler().fakeMouseButton(TRemoteControlEvent::kButtonLeft, true);
    handler().fakeMouseButton(TRemoteControlEvent::kButtonLeft, false);
    ASSERT_TRUE(spinUntil([&] { return fWindow->clicks.size() >= 2; }));
    EXPECT_EQ(fWindow->clicks,
              (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));

    // Far enough in time from the single click to count on its own.
    fWindow->clicks.clear();
    handler().fakeMouseMove(600, 400);
    TestSupport::spinFor(QApplication::doubleClickInterval() + 100);
    handler().fakeMouseDoubleClick(TRemoteControlEvent::kButtonLeft);
    ASSERT_TRUE(spinUntil([&] { return fWindow->clicks.size() >= 4; }));
    EXPECT_EQ(fWindow->clicks,
              (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                         QEvent::MouseButtonDblClick,
                                         QEvent::MouseButtonRelease}));
    unsigned int mask = 0;
    pointer(&mask);
    EXPECT_EQ(mask & Button1Mask, 0u);
}

// Letters, digits, editing, movement and function keys arrive as themselves;
// punctuation and keypad keys as the key of their code without Shift.
TEST_F(InputInjectionTest, KeysArriveAsTheKeyOfTheirCode) {
    std::vector<std::pair<int, int>> cases;
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) cases.push_back({key, key});
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key) cases.push_back({key, key});
    for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key) cases.push_back({key, key});
    for (int key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Return,
                    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_Left,
                    Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                    Qt::Key_Space, Qt::Key_Comma, Qt::Key_Period, Qt::Key_Slash,
                    Qt::Key_Backslash, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Plus,
                    Qt::Key_Enter, Qt::Key_Equal, Qt::Key_Semicolon, Qt::Key_Apostrophe})
        cases.push_back({key, key});
    const std::pair<int, int> sharedOrShifted[] = {
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe}, {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
        {Qt::Key_NumberSign, Qt::Key_3},        {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},           {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_ParenLeft, Qt::Key_9},         {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Underscore, Qt::Key_Minus},    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight}};
    cases.insert(cases.end(), std::begin(sharedOrShifted), std::end(sharedOrShifted));
    for (const auto& [posted, arrives] : cases) {
        SCOPED_TRACE(QString::number(posted, 16).toStdString());
        fWindow->keys.clear();
        ASSERT_TRUE(type(posted));
        EXPECT_TRUE(fWindow->keys[0].press);
        EXPECT_EQ(fWindow->keys[0].key, arrives);
        EXPECT_FALSE(fWindow->keys[1].press);
        EXPECT_EQ(fWindow->keys[1].key, arrives);
    }

    fWindow->keys.clear();
    handler().fakeKeyDown(Qt::Key_Shift, 0, 0);
    ASSERT_TRUE(type(Qt::Key_A));
    handler().fakeKeyUp(Qt::Key_Shift, 0, 0);
    ASSERT_TRUE(spinUntil([&] { return fWindow->keys.size() >= 4; }));
    EXPECT_EQ(fWindow->keys[1].text, "A");
}

TEST_F(InputInjectionTest, AKeyTheDisplayHasNoCodeForPostsNothing) {
    TestSupport::QtMessageCapture capture;
    for (int key : {Qt::Key_F13, Qt::Key_F14, Qt::Key_F15}) {
        handler().fakeKeyDown(unsigned(key), 0, 0);
        handler().fakeKeyUp(unsigned(key), 0, 0);
    }
    ASSERT_TRUE(type(Qt::Key_B));
    ASSERT_EQ(fWindow->keys.size(), 2u);
    EXPECT_EQ(fWindow->keys[0].key, Qt::Key_B);
    EXPECT_EQ(capture.texts(QtDebugMsg),
              QStringList({"No key code on this display for virtual key 105",
                           "No key code on this display for virtual key 105",
                           "No key code on this display for virtual key 107",
                           "No key code on this display for virtual key 107",
                           "No key code on this display for virtual key 113",
                           "No key code on this display for virtual key 113"}));
}

// A capturing handler takes the keys typed into the share's view (the
// window, with the pointer over it); they reach the widget again once it is
// deactivated.
TEST_F(InputInjectionTest, CapturedKeysNeverReachTheWidget) {
    TMacHandler& capturing = handler(true);
    TControlKeyArea::set(fWindow->windowHandle(), QRect(QPoint(), fWindow->size()));
    XWarpPointer(fOther, None, Window(fWindow->winId()), 0, 0, 0, 0, 10, 10);
    XSync(fOther, False);
    capturing.activate();
    const KeyCode b = XKeysymToKeycode(fOther, XK_b);
    const unsigned short vkB = 11;
    XTestFakeKeyEvent(fOther, b, True, CurrentTime);
    XSync(fOther, False);
    ASSERT_TRUE(spinUntil([&] { return capturing.isKeyDown(vkB); }));
    XTestFakeKeyEvent(fOther, b, False, CurrentTime);
    XSync(fOther, False);
    ASSERT_TRUE(spinUntil([&] { return !capturing.isKeyDown(vkB); }));
    EXPECT_TRUE(fWindow->keys.empty());

    capturing.deactivate();
    XTestFakeKeyEvent(fOther, b, True, CurrentTime);
    XTestFakeKeyEvent(fOther, b, False, CurrentTime);
    XSync(fOther, False);
    ASSERT_TRUE(spinUntil([&] { return fWindow->keys.size() >= 2; }));
    EXPECT_EQ(fWindow->keys[0].key, Qt::Key_B);
    TControlKeyArea::clear(fWindow->windowHandle());
}

TEST_F(InputInjectionTest, ActivationChangesAreWrittenToStandardError) {
    TestSupport::StderrCapture errors;
    handler();
    // Another client's window takes the focus, then ours takes it back.
    const Window other = XCreateSimpleWindow(fOther, DefaultRootWindow(fOther), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(fOther, other);
    XSync(fOther, False);
    XSetInputFocus(fOther, other, RevertToNone, CurrentTime);
    XSync(fOther, False);
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    XSetInputFocus(fOther, Window(fWindow->winId()), RevertToNone, CurrentTime);
    XSync(fOther, False);
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_EQ(errors.text(), "Application is now in the background\nApplication is now frontmost\n");
}

// What a handler held down is released when it goes: the window sees both
// releases and the server holds no button afterwards.
TEST_F(InputInjectionTest, ADestroyedHandlerReleasesWhatItHeld) {
    handler().fakeMouseMove(100, 100);
    handler().fakeKeyDown(Qt::Key_Shift, 0, 0);
    handler().fakeMouseButton(TRemoteControlEvent::kButtonLeft, true);
    ASSERT_TRUE(spinUntil([&] { return !fWindow->keys.empty() && !fWindow->clicks.empty(); }));
    fHandler.reset();
    ASSERT_TRUE(spinUntil([&] { return fWindow->keys.size() >= 2 && fWindow->clicks.size() >= 2; }));
    EXPECT_FALSE(fWindow->keys[1].press);
    EXPECT_EQ(fWindow->keys[1].key, Qt::Key_Shift);
    EXPECT_EQ(fWindow->clicks[1], QEvent::MouseButtonRelease);
    unsigned int mask = 0;
    pointer(&mask);
    EXPECT_EQ(mask & (Button1Mask | ShiftMask), 0u);
}

}  // namespace
