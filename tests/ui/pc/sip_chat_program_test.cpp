// Two programs chat through a SIP server alone (an account without XMPP):
// Alice's program, the peer program, opens Bob's chat and writes; Bob's
// program, in this process, raises the toast and lists the waiting chat
// among the active ones, opens the chat from the toast and
// answers, Alice's window shows the answer, and once Bob has ended the chat
// his history keeps the conversation.
#include <QAction>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/open_chat.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/window_showing.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;

using PondrelTest::windowShowing;

using SipChatProgram = PondrelTest::SipProgram;

TEST_F(SipChatProgram, AliceWritesBobAnswersFromTheToastAndHisHistoryKeepsTheConversation) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 1, nullptr, true));
    const std::string& domain = kamailio.state.domain;
    const std::string alice = kamailio.state.users.at(0).first;
    const std::string bob = kamailio.state.users.at(1).first;

    PondrelTest::PeerProgram alicesProgram;
    ASSERT_TRUE(alicesProgram.start(QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort),
                                    QString::fromStdString(alice + "@" + domain),
                                    QString::fromStdString(kamailio.state.users.at(0).second), QString()))
        << alicesProgram.transcript().toStdString() << kamailio.state.logTail();
    ASSERT_TRUE(alicesProgram.run(QString::fromStdString("chat sip:" + bob + "@" + domain)))
        << alicesProgram.transcript().toStdString();
    ASSERT_TRUE(alicesProgram.run(QStringLiteral("type Hello Bob over SIP"))) << alicesProgram.transcript().toStdString();
    ASSERT_TRUE(alicesProgram.run(QStringLiteral("send"))) << alicesProgram.transcript().toStdString();

    // Bob's toast, then his chat from it.
    QML::CommunicationNotification* toast = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (toast = windowShowing<QML::CommunicationNotification>(
                                            QStringLiteral("Hello Bob over SIP"))) != nullptr; },
                          20000))
        << kamailio.state.logTail();
    save(toast, "sip_chat_bob_toast.png");

    // Bob's main window lists the waiting chat among the active ones:
    // Alice's name, her line and the new-message icon.
    QML::MainWindow* main = app().getMainWindow();
    ASSERT_TRUE(main);
    const auto shown = [](QQuickItem* row, const char* name) {
        QQuickItem* text = row ? findItem(row, name) : nullptr;
        return text && text->isVisible() ? text->property("text").toString() : QString();
    };
    QQuickItem* chatRow = nullptr;
    const auto iconShown = [&] {
        QQuickItem* icon = chatRow ? findItem(chatRow, "newMessageIcon") : nullptr;
        return icon && icon->isVisible() && icon->width() > 0;
    };
    EXPECT_TRUE(spinUntil([&] {
        chatRow = nullptr;
        for (QQuickItem* row : PondrelTest::itemsNamed(main->contentItem(), "activeRow"))
            if (row->isVisible() && row->height() > 0 && row->property("chat").value<QObject*>()) chatRow = row;
        return shown(chatRow, "activeTitle") == QString::fromStdString(alice + "@" + domain) &&
               shown(chatRow, "activeStatus") == QStringLiteral("Hello Bob over SIP") && iconShown();
    }, 10000)) << "the chat's row: \"" << shown(chatRow, "activeTitle").toStdString() << "\" \""
               << shown(chatRow, "activeStatus").toStdString() << "\", icon " << (iconShown() ? "shown" : "hidden");
    save(main, "sip_chat_bob_active_row.png");
    QQuickItem* body = findItem(toast->contentItem(), "toastBody");
    ASSERT_TRUE(body);
    QTest::mouseClick(toast, Qt::LeftButton, Qt::NoModifier,
                      body->mapToScene(QPointF(body->width() / 2, body->height() / 2)).toPoint());
    const PondrelTest::OpenChat chat = PondrelTest::waitForOpenChat();
    ASSERT_TRUE(chat.input) << "no chat window with an open message field";
    ASSERT_TRUE(spinUntil([&] {
        return windowShowing<QML::CommunicationsWindow>(QStringLiteral("Hello Bob over SIP")) == chat.window;
    }));
    ASSERT_TRUE(PondrelTest::typeText(chat.window, chat.input, QStringLiteral("Hi Alice")));
    QTest::keyClick(static_cast<QWindow*>(chat.window), Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return chat.input->property("text").toString().isEmpty(); }));
    EXPECT_TRUE(alicesProgram.run(QStringLiteral("shows Hi Alice"))) << alicesProgram.transcript().toStdString();
    EXPECT_TRUE(spinUntil([&] { return windowShowing<QML::CommunicationsWindow>(QStringLiteral("Hi Alice")) == chat.window; }));
    save(chat.window, "sip_chat_bob_chat.png");
    // His row's line follows the conversation: now his answer.
    EXPECT_TRUE(spinUntil([&] {
        chatRow = nullptr;
        for (QQuickItem* row : PondrelTest::itemsNamed(main->contentItem(), "activeRow"))
            if (row->isVisible() && row->height() > 0 && row->property("chat").value<QObject*>()) chatRow = row;
        return shown(chatRow, "activeStatus") == QStringLiteral("Hi Alice");
    }, 10000)) << "the row reads " << shown(chatRow, "activeStatus").toStdString();
    save(main, "sip_chat_bob_active_row_answered.png");


    // Alice signs out, then Bob ends the chat with its button: the
    // conversation enters his history, as one that came to him.
    EXPECT_TRUE(alicesProgram.quit()) << alicesProgram.transcript().toStdString();
    QQuickItem* chatButton = nullptr;
    for (QQuickItem* button : PondrelTest::itemsNamed(chat.window->contentItem(), "toolbarButton"))
        if (button->property("actionId").toInt() == 3) chatButton = button;
    ASSERT_TRUE(chatButton);
    EXPECT_TRUE(chatButton->property("active").toBool());
    QTest::mouseClick(chat.window, Qt::LeftButton, Qt::NoModifier,
                      chatButton->mapToScene(QPointF(chatButton->width() / 2, chatButton->height() / 2)).toPoint());
    const Corlen::Databases::Comms* history = app().getClient()->getSession()->getCommsDb();
    ASSERT_TRUE(spinUntil([&] { return !history->records().isEmpty(); }, 5000));
    using Record = Corlen::HistoryService::HistoryRecord;
    const Record record = history->records().last();
    EXPECT_EQ(record.kind, Record::Kind::Chat);
    EXPECT_EQ(record.direction, Record::Direction::Incoming);
    EXPECT_EQ(record.address, QString::fromStdString("sip:" + alice + "@" + domain));
    EXPECT_EQ(record.detail, QStringLiteral("Hi Alice"));

    // Bob signs out; the ended MSRP sessions linger for 64 T1 before they go.
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    EXPECT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr; }, 15000));
    EXPECT_TRUE(spinUntil(
        [&] { return m_Log.count("Session deleted") >= m_Log.count("Session state changing from Start to"); },
        10000));

}

}  // namespace
