// The whole program signs in to a SIP server on the suite's Xvfb: the user
// types the server's address, a user and the password into the login window
// and the main window opens; Sign Out removes the registration.
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/mac/dock.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/secret_check.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/dialpad.h"
#include "tests/ui/pc/support/left_pane.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_popup.h"
#include "tests/ui/pc/support/placed_call.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using PondrelTest::findItem;
using TestSupport::spinUntil;

using SipSignInTest = PondrelTest::SipProgram;

TEST_F(SipSignInTest, TheUserTypesTheServerAddressAndTheMainWindowOpens) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 0, "sip_sign_in_login.png"));
    QML::MainWindow* main = app().getMainWindow();
    EXPECT_TRUE(main->isVisible());
    EXPECT_NE(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first),
              std::string::npos);
    save(main, "sip_sign_in_main_window.png");

    // Signing out removes the binding before the login window comes back.
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    ASSERT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr; }, 10000));
    EXPECT_EQ(kamailio.state.kamcmd({"ul.dump"}).find(kamailio.state.users.at(0).first + "@"),
              std::string::npos);
}

// The whole program calls baresip through the SIP server from the main
// window's dial pad (the user types baresip's number and clicks Call): the
// call's window opens at least at its minimum size with the other party's
// name, the running time and the call's controls, baresip answers, the footer
// mutes the microphone, and no secret shows in the log.
TEST_F(SipSignInTest, ACallToBaresipOpensItsWindow) {
    using Corlen::MediaEngine::CallBasePtr;
    // Baresip's account is a number, as a dial pad dials.
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {}, {"alice", "bob", "2003"});
    ASSERT_TRUE(kamailio.state.loaded);
    // The program's loop runs from its start on; the peer's start spins it.
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 0));
    TestSupport::PeerProcess baresip("baresip");
    ASSERT_TRUE(Interop::startBaresipAccount(baresip, kamailio.state, 2));
    // No sound card on the suite's display: a tone and a recorder.
    app().getClient()->sipSession()->calls()->audioEngine().setEndpoints(
        std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));

    const QString number = QString::fromStdString(kamailio.state.users.at(2).first);
    ASSERT_NO_FATAL_FAILURE(
        PondrelTest::dialFromDialpad(app().getMainWindow(), number, Corlen::Actions::Action::Call));

    const PondrelTest::PlacedCall answered = PondrelTest::waitForAnsweredCall(
        app(), [&] { return kamailio.state.logTail() + baresip.report().toStdString(); });
    ASSERT_TRUE(answered.call);
    const QPointer<QML::CommunicationsWindow>& window = answered.window;
    QPointer<CallBasePtr> call = answered.call;
    EXPECT_EQ(call->getNumber(), number);
    EXPECT_TRUE(window->title().startsWith(number)) << qPrintable(window->title());
    EXPECT_GE(window->width(), window->componentMinimumSize().width());
    EXPECT_GE(window->height(), window->componentMinimumSize().height());
    QQuickItem* root = window->rootObject();
    ASSERT_NE(root, nullptr);
    for (const char* name : {"dialpadButton", "optionsButton", "muteButton", "audioName", "callTime"}) {
        SCOPED_TRACE(name);
        QQuickItem* item = findItem(root, name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
    }
    // The call views: the other party, the call's running time, the
    // microphone switched from the footer.
    EXPECT_TRUE(findItem(root, "audioName")->property("text").toString().contains(number));
    QQuickItem* time = findItem(root, "callTime");
    EXPECT_TRUE(spinUntil(
        [&] { return call && !call->getTimer().isEmpty() && time->property("text").toString() == call->getTimer(); },
        3000))
        << qPrintable(time->property("text").toString());
    QQuickItem* mute = findItem(root, "muteButton");
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Mute Microphone"));
    ASSERT_TRUE(QMetaObject::invokeMethod(mute, "clicked"));
    EXPECT_TRUE(call->isMicrophoneMuted());
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Unmute Microphone"));
    save(window, "sip_call_window.png");
    ASSERT_TRUE(QMetaObject::invokeMethod(mute, "clicked"));
    EXPECT_FALSE(call->isMicrophoneMuted());

    call->close();
    EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, 10000));
    std::vector<std::string> secrets;
    for (const auto& account : kamailio.state.users) secrets.push_back(account.second);
    Interop::expectNoSecrets(m_Log.messages(), secrets);
}

