// The action set of a communication window, over a communication window
// made through a provider factory on a stand-in manager, and the
// stand-in's session and call.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "ovra/sip/uriheader.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/session_requests.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/offered_actions.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Actions = Utils::Actions::CommunicationsWindowMenuActions;
using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

// Builds a real window and its action set over a session that the tests steer by hand.
// Configuration, record mode and chat are put in place before make(), because which entries exist
// is settled while the set is built. Calls, flags and states come later and reach the entries
// through activateCall() or the session's and call's signals. SetUp() prepares everything but the
// window, so that each test can still change what the window will find.
class CommunicationsWindowActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object comes before anything else, since Qt widgets and menus can't be
        // made without one.
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        // User settings are kept in the temporary directory, so the confirmation setting that one
        // test writes stays within that test.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        for (Config::Attribute attribute :
             {Config::CallHandlingEnabled1, Config::CallTransferEnabled,
              Config::CallRecordingEnabled, Config::ChatActionsEnabled, Config::AudioEnabled})
            m_Config.setValue(attribute, true);
        // The session has no owner, so TearDown() deletes it. Tests hand it to the calls, chats
        // and contacts they create, and don't delete those themselves.
        m_Session = new CommunicationSession;
        // Watching starts before any entry can be triggered. The record and transfer requests
        // gathered here are read back through SessionRequests::of().
        TestSupport::SessionRequests::watch(m_Session);
        m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::CallPark)});
        // The manager gets a pointer to m_Config, and tests go on changing that object, even after
        // the window is built.
        m_Manager = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("user"),
                                                                          &m_Config);
        m_Factory = std::make_unique<Providers::Factory>(
            m_Manager.get(), Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(), nullptr,
            nullptr);
    }
    // Takes things down from user to used: the action set points to the window, the window to the
    // session, the factory and the manager, and the factory to the manager. The application goes
    // last because Qt objects live until then. Deleting a null session is harmless, which the null
    // session test relies on.
    void TearDown() override {
        m_Actions.reset();
        m_Window.reset();
        delete m_Session;
        m_Factory.reset();
        m_Manager.reset();
        m_App.reset();
    }

    // The window's own providers, widened to what these cases offer: the
    // session's park action (an id the window's list leaves out), and the
    // session as the participants' source.
    void makeWindow() {
        m_Window = std::make_unique<QML::CommunicationsWindow>(m_Manager.get(), m_Session,
                                                               m_Factory.get(), false, nullptr);
        Corlen::Actions::Provider* own = m_Window->getActionsProvider();
        own->setAcceptedActions(PondrelTest::idsLetThrough(*own) << Corlen::Actions::Action::CallPark, true);
        if (m_ContactsFromSession) m_Window->getContactActionsProvider()->setActionSource(m_Session);
        // The cases start with the own video hidden.
        m_Window->setShowOwnVideo(false);
    }
    // May be called again in one test, as the table-driven cases do. The earlier window and action
    // set are replaced then, so entries have to be looked up afresh through action() and not kept
    // across calls.
    Actions& make() {
        makeWindow();
        m_Actions =
            std::make_unique<Actions>(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(),
                                      &m_Controller, m_Window.get());
        return *m_Actions;
    }
    // Needs make() first. The result is null for a type the set didn't build, so tests compare
    // with null to learn whether an entry exists and must not dereference an optional one
    // unchecked.
    QAction* action(Actions::ActionType type) const { return m_Actions->getActionByType(type); }
    // A call of the session, active unless told otherwise.
    CallBasePtr* giveCall(CallBasePtr::CallState state = CallBasePtr::Active) {
        // The state is set before the session gets the call, so the session never holds it in a
        // state the test didn't ask for. The action set isn't told here: tests call activateCall()
        // themselves once the call's type and video state are as they want them.
        auto* call = new TestSupport::RecordingCall(m_Session);
        call->setCallState(state);
        m_Session->setCall(call);
        m_Session->setCallActive(true);
        return call;
    }

    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    // Outlives TearDown() as a plain member, so the settings path stays valid until the last
    // window is gone; the directory is removed with the fixture.
    QTemporaryDir m_Dir;
    Config m_Config;
    CommunicationSession* m_Session = nullptr;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Manager;
    std::unique_ptr<Providers::Factory> m_Factory;
    // Read only in makeWindow(), so a test has to set it before make().
    bool m_ContactsFromSession = false;
    // Survives repeated make() calls and collects what entries send to it, such as custom actions
    // and pushes to an executive. Action sets keep its address, so it is declared ahead of them.
    TestSupport::RecordingCommsSessionController m_Controller;
    std::unique_ptr<QML::CommunicationsWindow> m_Window;
    std::unique_ptr<Actions> m_Actions;
};

