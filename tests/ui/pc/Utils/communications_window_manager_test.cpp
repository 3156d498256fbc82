// The communication-window manager: one window per session, notifications
// before or after it, state changes, voice mail, the session limit and the
// look-ups. The helpers are recording doubles; the rest is asserted on the
// windows and the core stand-in.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "tests/support/recording_chat.h"
#include "tests/support/session_requests.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_collaboration_controller.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/window_manager_call_helper.h"
#include "ui/pc/Utils/window_manager_chat_helper.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/style.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using QML::CommunicationsWindow;
using Utils::CommunicationsWindowManager;

// What the helpers were asked, in order, with whether the session had its
// window at the time ("+window" / "-window").
struct HelperLog {
    // Null until make() stores the current manager. add() then writes "-window", since there is
    // nobody to ask for a window.
    const CommunicationsWindowManager* manager = nullptr;
    QStringList calls;
    // The look-up runs at the moment of the call, so the suffix records whether the window was
    // created before or after the helper was asked. A notification sent ahead of window creation
    // reads "showCallNotification-window".
    void add(const char* what, const CommunicationSession* session) {
        calls << QString::fromLatin1(what) +
                     (manager && manager->getCommunicationWindow(session) ? "+window" : "-window");
    }
    // Matches by prefix, so both suffixes count: "showGuestNotification" finds
    // "showGuestNotification+window" as well as "showGuestNotification-window". A name that begins
    // another logged name would count that one too.
    int count(const char* what) const {
        int n = 0;
        for (const QString& call : calls) n += call.startsWith(QLatin1String(what)) ? 1 : 0;
        return n;
    }
};

// Stands in for the call helper and writes to the fixture's log instead of notifying or ringing.
// It holds the log by reference, so the log has to outlive it.
class RecordingCallHelper : public Utils::WindowManagerCallHelper {
public:
    explicit RecordingCallHelper(HelperLog& log) : WindowManagerCallHelper(nullptr), m_Log(log) {}
    // A null manager gets a text of its own, so the exact list comparison after Initialize also
    // proves that the manager passed itself along.
    bool Initialize(Corlen::Sessions::SessionManagerBase*, const Providers::Factory*,
                    CommunicationsWindowManager* manager, NotificationManager*) override {
        m_Log.calls << (manager ? "call Initialize" : "call Initialize without manager");
        return true;
    }
    void showCallNotification(CommunicationSession* session) override { m_Log.add("showCallNotification", session); }
    void setCallInComWin(CommunicationSession* session, CommunicationsWindow*) override {
        m_Log.add("setCallInComWin", session);
    }
    void connectSignals(CommunicationSession* session) override { m_Log.add("connectSignals", session); }
    // Receives a call and no session, so there is no window to look up and the entry carries no
    // suffix.
    void startIncomingRinger(CallBasePtr*) override { m_Log.calls << "startIncomingRinger"; }

private:
    HelperLog& m_Log;
};

class RecordingChatHelper : public Utils::WindowManagerChatHelper {
public:
    // The cast gives the first null a definite pointer type, so overload resolution settles on the
    // constructor that takes a NotificationManager.
    explicit RecordingChatHelper(HelperLog& log) : WindowManagerChatHelper(static_cast<NotificationManager*>(nullptr), nullptr), m_Log(log) {}
    bool Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>, Corlen::Sessions::SessionManagerBase*,
                    const Providers::Factory*, Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>) override {
        m_Log.calls << "chat Initialize";
        return true;
    }
    bool setChatInComWin(CommunicationSession* session, CommunicationsWindow*) override {
        m_Log.add("setChatInComWin", session);
        return true;
    }
    // A null window changes the recorded name, while the suffix still comes from the manager's
    // look-up. An entry "showChatNotification+window" therefore proves both that the window was
    // registered and that it was handed over.
    void showChatNotification(CommunicationSession* session, NotificationManager*,
                              CommunicationsWindow* window) override {
        m_Log.add(window ? "showChatNotification" : "showChatNotification without window", session);
    }
    // Keeps bare pointers, which do not extend the guest's life. They serve to check identity
    // against an object the test still holds.
    void showGuestNotification(CommunicationSession* session, NotificationManager*, CommunicationsWindow*,
                               Corlen::Utils::SharedPointer<Corlen::Contacts::IContact> guest) override {
        m_Log.add("showGuestNotification", session);
        guests << guest.data();
    }
    void failedToAddContacts(QStringList names) override { m_Log.calls << "failedToAddContacts " + names.join(','); }
    QList<const Corlen::Contacts::IContact*> guests;

private:
    HelperLog& m_Log;
};

