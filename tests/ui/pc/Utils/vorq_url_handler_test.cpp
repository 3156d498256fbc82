#include <QElapsedTimer>
#include <QXmppVCardIq.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_contact_data_service.h"
#include "tests/support/recording_my_room.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Utils/vorq_url_handler.h"

namespace {

using Corlen::Services::Xmpp::XmppJidValidator;
using Corlen::Sessions::SubSession;
using PondrelTest::MessageBoxAnswerer;

// The call address holds semicolons and hash signs itself, so these tests also show that such a
// value comes through the link whole.
const QString kCall = QStringLiteral("sip:+15551234@bridge.example.com;1234#5678#");
const QString kChat = QStringLiteral("room1@conf.example.com");
const QString kOwner = QStringLiteral("ann@example.com");

// Public, so that the cases of a table can set the scene.
class VorqUrlHandlerTest : public ::testing::Test {
public:
    VorqUrlHandlerTest() {
        // Both sub-sessions start out connected, so a test that needs a wait has to take one of
        // them back first.
        m_Sip.setState(SubSession::Connected);
        m_Xmpp.setState(SubSession::Connected);
        m_Xmpp.setXmppContactDataService(&m_Service);
        m_Session.setSubSession(&m_Sip);
        m_Session.setSubSession(&m_Xmpp);
        // The session owns the controller as its parent. The raw pointer is kept just to read the
        // recorded requests.
        m_Comms = new TestSupport::RecordingCommsSessionController(&m_Session);
        m_Session.setCommsSessionController(m_Comms);
    }
    // Room types are static and outlive the fixture. A type set for "annroom" in one test would
    // otherwise change the name shown in another.
    ~VorqUrlHandlerTest() override { XmppJidValidator::clearRoomTypes(); }

    // Builds a real link from the tags, so the handler's own parsing is part of each test. The new
    // handler replaces the previous one, which is destroyed here, so a reference returned earlier
    // must not be used after another call.
    Utils::VorqUrlHandler& handlerFor(const Utils::VorqLink::Tags& tags) {
        m_Handler = std::make_unique<Utils::VorqUrlHandler>(Utils::VorqLink::write(tags));
        return *m_Handler;
    }
    // The list grows over the whole test and is not reset between table cases. Loops therefore
    // compare against a count taken beforehand.
    QList<TestSupport::RecordingCommsSessionController::MyRoomSessionRequest> joins() const {
        return m_Comms->myRoomSessionRequests();
    }
    // The contact is created with the session as its parent, so the caller may change the returned
    // object but must not delete it.
    Corlen::Contacts::IContact* addContact(const QString& jid, const QString& name) {
        auto* contact = new Corlen::Contacts::IContact(&m_Session);
        contact->setJid(jid);
        contact->setDisplayName(name);
        m_Session.contactsManager()->addToList(contact);
        return contact;
    }
    static QXmppVCardIq vCardWithChat(const QString& chat) {
        QXmppVCardIq vCard;
        // The chat address is stored in the card as Base64 of its UTF-8 bytes, not as plain text.
        Corlen::Services::Xmpp::setVCardConferenceChat(
            vCard, QString::fromLatin1(chat.toUtf8().toBase64()));
        return vCard;
    }