TEST_F(CommunicationsWindowActionsTest, WithoutCallHandlingThereIsNoHoldNorOwnVideo) {
    // Only this one switch is turned off; transfer, recording, chat actions and audio stay on, so
    // the missing entries are due to it alone.
    m_Config.setValue(Config::CallHandlingEnabled1, false);
    make();
    EXPECT_EQ(action(Actions::ActionHoldCall), nullptr);
    EXPECT_EQ(action(Actions::ActionShowOwnVideo), nullptr);
    EXPECT_EQ(action(Actions::ActionInvalid), nullptr);
    giveCall();
    // Both calls go over all entries while hold and own video are null, so they have to cope with
    // the gaps. Mute exists regardless and is enabled by the active call.
    m_Actions->activateCall();
    m_Actions->setActionTexts();
    EXPECT_NE(action(Actions::ActionMuteMic), nullptr);
    EXPECT_TRUE(action(Actions::ActionMuteMic)->isEnabled());

    // CallHandlingEnabled1 is still false here, which shows that either switch is enough to bring
    // the two entries back.
    m_Config.setValue(Config::CallHandlingEnabled3, true);
    make();
    EXPECT_NE(action(Actions::ActionHoldCall), nullptr);
    EXPECT_NE(action(Actions::ActionShowOwnVideo), nullptr);
}

// Pausing and single-entry recording get one start entry that stands alone. Only RecordStartStop
// yields three: start, stop and the submenu that holds them, which is why the stop entry is
// expected exactly where the submenu is.
TEST_F(CommunicationsWindowActionsTest, TheRecordModeDecidesTheRecordEntries) {
    const struct {
        CommunicationSession::CallRecordMode mode;
        bool submenu;
        bool start;
    } cases[] = {
        {CommunicationSession::RecordNone, false, false},
        {CommunicationSession::RecordPauseResume, false, true},
        {CommunicationSession::RecordSingleEntry, false, true},
        {CommunicationSession::RecordStartStop, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_Session->setCallRecordMode(c.mode);
        make();
        EXPECT_EQ(action(Actions::ActionCallRecordSubmenu) != nullptr, c.submenu);
        EXPECT_EQ(action(Actions::ActionCallRecordStart) != nullptr, c.start);
        EXPECT_EQ(action(Actions::ActionCallRecordStop) != nullptr, c.submenu);
        if (c.submenu) {
            // QPointer turns null when the menu is destroyed, so the check below can watch the
            // menu's end without touching freed memory.
            QPointer<QMenu> menu = action(Actions::ActionCallRecordSubmenu)->menu();
            ASSERT_FALSE(menu.isNull());
            EXPECT_EQ(menu->actions(), (QList<QAction*>{action(Actions::ActionCallRecordStart),
                                                        action(Actions::ActionCallRecordStop)}));
            EXPECT_EQ(action(Actions::ActionCallRecordSubmenu)->text(),
                      QStringLiteral("Record Call"));
            // The submenu has to go with the action set, or each rebuilt set would leave one
            // behind.
            m_Actions.reset();
            EXPECT_TRUE(TestSupport::spinUntil([&] {
                // Deferred deletes are sent explicitly because merely processing events need not
                // deliver them at this loop level; without this line the wait could run out with
                // the menu still alive.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return menu.isNull();
            }));
        }
    }
}

TEST_F(CommunicationsWindowActionsTest, EditRoomExistsOnlyForAnOrdinaryGroupRoom) {
    const struct {
        Corlen::Controllers::ChatInterface::RoomKind kind;
        bool exists;
    } cases[] = {
        {Corlen::Controllers::ChatInterface::NoRoom, false},
        {Corlen::Controllers::ChatInterface::MyRoom, false},
        {Corlen::Controllers::ChatInterface::Hangout, false},
        {Corlen::Controllers::ChatInterface::OrdinaryRoom, true},
    };
    // One chat serves all rows. Its room kind is changed before each make(), since the entry's
    // existence is decided while the set is built.
    auto* chat = new TestSupport::RecordingChat(m_Session);
    m_Session->setChatInterface(chat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        chat->setRoomKind(c.kind);
        make();
        EXPECT_EQ(action(Actions::ActionEditRoom) != nullptr, c.exists);
    }
    // It follows the room's owner while the chat runs.
    m_Session->setChatActive(true);
    // Works on the set left by the last row, the ordinary room. Were another kind last in the
    // table, action() would return null here. Existence depends on the room kind, visibility on
    // ownership, and the entry reacts to setRoomOwner() without being rebuilt.
    chat->setRoomOwner(false);
    EXPECT_FALSE(action(Actions::ActionEditRoom)->isVisible());
    chat->setRoomOwner(true);
    EXPECT_TRUE(action(Actions::ActionEditRoom)->isVisible());
    EXPECT_TRUE(action(Actions::ActionEditRoom)->isEnabled());
    action(Actions::ActionEditRoom)->trigger();
    EXPECT_EQ(chat->configurationRequests(), 1);
}

TEST_F(CommunicationsWindowActionsTest, TheWindowEntriesStayEnabledAndFollowTheWindow) {
    make();
    // No call or chat has been given, so the entries must be enabled on the window's account
    // alone.
    for (Actions::ActionType type : {Actions::ActionOpenWindow, Actions::ActionHideAudioOnlyWindow,
                                     Actions::ActionAlwaysOnTop})
        EXPECT_TRUE(action(type)->isEnabled()) << type;
    QAction* onTop = action(Actions::ActionAlwaysOnTop);
    EXPECT_TRUE(onTop->isCheckable());
    EXPECT_FALSE(onTop->isChecked());
    // First the entry drives the window, then the window drives the entry: switching the window
    // back must uncheck the entry, or the menu would show a stale tick.
    onTop->trigger();
    EXPECT_TRUE(m_Window->isAlwaysOnTop());
    m_Window->setAlwaysOnTop(false);
    EXPECT_FALSE(onTop->isChecked());
    // Both directions have run by now, so a failed check in either one would be in the captured
    // log.
    EXPECT_FALSE(m_Log.contains("_check___ failed"));
    EXPECT_EQ(action(Actions::ActionHideAudioOnlyWindow)->text(), QStringLiteral("Hide Window"));
    EXPECT_EQ(action(Actions::ActionOpenWindow)->text(), QStringLiteral("Show Window"));
}

// A known value is printed with its key, one without a key with its number, so ActionType(77)
// still tells which value came in.
TEST_F(CommunicationsWindowActionsTest, EnumToStringNamesTheScopeAndTheKey) {
    EXPECT_EQ(Actions::enumToString(Actions::ActionHoldCall),
              QStringLiteral(
                  "Utils::Actions::CommunicationsWindowMenuActions::ActionType(ActionHoldCall)"));
    EXPECT_EQ(Actions::enumToString(static_cast<Actions::ActionType>(77)),
              QStringLiteral("Utils::Actions::CommunicationsWindowMenuActions::ActionType(77)"));
}

TEST_F(CommunicationsWindowActionsTest, OverANullSessionNothingIsActive) {
    // Has to happen before make(), so that the window is built without a session. The pointer is
    // cleared as well, for TearDown() deletes it again.
    delete m_Session;
    m_Session = nullptr;
    make();
    QAction* end = action(Actions::ActionEndCommunications);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->text().isEmpty());
    EXPECT_FALSE(end->isEnabled());
    // From here on most calls have no result to compare: activating, triggering and adding contact
    // entries need only get by with no session or call to act on.
    m_Actions->activateCall();
    for (QAction* entry : {end, action(Actions::ActionMuteMic), action(Actions::ActionHoldCall)})
        entry->trigger();
    m_Actions->addContactSpecificActions();
    EXPECT_EQ(m_Actions->getActionTextByType(Actions::ActionEndCommunications), QString());
}

