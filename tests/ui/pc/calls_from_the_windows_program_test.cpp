// Calls as a user makes them, in the whole program on the suite's Xvfb:
// Alice's program here, Bob's and Carol's programs beside it
// (pondrel_peer_program), all signed in to one kamailio. Alice drives her
// windows; the others' programs say what their windows show.
#include <QPointer>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "tests/interop/support/peers.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/xtest_input.h"
#include "tests/ui/pc/support/call_windows.h"
#include "tests/ui/pc/support/dialpad.h"
#include "tests/ui/pc/support/left_pane.h"
#include "tests/ui/pc/support/missing_audio_devices.h"
#include "tests/ui/pc/support/new_contact.h"
#include "tests/ui/pc/support/peer_program.h"
#include "tests/ui/pc/support/preferences_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/simultaneous_ring_detail_item.h"
#include "ui/pc/Utils/Settings/settings_identifiers.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::MediaEngine::CallBasePtr;
using PondrelTest::MessageBoxAnswerer;
using TestSupport::spinUntil;

const int kCallMs = 30000;

QQuickItem* activeRowOf(QML::MainWindow* window, const QPointer<CallBasePtr>& call);
QPoint middleOnScreen(QQuickItem* item);
void dragThroughXTest(const QString& display, const QPoint& from, const QPoint& to);

class CallsFromTheWindowsProgram : public PondrelTest::SipProgram {
protected:
    // Alice signed in here, Bob and Carol in their programs. Bob and
    // Carol are numbers, as a dial pad dials.
    // With a display of her own: Alice's program on it (the other programs stay on
    // the suite's display), so that the pointer the case moves through the
    // X server is hers alone.
    // With features: Alice signs in with a device-management document of
    // the case's, which turns them on for her account.
    // account: further members of her document ("@DOMAIN@" stands for the
    // SIP domain); kamailio: settings of the SIP server's configuration.
    void signInAll(bool ownDisplay = false, const std::string& features = std::string(),
                   const std::string& account = std::string(), const std::vector<std::string>& kamailio = {}) {
        const QByteArray suiteDisplay = qgetenv("DISPLAY");
        if (ownDisplay) {
            m_OwnDisplay = std::make_unique<TestSupport::PrivateXServer>();
            ASSERT_TRUE(m_OwnDisplay->isRunning());
            m_OwnDisplay->useForQt();
        }
        m_Kamailio = std::make_unique<Interop::OwnKamailio>("sip_service.cfg", "0", kamailio,
                                                            std::vector<std::string>{"alice", "2002", "2003"});
        ASSERT_TRUE(m_Kamailio->state.loaded);
        if (features.empty()) {
            // Drawn with the program's style, as a user sees it.
            ASSERT_NO_FATAL_FAILURE(signIn(*m_Kamailio, 0, nullptr, true));
        } else {
            // The server's sockets live on the program's loop.
            ASSERT_TRUE(startWithStyle());
            ASSERT_TRUE(m_Documents.listen());
            m_Documents.serve(QStringLiteral("/alice.json"),
                              QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                                        std::to_string(m_Kamailio->state.sipPort) + R"(", "domain": ")" +
                                                        m_Kamailio->state.domain + R"("}}, "features": {)" + features + "}" +
                                                        QString::fromStdString(account)
                                                            .replace(QLatin1String("@DOMAIN@"),
                                                                     QString::fromStdString(m_Kamailio->state.domain))
                                                            .toStdString() +
                                                        "}"));
            const auto& alice = m_Kamailio->state.users.at(0);
            ASSERT_NO_FATAL_FAILURE(
                signInAs(m_Documents.url(QStringLiteral("/alice.json")).toStdString(), alice.first, alice.second,
                         nullptr, true));
        }
        qputenv("DISPLAY", suiteDisplay);
        // No sound card on the suite's display: a tone and a recorder.
        calls()->audioEngine().setEndpoints(std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));
        ASSERT_NO_FATAL_FAILURE(startPeer(m_Bob, 1));
        ASSERT_NO_FATAL_FAILURE(startPeer(m_Carol, 2));
    }
    void startPeer(PondrelTest::PeerProgram& peer, size_t account) {
        const auto& user = m_Kamailio->state.users.at(account);
        ASSERT_TRUE(peer.start(QStringLiteral("sip:127.0.0.1:%1").arg(m_Kamailio->state.sipPort),
                               QString::fromStdString(user.first + "@" + m_Kamailio->state.domain),
                               QString::fromStdString(user.second), QString()))
            << peer.transcript().toStdString() << m_Kamailio->state.logTail();
    }
    void TearDown() override {
        for (PondrelTest::PeerProgram* peer : {&m_Bob, &m_Carol}) peer->quit();
        PondrelTest::SipProgram::TearDown();
    }

    Corlen::Sessions::Sip::SipCalls* calls() { return app().getClient()->sipSession()->calls(); }
    QString address(size_t account) const {
        return QString::fromStdString("sip:" + m_Kamailio->state.users.at(account).first + "@" +
                                      m_Kamailio->state.domain);
    }
    QString number(size_t account) const { return QString::fromStdString(m_Kamailio->state.users.at(account).first); }
    // Alice's call with that account, once there is one.
    QPointer<CallBasePtr> callWith(size_t account) {
        QPointer<CallBasePtr> found;
        spinUntil([&] {
            for (Corlen::Sessions::Sip::SipCall* call : calls()->calls()) {
                const auto remote = call->getRemoteUri();
                if (!remote.isNull() && remote->Username().Length() > 0 &&
                    std::string(remote->Username().Ptr(), remote->Username().Length()) ==
                        m_Kamailio->state.users.at(account).first)
                    found = call;
            }
            return !found.isNull();
        }, kCallMs);
        return found;
    }
    bool runsIn(const QPointer<CallBasePtr>& call, int state) {
        return spinUntil([&] { return call && call->getCallState() == state; }, kCallMs);
    }
    std::string told(PondrelTest::PeerProgram& peer) const {
        return peer.transcript().toStdString() + "\n" + m_Kamailio->state.logTail();
    }
    // Alice dials Bob from the dial pad and Bob answers from his toast.
    void aliceTalksWithBob(QPointer<CallBasePtr>& call) {
        ASSERT_NO_FATAL_FAILURE(
            PondrelTest::dialFromDialpad(app().getMainWindow(), number(1), Corlen::Actions::Action::Call));
        ASSERT_TRUE(m_Bob.run(QStringLiteral("answer"))) << told(m_Bob);
        call = callWith(1);
        ASSERT_TRUE(runsIn(call, CallBasePtr::Active)) << told(m_Bob);
        ASSERT_TRUE(m_Bob.run(QStringLiteral("talkingwith alice"))) << told(m_Bob);
    }

    // Then Alice dials Carol, who answers; Bob waits on hold. The main
    // window shown in front.
    void aliceTalksWithCarolWhileBobWaits(QPointer<CallBasePtr>& withBob, QPointer<CallBasePtr>& withCarol) {
        ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(withBob));
        ASSERT_NO_FATAL_FAILURE(
            PondrelTest::dialFromDialpad(app().getMainWindow(), number(2), Corlen::Actions::Action::Call));
        ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
        withCarol = callWith(2);
        ASSERT_TRUE(runsIn(withCarol, CallBasePtr::Active)) << told(m_Carol);
        ASSERT_TRUE(runsIn(withBob, CallBasePtr::HeldLocal));
        app().getMainWindow()->showAndActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));
    }
    // Alice talks with Carol while Bob waits; her call window with Bob.
    void openBobsWindowWhileAliceTalksWithCarol(QPointer<CallBasePtr>& withBob, QML::CommunicationsWindow*& window) {
        ASSERT_NO_FATAL_FAILURE(signInAll());
        QPointer<CallBasePtr> withCarol;
        ASSERT_NO_FATAL_FAILURE(aliceTalksWithCarolWhileBobWaits(withBob, withCarol));
        window = windowOf(withBob);
        ASSERT_TRUE(window);
    }
    // Bob's and Carol's programs talk with each other, and Alice's calls
    // are over.
    void expectBobAndCarolTalkingWithoutAlice() {
        EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith ") + number(1))) << told(m_Carol);
        EXPECT_TRUE(m_Bob.run(QStringLiteral("talkingwith ") + number(2))) << told(m_Bob);
        EXPECT_TRUE(spinUntil([&] { return calls()->calls().isEmpty(); }, kCallMs));
    }
    // Alice's call window of that call shown now, or null.
    static QML::CommunicationsWindow* shownWindowOf(const QPointer<CallBasePtr>& call) {
        QML::CommunicationsWindow* found = nullptr;
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            auto* window = qobject_cast<QML::CommunicationsWindow*>(top);
            if (window && window->isVisible() && window->getSession() && call &&
                window->getSession()->getCall() == call.data())
                found = window;
        }
        return found;
    }
    // Alice's shown call window of that call.
    QML::CommunicationsWindow* windowOf(const QPointer<CallBasePtr>& call) {
        QML::CommunicationsWindow* found = nullptr;
        spinUntil([&] { return (found = shownWindowOf(call)) != nullptr; }, kCallMs);
        return found && QTest::qWaitForWindowExposed(found) ? found : nullptr;
    }
    // The footer's transfer button, once it can be clicked, clicked.
    void clickFootersTransferButton(QML::CommunicationsWindow* window) {
        QQuickItem* button = nullptr;
        for (QQuickItem* found : PondrelTest::itemsNamed(window->contentItem(), "transferButton"))
            if (found->property("actionType").toInt() == 3) button = found;
        ASSERT_TRUE(button);
        ASSERT_TRUE(spinUntil([&] { return button->isVisible() && button->isEnabled(); }, kCallMs))
            << "the footer's transfer button is " << (button->isVisible() ? "greyed" : "hidden");
        PondrelTest::clickItem(window, button);
    }
    // The user types the number into the window's shown list of that name
    // (a contact selection); the list returned.
    QQuickItem* typeIntoTheList(QML::CommunicationsWindow* window, const char* name, const QString& to) {
        QQuickItem* list = PondrelTest::findItem(window->contentItem(), name);
        EXPECT_TRUE(list && spinUntil([&] { return list->isVisible(); }, kCallMs)) << name << " stays hidden";
        QQuickItem* field = list ? PondrelTest::findItem(list, "searchField") : nullptr;
        EXPECT_TRUE(field);
        return field && list->isVisible() && PondrelTest::typeText(window, field, to) ? list : nullptr;
    }
    QQuickItem* typeIntoTheTransferList(QML::CommunicationsWindow* window, const QString& to) {
        return typeIntoTheList(window, "transferList", to);
    }
    // The user types the number into the window's list and clicks its
    // button, which reads button; the window saved as shot.
    void useTheList(QML::CommunicationsWindow* window, const char* name, const QString& to, const QString& button,
                    const char* shot) {
        QQuickItem* list = typeIntoTheList(window, name, to);
        ASSERT_TRUE(list);
        QQuickItem* now = PondrelTest::findItem(list, "firstButton");
        ASSERT_TRUE(now);
        ASSERT_TRUE(spinUntil([&] { return now->isVisible() && now->isEnabled(); }, kCallMs))
            << button.toStdString() << " " << (now->isVisible() ? "disabled" : "hidden");
        EXPECT_EQ(now->property("text").toString(), button);
        save(window, shot);
        PondrelTest::clickItem(window, now);
    }
    // The user types the number into the window's transfer list and clicks
    // "Transfer Now".
    void transferFromTheList(QML::CommunicationsWindow* window, const QString& to) {
        useTheList(window, "transferList", to, QStringLiteral("Transfer Now"), "transfer_list_alice.png");
    }
    // Bob's program follows the transfer to Carol, who answers; both talk,
    // and Alice's call with Bob is over.
    void expectBobTalkingWithCarol(const QPointer<CallBasePtr>& aliceAndBob) {
        ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
        EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith ") + number(1))) << told(m_Carol);
        EXPECT_TRUE(m_Bob.run(QStringLiteral("talkingwith ") + number(2))) << told(m_Bob);
        EXPECT_TRUE(spinUntil([&] { return !aliceAndBob || aliceAndBob->getCallState() == CallBasePtr::Ended; },
                              kCallMs));
    }

    // Alice talks with Carol while Bob waits, drags Bob's row of the main
    // window's active calls onto Carol's, and answers the question asking
    // to transfer or conference with that button.
    void dropBobsCallOnCarols(QPointer<CallBasePtr>& withBob, QPointer<CallBasePtr>& withCarol, const QString& answer) {
        ASSERT_NO_FATAL_FAILURE(signInAll(true));
        ASSERT_NO_FATAL_FAILURE(aliceTalksWithCarolWhileBobWaits(withBob, withCarol));
        QML::MainWindow* main = app().getMainWindow();
        QQuickItem* bobsRow = nullptr;
        QQuickItem* carolsRow = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            bobsRow = activeRowOf(main, withBob);
            carolsRow = activeRowOf(main, withCarol);
            return bobsRow && carolsRow && bobsRow->height() > 0 && carolsRow->height() > 0;
        }, kCallMs)) << "active rows: " << PondrelTest::itemsNamed(main->contentItem(), "activeRow").size();
        save(main, "attended_transfer_alice_rows.png");
        boxes().script({MessageBoxAnswerer::press(answer)});
        dragThroughXTest(m_OwnDisplay->display(), middleOnScreen(bobsRow), middleOnScreen(carolsRow));
        ASSERT_TRUE(spinUntil([&] { return boxes().count() > 0; }, 10000)) << "no question after the drop";
        // Calls of the user's can be transferred or joined.
        EXPECT_EQ(boxes().last().title, QStringLiteral("Transfer or Conference"));
    }

    // Outlives the program, which TearDown ends.
    std::unique_ptr<TestSupport::PrivateXServer> m_OwnDisplay;
    std::unique_ptr<Interop::OwnKamailio> m_Kamailio;
    TestSupport::DocumentServer m_Documents;
    PondrelTest::PeerProgram m_Bob;
    PondrelTest::PeerProgram m_Carol;
};

