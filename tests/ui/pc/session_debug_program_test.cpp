// The session debug window of the whole program on the suite's Xvfb, signed
// in to a kamailio of the case's own: the SIP row's Stop takes Alice's
// registration off the registrar and its Start puts it back.
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/sip_program.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using TestSupport::spinUntil;

// The test sends these modifiers with N to the main window to open the debug window.
constexpr Qt::KeyboardModifiers kDebugChord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// Gives the test two independent views of one registration: registered() asks the registrar, while
// sipRow() reads what the window shows. A check on one alone would miss a window that disagrees
// with the server.
class SessionDebugProgram : public PondrelTest::SipProgram {
protected:
    void SetUp() override {
        PondrelTest::SipProgram::SetUp();
        // The registrar has to be loaded before signIn, which takes it as the server to sign in
        // to.
        m_Kamailio = std::make_unique<Interop::OwnKamailio>("sip_service.cfg", "0", std::vector<std::string>{},
                                                            std::vector<std::string>{"alice"});
        ASSERT_TRUE(m_Kamailio->state.loaded);
        ASSERT_NO_FATAL_FAILURE(signIn(*m_Kamailio, 0));
    }
    // Whether the registrar holds a contact of Alice's.
    bool registered() const {
        const auto& state = m_Kamailio->state;
        // An answer without the word "Contact" counts as not registered, so this can be polled in
        // both directions.
        return state.kamcmd({"ul.lookup", "location", state.users.at(0).first + "@" + state.domain})
                   .find("Contact") != std::string::npos;
    }
    // The window the user's chord opened.
    static QML::SessionDebugWindow* debugWindow() {
        // A hidden debug window is passed over, and null means none is showing yet, which lets the
        // caller poll.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* debug = qobject_cast<QML::SessionDebugWindow*>(window))
                if (debug->isVisible()) return debug;
        return nullptr;
    }
    // The SIP row's texts, state and button, as "State: ...|Stop".
    static QString sipRow(QML::SessionDebugWindow* window) {
        QList<QQuickItem*> rows;
        PondrelTest::collectItems(window->contentItem(), QStringLiteral("sessionRow"), &rows);
        for (QQuickItem* row : rows) {
            // Rows are told apart by their kind text, not by position, so their order may change.
            if (PondrelTest::visibleTexts(row, "sessionKind") != QStringList{QStringLiteral("Type: SIP")}) continue;
            return (PondrelTest::visibleTexts(row, "sessionState") + PondrelTest::visibleTexts(row, "sessionButton"))
                .join(QLatin1Char('|'));
        }
        // No SIP row gives an empty string, which matches no expected text, so a polling caller
        // keeps waiting.
        return QString();
    }
    // Returns void because ASSERT_TRUE and FAIL need it; callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or the test would run on after a failed click.
    static void clickSipButton(QML::SessionDebugWindow* window) {
        QList<QQuickItem*> rows;
        PondrelTest::collectItems(window->contentItem(), QStringLiteral("sessionRow"), &rows);
        for (QQuickItem* row : rows) {
            if (PondrelTest::visibleTexts(row, "sessionKind") != QStringList{QStringLiteral("Type: SIP")}) continue;
            QQuickItem* button = PondrelTest::findItem(row, "sessionButton");
            ASSERT_TRUE(button);
            // The click position is the window's, so the button's centre is mapped out of its own
            // coordinates: an unscaled 80 by 24 button at (300, 100) is clicked at (340, 112).
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            return;
        }
        FAIL() << "no SIP row";
    }

    // Destroyed after TearDown has run, so the registrar is still there while the base fixture
    // shuts down.
    std::unique_ptr<Interop::OwnKamailio> m_Kamailio;
};

TEST_F(SessionDebugProgram, TheSipRowsStopTakesTheRegistrationDownAndStartRegistersAgain) {
    // Without this starting point, the later wait for the contact to vanish could pass though
    // Alice had never registered.
    ASSERT_TRUE(spinUntil([&] { return registered(); }, 10000)) << m_Kamailio->state.logTail();
    QTest::keyClick(app().getMainWindow(), Qt::Key_N, kDebugChord);
    // Becomes null by itself if the program deletes the window.
    QPointer<QML::SessionDebugWindow> window;
    ASSERT_TRUE(spinUntil([&] { return (window = debugWindow()) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    ASSERT_TRUE(spinUntil([&] { return sipRow(window) == QLatin1String("State: Connected|Stop"); }, 5000))
        << sipRow(window).toStdString();
    save(window, "session-debug-registered.png");

    ASSERT_NO_FATAL_FAILURE(clickSipButton(window));
    EXPECT_TRUE(spinUntil([&] { return !registered(); }, 10000)) << m_Kamailio->state.logTail();
    EXPECT_TRUE(spinUntil([&] { return sipRow(window) == QLatin1String("State: None|Start"); }, 10000))
        << sipRow(window).toStdString();
    save(window, "session-debug-stopped.png");

    // The same button now reads Start, which the wait on the row's text above has checked.
    ASSERT_NO_FATAL_FAILURE(clickSipButton(window));
    EXPECT_TRUE(spinUntil([&] { return registered(); }, 10000)) << m_Kamailio->state.logTail();
    EXPECT_TRUE(spinUntil([&] { return sipRow(window) == QLatin1String("State: Connected|Stop"); }, 10000))
        << sipRow(window).toStdString();
    save(window, "session-debug-registered-again.png");
}

}  // namespace
