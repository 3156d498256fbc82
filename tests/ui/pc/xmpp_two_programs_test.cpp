// Two programs, two users, one XMPP server: Alice's program runs in this
// process, Bob's is the peer program beside it on the same display; each
// signs in through its own login window.
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/two_xmpp_programs.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using TestSupport::spinUntil;

class XmppTwoProgramsTest : public PondrelTest::TwoXmppPrograms {
protected:
    // Both signed in, Alice opens Bob's chat from his row.
    void openBobsChat(PondrelTest::OpenChat& chat) {
        ASSERT_NO_FATAL_FAILURE(startBob());
        ASSERT_NO_FATAL_FAILURE(signInAlice());
        ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
        ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
        chat = PondrelTest::waitForOpenChat();
        ASSERT_TRUE(chat.input) << "no chat window with an open message field";
    }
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