// How Alice comes to a second call while she talks with Bob.
enum class SecondCall { PlacedFromTheDialPad, AnsweredFromTheToast };

const char* nameOf(SecondCall call) {
    return call == SecondCall::PlacedFromTheDialPad ? "PlacedFromTheDialPad" : "AnsweredFromTheToast";
}
// Named so in the cases' listing.
void PrintTo(SecondCall call, std::ostream* out) { *out << nameOf(call); }

class SecondCallHoldsTheFirst : public CallsFromTheWindowsProgram,
                                public ::testing::WithParamInterface<SecondCall> {};

TEST_P(SecondCallHoldsTheFirst, AtBothEnds) {
    // As scripts/servers' documents: the call windows hold calls.
    ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("CallHandlingEnabled1": true)"));
    QPointer<CallBasePtr> first;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(first));

    if (GetParam() == SecondCall::PlacedFromTheDialPad) {
        ASSERT_NO_FATAL_FAILURE(
            PondrelTest::dialFromDialpad(app().getMainWindow(), number(2), Corlen::Actions::Action::Call));
        ASSERT_TRUE(m_Carol.run(QStringLiteral("ringing"))) << told(m_Carol);
    } else {
        ASSERT_TRUE(m_Carol.run(QStringLiteral("call ") + address(0))) << told(m_Carol);
        // Answering while Bob's call runs asks first; the user says Yes.
        boxes().script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
        const QString failure = PondrelTest::answerFromToast();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(spinUntil([&] { return boxes().count() > 0; }, kCallMs));
        EXPECT_EQ(boxes().last().title, QStringLiteral("Confirm Call"));
    }

    // Bob's call waits on hold, in Alice's window and in Bob's.
    EXPECT_TRUE(runsIn(first, CallBasePtr::HeldLocal)) << (first ? first->getCallState() : -1);
    QML::CommunicationsWindow* held = PondrelTest::callWindowSaying(QStringLiteral("On Hold"));
    EXPECT_TRUE(held) << PondrelTest::callWindowStates().join(QLatin1Char(',')).toStdString();
    if (held) {
        // Its hold button shows pressed.
        QQuickItem* hold = PondrelTest::findItem(held->contentItem(), "holdButton");
        ASSERT_TRUE(hold);
        EXPECT_TRUE(spinUntil([&] { return hold->isVisible() && hold->property("active").toBool(); }, kCallMs))
            << "the hold button is " << (hold->isVisible() ? "not pressed" : "hidden");
        save(held, "second_call_alice_held.png");
    }
    EXPECT_TRUE(m_Bob.run(QStringLiteral("callstate On Hold"))) << told(m_Bob);

    if (GetParam() == SecondCall::PlacedFromTheDialPad) ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    QPointer<CallBasePtr> second = callWith(2);
    EXPECT_TRUE(runsIn(second, CallBasePtr::Active)) << told(m_Carol);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith alice"))) << told(m_Carol);
    // Only one call runs unheld.
    EXPECT_EQ(first ? first->getCallState() : -1, CallBasePtr::HeldLocal);
}

