// The call debug window offscreen: the page for the call's media engine,
// its values, its number fields and its keys.
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/media_engine/call_base.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/media_engine/webrtc_debug.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/libqml/components/call_debug_window.h"

namespace {

// Opens the debug window for a recording call and checks its page, live values and keyboard input.
// The call's media handler is set before the window is created, since it decides the page, and
// Activate() then loads and shows that page. Values travel from the debug info into the page's
// texts, and a number typed into a field travels back into the debug info. The window takes the
// call's address, so it has to go before the call does.
class CallDebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }
    // The page folder is set through a static function and would carry over into the next test, so
    // it is cleared here, after the window is gone.
    void TearDown() override {
        m_Window.reset();
        QML::CallDebugWindow::setPageFolderForTests(QString());
    }
    // Passing false does not remove a handler set earlier, so a test that wants the other page has
    // to clear it first. The cast gives null if a window of another type is created. An earlier
    // window is deleted only when the new one exists.
    QML::CallDebugWindow* open(bool webRTC) {
        if (webRTC) m_Call.setMediaHandler(&m_WebRTC);
        m_Window.reset(qobject_cast<QML::CallDebugWindow*>(QML::CallDebugWindowBase::CreateInstance(&m_Call)));
        return m_Window.get();
    }
    QQuickItem* find(const char* name) { return PondrelTest::findItem(m_Window->contentItem(), name); }
    QStringList shown(const char* name) { return PondrelTest::visibleTexts(m_Window->contentItem(), name); }
    void pressRenderSwitch() {
        const QKeySequence keys =
            Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sCallDebugRenderSwitch);
        ASSERT_FALSE(keys.isEmpty());
        // A key sequence entry holds the key and its modifiers in one integer. Ctrl+D, for
        // example, is 0x04000044, which the mask splits into the modifier 0x04000000 and the key
        // 0x44.
        const int key = keys[0];
        QTest::keyClick(m_Window.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::MediaEngine::WebRTC::MediaHandler m_WebRTC;
    TestSupport::RecordingCall m_Call;
    std::unique_ptr<QML::CallDebugWindow> m_Window;
};

TEST_F(CallDebugWindowTest, EachEngineGetsItsPageAndOnlyWebRtcADebugInfo) {
    const struct {
        bool webRTC;
        const char* page;
    } cases[] = {{true, "callDebugWebRTC"}, {false, "callDebugOndrel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The first round leaves the WebRTC handler on the call, and without this line the second
        // round would get the WebRTC page again.
        m_Call.setMediaHandler(nullptr);
        QML::CallDebugWindow* window = open(c.webRTC);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title(), QStringLiteral("Call Debug Info"));
        EXPECT_FALSE(window->isAlwaysOnTop());
        EXPECT_EQ(window->debugInfo() != nullptr, c.webRTC);
        ASSERT_TRUE(window->Activate());
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(find(c.page), nullptr);
        EXPECT_EQ(window->size(), QSize(400, 600));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Without WebRTC there is no debug info to watch, so the spy stays null. The shortcut is
        // pressed all the same, to show that the other page copes with it.
        std::unique_ptr<QSignalSpy> switches;
        if (c.webRTC)
            switches = std::make_unique<QSignalSpy>(window->debugInfo(),
                                                    &Corlen::MediaEngine::WebRTC::CallDebugInfo::renderingSwitchRequested);
        pressRenderSwitch();
        if (switches) {
            EXPECT_EQ(switches->count(), 1);
        }
    }
}

TEST_F(CallDebugWindowTest, APageThatDoesNotLoadLeavesTheWindowHidden) {
    QTemporaryDir pages;
    QFile broken(pages.filePath(QStringLiteral("CallDebugInfoWebRTC.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The text stops after the opening brace, so the page exists under the name the window looks
    // for but cannot be parsed. Closing the file writes it out before the window reads it.
    broken.write("import QtQuick 2.5\nRectangle {");
    broken.close();
    QML::CallDebugWindow::setPageFolderForTests(QUrl::fromLocalFile(pages.path()).toString());
    QML::CallDebugWindow* window = open(true);
    EXPECT_FALSE(window->Activate());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(CallDebugWindowTest, TheWebRtcPageShowsItsBoxesAndValuesAndWritesTheModes) {
    QML::CallDebugWindow* window = open(true);
    Corlen::MediaEngine::WebRTC::CallDebugInfo* info = window->debugInfo();
    // Inserted before the page loads, this checks the value a line starts with. The change to 14
    // further down checks the update.
    info->insert(QStringLiteral("decodeMs"), 12);
    ASSERT_TRUE(window->Activate());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QStringList titles = shown("boxTitle");
    for (const char* title : {"Video (Sent) statistics", "Video (Recv) statistics", "Audio statistics",
                              "Audio modes", "Volume", "Decode Timing", "Audio Codecs",
                              "Received video stream statistics", "Sent video stream statistics"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    EXPECT_TRUE(shown("debugLine").contains(QStringLiteral("decodeMs: 12")));
    info->insert(QStringLiteral("decodeMs"), 14);
    // The line is updated through this signal, which the test sends itself after the insert. The
    // lastError text below appears after the insert alone.
    emit info->valueChanged(QStringLiteral("decodeMs"), 14);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return shown("debugLine").contains(QStringLiteral("decodeMs: 14")); }));

    info->insert(QStringLiteral("lastError"), QStringLiteral("No video device"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return shown("lastError") == QStringList{"No video device"}; }));
    EXPECT_EQ(find("lastError")->property("wrapMode").toInt(), 4);

    QSignalSpy refreshes(info, &Corlen::MediaEngine::WebRTC::CallDebugInfo::refreshRequested);
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_EQ(refreshes.count(), 1);

    QQuickItem* field = find("NsModeField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(shown("NsModeApply").isEmpty());
    // The Apply button is visible only while its field has the focus, so it is checked before and
    // after this call.
    field->forceActiveFocus();
    EXPECT_EQ(shown("NsModeApply"), QStringList{"Apply"});
    QTest::keyClick(window, Qt::Key_2);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("2"));
    // Return stores the typed number under NsModes and empties the field, so the two checks below
    // show that it was taken over and not just cleared.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(info->value(QStringLiteral("NsModes")).toInt(), 2);
    EXPECT_TRUE(field->property("text").toString().isEmpty());

    EXPECT_EQ(find("debugGrid")->property("columns").toInt(), 2);
    // The number of columns depends on the width: 400 gives two and 800 gives three. The layout
    // may follow the resize later, hence the wait.
    window->resize(800, 600);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return find("debugGrid")->property("columns").toInt() == 3; }));
}

}  // namespace
