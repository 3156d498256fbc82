// Chats, files, contacts and rooms as a user meets them: the whole program
// signed in through its login window, driven through its windows, with a
// second user's program beside it where two users talk.
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/left_pane.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/two_xmpp_programs.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_showing.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using TestSupport::spinUntil;

class ChatsFilesContactsFromTheWindowsProgram : public PondrelTest::TwoXmppPrograms {
protected:
    // The shown communication windows.
    static int shownChatWindows() {
        int shown = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::CommunicationsWindow*>(window) && window->isVisible()) ++shown;
        return shown;
    }
    // The communications the main window's "Active" header counts; none
    // while it is hidden.
    int activeRows() {
        QQuickItem* active = PondrelTest::findItem(app().getMainWindow()->rootObject(), "activeCommunications");
        return active && active->isVisible() ? active->property("total").toInt() : 0;
    }
    // Alice writes the text into the open chat and presses Return.
    void aliceWrites(const PondrelTest::OpenChat& chat, const QString& text) {
        ASSERT_TRUE(chat.input) << "no chat window with an open message field";
        ASSERT_TRUE(PondrelTest::typeText(chat.window, chat.input, text));
        QTest::keyClick(static_cast<QWindow*>(chat.window), Qt::Key_Return);
        EXPECT_TRUE(spinUntil([&] { return chat.input->property("text").toString().isEmpty(); }));
    }
    // Alice closes the window as its close button does; nothing of the
    // conversation stays on the screen.
    void aliceCloses(QML::CommunicationsWindow* window) {
        window->close();
        ASSERT_TRUE(spinUntil([] { return shownChatWindows() == 0; }, 10000));
        EXPECT_TRUE(spinUntil([&] { return activeRows() == 0; }, 10000)) << activeRows();
    }
};

// Alice closes her chat with Bob: Chat in his contact menu opens it again
// (with what was said), and after a second close a new message of Bob's
// raises the toast as a first one did, and the toast opens the chat.
TEST_F(ChatsFilesContactsFromTheWindowsProgram, AClosedChatOpensAgainFromTheContactMenuAndByANewMessage) {
    ASSERT_NO_FATAL_FAILURE(startBob());
    ASSERT_NO_FATAL_FAILURE(signInAlice());
    ASSERT_TRUE(spinUntil([&] { return rowOf(m_Bob) != nullptr; }, 20000));
    ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
    PondrelTest::OpenChat chat = PondrelTest::waitForOpenChat();
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("toast Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("shows Hello Bob")));
    ASSERT_NO_FATAL_FAILURE(aliceCloses(chat.window));

    ASSERT_NO_FATAL_FAILURE(pickFromContactMenu(m_Bob, QStringLiteral("Chat")));
    chat = PondrelTest::waitForOpenChat();
    ASSERT_TRUE(chat.window) << "Chat opened no window after the close";
    EXPECT_EQ(1, activeRows());
    ASSERT_NO_FATAL_FAILURE(aliceWrites(chat, QStringLiteral("Still there?")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("shows Still there?")));
    ASSERT_NO_FATAL_FAILURE(aliceCloses(chat.window));

    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("type Yes, here")));
    ASSERT_NO_FATAL_FAILURE(bobDoes(QStringLiteral("send")));
    QML::CommunicationNotification* toast = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            return (toast = PondrelTest::windowShowing<QML::CommunicationNotification>(QStringLiteral("Yes, here")));
        },
        20000))
        << "no toast for the message after the close";
    saveScreenshot(toast, "chats_closed_chat_toast.png");
    QQuickItem* body = PondrelTest::findItem(toast->contentItem(), "toastBody");
    ASSERT_TRUE(body);
    PondrelTest::clickCentre(toast, body);
    EXPECT_TRUE(spinUntil([&] { return windowShowing(QStringLiteral("Yes, here")) != nullptr; }, 10000));
    chat = PondrelTest::waitForOpenChat();
    ASSERT_TRUE(chat.window);
    saveScreenshot(chat.window, "chats_closed_chat_again.png");
    EXPECT_TRUE(m_BobsProgram.quit()) << m_BobsProgram.transcript().toStdString();
}

}  // namespace