INSTANTIATE_TEST_SUITE_P(CallsFromTheWindowsProgram, SecondCallHoldsTheFirst,
                         ::testing::Values(SecondCall::PlacedFromTheDialPad, SecondCall::AnsweredFromTheToast),
                         [](const ::testing::TestParamInfo<SecondCall>& info) { return nameOf(info.param); });

// The entry of the menu with that text (mnemonics left out), or null.
Utils::Menu::MenuItem* entryOf(Utils::Menu::MenuModel* menu, const QString& text) {
    for (int i = 0; menu && i < menu->count(); ++i) {
        Utils::Menu::MenuItem* item = menu->getItemAt(i);
        if (item && QString(item->getText()).remove(QLatin1Char('&')) == text) return item;
    }
    return nullptr;
}

// The entry of the Communication menu of the window's menu bar, or null.
Utils::Menu::MenuItem* communicationEntryOf(QML::CommunicationsWindow* window, const QString& text) {
    Utils::Menu::MenuItem* communication =
        window->getMenuBarHandler()
            ? entryOf(window->getMenuBarHandler()->getMenuModel(), QStringLiteral("Communication"))
            : nullptr;
    return communication ? entryOf(communication->getMenuModel(), text) : nullptr;
}

Utils::Menu::MenuItem* transferToOf(QML::CommunicationsWindow* window) {
    return communicationEntryOf(window, QStringLiteral("Transfer To"));
}

// The other call's entry of a Transfer To or Conference With menu: a shown
// entry but "New"; shown gets every shown entry's text.
Utils::Menu::MenuItem* otherCallEntryOf(Utils::Menu::MenuItem* holder, QStringList& shown) {
    Utils::Menu::MenuItem* other = nullptr;
    shown.clear();
    Utils::Menu::MenuModel* menu = holder->getMenuModel();
    for (int i = 0; menu && i < menu->count(); ++i) {
        Utils::Menu::MenuItem* item = menu->getItemAt(i);
        if (!item || item->isSeparator() || !item->isVisible()) continue;
        const QString text = QString(item->getText()).remove(QLatin1Char('&'));
        shown << text;
        if (text != QStringLiteral("New") && item->isEnabled()) other = item;
    }
    return other;
}

// The other call's entry of that menu once the menu is enabled and lists
// it (null if it never does, with what was shown said); shown as above.
Utils::Menu::MenuItem* otherCallEntryOnceEnabled(Utils::Menu::MenuItem* holder, QStringList& shown) {
    Utils::Menu::MenuItem* other = nullptr;
    const bool listed = spinUntil([&] {
        other = otherCallEntryOf(holder, shown);
        return holder->isEnabled() && other;
    }, kCallMs);
    EXPECT_TRUE(listed) << QString(holder->getText()).remove(QLatin1Char('&')).toStdString() << " "
                        << (holder->isEnabled() ? "enabled" : "greyed") << " with "
                        << shown.join(QStringLiteral(", ")).toStdString();
    return listed ? other : nullptr;
}

// The main window's active row of that call, shown; or null.
QQuickItem* activeRowOf(QML::MainWindow* window, const QPointer<CallBasePtr>& call) {
    for (QQuickItem* row : PondrelTest::itemsNamed(window->contentItem(), "activeRow"))
        if (row->isVisible() && call && row->property("call").value<QObject*>() == call.data()) return row;
    return nullptr;
}

QPoint middleOnScreen(QQuickItem* item) {
    return item->window()->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The user drags with the mouse from one point of the screen to another,
// through the X server: the drag's own loop runs meanwhile, so every step
// waits on a timer of the event loop.
void dragThroughXTest(const QString& display, const QPoint& from, const QPoint& to) {
    const int steps = 20;
    TestSupport::pressThroughXTest(display, from, true);
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        QTimer::singleShot(100 + step * 50, [display, at] { TestSupport::movePointerThroughXTest(display, at); });
    }
    QTimer::singleShot(100 + (steps + 4) * 50, [display, to] { TestSupport::movePointerThroughXTest(display, to + QPoint(1, 0)); });
    QTimer::singleShot(100 + (steps + 10) * 50, [display, to] { TestSupport::pressThroughXTest(display, to, false); });
    TestSupport::spinFor(100 + (steps + 14) * 50);
}

// Alice hands Bob's call to Carol from her call window's footer button: the
// transfer list takes Carol's number and "Transfer Now" sends it.
TEST_F(CallsFromTheWindowsProgram, BlindTransferFromTheFooterButton) {
    ASSERT_NO_FATAL_FAILURE(signInAll());
    QPointer<CallBasePtr> call;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(call));
    QML::CommunicationsWindow* window = windowOf(call);
    ASSERT_TRUE(window);
    ASSERT_NO_FATAL_FAILURE(clickFootersTransferButton(window));
    ASSERT_NO_FATAL_FAILURE(transferFromTheList(window, number(2)));
    expectBobTalkingWithCarol(call);
}

// The same from the call window's Communication menu: Transfer To, New.
TEST_F(CallsFromTheWindowsProgram, BlindTransferFromTheCommunicationMenu) {
    ASSERT_NO_FATAL_FAILURE(signInAll());
    QPointer<CallBasePtr> call;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(call));
    QML::CommunicationsWindow* window = windowOf(call);
    ASSERT_TRUE(window);
    Utils::Menu::MenuItem* transferTo = transferToOf(window);
    ASSERT_TRUE(transferTo);
    Utils::Menu::MenuItem* entry = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        entry = entryOf(transferTo->getMenuModel(), QStringLiteral("New"));
        return transferTo->isEnabled() && transferTo->isVisible() && entry && entry->isVisible() && entry->isEnabled();
    }, kCallMs)) << "Transfer To " << (transferTo->isEnabled() ? "enabled" : "greyed") << ", New "
                 << (!entry ? "missing" : entry->isEnabled() ? "enabled" : "greyed");
    // What the menu's entry does when clicked.
    entry->trigger();
    ASSERT_NO_FATAL_FAILURE(transferFromTheList(window, number(2)));
    expectBobTalkingWithCarol(call);
}

// Alice talks with Bob, then with Carol (Bob waits on hold); in Bob's call
// window she chooses Communication, Transfer To and Carol's call: Bob and
// Carol talk, and Alice's calls are over.
TEST_F(CallsFromTheWindowsProgram, BlindTransferToTheOtherCallFromTheCommunicationMenu) {
    QPointer<CallBasePtr> withBob;
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBobsWindowWhileAliceTalksWithCarol(withBob, window));
    Utils::Menu::MenuItem* transferTo = transferToOf(window);
    ASSERT_TRUE(transferTo);
    QStringList shown;
    Utils::Menu::MenuItem* carols = otherCallEntryOnceEnabled(transferTo, shown);
    ASSERT_TRUE(carols);
    EXPECT_EQ(shown.size(), 2) << shown.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(QString(carols->getText()).contains(number(2))) << carols->getText().toStdString();
    carols->trigger();

    expectBobAndCarolTalkingWithoutAlice();
}

// The menu pop-ups shown now, the one opened last at the end.
QList<QQuickWindow*> shownMenus() {
    QList<QQuickWindow*> shown;
    for (QWindow* top : QGuiApplication::topLevelWindows())
        if (top->isVisible() && top->inherits("QQuickMenuPopupWindow1")) shown << static_cast<QQuickWindow*>(top);
    return shown;
}

// The rows a menu's pop-up draws, each row the entry (a menu item or a
// sub-menu) it draws.
QList<QObject*> drawnEntries(QQuickWindow* popup) {
    QList<QObject*> entries;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* from) {
        for (QQuickItem* child : from->childItems()) {
            auto* entry = child->property("__menuItem").value<QObject*>();
            if (entry && child->isVisible()) entries << entry;
            visit(child);
        }
    };
    visit(popup->contentItem());
    return entries;
}