class CommunicationsWindowManagerTest : public ::testing::Test {
protected:
    // Points the user settings at a temporary directory that disappears with the fixture. The
    // session also needs an own contact and a controller before make() runs, because announce()
    // goes through that controller.
    CommunicationsWindowManagerTest() {
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Own.setDisplayName(QStringLiteral("Me"));
        m_Session.contactsManager()->setOwnContact(&m_Own);
        m_Comms = new TestSupport::RecordingCommsSessionController(&m_Session);
        m_Session.setCommsSessionController(m_Comms);
    }
    // The manager goes first, taking its windows with it while the sessions they refer to still
    // exist; the sessions follow last. A test that deletes a session itself must take it out of
    // m_Sessions beforehand, or it would be deleted twice here.
    ~CommunicationsWindowManagerTest() override {
        m_Manager.reset();
        m_Factory.reset();
        qDeleteAll(m_Sessions);
    }
    // The manager with recording helpers, initialised over the session.
    CommunicationsWindowManager& make(bool withSession = true) {
        // May be called several times in one test. The new manager is built before the assignment
        // destroys the old one, and the old one takes its windows along. Sessions from earlier
        // rounds stay alive in m_Sessions but have no window in the new manager.
        m_Manager = std::make_unique<CommunicationsWindowManager>(nullptr, m_Session.contactsManager(), &m_Watcher);
        m_Factory = std::make_unique<Providers::Factory>(&m_Session, m_Session.contactsManager(), m_Manager.get(),
                                                         nullptr);
        m_Log.manager = m_Manager.get();
        // Has to come before Initialize, which calls Initialize on both helpers; set later, the
        // doubles would miss those calls.
        m_Manager->setHelpers(&m_CallHelper, &m_ChatHelper);
        // The result is kept in m_Initialized rather than asserted, because one test passes a null
        // session manager and expects failure.
        m_Initialized = m_Manager->Initialize(withSession ? &m_Session : nullptr, m_Factory.get(),
                                              Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>());
        return *m_Manager;
    }
    // The request recorder is attached at creation, so accepts, closes and added participants are
    // counted from the start. The fixture owns the session and frees it after the manager.
    CommunicationSession* newSession() {
        auto* session = new CommunicationSession;
        TestSupport::SessionRequests::watch(session);
        m_Sessions << session;
        return session;
    }
    // The call object and the call-active flag are set separately because they are independent:
    // the session-limit test raises the flag without having a call object. The call is returned so
    // that a test can still give it an id.
    static CallBasePtr* giveCall(CommunicationSession* session, CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        auto* call = new TestSupport::RecordingCall(session);
        call->setType(type);
        call->setCallState(CallBasePtr::Active);
        session->setCall(call);
        session->setCallActive(true);
        return call;
    }
    // Like giveCall, sets the object and the active flag. The log is untouched by design of the
    // callers: where only a later state change matters, they clear it after this step.
    static ChatInterface* giveChat(CommunicationSession* session, bool group = false) {
        auto* chat = new TestSupport::RecordingChat(session);
        chat->setMultiUserChat(group);
        session->setChatInterface(chat);
        session->setChatActive(true);
        return chat;
    }
    // Takes the controller's route instead of calling the manager, so it also exercises the
    // connections made in Initialize. Without a successful Initialize the announcement reaches
    // nobody and no window appears.
    void announce(CommunicationSession* session, bool incoming) {
        m_Session.getCommsSessionController()->announceSession(session, incoming);
    }
    // Needs make() to have run, since it dereferences the manager. Returns null for a session
    // without a window.
    CommunicationsWindow* windowOf(const CommunicationSession* session) const {
        return m_Manager->getCommunicationWindow(session);
    }
    // False for a hidden window and for a missing one alike. Where the difference matters, the
    // test asserts windowOf() separately first.
    bool shown(const CommunicationSession* session) const {
        const CommunicationsWindow* window = windowOf(session);
        return window && window->isVisible();
    }

    PondrelTest::ProgramQml m_Qml;
    Ovra::Test::LogCapture m_LogCapture;
    QTemporaryDir m_Dir;
    // Declared before the session manager, which is given its address; members are destroyed in
    // reverse order, so the configuration outlives its user.
    Config m_Config;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("user"), &m_Config};
    TestSupport::RecordingCommsSessionController* m_Comms = nullptr;  // a child of the session
    Corlen::Contacts::IContact m_Own;
    Preferences::WatcherImpl m_Watcher;
    // Declared before the two helpers, which bind a reference to it, and the helpers before the
    // manager that uses them. Moving the manager above them would destroy the helpers while it
    // still holds their addresses.
    HelperLog m_Log;
    RecordingCallHelper m_CallHelper{m_Log};
    RecordingChatHelper m_ChatHelper{m_Log};
    std::unique_ptr<CommunicationsWindowManager> m_Manager;
    std::unique_ptr<Providers::Factory> m_Factory;
    // The outcome of the latest make(), overwritten by each new one.
    bool m_Initialized = false;
    QList<CommunicationSession*> m_Sessions;
};