// A collaboration, or call and chat together, gives the general text; a call or a chat alone is
// named. With nothing active the text is empty and the entry disabled, so an empty text in the
// table also stands for "not enabled".
TEST_F(CommunicationsWindowActionsTest, TheEndTextFollowsWhatIsActive) {
    const struct {
        bool collaboration, call, chat;
        const char* text;
    } cases[] = {
        {true, false, false, "End communications"},
        {false, true, true, "End communications"},
        {false, true, false, "End Call"},
        {false, false, true, "End Chat"},
        {false, false, false, ""},
    };
    // One set is used for all rows, so each row also checks the change from the row before, such
    // as from call and chat down to the call alone.
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_Session->setMeshtideActive(c.collaboration);
        m_Session->setCallActive(c.call);
        m_Session->setChatActive(c.chat);
        // Emitted by hand after all three flags are set, so the text is worked out from the
        // complete row even where the chat flag didn't change.
        emit m_Session->chatActiveChanged();
        QAction* end = action(Actions::ActionEndCommunications);
        EXPECT_EQ(end->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(end->isEnabled(), *c.text != '\0');
    }
}

TEST_F(CommunicationsWindowActionsTest, AnEndedCallDisablesTheCallEntriesButMute) {
    // Record mode and the two permissions come before make(), so that all ten entries in the list
    // below exist and none of the lookups gives null.
    m_Session->setCallRecordMode(CommunicationSession::RecordStartStop);
    m_Session->setAllowedToInvite(true);
    m_Session->setTransferBySelf(true);
    make();
    CallBasePtr* call = giveCall();
    // Every entry needs its own condition to be enabled: own video an established video call, the
    // record entries a suitable recording state. All are met first, so that the later disabling
    // can only come from the lost session.
    call->setType(CallBasePtr::VideoCall);
    call->setVideoState(CallBasePtr::Established);
    call->setCallRecordingState(CallBasePtr::Recording);
    m_Actions->activateCall();
    const Actions::ActionType callEntries[] = {
        Actions::ActionHoldCall,           Actions::ActionShowOwnVideo,
        Actions::ActionTransferCall,       Actions::ActionTransferCallNew,
        Actions::ActionCallPark,           Actions::ActionAddParticipants,
        Actions::ActionAddParticipantsNew, Actions::ActionCallRecordSubmenu,
        Actions::ActionCallRecordStart,    Actions::ActionCallRecordStop,
    };
    for (Actions::ActionType type : callEntries) {
        ASSERT_NE(action(type), nullptr) << type;
        EXPECT_TRUE(action(type)->isEnabled()) << type;
    }
    EXPECT_TRUE(action(Actions::ActionMuteMic)->isEnabled());
    // Both record entries end up as requests on the session, in the order they were triggered.
    action(Actions::ActionCallRecordStart)->trigger();
    action(Actions::ActionCallRecordStop)->trigger();
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->recordings,
              (QStringList{QStringLiteral("record"), QStringLiteral("stop")}));
    // No signal is emitted and activateCall() isn't repeated: the entries must react to the call's
    // own change. Mute is the exception and keeps its state.
    call->setSessionLost(true);
    for (Actions::ActionType type : callEntries) EXPECT_FALSE(action(type)->isEnabled()) << type;
    EXPECT_TRUE(action(Actions::ActionMuteMic)->isEnabled());
}