// The widths of the rows a menu's pop-up draws, by their texts.
QStringList drawnRowWidths(QQuickWindow* popup) {
    QStringList rows;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* from) {
        for (QQuickItem* child : from->childItems()) {
            const QString text = child->property("text").toString().remove(QLatin1Char('&'));
            if (child->isVisible() && !text.isEmpty() && child->height() > 0)
                rows << QStringLiteral("%1 %2").arg(text).arg(child->width());
            visit(child);
        }
    };
    visit(popup->contentItem());
    return rows;
}

// What an entry of a drawn menu reads, mnemonics left out.
QString textOf(QObject* entry) {
    const QString title = entry->property("title").toString();
    QString text = title.isEmpty() ? entry->property("text").toString() : title;
    return text.remove(QLatin1Char('&'));
}

// The shown entries of a menu (a drawn menu or a sub-menu of one).
QList<QObject*> shownEntriesOf(QObject* menu) {
    QList<QObject*> shown;
    QQmlListReference items = QQmlProperty::read(menu, QStringLiteral("items")).value<QQmlListReference>();
    for (int i = 0; i < items.count(); ++i)
        if (items.at(i)->property("visible").toBool() && !textOf(items.at(i)).isEmpty()) shown << items.at(i);
    return shown;
}

QString textsOf(const QList<QObject*>& entries) {
    QStringList texts;
    for (QObject* entry : entries) texts << textOf(entry);
    return texts.join(QStringLiteral(", "));
}

// Alice talks with Bob, then with Carol (Bob waits on hold). In Bob's call
// window she clicks the menu bar's Communication and goes down to Transfer
// To and right into it: its menu lists Carol's call beside "New" (though
// it was made while only Bob's call ran); she chooses Carol's call: Bob
// and Carol talk, and Alice's calls are over.
TEST_F(CallsFromTheWindowsProgram, TheFirstCallsMenuBarTransferToShowsTheSecondCallAndHandsBobToCarol) {
    QPointer<CallBasePtr> withBob;
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBobsWindowWhileAliceTalksWithCarol(withBob, window));
    QQuickItem* title = nullptr;
    for (QQuickItem* found : PondrelTest::itemsNamed(window->contentItem(), "menuTitle")) {
        QStringList texts;
        PondrelTest::collectShownTexts(found, &texts);
        if (found->isVisible() && texts == QStringList{QStringLiteral("Communication")}) title = found;
    }
    ASSERT_TRUE(title) << "no Communication in the menu bar";
    QQuickWindow* communication = nullptr;
    QObject* transferTo = nullptr;
    // The program closes a window's menu when the window loses the focus, and
    // another case's window on the shared display may take it as the menu
    // opens: the menu is opened again, as a user would, a few times.
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        if (shownMenus().isEmpty()) {
            ASSERT_TRUE(PondrelTest::activateWindow(window));
            PondrelTest::clickItem(window, title);
        }
        opened = spinUntil([&] {
            communication = shownMenus().value(0);
            const QList<QObject*> rows = communication ? drawnEntries(communication) : QList<QObject*>();
            transferTo = rows.value(0);
            return transferTo && textOf(transferTo) == QStringLiteral("Transfer To") &&
                   transferTo->property("enabled").toBool() && QTest::qWaitForWindowExposed(communication);
        }, attempt == 4 ? kCallMs : 10000);
    }
    ASSERT_TRUE(opened) << "the Communication menu draws "
                        << (communication ? textsOf(drawnEntries(communication)).toStdString() : std::string("nothing"));
    // Each row drawn across the menu, sub-menus' too.
    const QStringList widths = drawnRowWidths(communication);
    for (const QString& row : widths)
        EXPECT_EQ(row.section(QLatin1Char(' '), -1).toStdString(), widths.value(0).section(QLatin1Char(' '), -1).toStdString())
            << widths.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(widths.value(0).section(QLatin1Char(' '), -1).toDouble(), 0) << widths.value(0).toStdString();
    // Down to its first entry, right into it.
    QTest::keyClick(communication, Qt::Key_Down);
    QTest::keyClick(communication, Qt::Key_Right);
    EXPECT_TRUE(spinUntil([&] { return transferTo->property("__popupVisible").toBool(); }, kCallMs))
        << "Transfer To does not open";
    QObject* carols = nullptr;
    QString shown;
    const bool listed = spinUntil([&] {
        const QList<QObject*> entries = shownEntriesOf(transferTo);
        shown = textsOf(entries);
        carols = nullptr;
        for (QObject* entry : entries)
            if (textOf(entry).contains(number(2)) && entry->property("enabled").toBool()) carols = entry;
        return carols && entries.size() == 2 && shown.contains(QStringLiteral("New"));
    }, kCallMs);
    save(window, "transfer_to_menu_of_the_first_call_alice.png");
    const QList<QQuickWindow*> menus = shownMenus();
    for (int i = 0; i < menus.size(); ++i)
        save(menus.at(i), i == 0 ? "transfer_to_menu_communication_alice.png" : "transfer_to_menu_entries_alice.png");
    ASSERT_TRUE(listed) << "Transfer To shows " << shown.toStdString();
    // What choosing it in the drawn menu does.
    ASSERT_TRUE(QMetaObject::invokeMethod(carols, "trigger"));

    expectBobAndCarolTalkingWithoutAlice();
}

// Alice talks with Bob, then with Carol (Bob waits on hold); she drags
// Bob's row of the main window's active calls onto Carol's and answers
// "Transfer": Bob and Carol talk, by Replaces, and Alice's calls are over.
TEST_F(CallsFromTheWindowsProgram, AttendedTransferByDroppingOneCallOnTheOther) {
    QPointer<CallBasePtr> withBob;
    QPointer<CallBasePtr> withCarol;
    ASSERT_NO_FATAL_FAILURE(dropBobsCallOnCarols(withBob, withCarol, QStringLiteral("Transfer")));

    expectBobAndCarolTalkingWithoutAlice();
}

// With transfers that talk first, Alice types Carol's number into the
// transfer list of her call with Bob and clicks "Attended Audio": Bob waits
// on hold while she talks with Carol; in Carol's call window she clicks
// "Transfer": Bob and Carol talk, and Alice's calls are over.
TEST_F(CallsFromTheWindowsProgram, AttendedTransferFromTheTransferList) {
    ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("CallTransferMode": "talk-first")"));
    QPointer<CallBasePtr> withBob;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(withBob));
    QML::CommunicationsWindow* bobs = windowOf(withBob);
    ASSERT_TRUE(bobs);
    ASSERT_NO_FATAL_FAILURE(clickFootersTransferButton(bobs));
    QQuickItem* list = typeIntoTheTransferList(bobs, number(2));
    ASSERT_TRUE(list);
    QQuickItem* attended = PondrelTest::findItem(list, "attendedAudioButton");
    ASSERT_TRUE(attended);
    ASSERT_TRUE(spinUntil([&] { return attended->isVisible() && attended->isEnabled(); }, kCallMs))
        << "Attended Audio " << (attended->isVisible() ? "disabled" : "hidden");
    save(bobs, "attended_transfer_list_alice.png");
    PondrelTest::clickItem(bobs, attended);

    ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    QPointer<CallBasePtr> withCarol = callWith(2);
    ASSERT_TRUE(runsIn(withCarol, CallBasePtr::Active)) << told(m_Carol);
    ASSERT_TRUE(runsIn(withBob, CallBasePtr::HeldLocal));
    EXPECT_FALSE(attended->isEnabled()) << "a second consultation offered";
    QML::CommunicationsWindow* carols = windowOf(withCarol);
    ASSERT_TRUE(carols);
    QQuickItem* transfer = PondrelTest::findItem(carols->contentItem(), "transferCompletionButton");
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(spinUntil([&] { return transfer->isVisible() && transfer->isEnabled(); }, kCallMs))
        << "no \"Transfer\" in Carol's call window";
    save(carols, "attended_transfer_completion_alice.png");
    PondrelTest::clickItem(carols, transfer);

    expectBobAndCarolTalkingWithoutAlice();
}

