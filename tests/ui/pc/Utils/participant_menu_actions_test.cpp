// The participant menus of a group session.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_share.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_xmpp_chat_controller.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/yxel_communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_meet_me_actions.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/application.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Data::CommsSessionParticipant;
using Utils::Actions::ParticipantMenuActions;

using PondrelTest::menuEntries;

class ParticipantMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        // Set before the session manager and the provider are built on this configuration.
        m_Config.setValue(Config::MyRoomConferenceControl, true);
        m_Manager =
            std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("me"), &m_Config);
        m_Manager->setXmppChatController(&m_Xmpp);
        m_Provider = std::make_unique<Corlen::Actions::Provider>(&m_Config);
        m_Session = new Corlen::Controllers::CommunicationSession;
        m_Session->setGroup(true);
        m_Chat = new TestSupport::RecordingChat(m_Session);
        m_Chat->setRoomKind(Corlen::Controllers::ChatInterface::OrdinaryRoom);
        m_Chat->setRoomJid(QStringLiteral("team@conference.localhost"));
        m_Chat->setOwnAffiliation(CommsSessionParticipant::Owner);
        m_Session->setChatInterface(m_Chat);
        m_Session->setChatActive(true);
        // The user is in the model as well, marked as self and with id 1. The tests number other
        // participants from 2 on. Entries that act on everyone have to leave this one out.
        m_Self = participant(1, CommsSessionParticipant::Owner, "me", true);
        m_Actions = std::make_unique<ParticipantMenuActions>(m_Manager.get(), m_Provider.get());
        // The model is where actions for the whole conference find their participants; the handler
        // is where mutes, locks and dismissals arrive.
        m_Actions->setParticipantModel(&m_Participants);
        m_Actions->setMeetMeTeqaActionsHandler(&m_MeetMe);
    }
    void TearDown() override {
        // The reverse of SetUp(). The menu actions were given the manager and the provider as
        // plain pointers, so they go first, and the application goes last. Leaving it to the
        // destructors would not do, because the session is a raw pointer that has to go in
        // between.
        m_Actions.reset();
        delete m_Session;
        m_Provider.reset();
        m_Manager.reset();
        m_App.reset();
    }

    // Makes a participant and adds it to the model. The state is a set of flags, by default in the
    // chat and in the call, so that both dismissing and muting can be offered. The affiliation is
    // the participant's own; the user's is set on m_Chat.
    CommsSessionParticipant* participant(int id,
                                         CommsSessionParticipant::ChatAffiliation affiliation,
                                         const char* user, bool self = false,
                                         int state = CommsSessionParticipant::Chat |
                                                     CommsSessionParticipant::Call) {
        auto* made = new CommsSessionParticipant(m_Session);
        made->setId(id);
        made->setChatAffiliation(affiliation);
        made->setState(state);
        // Passing null gives a participant without a contact, for the paths that find no address.
        // Otherwise the name becomes a JID: "bea" turns into bea@localhost.
        if (user) {
            auto* contact = new Corlen::Contacts::IContact(made);
            contact->setJid(QString::fromLatin1(user) + QStringLiteral("@localhost"));
            made->setContact(contact);
        }
        // Added last, so the model receives a participant whose id, role, state and contact are
        // already in place.
        m_Participants.addParticipant(made, self);
        return made;
    }
    // The caller owns the menu, and its entries go with it. Where the result is a temporary, as in
    // entry(menuFor(...).get(), ...), the action found is gone after that expression, so it can be
    // compared with null but not kept.
    std::unique_ptr<QMenu> menuFor(QList<CommsSessionParticipant*> selected) {
        return std::unique_ptr<QMenu>(m_Actions->createParticipantMenu(m_Session, selected));
    }
    // Compares the full text, so "Dismiss" does not find "Dismiss from Chat". Gives null when no
    // entry matches.
    QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    // Members are built in this order and destroyed in the opposite one, so the environment and
    // the log capture are in place before SetUp() starts the application and remain until it is
    // gone.
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Config m_Config;
    TestSupport::RecordingXmppChatController m_Xmpp;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Manager;
    std::unique_ptr<Corlen::Actions::Provider> m_Provider;
    Corlen::Controllers::CommunicationSession* m_Session = nullptr;
    Corlen::Controllers::ChatInterface* m_Chat = nullptr;
    Corlen::Models::CommsSessionParticipants m_Participants;
    TestSupport::RecordingMeetMeActions m_MeetMe;
    CommsSessionParticipant* m_Self = nullptr;
    std::unique_ptr<ParticipantMenuActions> m_Actions;
};

