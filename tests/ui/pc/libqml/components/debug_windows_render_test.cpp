// The call debug window, the XMPP debug console and the session debug window
// as they show on the suite's Xvfb: exposed at their sizes, painted, with
// their controls in view.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QXmppClient.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/media_engine/call_base.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/media_engine/webrtc_debug.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/call_debug_window.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using Corlen::Sessions::SubSession;

class DebugWindowsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }
    // Shown, exposed and painted with more than one colour, saved for a look.
    static void expectPainted(QQuickWindow* window, const QSize& size, const char* name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->size(), size);
        QImage grab;
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            grab = window->grabWindow();
            return !grab.isNull();
        }));
        const QRgb first = grab.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < grab.height() && !varied; y += 3)
            for (int x = 0; x < grab.width() && !varied; x += 3) varied = grab.pixel(x, y) != first;
        EXPECT_TRUE(varied) << name;
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        grab.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }
    static QStringList shown(QQuickWindow* window, const char* name) {
        return PondrelTest::visibleTexts(window->contentItem(), name);
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
};

TEST_F(DebugWindowsRenderTest, TheCallDebugWindowShowsItsStatisticBoxes) {
    Corlen::MediaEngine::WebRTC::MediaHandler webRTC;
    TestSupport::RecordingCall call;
    call.setMediaHandler(&webRTC);
    std::unique_ptr<QML::CallDebugWindow> window(
        qobject_cast<QML::CallDebugWindow*>(QML::CallDebugWindowBase::CreateInstance(&call)));
    ASSERT_NE(window, nullptr);
    window->debugInfo()->insert(QStringLiteral("decodeMs"), 12);
    ASSERT_TRUE(window->Activate());
    expectPainted(window.get(), QSize(400, 600), "call_debug_window");
    EXPECT_TRUE(shown(window.get(), "boxTitle").contains(QStringLiteral("Audio statistics")));
    EXPECT_TRUE(shown(window.get(), "debugLine").contains(QStringLiteral("decodeMs: 12")));
}

TEST_F(DebugWindowsRenderTest, TheXmppConsoleShowsItsButtonsAndSwitches) {
    QXmppClient client;
    auto* console = new QML::XmppDebugConsole(&client, nullptr);
    std::unique_ptr<QML::XmppDebugConsole> owner(console);
    console->show();
    expectPainted(console, QSize(800, 600), "xmpp_debug_console");
    EXPECT_EQ(shown(console, "consoleButtonText"),
              (QStringList{"Send", "Receive", "Run script", "Close"}));
    QList<QQuickItem*> switches;
    PondrelTest::collectItems(console->contentItem(), QStringLiteral("checkBoxText"), &switches);
    ASSERT_EQ(switches.size(), 5);
    const QRectF inside(0, 0, console->width(), console->height());
    for (QQuickItem* item : switches) {
        EXPECT_TRUE(inside.contains(item->mapRectToScene(item->boundingRect())))
            << item->property("text").toString().toStdString();
        EXPECT_TRUE(item->isEnabled()) << item->property("text").toString().toStdString();
    }
    for (const char* button : {"sendButton", "receiveButton", "runScriptButton", "closeButton"}) {
        QQuickItem* item = PondrelTest::findItem(console->contentItem(), button);
        ASSERT_NE(item, nullptr) << button;
        EXPECT_TRUE(item->isVisible() && item->isEnabled()) << button;
    }
}

TEST_F(DebugWindowsRenderTest, TheSessionDebugWindowListsItsSubSession) {
    Corlen::Sessions::SessionModel model;
    SubSession xmpp(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    model.replace(nullptr, &xmpp);
    QML::SessionDebugWindow window(nullptr);
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/SessionDebugWindow/SessionDebugWindow.qml"), true));
    window.setModel(&model);
    window.show();
    expectPainted(&window, QSize(480, 140), "session_debug_window");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(&window, "sessionKind").size() == 1; }));
    EXPECT_EQ(shown(&window, "sessionsHeading"), QStringList{QStringLiteral("Sessions: 1")});
    EXPECT_EQ(shown(&window, "sessionButton").size(), 1);
}

}  // namespace