// On a machine without a microphone or speaker, Alice's call with Bob
// connects and counts its time; her call window says at once that the
// audio device does not work, and when she hangs up the call has ended,
// not failed.
TEST_F(CallsFromTheWindowsProgram, AnAudioDeviceFailureIsShownWhileTheCallRunsAndTheCallEndsAsEnded) {
    ASSERT_NO_FATAL_FAILURE(signInAll());
    calls()->audioEngine().setEndpoints(std::make_shared<PondrelTest::MissingAudioDevices>());
    QPointer<CallBasePtr> call;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(call));
    QML::CommunicationsWindow* window = windowOf(call);
    ASSERT_TRUE(window);
    QQuickItem* line = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        for (QQuickItem* found : PondrelTest::itemsNamed(window->contentItem(), "audioFailureLine"))
            if (found->isVisible() && found->width() > 0) line = found;
        return line != nullptr;
    }, kCallMs)) << "the call window says nothing of the audio; the call's audio "
                 << (call->property("audioFailed").toBool() ? "failed" : "runs");
    if (line)
        EXPECT_EQ(line->property("text").toString(),
                  QStringLiteral("Could not detect a working audio device. Please confirm that your audio device is "
                                 "connected and working."));
    // The time runs on.
    const QStringList first = PondrelTest::callWindowStates();
    EXPECT_TRUE(spinUntil([&] { return PondrelTest::callWindowStates() != first; }, 5000))
        << first.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(call->getCallState(), CallBasePtr::Active);
    save(window, "audio_failure_alice.png");
    // With the transfer list open above it, the warning still leaves the
    // party's picture clear.
    ASSERT_NO_FATAL_FAILURE(clickFootersTransferButton(window));
    QQuickItem* list = PondrelTest::findItem(window->contentItem(), "transferList");
    ASSERT_TRUE(list && spinUntil([&] { return list->isVisible() && list->height() > 0; }, kCallMs));
    QQuickItem* avatar = PondrelTest::findItem(window->contentItem(), "audioAvatar");
    ASSERT_TRUE(avatar && line);
    const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    EXPECT_TRUE(spinUntil([&] { return !sceneRect(line).intersects(sceneRect(avatar)); }, 5000))
        << "the warning covers the picture";
    save(window, "audio_failure_transfer_list_alice.png");

    // Alice hangs up with the footer's end button.
    QQuickItem* end = PondrelTest::findItem(window->contentItem(), "endCallButton");
    ASSERT_TRUE(end && end->isVisible() && end->isEnabled());
    PondrelTest::clickItem(window, end);
    ASSERT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, kCallMs));
    TestSupport::spinFor(1000);
    for (const MessageBoxAnswerer::Seen& seen : boxes().seen())
        EXPECT_NE(seen.title, QStringLiteral("Call Failed")) << seen.text.toStdString();
}

// Alice talks with Carol while Bob waits on hold: the main window's two
// active rows name each party and say the call's state; each row's red
// button ends its call.
TEST_F(CallsFromTheWindowsProgram, TwoActiveRowsNameTheirCallsAndTheirButtonsEndThem) {
    ASSERT_NO_FATAL_FAILURE(signInAll());
    QPointer<CallBasePtr> withBob;
    QPointer<CallBasePtr> withCarol;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithCarolWhileBobWaits(withBob, withCarol));
    QML::MainWindow* main = app().getMainWindow();
    const auto shownText = [](QQuickItem* row, const char* name) {
        QQuickItem* text = row ? PondrelTest::findItem(row, name) : nullptr;
        return text && text->isVisible() ? text->property("text").toString() : QString();
    };
    const QRegularExpression timer(QStringLiteral("^\\d\\d:\\d\\d$"));
    QQuickItem* bobsRow = nullptr;
    QQuickItem* carolsRow = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        bobsRow = activeRowOf(main, withBob);
        carolsRow = activeRowOf(main, withCarol);
        return shownText(bobsRow, "activeTitle") == number(1) && shownText(carolsRow, "activeTitle") == number(2) &&
               shownText(bobsRow, "activeStatus") == QLatin1String("On Hold") &&
               timer.match(shownText(carolsRow, "activeStatus")).hasMatch();
    }, kCallMs)) << "rows: " << shownText(bobsRow, "activeTitle").toStdString() << " "
                 << shownText(bobsRow, "activeStatus").toStdString() << ", "
                 << shownText(carolsRow, "activeTitle").toStdString() << " "
                 << shownText(carolsRow, "activeStatus").toStdString();
    save(main, "active_rows_alice.png");

    // Carol's row's button ends her call, then Bob's his.
    for (const auto& ended : {std::make_pair(withCarol, &m_Carol), std::make_pair(withBob, &m_Bob)}) {
        QQuickItem* row = activeRowOf(main, ended.first);
        ASSERT_TRUE(row);
        QQuickItem* hangUp = PondrelTest::findItem(row, "hangUpButton");
        ASSERT_TRUE(hangUp);
        ASSERT_TRUE(spinUntil([&] { return hangUp->isVisible() && hangUp->isEnabled(); }, kCallMs))
            << "the row's hang-up button is " << (hangUp->isVisible() ? "greyed" : "hidden");
        PondrelTest::clickItem(main, hangUp);
        EXPECT_TRUE(spinUntil([&] { return !ended.first || ended.first->getCallState() == CallBasePtr::Ended; },
                              kCallMs));
        EXPECT_TRUE(ended.second->run(QStringLiteral("nocalls"))) << told(*ended.second);
    }
}

// A new user whose account offers call settings: the Incoming Calls
// page's Call Waiting switch is on from the first sign-in, and a second
// call rings while Bob's runs; switched off, the next second call is
// refused busy.
TEST_F(CallsFromTheWindowsProgram, CallWaitingsSwitchShowsWhatTheCallsDoFromTheFirstSignIn) {
    ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("CallSettingsEnabled": true, "DoNotDisturbServiceEnabled": true)"));
    Utils::Settings::SettingsItem* waiting = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        Utils::Settings::SettingsPage* page =
            app().getSettingsModel() ? app().getSettingsModel()->getPage(Utils::Settings::SettingsPageType::IncomingCalls)
                                     : nullptr;
        for (Utils::Settings::SettingsSection* section : page ? page->sections() : QList<Utils::Settings::SettingsSection*>())
            for (Utils::Settings::SettingsItem* item : section->items())
                if (item->getTextId() == Utils::Settings::SettingsItemTextId::CallWaiting) waiting = item;
        return waiting != nullptr;
    }, kCallMs)) << "no Call Waiting on the Incoming Calls page";
    EXPECT_EQ(waiting->getDescription(), QStringLiteral("Call Waiting"));
    EXPECT_TRUE(waiting->isOn()) << "Call Waiting shows off";

    QPointer<CallBasePtr> withBob;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(withBob));
    // On: Carol's call rings beside Bob's.
    ASSERT_TRUE(m_Carol.run(QStringLiteral("call ") + address(0))) << told(m_Carol);
    QPointer<CallBasePtr> fromCarol = callWith(2);
    EXPECT_TRUE(spinUntil([&] {
        return fromCarol && (fromCarol->getCallState() == CallBasePtr::Incoming ||
                             fromCarol->getCallState() == CallBasePtr::IncomingWaiting);
    }, kCallMs)) << told(m_Carol);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("hangup"))) << told(m_Carol);
    ASSERT_TRUE(spinUntil([&] { return calls()->calls().size() == 1; }, kCallMs));

    // The user switches it off: the next one is refused busy at once.
    waiting->setOn(false);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("call ") + address(0))) << told(m_Carol);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("nocalls"))) << told(m_Carol);
    EXPECT_EQ(calls()->calls().size(), 1);
    EXPECT_EQ(withBob ? withBob->getCallState() : -1, CallBasePtr::Active);
}