    // Declared ahead of the other members, so the application exists before any of them is
    // constructed and is still there when they are destroyed. A call in the constructor body would
    // come too late for that.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    MessageBoxAnswerer m_Boxes;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("user"), nullptr};
    TestSupport::RecordingCommsSessionController* m_Comms = nullptr;  // a child of the session
    SubSession m_Sip{QStringLiteral("sip"), nullptr, SubSession::SIP};
    Corlen::Sessions::XmppSession m_Xmpp{QStringLiteral("xmpp")};
    TestSupport::RecordingContactDataService m_Service;
    // Made anew for each case: a room once ready stays so.
    std::unique_ptr<TestSupport::RecordingMyRoomController> m_MyRoom = std::make_unique<TestSupport::RecordingMyRoomController>();
    // Declared last and therefore destroyed first, while the session, the sub-sessions and the
    // service it watches still exist.
    std::unique_ptr<Utils::VorqUrlHandler> m_Handler;
};

// What stands between the link and the join, and what lets it through.
struct JoinCase {
    const char* what;
    // Runs before the handler is created and puts the obstacle in place; release then removes it
    // while the handler is waiting.
    std::function<void(VorqUrlHandlerTest&)> before;
    std::function<void(VorqUrlHandlerTest&)> release;  // null: joins at once
};

TEST_F(VorqUrlHandlerTest, TheRoomIsAskedForOnceEverythingAwaitedIsReady) {
    const std::vector<JoinCase> cases = {
        {"both sub-sessions ready", [](VorqUrlHandlerTest&) {}, nullptr},
        {"the XMPP sub-session connecting",
         [](VorqUrlHandlerTest& t) {
             t.m_Xmpp.setState(SubSession::Connecting);
         },
         [](VorqUrlHandlerTest& t) {
             t.m_Xmpp.setState(SubSession::Connected);
         }},
        {"the SIP sub-session connecting",
         [](VorqUrlHandlerTest& t) { t.m_Sip.setState(SubSession::Idle); },
         [](VorqUrlHandlerTest& t) {
             t.m_Sip.setState(SubSession::Connected);
         }},
        {"a disabled SIP sub-session is not awaited",
         [](VorqUrlHandlerTest& t) {
             // The same idle state held the join back in the case before. Disabling the
             // sub-session is what takes it out of the wait.
             t.m_Sip.setState(SubSession::Idle);
             t.m_Sip.setEnabled(false);
         },
         nullptr},
        {"the own room's chat waits for the room",
         [](VorqUrlHandlerTest& t) {
             // The link's chat equals the chat of the user's own room, and this match is what
             // makes the handler wait for the room to be ready.
             t.m_MyRoom->setMyRoomChat(kChat);
             t.m_Session.setMyRoomController(t.m_MyRoom.get());
         },
         [](VorqUrlHandlerTest& t) { t.m_MyRoom->emitMyRoomReady(); }},
        {"another room's chat does not wait for the own room",
         [](VorqUrlHandlerTest& t) {
             t.m_MyRoom->setMyRoomChat(QStringLiteral("mine@conf.example.com"));
             t.m_Session.setMyRoomController(t.m_MyRoom.get());
         },
         nullptr},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what an earlier case may have left: the fourth one disables SIP, the last two
        // install a room controller.
        m_Sip.setEnabled(true);
        m_Sip.setState(SubSession::Connected);
        m_Xmpp.setState(SubSession::Connected);
        // The session must drop its pointer before the next line destroys the controller it refers
        // to.
        m_Session.setMyRoomController(nullptr);
        m_MyRoom = std::make_unique<TestSupport::RecordingMyRoomController>();
        // Each case adds one join, so the count before it is the reference for "not yet" and
        // "exactly one more".
        const int before = joins().size();
        c.before(*this);
        handlerFor({kCall, kChat, QStringLiteral("https://m.example.com/r"), {}})
            .initialize(&m_Session);
        if (c.release) {
            // The request must come from the release step. If it were already there, the case
            // would not show any waiting.
            EXPECT_EQ(joins().size(), before);
            c.release(*this);
        }
        ASSERT_EQ(joins().size(), before + 1);
        EXPECT_EQ(joins().last().call, kCall);
        EXPECT_EQ(joins().last().chat, kChat);
        EXPECT_EQ(joins().last().meshtide, QStringLiteral("https://m.example.com/r"));
        // Once asked, the handler has let go of what it watched.
        m_Sip.setState(SubSession::Connecting);
        // Reconnecting is the very event that released some of the cases above. A handler still
        // listening would ask for the room a second time.
        m_Sip.setState(SubSession::Connected);
        m_Xmpp.setState(SubSession::Connecting);
        m_Xmpp.setState(SubSession::Connected);
        m_MyRoom->emitMyRoomReady();
        EXPECT_EQ(joins().size(), before + 1);
    }
}

TEST_F(VorqUrlHandlerTest, NothingHappensWithoutASessionUntilOneComes) {
    Utils::VorqUrlHandler& handler = handlerFor({kCall, kChat, {}, {}});
    // A null session must not use up the link: the same handler joins once it is initialized again
    // with a real one.
    handler.initialize(nullptr);
    EXPECT_TRUE(joins().isEmpty());
    handler.initialize(&m_Session);
    ASSERT_EQ(joins().size(), 1);
    EXPECT_EQ(joins().first().chat, kChat);
}

TEST_F(VorqUrlHandlerTest, TheOwnersContactNamesTheChatOverTheLinksChatTag) {
    // A known contact with a room chat address settles the chat at once. It wins over the link's
    // chat tag, and no vCard is requested.
    addContact(kOwner, QStringLiteral("Ann Example"))
        ->setDataValue(QStringLiteral("roomChatAddress"), QStringLiteral("annroom@conf.example.com"));
    handlerFor({kCall, QStringLiteral("other@conf.example.com"), {}, kOwner}).initialize(&m_Session);
    ASSERT_EQ(joins().size(), 1);
    EXPECT_EQ(joins().first().chat, QStringLiteral("annroom@conf.example.com"));
    EXPECT_TRUE(m_Service.requests().isEmpty());
}

TEST_F(VorqUrlHandlerTest, AnUnknownOwnersVCardNamesTheChatOnALaterTurn) {
    handlerFor({kCall, QStringLiteral("other@conf.example.com"), {}, kOwner}).initialize(&m_Session);
    // The request goes out during initialize, once and without the force flag. The chat tag in the
    // link is not used as long as the owner's answer is open.
    EXPECT_EQ(m_Service.requests(), QStringList{kOwner});
    EXPECT_EQ(m_Service.forcedFlags(), QList<bool>{false});
    EXPECT_TRUE(joins().isEmpty());

    // Another user's vCard changes nothing and keeps the owner's reply coming.
    m_Service.deliver(QStringLiteral("bob@example.com"),
                                vCardWithChat(QStringLiteral("bob@conf.example.com")));
    // Replies are handled on a later turn of the event loop. Without this wait the check below
    // would pass before the foreign card had been looked at.
    TestSupport::spinFor(50);
    EXPECT_TRUE(joins().isEmpty());

    m_Service.deliver(kOwner, vCardWithChat(kChat));
    EXPECT_TRUE(joins().isEmpty()) << "the reply is queued";
    // The chat now comes from the card, not from the link's "other" address, while the call still
    // comes from the link.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !joins().isEmpty(); }));
    EXPECT_EQ(joins().first().chat, kChat);
    EXPECT_EQ(joins().first().call, kCall);
    // The owner's answer ends the wait for replies.
    m_Service.deliver(kOwner, vCardWithChat(kChat));
    // Gives a queued second reply time to be handled, so that the unchanged count means something.
    TestSupport::spinFor(50);
    EXPECT_EQ(joins().size(), 1);
}

TEST_F(VorqUrlHandlerTest, TheVCardIsAskedForOnceTheXmppSubSessionConnects) {
    // Without a service there is nobody to ask, so the owner request has to be put off.
    m_Xmpp.setXmppContactDataService(nullptr);
    handlerFor({kCall, {}, {}, kOwner}).initialize(&m_Session);
    EXPECT_TRUE(m_Service.requests().isEmpty());
    m_Xmpp.setXmppContactDataService(&m_Service);
    // The sub-session's state has been Connected since the fixture's constructor, so the signal is
    // raised by hand to stand for the moment of connecting.
    emit m_Xmpp.connected();
    EXPECT_EQ(m_Service.requests(), QStringList{kOwner});
    m_Service.deliver(kOwner, vCardWithChat(kChat));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !joins().isEmpty(); }));
    EXPECT_EQ(joins().first().chat, kChat);
}