// A moderator, affiliation Admin, gets no role entries against another moderator or the owner. An
// owner can dismiss, mute and change the role of both moderators and members, but in a My Room
// session the role entry disappears, and a pending participant can only be muted.
TEST_F(ParticipantMenuTest, OwnRoleAgainstParticipantRoleDecidesTheEntries) {
    const struct {
        const char* name;
        CommsSessionParticipant::ChatAffiliation own;
        CommsSessionParticipant::ChatAffiliation other;
        bool myRoom;
        QStringList entries;
    } cases[] = {
        {"moderator on moderator",
         CommsSessionParticipant::Admin,
         CommsSessionParticipant::Admin,
         false,
         {}},
        {"moderator on owner",
         CommsSessionParticipant::Admin,
         CommsSessionParticipant::Owner,
         false,
         {}},
        {"owner on moderator",
         CommsSessionParticipant::Owner,
         CommsSessionParticipant::Admin,
         false,
         {QStringLiteral("Dismiss from Chat"), QStringLiteral("Mute"),
          QStringLiteral("Demote from Moderator")}},
        {"owner on member",
         CommsSessionParticipant::Owner,
         CommsSessionParticipant::Member,
         false,
         {QStringLiteral("Dismiss from Chat"), QStringLiteral("Mute"),
          QStringLiteral("Promote to Moderator")}},
        {"owner on member in my room",
         CommsSessionParticipant::Owner,
         CommsSessionParticipant::Member,
         true,
         {QStringLiteral("Dismiss"), QStringLiteral("Mute")}},
        {"owner on pending",
         CommsSessionParticipant::Owner,
         CommsSessionParticipant::Pending,
         false,
         {QStringLiteral("Mute")}},
    };
    // Participants of earlier rows stay in the model, so each row takes a new id: the first is 11,
    // the next 12.
    int id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Chat->setOwnAffiliation(c.own);
        m_Session->setMyRoomSession(c.myRoom);
        const auto menu = menuFor({participant(++id, c.other, "bea")});
        // A menu without entries is still a menu here; null is the answer for a session that
        // offers none at all.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuEntries(menu.get()), c.entries);
        for (const QAction* action : menu->actions()) {
            // The slots behind the entries learn the room and the participants from these
            // properties of the action that called them. An entry without them would run into the
            // guards tested at the end.
            EXPECT_EQ(action->property("roomJid").toString(),
                      QStringLiteral("team@conference.localhost"));
            EXPECT_EQ(action->property("participantids").value<QList<int>>(), QList<int>{id});
        }
    }
}

TEST_F(ParticipantMenuTest, ContactEntriesWithPrivateChatOnlyInMyRoomAndNoneForGuests) {
    // As a plain member the user has no dismiss, mute or role entries, so the lists below consist
    // of contact entries alone.
    m_Chat->setOwnAffiliation(CommsSessionParticipant::Member);
    // Gives the contact its available actions directly, a chat and the profile, instead of
    // depending on what a contact service would offer.
    const auto offer = [](CommsSessionParticipant* p) {
        p->getContact()->setActions(
            {Corlen::Actions::ActionData(Corlen::Actions::Action::Chat),
             Corlen::Actions::ActionData(Corlen::Actions::Action::ViewProfile)});
        return p;
    };
    CommsSessionParticipant* bea = offer(participant(2, CommsSessionParticipant::Member, "bea"));
    QStringList plain = menuEntries(menuFor({bea}).get());
    EXPECT_FALSE(plain.contains(QStringLiteral("Private Chat")));
    // Two actions are offered, but only one entry follows the bar: outside My Room the chat is not
    // listed.
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain.at(0), QStringLiteral("|"));

    m_Session->setMyRoomSession(true);
    QStringList myRoom = menuEntries(menuFor({bea}).get());
    // The same participant now gets the private chat in a group of its own, followed by the entry
    // that was there before.
    ASSERT_EQ(myRoom.size(), 4);
    EXPECT_EQ(myRoom.mid(0, 3), (QStringList{QStringLiteral("|"), QStringLiteral("Private Chat"),
                                             QStringLiteral("|")}));
    EXPECT_EQ(myRoom.at(3), plain.at(1));

    // Has the same actions and is in the same My Room session, so the empty menu comes from the
    // Guest affiliation alone.
    CommsSessionParticipant* guest = offer(participant(3, CommsSessionParticipant::Guest, "gus"));
    EXPECT_TRUE(menuEntries(menuFor({guest}).get()).isEmpty());
}