TEST_F(CommunicationsWindowActionsTest, CallKindsDecideMuteHoldAndOwnVideo) {
    make();
    CallBasePtr* call = giveCall();
    // With this call type the microphone can't be muted from here and there is no own video, yet
    // holding stays possible.
    call->setType(CallBasePtr::TeqaCall);
    m_Actions->activateCall();
    EXPECT_FALSE(action(Actions::ActionMuteMic)->isEnabled());
    EXPECT_TRUE(action(Actions::ActionHoldCall)->isEnabled());
    EXPECT_FALSE(action(Actions::ActionShowOwnVideo)->isEnabled());

    call->setType(CallBasePtr::VideoCall);
    // Being a video call is not enough: while the video is still being updated the own video entry
    // stays disabled, and it opens up only with Established.
    call->setVideoState(CallBasePtr::UpdatingVideo);
    emit m_Session->callChanged();
    EXPECT_FALSE(action(Actions::ActionShowOwnVideo)->isEnabled());
    call->setVideoState(CallBasePtr::Established);
    emit m_Session->callChanged();
    EXPECT_TRUE(action(Actions::ActionShowOwnVideo)->isEnabled());
    // The video state is still Established from the step before, so it is the call type alone that
    // disables the entry now.
    call->setType(CallBasePtr::AudioCall);
    emit m_Session->callChanged();
    EXPECT_FALSE(action(Actions::ActionShowOwnVideo)->isEnabled());

    // A local hold turns the same entry into its opposite, and mute is disabled because it needs
    // an active call.
    call->setCallState(CallBasePtr::HeldLocal);
    emit m_Session->callChanged();
    EXPECT_EQ(action(Actions::ActionHoldCall)->text(), QStringLiteral("Un&hold Call"));
    EXPECT_FALSE(action(Actions::ActionMuteMic)->isEnabled());
}

// Placed, then answered and held by the far end: the entries follow the
// call's own changes, as the core makes them.
TEST_F(CommunicationsWindowActionsTest, HoldMuteAndOwnVideoFollowTheCallAsItIsAnswered) {
    make();
    // The call is still ringing when it is activated, so all three entries start disabled and each
    // has to be enabled by a later change.
    CallBasePtr* call = giveCall(CallBasePtr::Ringing);
    call->setType(CallBasePtr::VideoCall);
    call->setVideoState(CallBasePtr::Calling);
    m_Actions->activateCall();
    EXPECT_FALSE(action(Actions::ActionHoldCall)->isEnabled());
    EXPECT_FALSE(action(Actions::ActionMuteMic)->isEnabled());
    EXPECT_FALSE(action(Actions::ActionShowOwnVideo)->isEnabled());

    // Answering enables hold and mute at once. Own video waits, since the video state is still
    // Calling and changes separately.
    call->setCallState(CallBasePtr::Active);
    EXPECT_TRUE(action(Actions::ActionHoldCall)->isEnabled());
    EXPECT_TRUE(action(Actions::ActionMuteMic)->isEnabled());
    EXPECT_FALSE(action(Actions::ActionShowOwnVideo)->isEnabled());
    call->setVideoState(CallBasePtr::Established);
    EXPECT_TRUE(action(Actions::ActionShowOwnVideo)->isEnabled());

    // A hold by the far end can't be lifted from this side, so the hold entry is disabled, whereas
    // after a local hold it reads "Un&hold Call".
    call->setCallState(CallBasePtr::HeldRemote);
    EXPECT_FALSE(action(Actions::ActionHoldCall)->isEnabled());
    EXPECT_FALSE(action(Actions::ActionMuteMic)->isEnabled());
}

// One entry carries three texts in this mode: start without a call, pause with a call whose
// recording state was never set, and resume once that state is RecordingPaused.
TEST_F(CommunicationsWindowActionsTest, PauseAndResumeShowsPauseForACallNotRecording) {
    m_Session->setCallRecordMode(CommunicationSession::RecordPauseResume);
    make();
    EXPECT_EQ(action(Actions::ActionCallRecordStart)->text(), QStringLiteral("&Start Recording"));
    giveCall();
    m_Actions->activateCall();
    EXPECT_EQ(action(Actions::ActionCallRecordStart)->text(), QStringLiteral("&Pause Recording"));
    m_Session->getCall()->setCallRecordingState(CallBasePtr::RecordingPaused);
    emit m_Session->callRecordingStateChanged();
    EXPECT_EQ(action(Actions::ActionCallRecordStart)->text(), QStringLiteral("R&esume Recording"));
    // Resuming sends the same "record" request that starting a recording does; there is no request
    // of its own for it.
    action(Actions::ActionCallRecordStart)->trigger();
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->recordings, QStringList{QStringLiteral("record")});
}