TEST_F(VorqUrlHandlerTest, AVCardWithoutAChatJoinsTimesAndShowsNothing) {
    // Keeps the join waiting on a second condition too, so that the later connect could set it off
    // if the handler were still interested.
    m_Xmpp.setState(SubSession::Connecting);
    Utils::VorqUrlHandler& handler = handlerFor({kCall, kChat, {}, kOwner});
    handler.setJoinTimeout(50);
    handler.initialize(&m_Session);
    // The card names no chat. The link has a call and a chat of its own, yet neither leads to a
    // join once the owner has answered this way.
    m_Service.deliver(kOwner, QXmppVCardIq());
    // Six times the 50 ms timeout, so a box would have appeared by now if the timer were still
    // running. The second wait does the same for a join after the connect.
    TestSupport::spinFor(300);
    m_Xmpp.setState(SubSession::Connected);
    TestSupport::spinFor(300);
    EXPECT_TRUE(joins().isEmpty());
    EXPECT_EQ(m_Boxes.count(), 0);
}

// An invitation to a room that has a collaboration address and no chat:
// the owner's card is asked first, and the room is joined by its address.
TEST_F(VorqUrlHandlerTest, ALinkWithACollaborationAddressAloneJoinsOnceTheOwnersCardAnswers) {
    const QString room = QStringLiteral("http://127.0.0.1:8090/ann-room");
    handlerFor({{}, {}, room, kOwner}).initialize(&m_Session);
    EXPECT_EQ(m_Service.requests(), QStringList{kOwner});
    EXPECT_TRUE(joins().isEmpty()) << "the card may still name the chat";
    // An empty card does not end the attempt here, unlike for a link with a call and a chat: the
    // collaboration address is enough to join, and the chat stays empty.
    m_Service.deliver(kOwner, QXmppVCardIq());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !joins().isEmpty(); }));
    EXPECT_EQ(joins().first().meshtide, room);
    EXPECT_TRUE(joins().first().chat.isEmpty());

    // Without an owner the address is enough at once.
    handlerFor({{}, {}, room, {}}).initialize(&m_Session);
    // The first handler's join is still in the list, so the immediate one makes two.
    ASSERT_EQ(joins().size(), 2);
    EXPECT_EQ(joins().last().meshtide, room);
}