// ---- Set-up ------------------------------------------------------------------------

TEST_F(CommunicationsWindowManagerTest, WithoutASessionManagerNothingIsRouted) {
    // Initialize gives up before it reaches either helper, which the empty log shows. The
    // session's controller still exists and still announces, but the manager is not listening, so
    // no window is created.
    make(false);
    EXPECT_FALSE(m_Initialized);
    EXPECT_TRUE(m_Log.calls.isEmpty());
    CommunicationSession* session = newSession();
    announce(session, false);
    EXPECT_EQ(windowOf(session), nullptr);
}

// The exact list fixes the order too: the chat helper is initialised before the call helper. The
// signals are then emitted at their sources, the controller and the chat helper, to prove that
// each connection leads somewhere.
TEST_F(CommunicationsWindowManagerTest, InitializeConnectsEveryRowAndTheHelpers) {
    make();
    EXPECT_TRUE(m_Initialized);
    EXPECT_EQ(m_Log.calls, (QStringList{"chat Initialize", "call Initialize"}));
    EXPECT_FALSE(m_LogCapture.contains("_check___ failed"));
    emit m_Session.getCommsSessionController()->failedToAddContacts({"Ann", "Bob"});
    EXPECT_TRUE(m_Log.calls.contains("failedToAddContacts Ann,Bob"));

    // The controller's readiness and the chat helper's acceptance bring the
    // window forward.
    CommunicationSession* ready = newSession();
    CommunicationSession* accepted = newSession();
    announce(ready, true);
    announce(accepted, true);
    // Both sessions were announced as incoming, which leaves their windows hidden, so visibility
    // afterwards can come from these two signals.
    emit m_Session.getCommsSessionController()->sessionReady(ready);
    emit m_ChatHelper.chatAccepted(accepted);
    EXPECT_TRUE(shown(ready));
    EXPECT_TRUE(shown(accepted));
}

// The controller has to be in place before make(), because the first colour is pushed during
// set-up. Each colorsChanged pushes again. The colour itself stays the same here, so it is the
// growth from one entry to two that shows the second push.
TEST_F(CommunicationsWindowManagerTest, TheCollaborationControllerGetsTheDarkBackground) {
    TestSupport::RecordingCollaborationController collaboration;
    m_Session.setMeshtideController(&collaboration);
    make();
    const QColor dark = QML::Style::instance()->getColor(QStringLiteral("darkBackground"));
    EXPECT_EQ(collaboration.backgroundColors(), QList<QColor>{dark});
    emit QML::Style::instance()->colorsChanged();
    EXPECT_EQ(collaboration.backgroundColors(), (QList<QColor>{dark, dark}));
    m_Session.setMeshtideController(nullptr);

    // Emptied so that the assertion text found below can come from the slot invoked next.
    m_LogCapture.clear();
    // Invoked by name through the meta-object system. The call returns true when the slot was
    // found and run, even though the slot itself then leaves early at its assertion.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Manager.get(), "onStyleChanged"));
    EXPECT_TRUE(m_LogCapture.contains(
        "m_Session && m_Session->meshtideController() failed. Returning from failed assertion"));
}

// Without a configured number there is no contact, and checking voice mail creates no action
// provider. With the number set, a fresh manager has both.
TEST_F(CommunicationsWindowManagerTest, VoiceMailIsATemporaryContactCalledByTheConfiguredAction) {
    make();
    EXPECT_EQ(m_Manager->getMWIContact(), nullptr);
    m_Manager->checkVoiceMails();
    EXPECT_EQ(m_Manager->findChildren<Corlen::Actions::Provider*>().size(), 0);

    // Set before the second make(), so the new manager is built with a number in the
    // configuration.
    m_Config.setValue(Config::VoiceMailNumber, QStringLiteral("8000"));
    make();
    auto* contact = qobject_cast<Corlen::Contacts::IContact*>(m_Manager->getMWIContact());
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->isTemporary());
    EXPECT_EQ(contact->getProperty(20).toString(), QStringLiteral("8000"));
    // Found through the object tree, which shows that the provider is a child of the manager and
    // so is deleted with it.
    const QList<Corlen::Actions::Provider*> providers = m_Manager->findChildren<Corlen::Actions::Provider*>();
    ASSERT_EQ(providers.size(), 1);
    Corlen::Actions::Provider* provider = providers.first();
    EXPECT_EQ(provider->getActionSource(), contact);

    // The calling flag picks between actions 4 and 5, and an enabled action 6 takes the place of
    // 4. So flag on with 6 disabled triggers 4, flag on with 6 enabled triggers 6, and flag off
    // triggers 5 although 6 is enabled.
    const struct {
        bool callingFlag;
        bool videoEnabled;
        int action;
    } cases[] = {{true, false, 4}, {true, true, 6}, {false, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Corlen::Actions::ActionData video(6);
        video.setEnabled(c.videoEnabled);
        // The contact's actions are replaced in each round, so the rows differ in whether action 6
        // is enabled and not in which actions exist.
        contact->setActions({Corlen::Actions::ActionData(4), Corlen::Actions::ActionData(5), video});
        m_Config.setValue(Config::VoiceMailCallingFlag, c.callingFlag);
        QList<int> triggered;
        // The lambda refers to this round's list. It is disconnected before the list goes out of
        // scope; otherwise the next round would write to a dead object and record its trigger
        // twice.
        QMetaObject::Connection watch = QObject::connect(
            provider, &Corlen::Actions::Provider::actionTriggered,
            [&triggered](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) { triggered << data.getId(); });
        m_Manager->checkVoiceMails();
        QObject::disconnect(watch);
        EXPECT_EQ(triggered, QList<int>{c.action});
    }
}