TEST_F(ParticipantMenuTest, TheMuteEntryFollowsItsParticipantAndDiesWithItsCall) {
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    bea->setMuted(true);
    const auto menu = menuFor({bea});
    // A QPointer turns null when the action is destroyed, which is how the end of the test sees
    // that the entry is gone while the menu still exists.
    QPointer<QAction> mute = entry(menu.get(), QStringLiteral("Unmute"));
    ASSERT_FALSE(mute.isNull());
    // Changed after the menu was built: an open menu has to show the new state, or a click would
    // do the opposite of what it says.
    bea->setMuted(false);
    EXPECT_EQ(mute->text(), QStringLiteral("Mute"));
    mute->trigger();
    ASSERT_EQ(m_MeetMe.muted().size(), 1);
    EXPECT_EQ(m_MeetMe.muted().at(0), bea);
    emit bea->participantCallClosed();
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        // Objects given to deleteLater() wait for a DeferredDelete event, which ordinary event
        // processing may leave in the queue. Sending these events explicitly lets the loop see the
        // deletion instead of running into its time limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mute.isNull();
    }));
}

TEST_F(ParticipantMenuTest, AOneParticipantMenuGoesWithItsParticipant) {
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    // Taken as a raw pointer and not through menuFor(), because here the menu is deleted along
    // with its participant; a unique_ptr would delete it a second time.
    QPointer<QMenu> menu = m_Actions->createParticipantMenu(m_Session, {bea});
    delete bea;
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu.isNull();
    }));
}

// The text says what the participant will lose: the chat, or the chat and the share once a share
// is active. In My Room it is a plain "Dismiss", even though chat and share are both still active
// at that point.
TEST_F(ParticipantMenuTest, TheDismissTextFollowsTheSession) {
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    EXPECT_NE(entry(menuFor({bea}).get(), QStringLiteral("Dismiss from Chat")), nullptr);
    Corlen::Meshtide::MeshtideBase share;
    m_Session->setMeshtide(&share);
    m_Session->setMeshtideActive(true);
    EXPECT_NE(entry(menuFor({bea}).get(), QStringLiteral("Dismiss from Chat and Share")), nullptr);
    m_Session->setMyRoomSession(true);
    EXPECT_NE(entry(menuFor({bea}).get(), QStringLiteral("Dismiss")), nullptr);

    // A video room also gets the plain text, here without being marked as a My Room session. The
    // user's role has to be set on its own chat, since the one from SetUp() belongs to another
    // session.
    Corlen::Controllers::YxelCommunicationSession videoRoom;
    videoRoom.setGroup(true);
    auto* chat = new TestSupport::RecordingChat(&videoRoom);
    chat->setOwnAffiliation(CommsSessionParticipant::Owner);
    videoRoom.setChatInterface(chat);
    std::unique_ptr<QMenu> menu(m_Actions->createParticipantMenu(&videoRoom, {bea}));
    EXPECT_NE(entry(menu.get(), QStringLiteral("Dismiss")), nullptr);
}