TEST_F(VorqUrlHandlerTest, ACollaborationLinkWhoseOwnerNeverAnswersTellsTheUserNamingTheOwner) {
    addContact(kOwner, QStringLiteral("Ann Example"));
    // The answer has to be in place before the box opens, because the answerer presses Ok on the
    // test's behalf.
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    Utils::VorqUrlHandler& handler = handlerFor({{}, {}, QStringLiteral("http://127.0.0.1:8090/ann-room"), kOwner});
    // Both sub-sessions are connected and no card is delivered, so the missing reply is the one
    // thing that can run into this timeout.
    handler.setJoinTimeout(50);
    handler.initialize(&m_Session);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Failed to Join Room"));
    // The name comes from the owner's contact, since the link has no chat to derive one from.
    EXPECT_TRUE(m_Boxes.last().text.startsWith(QStringLiteral("Failed to join Ann Example's room")))
        << m_Boxes.last().text.toStdString();
    EXPECT_TRUE(joins().isEmpty());
}

TEST_F(VorqUrlHandlerTest, TheJoinGivesUpTwentySecondsAfterTheLastChange) {
    // The value is in milliseconds and applies when setJoinTimeout is not called. The other tests
    // that wait for a timeout shorten it.
    EXPECT_EQ(handlerFor({kCall, kChat, {}, {}}).joinTimeout(), 20000);
}

TEST_F(VorqUrlHandlerTest, EachChangeRestartsTheTimeOut) {
    // Long enough for the checks at 60 % of a period to hold on a slow machine. The change comes
    // at 600 ms and the first check at 1200 ms. The first period would have ended at 1000 ms, the
    // restarted one ends at about 1600 ms.
    constexpr int kTimeout = 1000;
    m_Sip.setState(SubSession::Idle);
    m_Xmpp.setState(SubSession::Connecting);
    Utils::VorqUrlHandler& handler = handlerFor({kCall, kChat, {}, {}});
    handler.setJoinTimeout(kTimeout);
    handler.initialize(&m_Session);
    TestSupport::spinFor(kTimeout * 6 / 10);
    // Idle to Connecting is a change without being progress enough to join, so it restarts the
    // period and nothing else.
    m_Sip.setState(SubSession::Connecting);
    QElapsedTimer sinceChange;
    sinceChange.start();
    TestSupport::spinFor(kTimeout * 6 / 10);
    EXPECT_EQ(m_Boxes.count(), 0) << "the first period has passed, the second has not";
    // The generous limit is for slow machines; the lower bound below is what proves the restart.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() > 0; }, 5000));
    // A whole period after the change (Qt's coarse timers may come 5 % early),
    // far more than the first period had left.
    EXPECT_GE(sinceChange.elapsed(), kTimeout * 9 / 10);
}

struct NameCase {
    // A personal room is named after its owner, by display name if a contact is known and
    // otherwise by the part before the @. Any other room is named by its full chat address, even
    // if the contact exists.
    const char* what;
    bool personalRoom;
    bool knownOwner;
    QString name;
};