// ---- Incoming sessions ---------------------------------------------------------------

TEST_F(CommunicationsWindowManagerTest, ARingingCallIsAnnouncedBeforeItsWindowAChatAfter) {
    // The two kinds of media use opposite orders. For a call the notification comes first, logged
    // with "-window", and the window follows. For a chat the window is created and filled first,
    // and the notification comes last with that window in hand.
    make();
    CommunicationSession* call = newSession();
    giveCall(call);
    announce(call, true);
    ASSERT_NE(windowOf(call), nullptr);
    // Skips the two Initialize entries that make() left at the head of the log.
    EXPECT_EQ(m_Log.calls.mid(2), (QStringList{"showCallNotification-window", "connectSignals+window",
                                               "setCallInComWin+window"}));
    // An incoming session gets its window straight away, but the window stays hidden until
    // something brings it forward.
    EXPECT_FALSE(shown(call));
    EXPECT_NE(windowOf(call)->getContactSearchModel(), nullptr);  // ActivateCall ran

    m_Log.calls.clear();
    CommunicationSession* chat = newSession();
    ChatInterface* chatInterface = giveChat(chat);
    announce(chat, true);
    EXPECT_EQ(m_Log.calls, (QStringList{"connectSignals+window", "setChatInComWin+window",
                                        "showChatNotification+window"}));
    EXPECT_FALSE(chatInterface->isWindowPending());
    EXPECT_FALSE(shown(chat));

    // One window per session.
    CommunicationsWindow* first = windowOf(chat);
    // Asking again for a session that already has a window leaves the existing one in place. The
    // count of two is one window for the call and one for the chat.
    m_Manager->createCommsWindow(chat);
    EXPECT_EQ(windowOf(chat), first);
    EXPECT_EQ(m_Manager->getCommunicationWindows().size(), 2);
}

// The session already has its handler and one participant when it is announced, so the new window
// must show that participant from the start: one row.
TEST_F(CommunicationsWindowManagerTest, ANewWindowTakesParticipantsAndStaysOnTopLikeTheOthers) {
    make();
    CommunicationSession* shared = newSession();
    QObject pyra;
    shared->setPyraHandler(&pyra);
    shared->getParticipants()->addParticipant(&m_Own);
    announce(shared, true);
    EXPECT_EQ(windowOf(shared)->getParticipants()->rowCount(), 1);
    EXPECT_FALSE(m_Manager->IsCommsWindowOnTop());

    // Setting one window on top is enough for the manager to report true, and a window created
    // afterwards takes the same setting over without being told.
    windowOf(shared)->setAlwaysOnTop(true);
    EXPECT_TRUE(m_Manager->IsCommsWindowOnTop());
    CommunicationSession* next = newSession();
    announce(next, true);
    EXPECT_TRUE(windowOf(next)->isAlwaysOnTop());
}

// ---- Outgoing sessions -----------------------------------------------------------------