// One selection covers the different ways a dismissal can go: a participant with an address in the
// room, one with only a contact, an owner, and one without a contact.
TEST_F(ParticipantMenuTest, DismissingKicksEveryoneButTheOwnerAndLeavesTheShare) {
    TestSupport::RecordingShare share;
    // Removal from the share is expected below, so the share has to say that it permits it.
    share.setCanRemoveParticipants(true);
    m_Session->setMeshtide(&share);
    m_Session->setMeshtideActive(true);
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    bea->setChatUserId(QStringLiteral("team@conference.localhost/bea"));
    CommsSessionParticipant* carl = participant(3, CommsSessionParticipant::Admin, "carl");
    CommsSessionParticipant* owner = participant(4, CommsSessionParticipant::Owner, "olga");
    CommsSessionParticipant* ghost = participant(5, CommsSessionParticipant::Member, nullptr);
    const auto menu = menuFor({bea, carl, owner, ghost});
    QAction* dismiss = entry(menu.get(), QStringLiteral("Dismiss from Chat and Share"));
    ASSERT_NE(dismiss, nullptr);
    dismiss->trigger();
    ASSERT_EQ(m_MeetMe.dismissals().size(), 1);
    // The conference handler gets the whole selection, with the owner and the participant without
    // contact; only the chat room and the share leave these two out.
    EXPECT_EQ(m_MeetMe.dismissals().at(0).size(), 4);
    TestSupport::RecordingXmppChatController* xmpp = &m_Xmpp;
    // The address in the room is used where there is one, as for bea; carl has none and is kicked
    // by the JID of the contact.
    EXPECT_EQ(xmpp->kicks(), (QStringList{QStringLiteral("team@conference.localhost/bea"),
                                          QStringLiteral("carl@localhost")}));
    EXPECT_EQ(bea->participantLeaveReason(), CommsSessionParticipant::Dismissed);
    // Nobody kicked the owner, so the reason has to keep its initial value, while bea is marked as
    // dismissed.
    EXPECT_EQ(owner->participantLeaveReason(), CommsSessionParticipant::LeftByItself);
    // The share knows people by the contact's JID, so bea appears here as bea@localhost and not
    // with the room address used for the kick.
    EXPECT_EQ(share.removedParticipants(),
              (QStringList{QStringLiteral("bea@localhost"), QStringLiteral("carl@localhost")}));
    // The participant without a contact is noted in the log and passed over, and the others are
    // still dismissed.
    EXPECT_TRUE(m_Log.contains(" in room team@conference.localhost has no contact linked."));
}

// A call conference has no chat room: the conference handler dismisses,
// and no room is asked to.
TEST_F(ParticipantMenuTest, DismissingWithoutARoomKicksNobodyFromOne) {
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    // Called directly with an empty room and no session, so the participants can only come from
    // the model. The list has bea but not the user, who is in the model too.
    m_Actions->dismissAllTriggered(QString(), nullptr);
    ASSERT_EQ(m_MeetMe.dismissals().size(), 1);
    EXPECT_EQ(m_MeetMe.dismissals().at(0), (QList<CommsSessionParticipant*>{bea}));
    EXPECT_TRUE(m_Xmpp.kicks().isEmpty()) << m_Xmpp.kicks().join(QLatin1Char(' ')).toStdString();
    // The reason changes together with a kick from the room; without a room it stays as it was.
    EXPECT_EQ(bea->participantLeaveReason(), CommsSessionParticipant::LeftByItself);
}