// The history's rows, and the one showing a missed call.
QList<QQuickItem*> historyRows(QQuickWindow* window) {
    QList<QQuickItem*> shown;
    for (QQuickItem* row : PondrelTest::itemsNamed(window->contentItem(), "historyRow"))
        if (row->isVisible() && row->width() > 0) shown << row;
    return shown;
}
QQuickItem* missedCallRow(QQuickWindow* window) {
    for (QQuickItem* row : historyRows(window))
        if (findItem(row, "historyStatus")->property("source").toString().contains("history_missed")) return row;
    return nullptr;
}

// Alice's program calls Bob's and hangs up before he answers: the history
// button shows the missed call's badge, the history lists the call from
// Alice marked missed, a double click on the row calls her back, and the
// badge goes once Bob has left the history he looked at. Bob deletes the
// missed call from its row's menu; after he quits and starts again it is
// still gone, his call back still there.
TEST_F(SipSignInTest, AMissedCallShowsItsBadgeAndRowTheRowCallsBackAndADeletedRowStaysGone) {
    using Corlen::MediaEngine::CallBasePtr;
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 1, nullptr, true));
    Corlen::Sessions::Sip::SipCalls* bobsCalls = app().getClient()->sipSession()->calls();
    bobsCalls->audioEngine().setEndpoints(std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(1000));

    PondrelTest::PeerProgram alicesProgram;
    const std::string& domain = kamailio.state.domain;
    ASSERT_TRUE(alicesProgram.start(QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort),
                                    QString::fromStdString(kamailio.state.users.at(0).first + "@" + domain),
                                    QString::fromStdString(kamailio.state.users.at(0).second), QString()))
        << alicesProgram.transcript().toStdString() << kamailio.state.logTail();
    ASSERT_TRUE(alicesProgram.run(QString::fromStdString("call sip:" + kamailio.state.users.at(1).first + "@" + domain)))
        << alicesProgram.transcript().toStdString();
    ASSERT_TRUE(spinUntil([&] {
        return !bobsCalls->calls().isEmpty() && bobsCalls->calls().front()->getCallState() == CallBasePtr::Incoming;
    }, 10000)) << kamailio.state.logTail();
    ASSERT_TRUE(alicesProgram.run(QStringLiteral("hangup"))) << alicesProgram.transcript().toStdString();
    ASSERT_TRUE(spinUntil([&] { return bobsCalls->calls().isEmpty(); }, 10000));

    QML::MainWindow* main = app().getMainWindow();
    QQuickItem* historyButton = PondrelTest::leftPaneButton(main, Models::LeftPaneButtonsModel::HistoryButton);
    ASSERT_TRUE(historyButton);
    QQuickItem* badge = findItem(historyButton, "leftPaneBadge");
    ASSERT_TRUE(badge);
    ASSERT_TRUE(spinUntil([&] { return badge->isVisible(); }, 5000));
    EXPECT_EQ(badge->property("shownText").toString(), QStringLiteral("1"));
    // The Dock's badge counts it too.
    EXPECT_EQ(QtMac::badgeLabelText(), QStringLiteral("1"));
    // Drawn once it has faded in.
    EXPECT_TRUE(spinUntil([&] { return badge->opacity() == 1.0; }, 2000));
    save(main, "history_missed_call_badge.png");

    PondrelTest::clickCentre(main, historyButton);
    QQuickItem* row = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            row = findItem(main->contentItem(), "historyRow");
            return row && row->isVisible() && row->width() > 0;
        },
        5000));
    EXPECT_EQ(PondrelTest::itemsNamed(main->contentItem(), "historyRow").size(), 1);
    QQuickItem* title = findItem(row, "historyTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QString::fromStdString(kamailio.state.users.at(0).first));
    EXPECT_TRUE(title->property("font").value<QFont>().bold()) << "the missed call is not shown as new";
    const QColor missedColour = title->property("color").value<QColor>();
    EXPECT_TRUE(missedColour.red() > 180 && missedColour.green() < 90) << qPrintable(missedColour.name());
    EXPECT_EQ(findItem(row, "historyAddress")->property("text").toString(),
              QString::fromStdString(kamailio.state.users.at(0).first + "@" + kamailio.state.domain));
    // The address line is drawn whole, within its row.
    QQuickItem* address = findItem(row, "historyAddress");
    const QRectF addressArea = address->mapRectToItem(row, QRectF(0, 0, address->width(), address->height()));
    EXPECT_LE(addressArea.bottom(), row->height()) << "the address line ends at " << addressArea.bottom();
    EXPECT_TRUE(findItem(row, "historyStatus")->property("source").toString().contains("history_missed"))
        << qPrintable(findItem(row, "historyStatus")->property("source").toString());
    EXPECT_FALSE(findItem(main->contentItem(), "historyEmptyText")->isVisible());
    save(main, "history_missed_call.png");

    // Call Back: Alice's program rings; she turns it down.
    PondrelTest::clickCentre(main, row, true);
    EXPECT_TRUE(alicesProgram.run(QStringLiteral("ringing"))) << alicesProgram.transcript().toStdString();
    ASSERT_EQ(bobsCalls->calls().size(), 1);
    EXPECT_EQ(bobsCalls->calls().front()->getNumber(), QString::fromStdString(kamailio.state.users.at(0).first));
    EXPECT_TRUE(alicesProgram.run(QStringLiteral("decline"))) << alicesProgram.transcript().toStdString();
    ASSERT_TRUE(spinUntil([&] { return bobsCalls->calls().isEmpty(); }, 10000));

    // Leaving the history: the missed call is seen.
    QQuickItem* contactsButton = PondrelTest::leftPaneButton(main, Models::LeftPaneButtonsModel::ContactsButton);
    ASSERT_TRUE(contactsButton);
    PondrelTest::clickCentre(main, contactsButton);
    EXPECT_TRUE(spinUntil([&] { return !badge->isVisible(); }, 5000));
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
    EXPECT_TRUE(alicesProgram.quit()) << alicesProgram.transcript().toStdString();

    // Back in the history: the call back is a row of its own.
    PondrelTest::clickCentre(main, historyButton);
    ASSERT_TRUE(spinUntil([&] { return historyRows(main).size() == 2 && missedCallRow(main); }, 5000))
        << historyRows(main).size();
    QPointer<QMenu> menu = PondrelTest::ShownPopup::rightClickMenu(main, missedCallRow(main));
    ASSERT_TRUE(menu);
    QAction* remove = PondrelTest::ShownPopup::entryOf(menu, QStringLiteral("Delete"));
    ASSERT_TRUE(remove) << qPrintable(PondrelTest::ShownPopup::entries(menu->windowHandle()).join(", "));
    const int boxesBefore = boxes().count();
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    remove->trigger();
    menu->close();
    ASSERT_TRUE(spinUntil([&] { return boxes().count() == boxesBefore + 1; }, 5000));
    EXPECT_EQ(boxes().last().title, QStringLiteral("Confirm Deletion"));
    EXPECT_EQ(boxes().last().text, QStringLiteral("Are you sure you want to delete this message?"));
    ASSERT_TRUE(spinUntil([&] { return historyRows(main).size() == 1; }, 5000));
    EXPECT_EQ(missedCallRow(main), nullptr);
    save(main, "history_row_deleted.png");

    ASSERT_TRUE(signOutAndQuit());
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 1, nullptr, true));
    main = app().getMainWindow();
    historyButton = PondrelTest::leftPaneButton(main, Models::LeftPaneButtonsModel::HistoryButton);
    ASSERT_TRUE(historyButton);
    PondrelTest::clickCentre(main, historyButton);
    ASSERT_TRUE(spinUntil([&] { return !historyRows(main).isEmpty(); }, 5000));
    EXPECT_EQ(historyRows(main).size(), 1);
    EXPECT_EQ(missedCallRow(main), nullptr);
    // Bob's call back to Alice.
    EXPECT_EQ(findItem(historyRows(main).front(), "historyAddress")->property("text").toString(),
              QString::fromStdString(kamailio.state.users.at(0).first + "@" + kamailio.state.domain));
    save(main, "history_after_restart.png");
}

// The user dials a number nobody has: the server answers 404, and the
// program says so in a box with the server's reason and status.
TEST_F(SipSignInTest, ACallToNoOneShowsTheServersReasonInABox) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 0));
    boxes().script({PondrelTest::MessageBoxAnswerer::leaveOpen()});
    ASSERT_NO_FATAL_FAILURE(
        PondrelTest::dialFromDialpad(app().getMainWindow(), QStringLiteral("4711"), Corlen::Actions::Action::Call));
    ASSERT_TRUE(spinUntil([&] { return boxes().count() > 0; }, 10000)) << kamailio.state.logTail();
    const PondrelTest::MessageBoxAnswerer::Seen& seen = boxes().seen().front();
    EXPECT_EQ(seen.title, QStringLiteral("Call Failed"));
    EXPECT_EQ(seen.text, QStringLiteral("Not Found (404)"));
    EXPECT_EQ(seen.icon, QStyle::SP_MessageBoxWarning);
    ASSERT_TRUE(seen.box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(seen.box.data()));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(seen.box->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/sip_call_not_found.png")));
    seen.box->close();
}

}  // namespace
