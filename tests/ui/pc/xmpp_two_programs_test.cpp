// Two programs, two users, one XMPP server: Alice's program runs in this
// process, Bob's is the peer program beside it on the same display; each
// signs in through its own login window.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/secure_prosody.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using TestSupport::spinUntil;

class XmppTwoProgramsTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        const QString error = m_Server.start({{m_Alice, m_AlicePassword}, {m_Bob, m_BobPassword}});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The program's application first: the document server's sockets
        // live on its loop.
        ASSERT_TRUE(startWithStyle());
        ASSERT_TRUE(m_Documents.listen());
        m_Documents.serve(QStringLiteral("/account.json"), m_Server.document());
    }

    void startBob() {
        ASSERT_TRUE(m_BobsProgram.start(m_Documents.url(QStringLiteral("/account.json")), m_Bob, m_BobPassword,
                                        m_Server.caPath()))
            << m_BobsProgram.transcript().toStdString();
    }

    void signInAlice() {
        const QString error = PondrelTest::signInThroughLoginWindow(
            app(), m_Documents.url(QStringLiteral("/account.json")), m_Alice, m_AlicePassword);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QQuickItem* rowOf(const QString& user) {
        return PondrelTest::contactRowOf(app().getMainWindow()->rootObject(), user + QStringLiteral("@localhost"));
    }

    QString iconOf(QQuickItem* row) {
        QQuickItem* icon = row ? PondrelTest::findItem(row, "contactPresenceIcon") : nullptr;
        return icon ? icon->property("source").toString() : QString();
    }

    void saveScreenshot(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name)));
    }

    // Right-clicks the contact's row and picks the menu's entry.
    void pickFromContactMenu(const QString& user, const QString& entry) {
        QML::MainWindow* window = app().getMainWindow();
        QMenu* menu = nullptr;
        QStringList seen;
        // Another case's window on the shared display may take the focus,
        // and the menu with it, as it opens: it is opened again then.
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            QQuickItem* row = rowOf(user);
            ASSERT_TRUE(row);
            ASSERT_TRUE(PondrelTest::activateWindow(window));
            QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                              row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
            if (!spinUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                }, 5000))
                menu = nullptr;
        }
        ASSERT_TRUE(menu) << "the contact menu did not open";
        for (QAction* action : menu->actions()) {
            const QString text = action->text().remove(QLatin1Char('&'));
            seen << text;
            if (text != entry) continue;
            ASSERT_TRUE(spinUntil([action] { return action->isEnabled(); }));
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return;
        }
        FAIL() << "no " << entry.toStdString() << " in " << seen.join('|').toStdString();
    }

    // Both signed in, Alice opens Bob's chat from his row.
    void openBobsChat(PondrelTest::OpenChat& chat) {
        ASSERT_NO_FATAL_FAILURE(startBob());
        ASSERT_NO_FATAL_FAILURE(signInAlice());
        ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
        ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
        chat = PondrelTest::waitForOpenChat();
        ASSERT_TRUE(chat.input) << "no chat window with an open message field";
    }

    // The visible communication window that shows the text, or null.
    static QML::CommunicationsWindow* windowShowing(const QString& text) {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* found = qobject_cast<QML::CommunicationsWindow*>(window);
            if (!found || !found->isVisible()) continue;
            QStringList texts;
            PondrelTest::collectShownTexts(found->contentItem(), &texts);
            if (texts.join(QLatin1Char('\n')).contains(text)) return found;
        }
        return nullptr;
    }

    const QString m_Alice = QStringLiteral("alice");
    const QString m_AlicePassword = QStringLiteral("alice-secret");
    const QString m_Bob = QStringLiteral("bob");
    const QString m_BobPassword = QStringLiteral("bob-secret");
    PondrelTest::SecureProsody m_Server;
    TestSupport::DocumentServer m_Documents;
    PondrelTest::PeerProgram m_BobsProgram;
};

// Bob picks Busy in his program's availability menu; Alice's contact list
// draws his new icon within a second.
TEST_F(XmppTwoProgramsTest, BobsAvailabilityReachesAlicesContactList) {
    ASSERT_NO_FATAL_FAILURE(startBob());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    QML::MainWindow* window = app().getMainWindow();
    ASSERT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_present.png")); }, 20000))
        << iconOf(rowOf(m_Bob)).toStdString();
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, rowOf(m_Bob), QStringLiteral("presence_present.png")));

    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("availability Busy"))) << m_BobsProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_busy.png")); }, 1000))
        << iconOf(rowOf(m_Bob)).toStdString();
    ASSERT_NO_FATAL_FAILURE(PondrelTest::expectDrawnPresenceIcon(window, rowOf(m_Bob), QStringLiteral("presence_busy.png")));
    saveScreenshot(window, "xmpp_two_programs_bob_busy.png");

    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("availability Away"))) << m_BobsProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return iconOf(rowOf(m_Bob)).endsWith(QLatin1String("presence_away.png")); }, 1000))
        << iconOf(rowOf(m_Bob)).toStdString();
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
}