TEST_F(ParticipantMenuTest, SeveralParticipantsMuteEveryoneButTheUser) {
    CommsSessionParticipant* bea = participant(2, CommsSessionParticipant::Member, "bea");
    CommsSessionParticipant* carl = participant(3, CommsSessionParticipant::Member, "carl");
    CommsSessionParticipant* dora = participant(4, CommsSessionParticipant::Member, "dora");
    const auto menu = menuFor({bea, carl});
    // With several chosen there is no role entry, and muting is offered in both directions, since
    // the chosen ones may differ in their state.
    EXPECT_EQ(menuEntries(menu.get()),
              (QStringList{QStringLiteral("Dismiss from Chat"), QStringLiteral("Mute All"),
                           QStringLiteral("Unmute All"), QStringLiteral("|"),
                           QStringLiteral("Private Group Chat")}));
    entry(menu.get(), QStringLiteral("Mute All"))->trigger();
    entry(menu.get(), QStringLiteral("Unmute All"))->trigger();
    ASSERT_EQ(m_MeetMe.groupMutes().size(), 2);
    // Covers dora, who was not selected: the entry acts on everyone in the model but the user, not
    // on the selection. Both entries reach the handler by the same call and differ in the unmute
    // flag.
    EXPECT_EQ(m_MeetMe.groupMutes().at(0).participants,
              (QList<CommsSessionParticipant*>{bea, carl, dora}));
    EXPECT_FALSE(m_MeetMe.groupMutes().at(0).unmute);
    EXPECT_TRUE(m_MeetMe.groupMutes().at(1).unmute);

    QAction* chat = entry(menu.get(), QStringLiteral("Private Group Chat"));
    EXPECT_TRUE(chat->isEnabled());
    QObject receiver;
    QList<QPair<int, bool>> chats;  // the contacts and whether as one group, per request
    // Connected before the entry is triggered, as the request is a signal that nobody would
    // otherwise record.
    QObject::connect(m_Manager->getCommsSessionController(), &Corlen::Controllers::CommsSessionController::chatRequested,
                     &receiver, [&chats](const QList<Corlen::Contacts::ContactPtr>& contacts, bool group) {
                         chats.append({contacts.size(), group});
                     });
    chat->trigger();
    // One group chat of the two chosen goes to the chat service.
    EXPECT_EQ(chats, (QList<QPair<int, bool>>{{2, true}}));

    // Nobody of the selection in the call: no group mute entries.
    for (CommsSessionParticipant* p : {bea, carl}) p->setState(CommsSessionParticipant::Chat);
    // The selection decides whether the entries appear, although they act on everyone: dora is
    // still in the call and still there is no "Mute All".
    EXPECT_EQ(entry(menuFor({bea, carl}).get(), QStringLiteral("Mute All")), nullptr);
}

// These entries are added to a menu that the caller owns. The session is set up as a started and
// locked My Room conference, with a guest handler and a controller in the manager, so that
// conference, invitation and guest link entries can all appear.
TEST_F(ParticipantMenuTest, TheUsersOwnEntries) {
    participant(2, CommsSessionParticipant::Member, "bea");
    m_Session->setMyRoomSession(true);
    m_Session->setMeetMeConferenceStarted(true);
    m_Session->setMeetMeConferenceLocked(true);
    m_Config.setValue(Config::CallHandlingEnabled1, true);
    auto* guests = new Corlen::MyRoom::GuestHandler(m_Manager.get());
    m_Manager->setGuestHandler(guests);
    m_Manager->setMyRoomController(new Corlen::MyRoom::MyRoomController(m_Manager.get()));
    Providers::MenuActionProvider* provider = (*m_App)->getMenuActionProvider();
    QMenu menu;
    m_Actions->addOwnParticipantMenuActions(&menu, m_Session);
    QStringList entries = menuEntries(&menu);
    // Only the first nine are compared by position; what follows is looked up by text or by
    // action, so entries can be added after them without changing this list.
    EXPECT_EQ(entries.mid(0, 9),
              (QStringList{QStringLiteral("Unlock Audio Conference"), QStringLiteral("|"),
                           QStringLiteral("Mute All"), QStringLiteral("Unmute All"),
                           QStringLiteral("|"), QStringLiteral("Dismiss All"), QStringLiteral("|"),
                           QStringLiteral("Copy My Room Invitation"),
                           QStringLiteral("Email My Room Invitation")}));
    EXPECT_FALSE(entry(&menu, QStringLiteral("Email My Room Invitation"))->isEnabled());
    // These two are the provider's own action objects and not copies, so whatever the program does
    // to them shows in this menu as well.
    EXPECT_TRUE(menu.actions().contains(provider->getAction(Providers::MenuCopyGuestJoinLink)));
    EXPECT_TRUE(menu.actions().contains(provider->getAction(Providers::MenuResetGuestJoinLink)));

    // Configure My Room opens the preferences at the dial-in number.
    QAction* preferences = provider->getAction(Providers::MenuPreferences);
    // Takes the application's own reaction off the action, so that triggering it below does not
    // open the preferences during the test.
    QObject::disconnect(preferences, nullptr, &**m_App, nullptr);
    QList<int> seen;
    QObject::connect(preferences, &QAction::triggered, [&] {
        // The target travels as properties on the shared preferences action. Reading them inside
        // the signal proves that they are set before the action is triggered and not after.
        seen << preferences->property("SettingsPageTypeProperty").toInt()
             << preferences->property("SettingsSectionTypeProperty").toInt()
             << preferences->property("SettingsItemTextIdProperty").toInt();
    });
    QAction* configure = entry(&menu, QStringLiteral("Configure My Room"));
    ASSERT_NE(configure, nullptr);
    configure->trigger();
    EXPECT_EQ(seen, (QList<int>{7, 18, 130}));

    m_Session->setMeetMeConferenceLocked(false);
    QMenu unlocked;
    m_Actions->addOwnParticipantMenuActions(&unlocked, m_Session);
    entry(&unlocked, QStringLiteral("Lock Audio Conference"))->trigger();
    // The first menu still says "Unlock" although the session has been unlocked since: the text is
    // chosen when the entries are added and does not follow the session. The handler is told true
    // for locking and then false for unlocking.
    entry(&menu, QStringLiteral("Unlock Audio Conference"))->trigger();
    EXPECT_EQ(m_MeetMe.locks(), (QList<bool>{true, false}));

    // A missing session adds a line to the log and must not crash.
    m_Actions->addOwnParticipantMenuActions(&unlocked, nullptr);
    EXPECT_TRUE(m_Log.contains("session failed. Returning from failed assertion"));
}