// The call services of Alice's preferences as she sets them, each changing
// what Bob's next call does.
class CallServicesFromThePreferencesProgram : public CallsFromTheWindowsProgram {
protected:
    // The item of that text id on a page of Alice's preferences, at any
    // depth, once the page holds one that matches.
    Utils::Settings::SettingsItem* preferenceItem(
        Utils::Settings::SettingsPageType::Value pageType, Utils::Settings::SettingsItemTextId::Value id,
        const std::function<bool(Utils::Settings::SettingsItem*)>& matches = nullptr) {
        Utils::Settings::SettingsItem* found = nullptr;
        const std::function<void(const QList<Utils::Settings::SettingsItem*>&)> search =
            [&](const QList<Utils::Settings::SettingsItem*>& items) {
                for (Utils::Settings::SettingsItem* item : items) {
                    if (!found && item->getTextId() == id && (!matches || matches(item))) found = item;
                    search(item->childItems());
                }
            };
        spinUntil([&] {
            Utils::Settings::SettingsPage* page =
                app().getSettingsModel() ? app().getSettingsModel()->getPage(pageType) : nullptr;
            for (Utils::Settings::SettingsSection* section :
                 page ? page->sections() : QList<Utils::Settings::SettingsSection*>())
                search(section->items());
            return found != nullptr;
        }, kCallMs);
        return found;
    }
    // Alice's page as the preferences show it, once it shows the text,
    // saved for a look.
    void savePage(Utils::Settings::SettingsPageType::Value pageType, const QString& shows, const char* name) {
        app().getSettingsModel()->activatePage(pageType);
        QTemporaryDir dir;
        const std::unique_ptr<QML::Window> window =
            PondrelTest::showPreferences(dir, *app().getSettingsModel(), 480, 1400);
        ASSERT_TRUE(window);
        EXPECT_TRUE(spinUntil([&] { return PondrelTest::drawnText(window->rootObject(), shows); }, kCallMs)) << name;
        EXPECT_TRUE(PondrelTest::saveArtifact(*window, name));
    }
    bool carolBoundToAlice() const {
        return m_Kamailio->state.kamcmd({"ul.lookup", "location", "alice@" + m_Kamailio->state.domain})
                   .find("sip:" + number(2).toStdString() + "@") != std::string::npos;
    }
    // Alice signed in as Carol's assistant: her document names Carol as
    // her executive, and the SIP server knows her as Carol's assistant.
    void signInAssistingCarol() {
        ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("ExecutiveFeaturesEnabled": true, "CallHandlingEnabled1": true)",
                                          R"(, "executives": ["sip:2003@@DOMAIN@"])",
                                          {"ASSISTANTS=2003:alice"}));
    }
    // The call toast shown now, once it says that text; saved as shot.
    bool toastSays(const QString& text, const char* shot) {
        QML::CommunicationNotification* toast = nullptr;
        spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                auto* candidate = qobject_cast<QML::CommunicationNotification*>(window);
                if (candidate && candidate->isVisible() && PondrelTest::drawnText(candidate->contentItem(), text))
                    toast = candidate;
            }
            return toast != nullptr;
        }, kCallMs);
        if (toast && QTest::qWaitForWindowExposed(toast)) save(toast, shot);
        return toast != nullptr;
    }
    // Bob calls Alice; her program shows the call ringing.
    QPointer<CallBasePtr> bobCallsAlice() {
        if (!m_Bob.run(QStringLiteral("call ") + address(0))) return nullptr;
        QPointer<CallBasePtr> fromBob = callWith(1);
        spinUntil([&] { return fromBob && fromBob->getCallState() == CallBasePtr::Incoming; }, kCallMs);
        return fromBob && fromBob->getCallState() == CallBasePtr::Incoming ? fromBob : nullptr;
    }
};

// The Incoming Calls page: Alice types Carol's number into the simultaneous
// ring entry and switches the service on; Bob's call rings at her program
// and at Carol's, and Carol's answer takes it. Switched off, the next call
// rings at Alice's alone.
TEST_F(CallServicesFromThePreferencesProgram, TheSimultaneousRingSwitchRingsCarolsProgramToo) {
    ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("CallSettingsEnabled": true, "SimultaneousRingServiceEnabled": true)"));
    using Id = Utils::Settings::SettingsItemTextId;
    using Page = Utils::Settings::SettingsPageType;
    auto* entry = qobject_cast<Utils::Settings::SimultaneousRingDetailItem*>(
        preferenceItem(Page::IncomingCalls, Id::SimultaneousRingDetail, [](Utils::Settings::SettingsItem* item) {
            auto* number = qobject_cast<Utils::Settings::SimultaneousRingDetailItem*>(item);
            return number && number->getPhoneNumber().isEmpty();
        }));
    ASSERT_TRUE(entry) << "no entry for a simultaneous-ring number";
    Utils::Settings::SettingsItem* ring = preferenceItem(Page::IncomingCalls, Id::SimultaneousRing,
                                                         [](Utils::Settings::SettingsItem* item) {
                                                             return item->getType() ==
                                                                    Utils::Settings::SettingsItemType::SwitchWithColumn;
                                                         });
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isOn());
    entry->setPhoneNumber(number(2));
    ring->setOn(true);
    ASSERT_TRUE(spinUntil([&] { return carolBoundToAlice(); }, kCallMs)) << m_Kamailio->state.logTail();
    ASSERT_NO_FATAL_FAILURE(savePage(Page::IncomingCalls, QStringLiteral("Simultaneous Ring"),
                                     "preferences-simultaneous-ring-on.png"));

    QPointer<CallBasePtr> fromBob = bobCallsAlice();
    ASSERT_TRUE(fromBob) << told(m_Bob);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("ringing"))) << told(m_Carol);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    EXPECT_TRUE(spinUntil([&] { return calls()->calls().isEmpty(); }, kCallMs)) << "Alice's call rang on";
    ASSERT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("nocalls"))) << told(m_Carol);

    ring->setOn(false);
    ASSERT_TRUE(spinUntil([&] { return !carolBoundToAlice(); }, kCallMs));
    fromBob = bobCallsAlice();
    ASSERT_TRUE(fromBob) << told(m_Bob);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("nocalls"))) << told(m_Carol);
    ASSERT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
}

// The Services page's availability rules: Alice sets "Busy: forward to"
// Carol's number. Available, Bob's call rings at her program; Busy, it goes
// on to Carol's.
TEST_F(CallServicesFromThePreferencesProgram, BusyForwardToOfTheServicesPageSendsTheCallToCarolWhileBusy) {
    ASSERT_NO_FATAL_FAILURE(signInAll(false, R"("CallSettingsEnabled": true, "PresenceRulesEnabled": true)"));
    using Id = Utils::Settings::SettingsItemTextId;
    using Page = Utils::Settings::SettingsPageType;
    // Shown, the page asks for the rules and shows them.
    app().getSettingsModel()->activatePage(Page::Services);
    Utils::Settings::SettingsItem* noRules = preferenceItem(Page::Services, Id::PresenceRuleBusyNoRules);
    ASSERT_TRUE(noRules);
    ASSERT_TRUE(spinUntil([&] { return noRules->isOn(); }, kCallMs)) << "the rules did not arrive";
    Utils::Settings::SettingsItem* forwardTo = preferenceItem(Page::Services, Id::PresenceRuleBusyForwardTo);
    Utils::Settings::SettingsItem* target = preferenceItem(Page::Services, Id::PresenceRuleBusyForwardToSetNumber);
    ASSERT_TRUE(forwardTo && target);
    forwardTo->setOn(true);
    target->setValue(number(2));
    ASSERT_NO_FATAL_FAILURE(savePage(Page::Services, QStringLiteral("Silent alert mode"),
                                     "preferences-busy-forward-to.png"));
    Corlen::Presence::PresenceData* own = app().getClient()->getSession()->contactsManager()->getPresenceData();

    own->setInternalPresence(Corlen::Presence::AvailableState);
    QPointer<CallBasePtr> fromBob = bobCallsAlice();
    ASSERT_TRUE(fromBob) << told(m_Bob);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("nocalls"))) << told(m_Carol);
    ASSERT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
    ASSERT_TRUE(spinUntil([&] { return calls()->calls().isEmpty(); }, kCallMs));

    own->setInternalPresence(Corlen::Presence::BusyState);
    ASSERT_TRUE(m_Bob.run(QStringLiteral("call ") + address(0))) << told(m_Bob);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("ringing"))) << told(m_Carol);
    EXPECT_TRUE(calls()->calls().isEmpty()) << "the call rang at Alice's while she is busy";
    ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    ASSERT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
}