// Alice opens Bob's chat from his row, writes and presses Return; Bob's
// program raises the toast, opens the chat from it and answers, and Alice
// sees him typing and then his answer.
TEST_F(XmppTwoProgramsTest, AliceWritesBobReadsFromTheToastAndAnswers) {
    PondrelTest::OpenChat chat;
    ASSERT_NO_FATAL_FAILURE(openBobsChat(chat));
    QML::CommunicationsWindow* window = chat.window;
    QQuickItem* input = chat.input;
    ASSERT_TRUE(PondrelTest::typeText(window, input, QStringLiteral("Hello Bob")));
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return input->property("text").toString().isEmpty(); }));
    EXPECT_TRUE(spinUntil([&] { return windowShowing(QStringLiteral("Hello Bob")) == window; }));

    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("toast Hello Bob"))) << m_BobsProgram.transcript().toStdString();
    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("shows Hello Bob"))) << m_BobsProgram.transcript().toStdString();
    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("type Hi Alice"))) << m_BobsProgram.transcript().toStdString();
    QQuickItem* typing = PondrelTest::findItem(window->contentItem(), "typingNotification");
    ASSERT_TRUE(typing);
    EXPECT_TRUE(spinUntil([&] { return typing->isVisible() && typing->property("text").toString().contains("typing"); }, 10000))
        << typing->property("text").toString().toStdString();
    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("send"))) << m_BobsProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return windowShowing(QStringLiteral("Hi Alice")) == window; }, 10000));
    EXPECT_TRUE(spinUntil([&] { return !typing->isVisible() || typing->property("text").toString().isEmpty(); }));
    saveScreenshot(window, "xmpp_two_programs_alice_chat.png");
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
    // Signing out closes the chat's window with the session.
    QPointer<QML::CommunicationsWindow> closing(window);
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    EXPECT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr && (!closing || !closing->isVisible()); }, 15000));
}

// The chat service goes down with Bob's chat open: Alice's window says why
// her message waits, keeps what she types and shows it waiting; once the
// server is back it goes out, the mark goes, and Bob's program shows it.
TEST_F(XmppTwoProgramsTest, WhatAliceWritesWhileTheServiceIsDownWaitsAndGoesOut) {
    PondrelTest::OpenChat chat;
    ASSERT_NO_FATAL_FAILURE(openBobsChat(chat));
    QML::CommunicationsWindow* window = chat.window;
    QQuickItem* input = chat.input;
    // Looked up each time: the window may make its lines again.
    const auto waitsShown = [window] {
        QQuickItem* waits = PondrelTest::findItem(window->contentItem(), "sendingWaitsLine");
        return waits && waits->isVisible();
    };
    EXPECT_FALSE(waitsShown());

    ASSERT_TRUE(m_Server.prosody().stop());
    ASSERT_TRUE(spinUntil(waitsShown, 20000));
    const QString text = QStringLiteral("Written while down");
    ASSERT_TRUE(PondrelTest::typeText(window, input, text));
    EXPECT_EQ(input->property("text").toString(), text);
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return input->property("text").toString().isEmpty(); }));
    ASSERT_TRUE(spinUntil([&] { return windowShowing(text) == window; }));
    QQuickItem* note = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        note = PondrelTest::findItem(window->contentItem(), "waitingNote");
        return note && note->isVisible();
    }));
    saveScreenshot(window, "xmpp_two_programs_alice_waiting.png");

    ASSERT_TRUE(m_Server.prosody().restart()) << m_Server.prosody().error().toStdString();
    EXPECT_TRUE(spinUntil([&] { return !waitsShown(); }, 30000));
    EXPECT_TRUE(spinUntil([&] { return note && !note->isVisible(); }, 30000));
    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("toast ") + text, 40000)) << m_BobsProgram.transcript().toStdString();
    ASSERT_TRUE(m_BobsProgram.run(QStringLiteral("shows ") + text)) << m_BobsProgram.transcript().toStdString();
    saveScreenshot(window, "xmpp_two_programs_alice_sent.png");
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
}

}  // namespace