TEST_F(ParticipantMenuTest, GuardsSendNothing) {
    auto* lonely = new Corlen::Controllers::CommunicationSession;
    // Neither a group nor a selection: the result is null and not an empty menu, so callers have
    // to check it before showing it.
    EXPECT_EQ(m_Actions->createParticipantMenu(lonely, {}), nullptr);
    delete lonely;

    // Called as ordinary functions, these slots have no sender and so no properties to read. Each
    // one has to stop at its first check, and the logged condition shows which one that was.
    m_Actions->promoteTriggered();
    EXPECT_TRUE(m_Log.contains("!roomJid.isEmpty() failed. Returning from failed assertion"));
    m_Actions->privateGroupChatTriggered();
    EXPECT_TRUE(m_Log.contains("!contacts.isEmpty() failed. Returning from failed assertion"));
    m_Actions->copyMyRoomInfoTriggered();
    EXPECT_TRUE(m_Log.contains("sender() failed. Returning from failed assertion"));

    // A mute entry without participants, and a promote of a participant
    // without contact, send nothing.
    QAction empty;
    // With a room on the action, the slots get past the check for the room and reach the one for
    // participants.
    empty.setProperty("roomJid", QStringLiteral("team@conference.localhost"));
    m_Actions->setParticipantIdsInActionProperty(&empty, {});
    QObject::connect(&empty, &QAction::triggered, m_Actions.get(),
                     &ParticipantMenuActions::muteTriggered);
    empty.trigger();
    CommsSessionParticipant* ghost = participant(9, CommsSessionParticipant::Member, nullptr);
    m_Actions->setParticipantIdsInActionProperty(&empty, {ghost});
    QObject::connect(&empty, &QAction::triggered, m_Actions.get(),
                     &ParticipantMenuActions::promoteTriggered);
    // Both slots hang on the same action, which now carries a participant. Left connected, the
    // mute slot would run again on the next trigger and the check for no mutes would fail.
    QObject::disconnect(&empty, &QAction::triggered, m_Actions.get(),
                        &ParticipantMenuActions::muteTriggered);
    empty.trigger();
    EXPECT_TRUE(m_MeetMe.muted().isEmpty());
    EXPECT_TRUE(m_Xmpp.promotions().isEmpty());
    // Without a contact or a chat user id there is no address to promote, so the slot stops at the
    // user id and the chat controller hears nothing.
    EXPECT_TRUE(m_Log.contains("!userId.isEmpty() failed. Returning from failed assertion"));
}

}  // namespace