TEST_F(CommunicationsWindowManagerTest, AnOutgoingSessionComesForwardAsTheFlagsAndItsChatSay) {
    enum Kind { AudioCall, GroupChat, OneToOneChat, Broadcast, CreatedRoom, EscalatedChat };
    // An audio call follows the audio flag: it stays hidden with that flag off even though the
    // outgoing flag is on. A one-to-one chat comes forward with the audio flag and stays hidden
    // with neither. A group chat stays hidden even with both flags on, unless it is a broadcast, a
    // room the user made or a widened chat.
    const struct {
        const char* name;
        bool audioWindow;
        bool outgoingWindow;
        Kind kind;
        bool forward;
    } cases[] = {
        {"audio call, no audio window", false, true, AudioCall, false},
        {"audio call", true, false, AudioCall, true},
        {"plain group chat", true, true, GroupChat, false},
        {"one-to-one chat", true, false, OneToOneChat, true},
        {"broadcast", true, true, Broadcast, true},
        {"room the user made", true, true, CreatedRoom, true},
        {"widened chat", true, true, EscalatedChat, true},
        {"no flag at all", false, false, OneToOneChat, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are written before make(), so each row meets a fresh manager under its own
        // configuration and cannot inherit a window from the row before.
        m_Config.setValue(Config::AudioCallWindowEnabled, c.audioWindow);
        m_Config.setValue(Config::OutgoingCallWindowEnabled, c.outgoingWindow);
        make();
        CommunicationSession* session = newSession();
        if (c.kind == AudioCall) {
            giveCall(session);
        } else {
            // Each kind except the one-to-one chat is a multi-user chat. GroupChat sets none of
            // the three marks below, which makes it the base case the last three kinds differ from
            // by one mark each.
            ChatInterface* chat = giveChat(session, c.kind != OneToOneChat);
            chat->setBroadcast(c.kind == Broadcast);
            chat->setUserCreatedRoom(c.kind == CreatedRoom);
            chat->setEscalatedChat(c.kind == EscalatedChat);
        }
        announce(session, false);
        // Makes sure that a row expecting false has a hidden window and not a missing one.
        ASSERT_NE(windowOf(session), nullptr);
        EXPECT_EQ(shown(session), c.forward);
    }
}

// ---- State changes --------------------------------------------------------------------

TEST_F(CommunicationsWindowManagerTest, AChatStartingOnAHiddenIncomingWindowIsAnnounced) {
    // The session is announced without media, so its window exists and is hidden before the chat
    // arrives. The log is cleared after giveChat, leaving what the state change alone causes.
    make();
    CommunicationSession* session = newSession();
    announce(session, true);
    giveChat(session)->setChatType(ChatInterface::OneToOne);
    m_Log.calls.clear();
    // The second argument is true for a change from the other side. The user is then notified and
    // nothing is accepted on their behalf, hence zero accepts and a window that stays hidden.
    session->changeState(CommunicationSession::Chat, true);
    EXPECT_EQ(m_Log.calls, (QStringList{"setChatInComWin+window", "showChatNotification+window"}));
    EXPECT_EQ(TestSupport::SessionRequests::of(session)->chatAccepts, 0);
    EXPECT_FALSE(shown(session));

    // Started by the user, a chat that is no room is accepted and shown.
    CommunicationSession* mine = newSession();
    announce(mine, false);
    // An outgoing announcement may already have shown the window, depending on the configuration.
    // Hiding it makes the final check depend on the state change.
    windowOf(mine)->hide();
    giveChat(mine);
    mine->changeState(CommunicationSession::Chat, false);
    EXPECT_EQ(TestSupport::SessionRequests::of(mine)->chatAccepts, 1);
    EXPECT_TRUE(shown(mine));
}

// Unlike a session announced with its call, this one already has a window, so the notification is
// logged with "+window" and follows setCallInComWin. The ringer starts last.
TEST_F(CommunicationsWindowManagerTest, ACallBecomingActiveOnAHiddenIncomingWindowRings) {
    make();
    CommunicationSession* session = newSession();
    announce(session, true);
    giveCall(session);
    m_Log.calls.clear();
    session->changeState(CommunicationSession::Call, true);
    EXPECT_EQ(m_Log.calls, (QStringList{"setCallInComWin+window", "showCallNotification+window",
                                        "startIncomingRinger"}));
    // The controller is told about the updated session exactly once.
    EXPECT_EQ(m_Comms->updatedSessions(), QList<CommunicationSession*>{session});
}

// A sharing object that tells how many receivers its signals have.
class CountingShare : public Corlen::Meshtide::MeshtideBase {
public:
    using MeshtideBase::MeshtideBase;
    // QObject::receivers is protected, hence the subclass. The signatures are matched as text at
    // run time: one that no longer fits the signal would simply count zero, so they must change
    // together with the signal.
    int closingReceivers() const { return receivers(SIGNAL(roomIsClosing(unsigned int))); }
    int destroyedReceivers() const { return receivers(SIGNAL(stoppedForContentDestroyed())); }
    int sharerReceivers() const { return receivers(SIGNAL(currentSharerChanged(QString, QString))); }
};

// The session is put in the Chat state before it is announced, so the later change adds the share
// bit alone. The message model is in place before that change because the share lines belong to
// the chat.
TEST_F(CommunicationsWindowManagerTest, TheShareBitAddsAndRemovesTheChatsShareLines) {
    make();
    CommunicationSession* session = newSession();
    auto* share = new CountingShare(session);
    session->setMeshtide(share);
    giveChat(session);
    session->changeState(CommunicationSession::Chat);
    announce(session, true);
    Corlen::Models::ChatModel chatModel;
    auto* model = new Models::Chat::MessageModel(&chatModel, nullptr, m_Session.contactsManager(), false, nullptr);
    windowOf(session)->setMessageModel(model);
    // Others may already listen to this signal, so the count is compared with its value before the
    // change and not with a fixed number.
    const int destroyedBefore = share->destroyedReceivers();

    // Chat stays set while the share bit is added; the later change to Chat alone removes that bit
    // again and must undo the connection.
    session->changeState(CommunicationSession::Chat | CommunicationSession::Meshtide, true);
    EXPECT_EQ(share->destroyedReceivers(), destroyedBefore + 1);
    EXPECT_EQ(share->closingReceivers(), 0);  // the user owns no room here
    // The total is measured because its size is not what matters: there must be at least one
    // receiver now, and exactly one fewer once the bit is gone.
    const int withLines = share->sharerReceivers();
    EXPECT_GE(withLines, 1);
    session->changeState(CommunicationSession::Chat, true);
    EXPECT_EQ(share->sharerReceivers(), withLines - 1);
    EXPECT_FALSE(m_LogCapture.contains("_check___ failed"));
    // The window lives until the fixture is torn down, but the chat model under this message model
    // is a local. Detaching it here keeps the window from reaching a model whose source is gone.
    windowOf(session)->setMessageModel(nullptr);
}

TEST_F(CommunicationsWindowManagerTest, OnlyStatesWithMediaBringAUsersWindowForward) {
    // Group alone carries no media, so the window stays hidden even with the audio flag on. A call
    // that was not transferred comes forward, as the third row shows with the flag off. For a
    // transferred call the audio flag decides: off keeps the window hidden, on shows it.
    const struct {
        unsigned int state;
        bool transferred;
        bool audioWindow;
        bool forward;
    } cases[] = {
        {CommunicationSession::Group, false, true, false},
        {CommunicationSession::Call, false, true, true},
        {CommunicationSession::Call | CommunicationSession::Group, false, false, true},
        {CommunicationSession::Call, true, false, false},
        {CommunicationSession::Call, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        m_Config.setValue(Config::AudioCallWindowEnabled, c.audioWindow);
        m_Config.setValue(Config::OutgoingCallWindowEnabled, false);
        make();
        CommunicationSession* session = newSession();
        announce(session, false);
        // With the audio flag on the announcement itself may show the window, so it is hidden
        // again before the state change is judged.
        windowOf(session)->hide();
        // Emitted by hand, so that each row can choose the state and the transferred mark freely.
        // The session has no call object here; the manager decides from the signal's arguments.
        emit session->sessionStateChanged(session, 0, c.state, false, c.transferred);
        EXPECT_EQ(shown(session), c.forward);
    }
}

// The signal is emitted once while the property is still false, which shows that the manager reads
// the value and does not react to the signal alone. With the property true the window appears
// although the audio window is switched off.
TEST_F(CommunicationsWindowManagerTest, AnAssociatedFirstCallBringsTheWindowForwardWithoutTheAudioWindow) {
    m_Config.setValue(Config::AudioCallWindowEnabled, false);
    make();
    CommunicationSession* session = newSession();
    announce(session, true);
    emit session->hasAssociatedFirstCallChanged();
    EXPECT_FALSE(shown(session));
    session->setHasAssociatedFirstCall(true);
    emit session->hasAssociatedFirstCallChanged();
    EXPECT_TRUE(shown(session));
}

// ---- Session end and limit -------------------------------------------------------------

TEST_F(CommunicationsWindowManagerTest, ASessionsEndDeletesItsWindowAtOnceInsideATrace) {
    make();
    CommunicationSession* session = newSession();
    announce(session, true);
    QPointer<CommunicationsWindow> window = windowOf(session);
    m_LogCapture.clear();
    // Taken off the fixture's list first, since the destructor would otherwise delete the session
    // a second time.
    m_Sessions.removeAll(session);
    delete session;
    // No event loop runs between the delete and this check, so a deferred deletion of the window
    // would fail here.
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(m_Manager->getCommunicationWindows().isEmpty());
    EXPECT_TRUE(m_LogCapture.contains("Entering sessionDestroyed"));
    EXPECT_TRUE(m_LogCapture.contains("Leaving sessionDestroyed"));

    CommunicationSession* other = newSession();
    announce(other, true);
    // The opposite direction: the window goes first and the session lives on. The manager must
    // drop its entry, or its list would keep a dead pointer.
    delete windowOf(other);
    EXPECT_TRUE(m_Manager->getCommunicationWindows().isEmpty());
}

// A call, a Teqa call and a share each protect a session, and the flags alone are enough for that.
// With three protected sessions the attempt is logged and nothing is closed. Once two unprotected
// ones exist, a single attempt closes the one announced first and leaves the later one.
TEST_F(CommunicationsWindowManagerTest, TheLimitClosesTheOldestSessionWithoutMedia) {
    make();
    CommunicationSession* calling = newSession();
    CommunicationSession* teqa = newSession();
    CommunicationSession* sharing = newSession();
    CommunicationSession* chatOnly = newSession();
    CommunicationSession* laterChat = newSession();
    calling->setCallActive(true);
    teqa->setTeqaCallActive(true);
    sharing->setMeshtideActive(true);
    for (CommunicationSession* session : {calling, teqa, sharing}) announce(session, true);
    m_LogCapture.clear();
    m_Manager->closeLastSessionWithChatOnly();
    EXPECT_TRUE(m_LogCapture.contains("Max amount of comms sessions reached, trying to close existing"));
    for (CommunicationSession* session : {calling, teqa, sharing}) EXPECT_EQ(TestSupport::SessionRequests::of(session)->closes, 0);

    announce(chatOnly, true);
    announce(laterChat, true);
    m_Manager->closeLastSessionWithChatOnly();
    // The recorder counts the close request; the session object itself remains and is freed by the
    // fixture.
    EXPECT_EQ(TestSupport::SessionRequests::of(chatOnly)->closes, 1);
    EXPECT_EQ(TestSupport::SessionRequests::of(laterChat)->closes, 0);
}

// The voice-mail contact goes after the windows, so it is still there while they are being
// destroyed. The number has to be set before make() for that contact to exist.
TEST_F(CommunicationsWindowManagerTest, TheManagerDeletesItsWindowsNewestFirst) {
    m_Config.setValue(Config::VoiceMailNumber, QStringLiteral("8000"));
    make();
    QStringList order;
    for (const char* name : {"first", "second", "third"}) {
        CommunicationSession* session = newSession();
        announce(session, true);
        QObject::connect(windowOf(session), &QObject::destroyed, [&order, name] { order << name; });
    }
    QPointer<Corlen::Actions::Source> voiceMail = m_Manager->getMWIContact();
    QObject::connect(voiceMail.data(), &QObject::destroyed, [&order] { order << "voice mail"; });
    // Destroyed here and not by the fixture, because the lambdas write to the local list, which
    // would be gone by then.
    m_Manager.reset();
    EXPECT_EQ(order, (QStringList{"third", "second", "first", "voice mail"}));
    EXPECT_TRUE(voiceMail.isNull());
}

// ---- Participants, shares, guests and alerts ---------------------------------------------

TEST_F(CommunicationsWindowManagerTest, AnAddressIsAddedThroughItsContact) {
    // An id of -1 means that the caller knows the address but no contact. The manager then gets a
    // contact from the store and sends that contact's id. No window is needed: the session has not
    // been announced yet.
    make();
    CommunicationSession* session = newSession();
    m_Manager->addParticipant(session, QStringLiteral("sip:ann@127.0.0.1"), -1);
    ASSERT_EQ(TestSupport::SessionRequests::of(session)->added.size(), 1);
    const QString added = TestSupport::SessionRequests::of(session)->added.at(0);
    const Corlen::Contacts::ContactPtr contact =
        m_Session.contactsManager()->getContactByAddress(QStringLiteral("sip:ann@127.0.0.1"), false, 0);
    ASSERT_TRUE(contact);
    EXPECT_TRUE(contact->isTemporary());
    EXPECT_EQ(contact->getProperty(20).toString(), QStringLiteral("sip:ann@127.0.0.1"));
    EXPECT_EQ(added, QString::number(contact->getId()) + "|sip:ann@127.0.0.1");

    // Any id other than -1 here is passed on as it stands, without a contact being looked up for
    // it first.
    m_Manager->addParticipant(session, QStringLiteral("sip:bob@127.0.0.1"), 7);
    EXPECT_EQ(TestSupport::SessionRequests::of(session)->added.last(), QStringLiteral("7|sip:bob@127.0.0.1"));
    // Nobody for an address the store cannot give, or without a session.
    m_Manager->addParticipant(session, QString(), -1);
    m_Manager->addParticipant(nullptr, QStringLiteral("sip:bob@127.0.0.1"), 7);
    // Still the two requests from above: the empty address and the null session added nothing.
    EXPECT_EQ(TestSupport::SessionRequests::of(session)->added.size(), 2);

    // A window's request reaches the manager.
    announce(session, true);
    emit windowOf(session)->addParticipant(session, QStringLiteral("sip:carl@127.0.0.1"), 9);
    EXPECT_EQ(TestSupport::SessionRequests::of(session)->added.last(), QStringLiteral("9|sip:carl@127.0.0.1"));
}

// The answer travels back through a reference argument, so the manager has to handle the signal
// before emit returns; a queued connection would come too late. Starting with true proves that the
// hidden window's false was really written. In that case the user is notified instead, while a
// visible window accepts with no further notification, so the log stays at one entry.
TEST_F(CommunicationsWindowManagerTest, AutoAcceptAnswersDuringTheEmissionWhetherTheWindowShows) {
    make();
    CommunicationSession* session = newSession();
    announce(session, true);
    m_Log.calls.clear();
    bool allow = true;
    emit m_Session.getCommsSessionController()->checkShareAutoAccept(session, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(m_Log.calls, QStringList{"showChatNotification+window"});
    windowOf(session)->show();
    emit m_Session.getCommsSessionController()->checkShareAutoAccept(session, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(m_Log.calls.size(), 1);
}

// The three emissions add one condition at a time: neither window nor active chat, then a window
// alone, then both. Nothing is logged until the third. The active flag is sufficient; the session
// has no chat object.
TEST_F(CommunicationsWindowManagerTest, GuestToastsNeedAnActiveChatAndAWindow) {
    make();
    CommunicationSession* session = newSession();
    Corlen::Contacts::IContact guest;
    emit session->showGuestNotification(session, &guest);
    announce(session, true);
    emit session->showGuestNotification(session, &guest);
    EXPECT_EQ(m_Log.count("showGuestNotification"), 0);
    session->setChatActive(true);
    emit session->showGuestNotification(session, &guest);
    EXPECT_EQ(m_Log.count("showGuestNotification"), 1);
    EXPECT_EQ(m_ChatHelper.guests, QList<const Corlen::Contacts::IContact*>{&guest});
}

TEST_F(CommunicationsWindowManagerTest, PendingAlertsShowTheirWindowsAndCallControlsFollowTheFlag) {
    make();
    CommunicationSession* alerting = newSession();
    CommunicationSession* quiet = newSession();
    announce(alerting, true);
    announce(quiet, true);
    // Both windows are hidden, and the flag is what separates them. Showing the window also clears
    // its flag, so a second call would not bring it forward again for the same alert.
    windowOf(alerting)->setAlertPending(true);
    m_Manager->showCommsWindowsWithPendingAlert();
    EXPECT_TRUE(shown(alerting));
    EXPECT_FALSE(windowOf(alerting)->isAlertPending());
    EXPECT_FALSE(shown(quiet));

    CommunicationSession* calling = newSession();
    giveCall(calling)->setCallId(42);
    announce(calling, true);
    m_Config.setValue(Config::AudioCallWindowEnabled, false);
    // With the audio window switched off, even a request to show it is refused: the result is
    // false and the window stays hidden. Once the flag is on, the same request shows it and
    // returns true, and the plain query then returns true as well.
    EXPECT_FALSE(m_Manager->ensureCommunicationControlsAreVisible(42, true));
    EXPECT_FALSE(shown(calling));
    EXPECT_FALSE(m_Manager->ensureCommunicationControlsAreVisible(42));
    m_Config.setValue(Config::AudioCallWindowEnabled, true);
    EXPECT_TRUE(m_Manager->ensureCommunicationControlsAreVisible(42, true));
    EXPECT_TRUE(shown(calling));
    EXPECT_TRUE(m_Manager->ensureCommunicationControlsAreVisible(42));
    // No window belongs to call 43, so the request fails even though the flag is on.
    EXPECT_FALSE(m_Manager->ensureCommunicationControlsAreVisible(43, true));
    EXPECT_EQ(m_Manager->getCommunicationWindow(42), windowOf(calling));
    EXPECT_EQ(m_Manager->getCommunicationWindowActions(calling), windowOf(calling)->getMenuProvider());
}

// Signals are checked in both directions. A window's file transfer and preferences requests come
// out as the manager's own signals, and a change of the primary sort field at the manager makes
// the window announce a changed own name.
TEST_F(CommunicationsWindowManagerTest, WindowRequestsReachTheManagersSignals) {
    make();
    CommunicationSession* session = newSession();
    ChatInterface* chat = giveChat(session);
    announce(session, true);
    CommunicationsWindow* window = windowOf(session);
    QSignalSpy transfers(m_Manager.get(), &CommunicationsWindowManager::startFileTransfer);
    QList<int> preferences;
    QObject::connect(m_Manager.get(), &CommunicationsWindowManager::openPreferences,
                     [&preferences](Utils::Settings::SettingsPageType::Value page,
                                    Utils::Settings::SettingsSectionType::Value,
                                    Utils::Settings::SettingsItemTextId::Value) { preferences << page; });
    emit window->startFileTransfer(chat, QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(transfers.count(), 1);
    // The numbers are arbitrary values cast to the enum types. The lambda keeps the page, so 7 is
    // what must arrive.
    emit window->preferencesActivated(Utils::Settings::SettingsPageType::Value(7),
                                      Utils::Settings::SettingsSectionType::Value(18),
                                      Utils::Settings::SettingsItemTextId::Value(130));
    EXPECT_EQ(preferences, QList<int>{7});
    QSignalSpy ownName(window, &CommunicationsWindow::ownNameChanged);
    emit m_Manager->primarySortFieldChanged();
    EXPECT_EQ(ownName.count(), 1);
}

}  // namespace