TEST_F(CommunicationsWindowActionsTest, EndingClosesCallThenChatThenCollaboration) {
    make();
    CallBasePtr* call = giveCall();
    m_Session->setChatActive(true);
    m_Session->setMeshtideActive(true);
    QStringList order;
    QObject::connect(m_Session, &CommunicationSession::chatClosed, [&] {
        // Notes how often the call had been closed when the chat closes. "chat:1" proves the call
        // went first; a chat closed ahead of it would leave "chat:0".
        order << QStringLiteral("chat:") + QString::number(TestSupport::RecordingCall::of(call)->closes().size());
    });
    QObject::connect(m_Session, &CommunicationSession::meshtideClosed,
                     [&] { order << QStringLiteral("meshtide"); });
    action(Actions::ActionEndCommunications)->trigger();
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->closes(), QList<int>{0});
    EXPECT_EQ(order, (QStringList{QStringLiteral("chat:1"), QStringLiteral("meshtide")}));
}

TEST_F(CommunicationsWindowActionsTest, MuteTogglesTheMicrophone) {
    make();
    CallBasePtr* call = giveCall();
    m_Actions->activateCall();
    // Each trigger flips the call's own microphone state, and the text names what the next trigger
    // will do: once muted, it reads "Unmute Microphone".
    action(Actions::ActionMuteMic)->trigger();
    EXPECT_TRUE(call->isMicrophoneMuted());
    EXPECT_EQ(action(Actions::ActionMuteMic)->text(), QStringLiteral("Unmute Microphone"));
    action(Actions::ActionMuteMic)->trigger();
    EXPECT_FALSE(call->isMicrophoneMuted());
    // The entry only asks the call to toggle its hold. The count makes sure that one trigger leads
    // to one request.
    action(Actions::ActionHoldCall)->trigger();
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->holdToggles(), 1);
}

TEST_F(CommunicationsWindowActionsTest, DeletingTheHistoryAsksWhenTheSettingSays) {
    make();
    m_Session->setChatActive(true);
    QSignalSpy deleted(m_Actions.get(), SIGNAL(deleteChatHistory()));
    PondrelTest::MessageBoxAnswerer boxes;
    // With the confirmation switched off, the signal must come straight from the trigger and no
    // box may appear.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/historyRecord"), false);
    action(Actions::ActionDeleteChatHistory)->trigger();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(boxes.count(), 0);

    // The set isn't rebuilt after this, so the setting has to be read at each trigger.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/historyRecord"), true);
    // The answers are used up in order. No leaves the count at 1, and Yes at the second trigger
    // raises it to 2.
    boxes.script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::No),
                  PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    action(Actions::ActionDeleteChatHistory)->trigger();
    EXPECT_EQ(deleted.count(), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Confirm Removal"));
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("Are you sure you want to delete the chat history?"));
    action(Actions::ActionDeleteChatHistory)->trigger();
    EXPECT_EQ(deleted.count(), 2);
}

TEST_F(CommunicationsWindowActionsTest, ALanguageChangeRetranslatesTheFixedTextsOnly) {
    // Session and contact both offer the profile action, and both must do so before make() so that
    // the providers find it.
    m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::ViewProfile)});
    m_ContactsFromSession = true;
    auto* contact = new Corlen::Contacts::IContact(m_Session);
    m_Session->setContact(contact);
    contact->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::ViewProfile)});
    make();
    // The profile entry belongs to the contact, so it is looked up only after the contact's
    // entries have been added.
    m_Actions->addContactSpecificActions();
    QAction* profile = action(Actions::ActionViewProfile);
    ASSERT_NE(profile, nullptr);
    const QString coreText = profile->text();
    EXPECT_FALSE(coreText.isEmpty());

    PondrelTest::TableTranslator german;
    german.add("Utils::Actions::CommunicationsWindowMenuActions", "Show Window",
               QStringLiteral("Fenster zeigen"));
    QCoreApplication::installTranslator(&german);
    // Qt announces a new translator through language change events, some of them posted, so the
    // text is awaited and not read at once.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return action(Actions::ActionOpenWindow)->text() == QStringLiteral("Fenster zeigen");
    }));
    // The profile entry's text comes with its action, not from this class's translations.
    // Retranslating must leave it alone and neither clear nor replace it.
    EXPECT_EQ(profile->text(), coreText);
    QCoreApplication::removeTranslator(&german);
}

using PondrelTest::menuEntries;