// Alice assists Carol: her main window's executive selector ("Call As:")
// lists Carol beside herself.
TEST_F(CallServicesFromThePreferencesProgram, TheExecutiveSelectorListsTheExecutiveAliceAssists) {
    ASSERT_NO_FATAL_FAILURE(signInAssistingCarol());
    QML::MainWindow* main = app().getMainWindow();
    main->showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QQuickItem* selector = PondrelTest::findItem(main->contentItem(), "executiveSelector");
    ASSERT_TRUE(selector);
    ASSERT_TRUE(spinUntil([&] { return selector->isVisible() && selector->height() > 0; }, kCallMs))
        << "the executive selector stays hidden";
    PondrelTest::clickItem(main, selector);
    QQuickItem* choices = PondrelTest::findItem(main->contentItem(), "executiveChoices");
    ASSERT_TRUE(choices);
    QStringList listed;
    EXPECT_TRUE(spinUntil([&] {
        listed.clear();
        for (QQuickItem* text : PondrelTest::itemsNamed(choices, "executiveChoiceText"))
            listed << text->property("text").toString().mid(2).trimmed();
        return choices->isVisible() && listed.contains(number(2));
    }, kCallMs)) << listed.join(QLatin1Char(',')).toStdString();
    save(main, "executive_selector_alice.png");
}

// Bob calls Carol, whom Alice assists: Alice's program offers the call as
// Carol's executive call; she answers it from the toast, and "Transfer To"
// Carol in her call window's Communication menu hands it to Carol, whose
// program rings, and Carol talks with Bob.
TEST_F(CallServicesFromThePreferencesProgram, TransferToExecutiveHandsTheExecutiveCallToCarolsProgram) {
    ASSERT_NO_FATAL_FAILURE(signInAssistingCarol());
    ASSERT_TRUE(m_Bob.run(QStringLiteral("call ") + address(2))) << told(m_Bob);
    ASSERT_TRUE(toastSays(QStringLiteral("Executive Call (%1)").arg(number(2)), "executive_call_toast_alice.png"))
        << told(m_Bob);
    const QString failure = PondrelTest::answerFromToast();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    QPointer<CallBasePtr> fromBob = callWith(1);
    ASSERT_TRUE(runsIn(fromBob, CallBasePtr::Active)) << told(m_Bob);
    EXPECT_TRUE(fromBob->isExecutiveCall());
    EXPECT_TRUE(m_Carol.run(QStringLiteral("nocalls"))) << told(m_Carol);

    QML::CommunicationsWindow* window = windowOf(fromBob);
    ASSERT_TRUE(window);
    Utils::Menu::MenuItem* transferTo = transferToOf(window);
    ASSERT_TRUE(transferTo);
    Utils::Menu::MenuItem* toCarol = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        Utils::Menu::MenuModel* menu = transferTo->getMenuModel();
        for (int i = 0; menu && i < menu->count(); ++i) {
            Utils::Menu::MenuItem* item = menu->getItemAt(i);
            if (item && item->getLayoutItemType() == Utils::MenuBar::ItemType::EMenuBarAction &&
                item->getLayoutItemId() == Utils::MenuBar::ActionId::ETransferToExecutive)
                toCarol = item;
        }
        return transferTo->isVisible() && transferTo->isEnabled() && toCarol && toCarol->isVisible() &&
               toCarol->isEnabled();
    }, kCallMs)) << "Transfer To " << (transferTo->isVisible() ? "shown" : "hidden") << ", the executive's entry "
                 << (!toCarol ? "missing" : toCarol->isVisible() ? "shown" : "hidden");
    EXPECT_EQ(toCarol->getText(), number(2));
    save(window, "transfer_to_executive_alice.png");
    // What the menu's entry does when clicked.
    toCarol->trigger();

    ASSERT_TRUE(m_Carol.run(QStringLiteral("ringing"))) << told(m_Carol);
    ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith ") + number(1))) << told(m_Carol);
    EXPECT_TRUE(m_Bob.run(QStringLiteral("talkingwith ") + number(2))) << told(m_Bob);
    EXPECT_TRUE(spinUntil([&] { return !fromBob || fromBob->getCallState() == CallBasePtr::Ended; }, kCallMs));
}

// Conferences Alice's own program hosts, made from her call windows.
class ConferenceProgram : public CallsFromTheWindowsProgram {
protected:
    // In her call with Bob, Alice chooses Communication, Conference With,
    // New, types Carol's number into the add-people list and presses Add;
    // Carol answers, and the window's session holds the conference.
    void aliceBringsInCarolByNumber(QPointer<CallBasePtr>& withBob, QML::CommunicationsWindow*& window) {
        ASSERT_NO_FATAL_FAILURE(signInAll());
        ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(withBob));
        window = windowOf(withBob);
        ASSERT_TRUE(window);
        Utils::Menu::MenuItem* conferenceWith = communicationEntryOf(window, QStringLiteral("Conference With"));
        ASSERT_TRUE(conferenceWith);
        Utils::Menu::MenuItem* entry = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            entry = entryOf(conferenceWith->getMenuModel(), QStringLiteral("New"));
            return conferenceWith->isEnabled() && entry && entry->isVisible() && entry->isEnabled();
        }, kCallMs)) << "Conference With " << (conferenceWith->isEnabled() ? "enabled" : "greyed") << ", New "
                     << (!entry ? "missing" : entry->isEnabled() ? "enabled" : "greyed");
        entry->trigger();
        ASSERT_NO_FATAL_FAILURE(
            useTheList(window, "addParticipantList", number(2), QStringLiteral("Add"), "add_people_alice.png"));
        ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
        Corlen::Controllers::CommunicationSession* session = window->getSession();
        ASSERT_TRUE(session);
        ASSERT_TRUE(spinUntil([&] { return session->getCall() && session->getCall()->isConferenceCall(); }, kCallMs));
    }
    // Bob's and Carol's windows each list the three of them: the user's own
    // entry by address, Alice by name.
    void othersListTheConference() {
        const QString own = QStringLiteral("@") + QString::fromStdString(m_Kamailio->state.domain);
        const QString atBob = QStringList{QStringLiteral("alice"), number(1) + own, number(2)}.join(QLatin1Char(','));
        const QString atCarol = QStringList{QStringLiteral("alice"), number(1), number(2) + own}.join(QLatin1Char(','));
        // The peer waits up to 30 s for the list.
        EXPECT_TRUE(m_Bob.run(QStringLiteral("conference ") + atBob, 40000)) << told(m_Bob);
        EXPECT_TRUE(m_Carol.run(QStringLiteral("conference ") + atCarol, 40000)) << told(m_Carol);
    }
};

// Alice talks with Carol while Bob waits; in Bob's call window she chooses
// Communication, Conference With and Carol's call: one window lists the
// three of them, Carol's own closes, and Bob and Carol each talk with
// Alice in their windows.
TEST_F(ConferenceProgram, ConferenceWithTheOtherCallFromTheCommunicationMenu) {
    ASSERT_NO_FATAL_FAILURE(signInAll());
    QPointer<CallBasePtr> withBob;
    QPointer<CallBasePtr> withCarol;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithCarolWhileBobWaits(withBob, withCarol));
    QML::CommunicationsWindow* window = windowOf(withBob);
    ASSERT_TRUE(window);
    Utils::Menu::MenuItem* conferenceWith = communicationEntryOf(window, QStringLiteral("Conference With"));
    ASSERT_TRUE(conferenceWith);
    QStringList shown;
    Utils::Menu::MenuItem* carols = otherCallEntryOnceEnabled(conferenceWith, shown);
    ASSERT_TRUE(carols);
    carols->trigger();

    Corlen::Controllers::CommunicationSession* session = window->getSession();
    ASSERT_TRUE(session);
    ASSERT_TRUE(spinUntil([&] { return session->getCall() && session->getCall()->isConferenceCall(); }, kCallMs));
    // The program's own loop deletes what went, as QTest's waits do.
    EXPECT_TRUE(spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !shownWindowOf(withCarol);
    }, kCallMs)) << "Carol's window stayed: " << PondrelTest::callWindowStates().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(runsIn(withBob, CallBasePtr::Active)) << told(m_Bob);
    EXPECT_TRUE(runsIn(withCarol, CallBasePtr::Active)) << told(m_Carol);
    const QAbstractItemModel* parties = session->getParticipants();
    QStringList names;
    for (int row = 0; row < parties->rowCount(); ++row) names << parties->index(row, 0).data().toString();
    EXPECT_EQ(parties->rowCount(), 3) << names.join(QStringLiteral(", ")).toStdString();
    for (size_t account : {1, 2})
        EXPECT_TRUE(names.filter(number(account)).size() == 1) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(session->getCall()->getCallerName().contains(number(1)) &&
                session->getCall()->getCallerName().contains(number(2)))
        << session->getCall()->getCallerName().toStdString();
    save(window, "conference_alice.png");
    othersListTheConference();

    // Bob hangs up: Alice's window goes on with Carol.
    EXPECT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
    EXPECT_TRUE(spinUntil([&] { return session->getCall() == withCarol.data(); }, kCallMs));
    EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith alice"))) << told(m_Carol);
    save(window, "conference_alice_after_bob.png");
}