TEST_F(VorqUrlHandlerTest, TheTimeOutTellsTheUserOnceNamingTheRoomsOwner) {
    const QString chat = QStringLiteral("annroom@conf.example.com");
    const std::vector<NameCase> cases = {
        {"an owner the contacts know", true, true, QStringLiteral("Ann Example")},
        {"an owner they do not know", true, false, QStringLiteral("annroom")},
        {"a chat that is no personal room", false, true, chat},
    };
    // One contact serves all cases. Its address is set to "annroom" or emptied per case, which
    // makes the owner known or unknown without adding and removing contacts.
    Corlen::Contacts::IContact* owner = addContact(QString(), QStringLiteral("Ann Example"));
    m_Xmpp.setState(SubSession::Connecting);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        XmppJidValidator::clearRoomTypes();
        if (c.personalRoom) XmppJidValidator::setRoomType("annroom", XmppJidValidator::PersonalRoom);
        owner->setJid(c.knownOwner ? QStringLiteral("annroom") : QString());
        const int before = m_Boxes.count();
        // One answer is queued per case, matching the single box that each case expects.
        m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
        Utils::VorqUrlHandler& handler = handlerFor({kCall, chat, {}, {}});
        handler.setJoinTimeout(50);
        handler.initialize(&m_Session);
        // Boxes are counted across the cases, so the wait is for one more than before.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() > before; }));
        const MessageBoxAnswerer::Seen& box = m_Boxes.last();
        EXPECT_EQ(box.title, QStringLiteral("Failed to Join Room"));
        EXPECT_EQ(box.text, QStringLiteral("Failed to join %1's room due to network connection "
                                           "issues. Please try again after the connection is "
                                           "restored")
                                .arg(c.name));
        EXPECT_EQ(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        // The box stands on its own, without a parent window.
        EXPECT_FALSE(box.hasParent);
        // Shown once: the handler waits for nothing more.
        m_Xmpp.setState(SubSession::Failed);
        TestSupport::spinFor(200);
        // Neither a further state change nor four more timeout periods may bring up a second box.
        EXPECT_EQ(m_Boxes.count(), before + 1);
        // The next case needs a sub-session that is still connecting, not one that has failed.
        m_Xmpp.setState(SubSession::Connecting);
        EXPECT_TRUE(joins().isEmpty());
    }
}

TEST_F(VorqUrlHandlerTest, AHandlerGoneBeforeItsTimeOutShowsNothing) {
    m_Xmpp.setState(SubSession::Connecting);
    // The reference is used within this statement and not kept, because the handler is destroyed
    // two lines further down.
    handlerFor({kCall, kChat, {}, {}}).setJoinTimeout(50);
    m_Handler->initialize(&m_Session);
    // Destroying the handler has to end both its timer and its interest in the sub-session. The
    // wait below covers the first, the connect after it the second.
    m_Handler.reset();
    TestSupport::spinFor(300);
    m_Xmpp.setState(SubSession::Connected);
    EXPECT_EQ(m_Boxes.count(), 0);
    EXPECT_TRUE(joins().isEmpty());
}

TEST_F(VorqUrlHandlerTest, NoLogLineHoldsTheLinksValues) {
    m_Xmpp.setState(SubSession::Connecting);
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    Utils::VorqUrlHandler& handler = handlerFor({kCall, kChat, {}, {}});
    handler.setJoinTimeout(50);
    handler.initialize(&m_Session);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    // Takes the place of the handler that timed out, so that the log also covers the path through
    // an owner's card up to a successful join.
    handlerFor({kCall, {}, {}, kOwner}).initialize(&m_Session);
    m_Service.deliver(kOwner, vCardWithChat(kChat));
    m_Xmpp.setState(SubSession::Connected);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return joins().size() == 1; }));
    // With an empty log the loop below would pass without checking a single line.
    ASSERT_FALSE(m_Log.messages().empty());
    for (const std::string& line : m_Log.messages()) {
        // Two separate pieces of the call address are searched for, so a line holding just a part
        // of it is caught as well.
        EXPECT_EQ(line.find("1234#5678"), std::string::npos) << line;
        EXPECT_EQ(line.find("bridge.example.com"), std::string::npos) << line;
    }
    // The chat does appear in the log, but masked. This shows that the field is logged and the
    // checks above are not passing for lack of output.
    EXPECT_TRUE(m_Log.contains("m_Chat: ***"));
}

}  // namespace