// Adds what transfer and conference submenus are built from: contacts, an address and permissions
// for the window's session, and further sessions as targets. Tests here use makeWithContacts(),
// since make() passes no contacts.
class OptionsMenuTest : public CommunicationsWindowActionsTest {
protected:
    void SetUp() override {
        CommunicationsWindowActionsTest::SetUp();
        m_Contacts = std::make_unique<Corlen::Contacts::Contacts>();
        m_Own.setIdentityKey(QStringLiteral("me@example.org"));
        m_Contacts->setOwnContact(&m_Own);
        m_Session->setUri(QStringLiteral("sip:window@127.0.0.1"));
        // Transfer and invitation are both allowed from the start, so an entry or submenu that is
        // missing in a test has another cause, such as no target or a disabled "New".
        m_Session->setTransferBySelf(true);
        m_Session->setAllowedToInvite(true);
    }
    Actions& makeWithContacts() {
        makeWindow();
        m_Actions = std::make_unique<Actions>(
            Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(m_Contacts.get()),
            &m_Controller, m_Window.get());
        return *m_Actions;
    }
    // Another session the window's call may be transferred to or merged with.
    CommunicationSession* other(const char* uri, bool transfer, int conference) {
        // The target's address is set before the controller lists it. What may be done with it is
        // stored on the window's session, per target: the flag allows a transfer, and a conference
        // value of 1 makes it a merge candidate while 0 doesn't.
        auto* session = new CommunicationSession(m_Session);
        session->setUri(QString::fromLatin1(uri));
        m_Session->setTransferWith(session, transfer);
        m_Session->setConferencingOptions(session, conference);
        m_Controller.addSession(session);
        return session;
    }
    // createMenu() hands out a menu without a parent, so the caller owns it. The submenus, though,
    // are reached through the set's entries, not through this menu.
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(m_Actions->createMenu()); }

    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Contacts::IContact m_Own;
};

// Separators appear as "|" in the list. Mute, the end entry and "Show Window" are part of the set
// but not of this menu, so a new type in the set doesn't have to show up here.
TEST_F(OptionsMenuTest, TheMenuFollowsTheTypeOrderWithItsSeparators) {
    m_Session->setCallRecordMode(CommunicationSession::RecordStartStop);
    auto* chat = new TestSupport::RecordingChat(m_Session);
    chat->setRoomKind(Corlen::Controllers::ChatInterface::OrdinaryRoom);
    m_Session->setChatInterface(chat);
    makeWithContacts();
    giveCall();
    m_Actions->activateCall();
    const auto options = menu();
    EXPECT_EQ(menuEntries(options.get()),
              (QStringList{QStringLiteral("&Hold Call"), QStringLiteral("Transfer to"),
                           QStringLiteral("Conference with"), QStringLiteral("&Park Call"),
                           QStringLiteral("Record Call"), QStringLiteral("|"),
                           QStringLiteral("Show My Video"), QStringLiteral("Delete Chat History"),
                           QStringLiteral("Edit Room"), QStringLiteral("|"),
                           QStringLiteral("Hide Window"), QStringLiteral("Always on Top")}));
    EXPECT_EQ(options->parent(), nullptr);
}

TEST_F(OptionsMenuTest, ACollaborationAddsASeparatorAndAnOwnedShareItsSwitch) {
    Corlen::Meshtide::MeshtideBase collaboration;
    m_Session->setMeshtide(&collaboration);
    makeWithContacts();
    // The temporary menu is gone after this statement; only the texts are kept. Three separators
    // compare with two in the menu without a collaboration, and the collaboration alone doesn't
    // bring the share switch.
    QStringList entries = menuEntries(menu().get());
    EXPECT_EQ(entries.count(QStringLiteral("|")), 3);
    EXPECT_FALSE(entries.contains(QStringLiteral("Allow Participant Share")));

    m_Session->setMeshtide(nullptr);
    Corlen::Controllers::PyraHandler pyra;
    m_Session->setPyraHandler(&pyra);
    // The set stays the same while the menu is made anew, so room ownership has to be looked at
    // each time a menu is created. The switch needs an owner even when sharing is available and
    // supported.
    for (bool owner : {false, true}) {
        pyra.setAvailable(true);
        pyra.setSupported(true);
        pyra.setRoomOwner(owner);
        const auto options = menu();
        QAction* share = nullptr;
        for (QAction* action : options->actions())
            if (action->text() == QStringLiteral("Allow Participant Share")) share = action;
        EXPECT_EQ(share != nullptr, owner);
        if (!share) continue;
        EXPECT_TRUE(share->isCheckable());
        EXPECT_FALSE(share->isChecked());
        share->trigger();
        EXPECT_TRUE(pyra.isEnabled());
        // The tick must also follow a change made at the handler, not just the user's own trigger.
        pyra.setEnabled(false);
        EXPECT_FALSE(share->isChecked());
        const QStringList texts = menuEntries(options.get());
        EXPECT_EQ(texts.at(texts.indexOf(QStringLiteral("Allow Participant Share")) + 1),
                  QStringLiteral("|"));
    }
}