// Alice drops Bob's call on Carol's in the main window's active calls and
// answers "Conference": Carol's window lists the three of them.
TEST_F(ConferenceProgram, DroppingOneCallOnTheOtherJoinsThem) {
    QPointer<CallBasePtr> withBob;
    QPointer<CallBasePtr> withCarol;
    ASSERT_NO_FATAL_FAILURE(dropBobsCallOnCarols(withBob, withCarol, QStringLiteral("Conference")));
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWindow* top : QGuiApplication::topLevelWindows())
            if (auto* shown = qobject_cast<QML::CommunicationsWindow*>(top);
                shown && shown->getSession() && shown->getSession()->getCall() &&
                shown->getSession()->getCall()->isConferenceCall())
                window = shown;
        return window != nullptr;
    }, kCallMs));
    EXPECT_EQ(window->getSession()->getParticipants()->rowCount(), 3);
    EXPECT_TRUE(runsIn(withBob, CallBasePtr::Active)) << told(m_Bob);
    othersListTheConference();
    save(window, "conference_by_drop_alice.png");
}


// Carol in Alice's contact list, added through New Contact; in her call
// with Bob, Alice drags Carol's row onto the call's row of the main
// window's active communications and answers "Conference": Carol's program
// rings and answers, and the three windows list the three of them.
TEST_F(ConferenceProgram, DroppingAContactOnTheCallBringsHerIn) {
    ASSERT_NO_FATAL_FAILURE(signInAll(true));
    QML::MainWindow* main = app().getMainWindow();
    const QString carol = QStringLiteral("Carol");
    ASSERT_NO_FATAL_FAILURE(PondrelTest::addThroughNewContact(
        main, {{QStringLiteral("Display Name"), carol}, {QStringLiteral("Work Phone"), address(2)}}));
    QPointer<CallBasePtr> withBob;
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBob(withBob));
    QML::CommunicationsWindow* window = windowOf(withBob);
    ASSERT_TRUE(window);
    main->showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // The dial pad was in front: she opens her contacts.
    QQuickItem* contacts = PondrelTest::leftPaneButton(main, Models::LeftPaneButtonsModel::ContactsButton);
    ASSERT_TRUE(contacts);
    PondrelTest::clickCentre(main, contacts);
    QQuickItem* carolsRow = nullptr;
    QQuickItem* bobsRow = nullptr;
    QStringList listed;
    const bool shown = spinUntil([&] {
        carolsRow = nullptr;
        listed.clear();
        for (QQuickItem* row : PondrelTest::itemsNamed(main->contentItem(), "contactRow")) {
            listed << row->property("plainName").toString() + (row->isVisible() ? "" : " (hidden)");
            if (row->isVisible() && row->height() > 0 && row->property("plainName").toString() == carol)
                carolsRow = row;
        }
        bobsRow = activeRowOf(main, withBob);
        return carolsRow && bobsRow && bobsRow->height() > 0;
    }, kCallMs);
    save(main, "conference_by_contact_drop_rows_alice.png");
    ASSERT_TRUE(shown) << "contact rows: " << listed.join(QStringLiteral(", ")).toStdString() << "; the call's row "
                       << (bobsRow ? "shown" : "missing");
    boxes().script({MessageBoxAnswerer::press(QStringLiteral("Conference"))});
    dragThroughXTest(m_OwnDisplay->display(), middleOnScreen(carolsRow), middleOnScreen(bobsRow));
    ASSERT_TRUE(spinUntil([&] { return boxes().count() > 0; }, 10000)) << "no question after the drop";
    EXPECT_EQ(boxes().last().title, QStringLiteral("Conference"));

    ASSERT_TRUE(m_Carol.run(QStringLiteral("answer"))) << told(m_Carol);
    Corlen::Controllers::CommunicationSession* session = window->getSession();
    ASSERT_TRUE(session);
    ASSERT_TRUE(spinUntil([&] { return session->getCall() && session->getCall()->isConferenceCall(); }, kCallMs));
    EXPECT_EQ(session->getParticipants()->rowCount(), 3);
    EXPECT_TRUE(runsIn(withBob, CallBasePtr::Active)) << told(m_Bob);
    othersListTheConference();
    save(window, "conference_by_contact_drop_alice.png");
}

// In her call with Bob, Alice chooses Communication, Conference With, New,
// types Carol's number into the add-people list and presses Add; Carol
// answers, and Alice's window lists the three of them.
TEST_F(ConferenceProgram, ConferenceWithANewNumberFromTheAddPeopleList) {
    QPointer<CallBasePtr> withBob;
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(aliceBringsInCarolByNumber(withBob, window));
    EXPECT_EQ(window->getSession()->getParticipants()->rowCount(), 3);
    othersListTheConference();
    save(window, "conference_new_alice.png");
}

// Alice brings Carol into her call with Bob: Bob's and Carol's windows each
// list the three of them. Bob hangs up, and Carol's window is her call with
// Alice again.
TEST_F(ConferenceProgram, TheOtherPartiesWindowsListTheConference) {
    QPointer<CallBasePtr> withBob;
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(aliceBringsInCarolByNumber(withBob, window));
    othersListTheConference();
    save(window, "conference_seen_by_all_alice.png");

    ASSERT_TRUE(m_Bob.run(QStringLiteral("hangup"))) << told(m_Bob);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith alice"), 40000)) << told(m_Carol);
}


// In the conference she hosts, Alice opens Communication, Bob's entry among
// the participants and chooses Dismiss Participant: Bob's call ends, and
// Alice and Carol talk on.
TEST_F(ConferenceProgram, DismissingAParticipantEndsHisCallAlone) {
    QPointer<CallBasePtr> withBob;
    QML::CommunicationsWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(aliceBringsInCarolByNumber(withBob, window));
    QPointer<CallBasePtr> withCarol = callWith(2);
    ASSERT_TRUE(withCarol);
    Utils::Menu::MenuItem* dismiss = nullptr;
    QStringList shown;
    ASSERT_TRUE(spinUntil([&] {
        dismiss = nullptr;
        shown.clear();
        Utils::Menu::MenuItem* communication =
            window->getMenuBarHandler()
                ? entryOf(window->getMenuBarHandler()->getMenuModel(), QStringLiteral("Communication"))
                : nullptr;
        Utils::Menu::MenuModel* menu = communication ? communication->getMenuModel() : nullptr;
        for (int i = 0; menu && i < menu->count(); ++i) {
            Utils::Menu::MenuItem* item = menu->getItemAt(i);
            if (!item || !item->isVisible()) continue;
            const QString text = QString(item->getText()).remove(QLatin1Char('&'));
            shown << text;
            if (!text.contains(number(1))) continue;
            Utils::Menu::MenuModel* own = item->getMenuModel();
            for (int j = 0; own && j < own->count(); ++j)
                if (Utils::Menu::MenuItem* entry = own->getItemAt(j))
                    shown << QStringLiteral("  %1 (%2)").arg(QString(entry->getText()).remove(QLatin1Char('&')),
                                                              entry->isVisible() ? "shown" : "hidden");
            if (Utils::Menu::MenuItem* entry = entryOf(own, QStringLiteral("Dismiss Participant"));
                entry && entry->isVisible() && entry->isEnabled())
                dismiss = entry;
        }
        return dismiss != nullptr;
    }, kCallMs)) << "Communication shows " << shown.join(QStringLiteral(", ")).toStdString();
    save(window, "dismiss_alice.png");
    dismiss->trigger();

    EXPECT_TRUE(m_Bob.run(QStringLiteral("nocalls"))) << told(m_Bob);
    Corlen::Controllers::CommunicationSession* session = window->getSession();
    EXPECT_TRUE(spinUntil([&] { return session->getCall() == withCarol.data(); }, kCallMs));
    EXPECT_TRUE(runsIn(withCarol, CallBasePtr::Active)) << told(m_Carol);
    EXPECT_TRUE(m_Carol.run(QStringLiteral("talkingwith alice"))) << told(m_Carol);
    save(window, "dismissed_bob_alice.png");
}


}  // namespace