TEST_F(OptionsMenuTest, WithoutACallTheCallEntriesArePresentButDisabled) {
    auto* chat = new TestSupport::RecordingChat(m_Session);
    m_Session->setChatInterface(chat);
    m_Session->setChatActive(true);
    makeWithContacts();
    const auto options = menu();
    for (QAction* action : options->actions()) {
        if (action->isSeparator()) continue;
        // The chat is active, so everything outside this group has to be enabled; the five call
        // entries are the only ones that may be disabled, and they still have to be listed.
        const bool callEntry =
            action == m_Actions->getActionByType(Actions::ActionHoldCall) ||
            action == m_Actions->getActionByType(Actions::ActionTransferCall) ||
            action == m_Actions->getActionByType(Actions::ActionAddParticipants) ||
            action == m_Actions->getActionByType(Actions::ActionCallPark) ||
            action == m_Actions->getActionByType(Actions::ActionShowOwnVideo);
        EXPECT_EQ(action->isEnabled(), !callEntry) << action->text().toStdString();
        EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();
    }
    EXPECT_TRUE(menuEntries(options.get()).contains(QStringLiteral("Delete Chat History")));
}

TEST_F(OptionsMenuTest, ATransferTargetGetsASubMenuWithNew) {
    CommunicationSession* target = other("sip:bea@127.0.0.1", true, 0);
    auto* bea = new Corlen::Contacts::IContact(target);
    bea->setDisplayName(QStringLiteral("Bea"));
    target->setContact(bea);
    makeWithContacts();
    giveCall();
    m_Actions->activateCall();
    // The submenu is attached to the set's transfer entry while the options menu is created, so
    // the lookup below has to come after this.
    const auto options = menu();
    QMenu* transfer = m_Actions->getActionByType(Actions::ActionTransferCall)->menu();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(menuEntries(transfer), (QStringList{QStringLiteral("Bea"), QStringLiteral("New")}));
    QAction* entry = transfer->actions().at(0);
    EXPECT_EQ(entry->data().toInt(), static_cast<int>(Corlen::Actions::Action::Transfer));
    EXPECT_EQ(entry->property("originatorUri").toString(), QStringLiteral("sip:window@127.0.0.1"));
    EXPECT_EQ(entry->property("destinationUri").toString(), QStringLiteral("sip:bea@127.0.0.1"));
    entry->trigger();
    ASSERT_EQ(m_Controller.customActions().size(), 1);
    EXPECT_EQ(m_Controller.customActions().at(0).destination, QStringLiteral("sip:bea@127.0.0.1"));
    // Nothing to merge with: the conference entry offers only "New".
    QMenu* conference = m_Actions->getActionByType(Actions::ActionAddParticipants)->menu();
    ASSERT_NE(conference, nullptr);
    EXPECT_EQ(menuEntries(conference), QStringList{QStringLiteral("New")});
}

// None of the targets has a contact, so the name falls back: a group gets a fixed text, then comes
// the jid, and last the address itself.
TEST_F(OptionsMenuTest, TargetsWithoutContactAreNamedByGroupJidOrUri) {
    CommunicationSession* group = other("sip:group@127.0.0.1", false, 1);
    group->setGroup(true);
    CommunicationSession* chat = other("sip:chat@127.0.0.1", false, 1);
    chat->setJid(QStringLiteral("chat@localhost"));
    other("sip:plain@127.0.0.1", false, 1);
    makeWithContacts();
    giveCall();
    m_Actions->activateCall();
    const QList<QAction*> flat = m_Actions->getCallSpecificActions(
        nullptr, m_Session, Actions::ActionAddParticipants, false);
    QStringList texts;
    for (QAction* action : flat) texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Group Communications"), QStringLiteral("chat@localhost"),
                           QStringLiteral("sip:plain@127.0.0.1"), QStringLiteral("New")}));
    EXPECT_EQ(flat.at(0)->data().toInt(), static_cast<int>(Corlen::Actions::Action::Conference));
    // The first three entries were made for this call without a parent, so the test frees them.
    // The fourth, "New", belongs to the action set and must not be deleted here.
    qDeleteAll(flat.mid(0, 3));
}

TEST_F(OptionsMenuTest, AnotherExclusiveCallRemovesNewFromConferenceUnlessSkipped) {
    // Neither transfer nor conference is allowed with this session, so it adds no target and the
    // list could hold at most "New". An empty result therefore means that the exclusive call
    // removed it.
    CommunicationSession* busy = other("sip:busy@127.0.0.1", false, 0);
    auto* busyCall = new TestSupport::RecordingCall(busy);
    busyCall->setExclusive(true);
    busy->setCall(busyCall);
    makeWithContacts();
    giveCall();
    m_Actions->activateCall();
    EXPECT_TRUE(
        m_Actions->getCallSpecificActions(nullptr, m_Session, Actions::ActionAddParticipants, false)
            .isEmpty());
    // Takes effect on the next query without a new make(), so the option is read whenever the list
    // is built.
    m_Config.setValue(Config::SkipOtherCallTest, true);
    const QList<QAction*> flat = m_Actions->getCallSpecificActions(
        nullptr, m_Session, Actions::ActionAddParticipants, false);
    ASSERT_EQ(flat.size(), 1);
    EXPECT_EQ(flat.at(0), m_Actions->getActionByType(Actions::ActionAddParticipantsNew));
}

// No call is given, so "New" is disabled, and there is no target either. The entry stays in the
// menu without an empty submenu; with an active call, "New" alone would be enough for one.
TEST_F(OptionsMenuTest, NoTargetAndADisabledNewLeaveTransferWithoutSubMenu) {
    makeWithContacts();
    const auto options = menu();
    QAction* transfer = m_Actions->getActionByType(Actions::ActionTransferCall);
    EXPECT_TRUE(options->actions().contains(transfer));
    EXPECT_EQ(transfer->menu(), nullptr);
}

class ExecutivesTest : public OptionsMenuTest {
protected:
    // The routing text is made from the key, so "ann" gives "route-ann". Tests compare that text
    // to see which executive an entry stands for.
    Corlen::Contacts::IContact* executive(const char* name, const char* key) {
        auto* contact = new Corlen::Contacts::IContact(m_Contacts.get());
        contact->setDisplayName(QString::fromLatin1(name));
        contact->setIdentityKey(QString::fromLatin1(key));
        contact->setExecutiveRouting(QStringLiteral("route-") + QLatin1String(key));
        m_Contacts->addExecutive(contact);
        return contact;
    }
    // An active assistant's call taken for the executive at that address.
    CallBasePtr* executiveCall(const char* user) {
        CallBasePtr* call = giveCall();
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> uri(new Ovra::Sip::UriPtr);
        uri->setUsername(QSTB(QString::fromLatin1(user)));
        uri->setDomain(QSTB(QStringLiteral("127.0.0.1")));
        call->setExecutive(uri);
        return call;
    }
};

TEST_F(ExecutivesTest, TheCallsOwnExecutiveComesFirstThenTheOthers) {
    executive("Ann", "ann");
    Corlen::Contacts::IContact* boss = executive("Boss", "boss");
    executive("Carl", "carl");
    // An executive with an empty key is never offered, so this name must be absent from the list
    // below.
    executive("Nobody", "");
    m_Contacts->setContactAddress(QStringLiteral("sip:boss@127.0.0.1"), boss);
    makeWithContacts();
    CallBasePtr* call = executiveCall("boss");
    m_Actions->activateCall();
    const auto options = menu();
    QMenu* transfer = m_Actions->getActionByType(Actions::ActionTransferCall)->menu();
    ASSERT_NE(transfer, nullptr);
    // Boss was added second but moves to the front as the call's own executive. Separators set off
    // this first entry and "New", and the others keep the order in which they were added.
    EXPECT_EQ(menuEntries(transfer),
              (QStringList{QStringLiteral("Boss"), QStringLiteral("|"), QStringLiteral("Ann"),
                           QStringLiteral("Carl"), QStringLiteral("|"), QStringLiteral("New")}));
    EXPECT_EQ(transfer->actions().at(0)->data().toString(), QStringLiteral("route-boss"));
    transfer->actions().at(0)->trigger();
    // Giving the call back to its own executive goes through the controller, not the call; any
    // other executive is reached by a transfer on the session to their routing text.
    EXPECT_EQ(m_Controller.executivePushes(), 1);
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->pushesToExecutive(), 0);
    // Index 2 is Ann, because the separator after Boss takes index 1.
    transfer->actions().at(2)->trigger();
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->transfers, QStringList{QStringLiteral("route-ann")});
}

TEST_F(ExecutivesTest, ADeskPhoneCallGoesBackThroughTheCall) {
    Corlen::Contacts::IContact* boss = executive("Boss", "boss");
    m_Contacts->setContactAddress(QStringLiteral("sip:boss@127.0.0.1"), boss);
    makeWithContacts();
    CallBasePtr* call = executiveCall("boss");
    // The call type decides the way back: for this one the push goes to the call itself, and the
    // controller must see none.
    call->setType(CallBasePtr::TeqaCall);
    const QList<QAction*> entries = m_Actions->createCallTransferOrConferenceActions(
        m_Session, Actions::ActionTransferCall, nullptr);
    // Asked for directly, the method returns just the executive's entry; "New" isn't among the
    // results. With a null parent the entries belong to the test, which deletes them at the end.
    ASSERT_EQ(entries.size(), 1);
    entries.at(0)->trigger();
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->pushesToExecutive(), 1);
    EXPECT_EQ(m_Controller.executivePushes(), 0);
    qDeleteAll(entries);
}

TEST_F(ExecutivesTest, AnUnknownExecutiveOffersNoEntry) {
    executive("Ann", "ann");
    makeWithContacts();
    // No contact is registered for this address, so the call's executive can't be found. The whole
    // list is then empty: Ann isn't offered either, although she is a known executive.
    executiveCall("boss");
    EXPECT_TRUE(
        m_Actions
            ->createCallTransferOrConferenceActions(m_Session, Actions::ActionTransferCall, nullptr)
            .isEmpty());
}

}  // namespace
