// The call helper inside the real communication-window manager: ringer and
// ringback against the stand-in's sound face (real output off), the call
// toast, "Confirm Call" answered by the box answerer, windows brought
// forward, the call error boxes and the caller's name.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ovra/sip/uriparser.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "tests/support/session_requests.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/Utils/window_manager_call_helper.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/notification_manager.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::Call;
using Corlen::MediaEngine::CallBasePtr;
using Corlen::MediaEngine::IMediaHandlerAudio;
using TestSupport::RecordingSound;
using PondrelTest::MessageBoxAnswerer;
using QML::CommunicationNotification;
using UriRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>;

// The recorded sounds are told apart by these file names, which sound() compares with what each
// sound reports.
const QString kRinger = QStringLiteral(":/sounds/ringing.wav");
const QString kRingback = QStringLiteral(":/sounds/calling.wav");
const QString kCallWaiting = QStringLiteral(":/sounds/call_waiting.wav");
const QString kConfirmText = QStringLiteral("Answering a call will put ongoing call on hold. Continue?");

UriRef uri(const char* text) { return Ovra::Sip::parseUri(Ovra::Bytes(text)); }

// The helper's slots, reached as the core's signals reach them.
void invoke(QObject* helper, const char* slot, QGenericArgument a = QGenericArgument(),
            QGenericArgument b = QGenericArgument()) {
    // A direct connection runs the slot before invoke returns, so callers can check its effects on
    // the next line. The assertion fails when no slot matches the name and argument types, and
    // prints the name.
    ASSERT_TRUE(QMetaObject::invokeMethod(helper, slot, Qt::DirectConnection, a, b)) << slot;
}

// Holds a session manager, a recording sound facility and a message box answerer around the window
// manager that owns the helper. Nothing under test exists until make() runs, so a test can first
// set the flags, settings or modes that have to be in place when the helper is set up.
class CallHelperTest : public ::testing::Test {
protected:
    CallHelperTest() {
        m_Engine->setSoundFacility(&m_Sounds);
        // Settings go to a temporary directory, so a run neither reads nor changes the user's own.
        // The ringer is then written there, which is why tests can expect kRinger by name.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/sounds/defaultRinger"), kRinger);
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Session.contactsManager()->setOwnContact(&m_Own);
    }
    // The order follows who was given a pointer to whom. Boxes and toasts go first, then the
    // manager, the factory that was built with it, and the sessions both worked on. The
    // notification manager goes after them because the window manager was built from its pointer.
    ~CallHelperTest() override {
        // A record outlives its box, so the pointer may already be null here; deleting null does
        // nothing.
        for (const MessageBoxAnswerer::Seen& seen : m_Boxes.seen()) delete seen.box.data();
        m_Notifications->removeNotifications();
        m_Manager.reset();
        m_Factory.reset();
        qDeleteAll(m_Sessions);
        m_Notifications.reset();
        Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
    }
    // The manager and the factory need each other, so the manager is built first, the factory is
    // built with it, and Initialize then hands the factory back. Calling make() again replaces
    // both: the new manager is constructed before the old one is destroyed, and pointers from the
    // earlier helper() must not be kept.
    void make() {
        m_Manager = std::make_unique<Utils::CommunicationsWindowManager>(m_Notifications.get(),
                                                                         m_Session.contactsManager(), &m_Watcher);
        m_Factory = std::make_unique<Providers::Factory>(&m_Session, m_Session.contactsManager(), m_Manager.get(),
                                                         nullptr);
        m_Notifications->setProviderFactory(m_Factory.get());
        m_Manager->Initialize(&m_Session, m_Factory.get(),
                              Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>());
        // The main window is what comes forward when an audio toast is accepted without the audio
        // call window, so the helper has to know it.
        helper()->setMainWindow(&m_MainWindow);
    }
    // Usable only after make(), since m_Manager is empty before that.
    Utils::WindowManagerCallHelper* helper() const { return m_Manager->getCallHelper(); }

    // A session whose call the fixture holds as the core would.
    CommunicationSession* session(bool incoming, CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        // The fixture owns the session through m_Sessions and deletes it in its destructor. The
        // session is not announced here, which leaves a test free to change the call first, for
        // example to forbid ringing.
        auto* session = new CommunicationSession;
        // Watching starts before anything can use the session, so that SessionRequests::of() can
        // later tell what was asked of it, such as a chat being accepted.
        TestSupport::SessionRequests::watch(session);
        m_Sessions << session;
        Call call(new TestSupport::RecordingCall);
        call->setIncoming(incoming);
        call->setType(type);
        // Ids count up from 1 within a test, so two calls made here never share one.
        call->setCallId(m_NextCallId++);
        call->setCallState(incoming ? CallBasePtr::Incoming : CallBasePtr::Calling);
        call->setRemoteUri(uri("\"Ann\" <sip:ann@127.0.0.1>"));
        // The list keeps a counted handle, because the session below is given just the bare
        // pointer. callOf() later finds the handle again.
        m_Calls << call;
        session->setCall(call.data());
        session->setCallActive(true);
        return session;
    }
    // Signals such as addVideoRequest take a Call handle while the session gives a bare pointer,
    // so this matches the pointer against m_Calls. A call that session() did not make yields an
    // empty handle.
    Call callOf(const CommunicationSession* session) const {
        for (const Call& call : m_Calls)
            if (call.data() == session->getCall()) return call;
        return Call();
    }
    // The flag is independent of the call's own direction. Some tests announce an outgoing call as
    // incoming, which gives it a window but no toast.
    void announce(CommunicationSession* session, bool incoming) {
        m_Session.getCommsSessionController()->announceSession(session, incoming);
    }
    // Toast and ringer are started during the announcement itself, so tests can read toastOf() and
    // startsOf() directly after this returns.
    CommunicationSession* incoming(CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        CommunicationSession* s = session(true, type);
        announce(s, true);
        return s;
    }
    // Looks for the call toast only; a chat toast of the same session is of another type. Null
    // means the session has no call toast, or no longer has one.
    CommunicationNotification* toastOf(const CommunicationSession* session) const {
        return m_Notifications->getNotification(session, CommunicationNotification::CallNotification);
    }
    QML::CommunicationsWindow* windowOf(const CommunicationSession* session) const {
        return m_Manager->getCommunicationWindow(session);
    }
    // The newest sound made for the file.
    RecordingSound* sound(const QString& file) const {
        // Choosing another ringer makes a new sound, so one file can occur several times. Walking
        // from the back finds the latest, and the start and stop records read through it belong to
        // that object alone.
        const QList<RecordingSound*> sounds = m_Sounds.sounds();
        for (auto it = sounds.crbegin(); it != sounds.crend(); ++it)
            if ((*it)->fileName() == file) return *it;
        return nullptr;
    }
    // One entry for each start, in order. An empty list means either that no such sound was made
    // or that it was never started.
    QList<bool> startsOf(const QString& file) const {
        RecordingSound* s = sound(file);
        return s ? s->starts() : QList<bool>();
    }
    // Returns -1 when no sound exists for the file, to tell that apart from 0, a sound that was
    // never stopped. Tests compare the number before and after an event instead of expecting a
    // fixed value.
    int stopsOf(const QString& file) const {
        RecordingSound* s = sound(file);
        return s ? s->stops() : -1;
    }
    void setHoldCallQuestion(bool ask) {
        Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/confirmations/holdCall"), ask);
    }
    // The incoming call is the first argument and the running one the second. The slot runs
    // directly and the question is not modal, so this returns even when the scripted answer leaves
    // the box open.
    void confirm(const CommunicationSession* incomingSession, const CommunicationSession* active) {
        invoke(helper(), "confirmIncomingCall", Q_ARG(Corlen::MediaEngine::Call, callOf(incomingSession)),
               Q_ARG(Corlen::MediaEngine::Call, callOf(active)));
    }
    // Counts boxes that still exist and are visible, whereas m_Boxes.count() counts those seen so
    // far. After two questions of which one was closed, this gives 1 and the other 2.
    int openBoxes() const {
        int open = 0;
        for (const MessageBoxAnswerer::Seen& seen : m_Boxes.seen()) open += seen.box && seen.box->isVisible() ? 1 : 0;
        return open;
    }

    PondrelTest::ProgramQml m_Qml;
    Ovra::Test::LogCapture m_Log;
    QTemporaryDir m_Dir;
    std::unique_ptr<Corlen::MediaEngine::MediaHandlerBase> m_Engine =
        std::make_unique<Corlen::MediaEngine::MediaHandlerBase>();
    TestSupport::RecordingSoundFacility m_Sounds;
    // Declared before m_Session, which keeps company with its address from construction on, so it
    // is also destroyed later.
    Config m_Config;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("user"), &m_Config};
    Corlen::Contacts::IContact m_Own;
    // Held by pointer so that the destructor can end it at a chosen point, after the window
    // manager that was built with it.
    std::unique_ptr<NotificationManager> m_Notifications = std::make_unique<NotificationManager>();
    Preferences::WatcherImpl m_Watcher;
    QML::MainWindow m_MainWindow;
    MessageBoxAnswerer m_Boxes;
    std::unique_ptr<Utils::CommunicationsWindowManager> m_Manager;
    std::unique_ptr<Providers::Factory> m_Factory;
    // Deleted by the fixture's destructor, after the manager and the factory. A contact that lives
    // shorter than the test therefore has to be taken off its session again.
    QList<CommunicationSession*> m_Sessions;
    QList<Call> m_Calls;
    int m_NextCallId = 1;
};

// ---- Ringer and ringback ---------------------------------------------------------------

TEST_F(CallHelperTest, AnIncomingCallsToastRingsUntilTheCallOpensOrCloses) {
    make();
    // The spies can be attached only after make(), because the helper they watch does not exist
    // earlier.
    QSignalSpy playing(helper(), SIGNAL(playingIncomingCallAlert()));
    QSignalSpy stopping(helper(), SIGNAL(stoppingIncomingCallAlert()));
    CommunicationSession* opened = incoming();
    CommunicationNotification* toast = toastOf(opened);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(startsOf(kRinger), QList<bool>{true});
    EXPECT_EQ(playing.count(), 1);

    QSignalSpy accepted(toast, SIGNAL(callNotificationAccepted()));
    // The sound may have been stopped before, for instance while it was being set up, so only
    // growth beyond this number counts.
    const int stops = stopsOf(kRinger);
    opened->getCall()->announceOpened();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(stopping.count(), 1);
    EXPECT_GT(stopsOf(kRinger), stops);

    // A second one closes: the ringer stops and the toast goes.
    CommunicationSession* closed = incoming();
    QPointer<CommunicationNotification> secondToast = toastOf(closed);
    ASSERT_TRUE(secondToast);
    // The second ring reuses the same sound object: its record grows from one entry to two instead
    // of starting again on a new sound.
    EXPECT_EQ(startsOf(kRinger), (QList<bool>{true, true}));
    closed->getCall()->announceClosed();
    EXPECT_EQ(stopping.count(), 2);
    // The toast is deleted from the event loop, not during announceClosed(). The QPointer turns
    // null at that moment, which makes the deletion visible without touching the object.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return secondToast.isNull(); }));
    // A later open of the closed call stops nothing more.
    closed->getCall()->announceOpened();
    EXPECT_EQ(stopping.count(), 2);
}

// The far end of a running call asks to add video: the ringer sounds until
// the user takes the video, declines it, or the call ends; another video
// state change rings nothing more.
TEST_F(CallHelperTest, AFarEndsVideoRequestRingsUntilItIsAnswered) {
    make();
    // Three ways to end the request: video accepted, video declined, call ended. Each sets the
    // state on the call before emitting the signal, so a slot finds the call and the signal's
    // argument in agreement.
    const std::function<void(CommunicationSession*)> answers[] = {
        [](CommunicationSession* s) {
            s->getCall()->setVideoState(CallBasePtr::Active);
            emit s->videoStateChanged(s->getCall(), CallBasePtr::Active);
        },
        [](CommunicationSession* s) {
            s->getCall()->setVideoState(CallBasePtr::NotInCall);
            emit s->videoStateChanged(s->getCall(), CallBasePtr::NotInCall);
        },
        [](CommunicationSession* s) {
            s->getCall()->setCallState(CallBasePtr::Ended);
            emit s->callStateChanged(s->getCall(), CallBasePtr::Ended);
        },
    };
    int index = 0;
    for (const auto& answer : answers) {
        SCOPED_TRACE(index++);
        CommunicationSession* s = session(false);
        announce(s, false);
        s->getCall()->setCallState(CallBasePtr::Active);
        // New spies in each round start at zero, so the exact counts below hold for every answer
        // and do not add up over the loop.
        QSignalSpy playing(helper(), SIGNAL(playingIncomingCallAlert()));
        QSignalSpy stopping(helper(), SIGNAL(stoppingIncomingCallAlert()));
        s->getCall()->setVideoState(CallBasePtr::UpdatingVideo);
        // The state change comes first and the request follows. The pair must raise one alert, not
        // two, which the count of 1 checks.
        emit s->videoStateChanged(s->getCall(), CallBasePtr::UpdatingVideo);
        emit s->addVideoRequest(callOf(s));
        EXPECT_EQ(playing.count(), 1);
        EXPECT_TRUE(windowOf(s)->isVisible());
        // Either tone is accepted, because the ringer may be the call waiting tone at this point.
        // The recorded starts may stem from an earlier round; the signal count above is what
        // proves the alert of this one.
        const int starts = startsOf(kRinger).size() + startsOf(kCallWaiting).size();
        EXPECT_GT(starts, 0);
        EXPECT_EQ(stopping.count(), 0);
        answer(s);
        EXPECT_EQ(stopping.count(), 1);
        // The request is already answered, so moving to yet another video state must neither stop
        // the alert a second time nor start it again.
        s->getCall()->setVideoState(CallBasePtr::Calling);
        emit s->videoStateChanged(s->getCall(), CallBasePtr::Calling);
        EXPECT_EQ(stopping.count(), 1);
        EXPECT_EQ(playing.count(), 1);
    }

    // A call that may not ring stays quiet.
    CommunicationSession* silent = session(false);
    announce(silent, false);
    // Set before the request is emitted, since that is when the helper decides whether to ring.
    silent->getCall()->setRingingForbidden(true);
    QSignalSpy playing(helper(), SIGNAL(playingIncomingCallAlert()));
    emit silent->addVideoRequest(callOf(silent));
    EXPECT_EQ(playing.count(), 0);
}

TEST_F(CallHelperTest, AnIgnoredToastOrWindowStopsTheRinger) {
    make();
    CommunicationSession* byToast = incoming();
    int stops = stopsOf(kRinger);
    emit toastOf(byToast)->callNotificationIgnored();
    EXPECT_GT(stopsOf(kRinger), stops);

    CommunicationSession* byWindow = incoming();
    // Read again after the second call has started ringing; the number from the first half would
    // already be exceeded by the stop that the toast caused.
    stops = stopsOf(kRinger);
    ASSERT_NE(windowOf(byWindow), nullptr);
    emit windowOf(byWindow)->callNotificationIgnored();
    EXPECT_GT(stopsOf(kRinger), stops);
}

TEST_F(CallHelperTest, OnlyARingingIncomingCallRings) {
    make();
    QSignalSpy playing(helper(), SIGNAL(playingIncomingCallAlert()));
    CommunicationSession* outgoing = session(false);
    // Announced as incoming although the call itself is outgoing. No toast appears, so the call's
    // own direction decides and not the flag.
    announce(outgoing, true);
    EXPECT_EQ(toastOf(outgoing), nullptr);

    CommunicationSession* silent = session(true);
    // Has to come before the announcement, which would ring at once. The toast still appears:
    // forbidding the ring silences the call without hiding it.
    silent->getCall()->setRingingForbidden(true);
    announce(silent, true);
    EXPECT_NE(toastOf(silent), nullptr);
    EXPECT_TRUE(startsOf(kRinger).isEmpty());
    EXPECT_EQ(playing.count(), 0);
}

TEST_F(CallHelperTest, TheRingbackLoopsWhileTheFarEndRings) {
    make();
    CommunicationSession* outgoing = session(false);
    announce(outgoing, false);
    CallBasePtr* call = outgoing->getCall();
    // Calling and Ringing each add one start, so the count grows by one twice, and Ended leaves it
    // alone. The signal is the same in all three rounds; the call's state makes the difference.
    const struct {
        CallBasePtr::CallState state;
        bool starts;
    } ringingStates[] = {{CallBasePtr::Calling, true}, {CallBasePtr::Ringing, true}, {CallBasePtr::Ended, false}};
    for (const auto& c : ringingStates) {
        SCOPED_TRACE(c.state);
        const int before = startsOf(kRingback).size();
        call->setCallState(c.state);
        emit outgoing->ringing(callOf(outgoing));
        EXPECT_EQ(startsOf(kRingback).size(), before + (c.starts ? 1 : 0));
        if (c.starts) {
            EXPECT_TRUE(startsOf(kRingback).last());
        }
    }

    // The stoppers run one after another on the same call with no new ringing signal between them,
    // so each event has to issue a stop of its own even if the ringback is already silent. The one
    // that closes the call comes last.
    const std::function<void()> stoppers[] = {
        [&] {
            call->setCallState(CallBasePtr::Established);
            emit outgoing->callStateChanged(call, CallBasePtr::Established);
        },
        [&] { emit outgoing->opened(); },
        [&] { emit outgoing->closed(); },
        [&] { emit outgoing->earlymediaReceived(); },
        [&] { call->announceClosed(); },
    };
    int index = 0;
    for (const auto& stop : stoppers) {
        SCOPED_TRACE(index++);
        const int before = stopsOf(kRingback);
        stop();
        EXPECT_GT(stopsOf(kRingback), before);
    }
    // Another call state stops nothing.
    const int before = stopsOf(kRingback);
    // Active is not among the states that stop the ringback, unlike Established above, so the
    // count must stay exactly the same.
    call->setCallState(CallBasePtr::Active);
    emit outgoing->callStateChanged(call, CallBasePtr::Active);
    EXPECT_EQ(stopsOf(kRingback), before);
}

TEST_F(CallHelperTest, ACallInTheControllerMakesTheRingerTheCallWaitingTone) {
    make();
    Corlen::MediaEngine::CallControllerBase* controller = m_Session.getCallController();
    controller->addCall(Call(new TestSupport::RecordingCall));
    // Adding the call is followed by a preferences change, which makes the helper choose its
    // ringer anew. With a call in the controller it picks the call waiting tone, and after removal
    // the default ringer from the settings again.
    emit m_Watcher.preferencesChanged();
    ASSERT_FALSE(m_Sounds.sounds().isEmpty());
    EXPECT_EQ(m_Sounds.sounds().last()->fileName(), kCallWaiting);

    controller->removeCall(controller->getCalls().first());
    emit m_Watcher.preferencesChanged();
    EXPECT_EQ(m_Sounds.sounds().last()->fileName(), kRinger);

    // The controller's own report arrives queued.
    controller->reportActiveCalls(true);
    // Still the old sound directly after the report. The change happens only once the event loop
    // runs, which the wait below provides.
    EXPECT_EQ(m_Sounds.sounds().last()->fileName(), kRinger);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return m_Sounds.sounds().last()->fileName() == kCallWaiting; }));

    emit controller->failedToStartVideo();
    // Zero directly after the signal and one after spinning the loop: the box is opened later, not
    // inside the emit.
    EXPECT_EQ(m_Boxes.count(), 0);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Video Call Failed"));
}

// ---- Confirm Call ----------------------------------------------------------------------

TEST_F(CallHelperTest, AnsweringWhileBusyAsksAndNoClosesTheCall) {
    make();
    CommunicationSession* active = incoming();
    CommunicationSession* second = incoming();
    ASSERT_NE(toastOf(second), nullptr);
    // The answer must be scripted before confirm(), because the box is opened during that call.
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::No)});
    confirm(second, active);
    ASSERT_EQ(m_Boxes.count(), 1);
    const MessageBoxAnswerer::Seen& box = m_Boxes.last();
    EXPECT_EQ(box.title, QStringLiteral("Confirm Call"));
    EXPECT_EQ(box.text, kConfirmText);
    EXPECT_EQ(box.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    // The question has no parent window and does not block the others, so a further call can be
    // answered while it is open. Later tests depend on that.
    EXPECT_FALSE(box.hasParent);
    EXPECT_FALSE(box.modal);
    // Answering No takes the toast away and closes the call. Both are waited for, as the answer is
    // handled through the event loop, and the call must not have been confirmed on the way.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return toastOf(second) == nullptr; }));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !TestSupport::RecordingCall::of(second->getCall())->closes().isEmpty(); }));
    EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->confirmations(), 0);
}

TEST_F(CallHelperTest, YesConfirmsOnceAndBringsTheWindowAndASecondAnswerNeedsNoBox) {
    // These are audio calls, whose window is brought forward on acceptance only with this flag;
    // without it the visibility checks below would fail.
    m_Config.setValue(Config::AudioCallWindowEnabled, true);
    make();
    CommunicationSession* active = incoming();
    CommunicationSession* second = incoming();
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    confirm(second, active);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.last().accepted == 1; }));
    EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->confirmations(), 1);
    EXPECT_TRUE(windowOf(second)->isVisible());
    EXPECT_TRUE(TestSupport::RecordingCall::of(second->getCall())->closes().isEmpty());

    // Answered again while the box is open: confirmed without a second box.
    CommunicationSession* third = incoming();
    m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
    confirm(third, active);
    ASSERT_EQ(m_Boxes.count(), 2);
    // The same call is answered again while its question is open. That counts as a yes: no third
    // box appears, the call is confirmed once, and the open box is gone.
    confirm(third, active);
    EXPECT_EQ(m_Boxes.count(), 2);
    EXPECT_EQ(TestSupport::RecordingCall::of(third->getCall())->confirmations(), 1);
    EXPECT_TRUE(windowOf(third)->isVisible());
    EXPECT_EQ(openBoxes(), 0);
}

TEST_F(CallHelperTest, WithoutTheQuestionTheCallIsConfirmedAtOnce) {
    // Turned off before the helper is built. The answer then confirms the call inside confirm()
    // itself, so the checks need no waiting.
    setHoldCallQuestion(false);
    make();
    CommunicationSession* active = incoming();
    CommunicationSession* second = incoming();
    confirm(second, active);
    EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->confirmations(), 1);
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(CallHelperTest, TheCallClosingClosesItsQuestion) {
    make();
    CommunicationSession* active = incoming();
    CommunicationSession* second = incoming();
    m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
    confirm(second, active);
    // Makes sure that the question is really on screen; otherwise the wait for zero open boxes
    // would succeed without showing anything.
    ASSERT_EQ(openBoxes(), 1);
    second->getCall()->announceClosed();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return openBoxes() == 0; }));
    EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->confirmations(), 0);
}

TEST_F(CallHelperTest, AnsweringAnotherCallConfirmsTheFirstThenAsksAboutThatOne) {
    m_Config.setValue(Config::AudioCallWindowEnabled, true);
    make();
    CommunicationSession* active = incoming();
    CommunicationSession* first = incoming();
    CommunicationSession* second = incoming();
    for (QDialogButtonBox::StandardButton answer : {QDialogButtonBox::Yes, QDialogButtonBox::No}) {
        SCOPED_TRACE(answer);
        // Both rounds use the same sessions and the records keep growing, so every expectation is
        // relative to the numbers taken here.
        const int boxes = m_Boxes.count();
        const int firstConfirmations = TestSupport::RecordingCall::of(first->getCall())->confirmations();
        const int secondConfirmations = TestSupport::RecordingCall::of(second->getCall())->confirmations();
        const int secondCloses = TestSupport::RecordingCall::of(second->getCall())->closes().size();
        // The first box is left open and the second gets this round's answer. Asking about the
        // second call while the first question is open is what settles the first.
        m_Boxes.script({MessageBoxAnswerer::leaveOpen(), MessageBoxAnswerer::press(answer)});
        confirm(first, active);
        confirm(second, active);
        ASSERT_EQ(m_Boxes.count(), boxes + 2);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return openBoxes() == 0; }));
        // The first answer is resolved as a yes before the second is asked.
        EXPECT_EQ(TestSupport::RecordingCall::of(first->getCall())->confirmations(), firstConfirmations + 1);
        EXPECT_TRUE(TestSupport::RecordingCall::of(first->getCall())->closes().isEmpty());
        EXPECT_TRUE(windowOf(first)->isVisible());
        // The comparison adds 1 or 0. Yes gives one more confirmation and no further close; No
        // gives one more close and no further confirmation.
        EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->confirmations(), secondConfirmations + (answer == QDialogButtonBox::Yes));
        EXPECT_EQ(TestSupport::RecordingCall::of(second->getCall())->closes().size(), secondCloses + (answer == QDialogButtonBox::No));
    }

    // The first call's end no longer reaches the box asking about the second.
    m_Boxes.script({MessageBoxAnswerer::leaveOpen(), MessageBoxAnswerer::leaveOpen()});
    confirm(first, active);
    confirm(second, active);
    // Two questions were asked, but one is open: the second confirm() has already settled the
    // first, so the remaining box belongs to the second call.
    ASSERT_EQ(openBoxes(), 1);
    first->getCall()->announceClosed();
    // Gives a queued close the chance to run before the count is taken; without it the check could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(openBoxes(), 1);
}

// ---- Toast accepted and call events -------------------------------------------------------

TEST_F(CallHelperTest, AnAcceptedAudioToastBringsTheWindowOnlyWithTheAudioCallWindowFlag) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        // Set before make(), which runs again in each round so that the helper starts fresh under
        // the new value.
        m_Config.setValue(Config::AudioCallWindowEnabled, flag);
        make();
        CommunicationSession* call = incoming();
        PondrelTest::ActivationWatch mainActivations(&m_MainWindow);
        // The main window gives up the focus first, so that coming forward later is a real change
        // that the watch can notice.
        ASSERT_TRUE(mainActivations.takeFocus());
        const int stops = stopsOf(kRinger);
        emit toastOf(call)->callNotificationAccepted();
        EXPECT_EQ(windowOf(call)->isVisible(), flag);
        if (flag) {
            // With the call window shown, the main window must stay where it is. The settled count
            // allows late activations to arrive before the zero is trusted.
            EXPECT_EQ(mainActivations.settledCount(), 0);
        } else {
            EXPECT_TRUE(mainActivations.cameForward());
        }
        EXPECT_GT(stopsOf(kRinger), stops);
    }
}

TEST_F(CallHelperTest, AnAcceptedToastAcceptsTheSessionsOpenChatToast) {
    make();
    CommunicationSession* call = incoming(CallBasePtr::VideoCall);
    // The chat toast has to exist before the call toast is accepted, as acceptance passes on to
    // the chat toast open at that time. This is a video call, so its window is expected without
    // setting the audio call window flag.
    ASSERT_NE(m_Notifications->showNotification(call, CommunicationNotification::ChatNotification), nullptr);
    emit toastOf(call)->callNotificationAccepted();
    EXPECT_EQ(TestSupport::SessionRequests::of(call)->chatAccepts, 1);
    EXPECT_TRUE(windowOf(call)->isVisible());
}

TEST_F(CallHelperTest, CallEventsBringTheCallsWindowForward) {
    make();
    const std::function<void(CommunicationSession*)> events[] = {
        [&](CommunicationSession* s) { emit s->addVideoRequest(callOf(s)); },
        [&](CommunicationSession* s) {
            s->getCall()->setVideoState(CallBasePtr::Calling);
            emit s->videoStateChanged(s->getCall(), CallBasePtr::Calling);
        },
        [&](CommunicationSession* s) {
            s->getCall()->setVideoState(CallBasePtr::Active);
            emit s->videoStateChanged(s->getCall(), CallBasePtr::Active);
        },
        [&](CommunicationSession* s) {
            // Any valid variant serves as a renderer here, and the session is simply a QObject at
            // hand. A transfer has to clear both renderers as well as bring the window forward.
            s->getCall()->setLocalRenderer(QVariant::fromValue<QObject*>(s));
            s->getCall()->setRemoteRenderer(QVariant::fromValue<QObject*>(s));
            emit m_Session.getCommsSessionController()->callTransferred(s);
            EXPECT_FALSE(s->getCall()->localRenderer().isValid());
            EXPECT_FALSE(s->getCall()->remoteRenderer().isValid());
        },
    };
    int index = 0;
    for (const auto& event : events) {
        SCOPED_TRACE(index++);
        CommunicationSession* s = session(false, CallBasePtr::VideoCall);
        announce(s, true);
        // Each event gets a new session whose window starts hidden, so visibility afterwards can
        // only come from that event.
        ASSERT_FALSE(windowOf(s)->isVisible());
        event(s);
        EXPECT_TRUE(windowOf(s)->isVisible());
    }

    // A video state of 4 leaves the window where it is.
    CommunicationSession* ended = session(false, CallBasePtr::VideoCall);
    announce(ended, true);
    ended->getCall()->setVideoState(CallBasePtr::Ended);
    emit ended->videoStateChanged(ended->getCall(), CallBasePtr::Ended);
    EXPECT_FALSE(windowOf(ended)->isVisible());

    // An incoming call brings only a visible window forward.
    PondrelTest::ActivationWatch activations(windowOf(ended));
    ASSERT_TRUE(activations.takeFocus());
    emit m_Session.getCallController()->incomingCall(callOf(ended));
    EXPECT_EQ(activations.settledCount(), 0);
    windowOf(ended)->show();
    // Showing the window may itself activate it, so the focus is taken away once more before the
    // signal whose effect is measured.
    ASSERT_TRUE(activations.takeFocus());
    emit m_Session.getCallController()->incomingCall(callOf(ended));
    EXPECT_TRUE(activations.cameForward());
}

TEST_F(CallHelperTest, AnOpenedCallIsLoggedAndNamed) {
    make();
    CommunicationSession* s = incoming();
    // The address changes after the announcement, so the expected name shows that opening the call
    // names it anew and does not keep an earlier name.
    s->getCall()->setRemoteUri(uri("\"Bob\" <sip:bob@127.0.0.1>"));
    emit s->opened();
    EXPECT_TRUE(m_Log.contains("call is not NULL : Extra logging added"));
    EXPECT_TRUE(m_Log.contains("!call->isConferenceCall() : Extra logging added"));
    EXPECT_EQ(s->getCall()->getCallerName(), QStringLiteral("Bob"));
}

// ---- Error boxes -----------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // Receives the helper and the session manager and raises one error the way the core would. The
    // cases all go through the manager's controllers.
    std::function<void(Utils::WindowManagerCallHelper*, Corlen::Sessions::SessionManagerBase&)> trigger;
    // Empty: no box.
    QString title;
    // Text and icon are compared only when the title is set, so the cases without a box may hold
    // any icon.
    QString text;
    QStyle::StandardPixmap icon;
};

TEST_F(CallHelperTest, EachErrorOpensItsBoxOrNone) {
    using Audio = IMediaHandlerAudio;
    const QString working = QStringLiteral(
        "Please confirm that your audio device is connected and working.");
    const QStyle::StandardPixmap warning = QStyle::SP_MessageBoxWarning;
    const QStyle::StandardPixmap information = QStyle::SP_MessageBoxInformation;
    // Passed to the room signal by address, so it has to live until the loop over the cases has
    // finished.
    Corlen::Contacts::IContact ann;
    ann.setName(QStringLiteral("Ann"));
    const ErrorCase cases[] = {
        {"room", [&](auto*, auto& s) { emit s.getCommsSessionController()->errorJoiningRoom(&ann); },
         "Error Joining Room", "Ann's room is not available.", warning},
        {"input",
         [](auto*, auto& s) { emit s.getCallController()->audioDeviceError(Audio::NoWorkingInputDevice); },
         "Input Device Error", "Could not detect a working input device. " + working, warning},
        {"output",
         [](auto*, auto& s) { emit s.getCallController()->audioDeviceError(Audio::NoWorkingOutputDevice); },
         "Output Device Error", "Could not detect a working output device. " + working, warning},
        {"audio", [](auto*, auto& s) { emit s.getCallController()->audioDeviceError(Audio::NoWorkingDevice); },
         "Audio Device Error", "Could not detect a working audio device. " + working, warning},
        {"audio handler", [](auto*, auto& s) { emit s.getCallController()->GetMediaHandlerAudio()->audioDeviceError(); },
         "Audio Device Error", "Could not detect a working audio device. " + working, warning},
        {"kind 3",
         [](auto*, auto& s) {
             // The cast value has no error text in the helper, and no box is opened for it. The
             // appliance test below sends the same value and receives an empty string.
             emit s.getCallController()->audioDeviceError(static_cast<Audio::AvailableAudioDevices>(3));
         },
         QString(), QString(), warning},
        {"sample rate",
         [](auto*, auto& s) { emit s.getCallController()->GetMediaHandlerAudio()->audioOutputSampleRateNotSupported(); },
         "Audio Device Error",
         "The current output device is not supported. Check your device settings to ensure that the sample rate "
         "is no more than 96 kHz or change output device.",
         warning},
        {"403",
         [](auto*, auto& s) {
             // 403 and 404 use the same signal with different results: this one opens a box naming
             // the participant, while 404 leaves only the log line checked after the loop.
             emit s.getCallController()->addingParticipantCallToConferenceFailed(403, QStringLiteral("Ann"));
         },
         "Action Failed",
         "Adding Ann to the conference failed. Try again later or contact your service provider for more "
         "information.",
         warning},
        {"404",
         [](auto*, auto& s) {
             emit s.getCallController()->addingParticipantCallToConferenceFailed(404, QStringLiteral("Ann"));
         },
         QString(), QString(), warning},
        {"emergency", [](auto*, auto& s) { emit s.getCommsSessionController()->emergencyCallNotification(); },
         "Call Failed", "Emergency calls are not supported. Please use another phone.", information},
        {"teqa",
         [](auto*, auto& s) {
             // The expected text comes from the same StringHelper that supplies the message, so
             // this checks that the error reaches the box and not how it is worded.
             emit s.getTeqaCallController()->requestTeqaCallErrorDialog(Corlen::Teqa::TeqaCallback::NetworkError);
         },
         "Call to Phone failed!", Utils::StringHelper::teqaErrorString(Corlen::Teqa::TeqaCallback::NetworkError),
         warning},
        {"teqa without message",
         [](auto*, auto& s) {
             emit s.getTeqaCallController()->requestTeqaCallErrorDialog(Corlen::Teqa::TeqaCallback::NoError);
         },
         QString(), QString(), warning},
    };
    make();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = m_Boxes.count();
        c.trigger(helper(), m_Session);
        if (c.title.isEmpty()) {
            QCoreApplication::processEvents();
            // For a case without a box the events are processed once and the count must not have
            // moved; there is no signal to wait for.
            EXPECT_EQ(m_Boxes.count(), before);
            continue;
        }
        // Information boxes show from a timer.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == before + 1; }));
        const MessageBoxAnswerer::Seen& box = m_Boxes.last();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, QDialogButtonBox::Ok);
        EXPECT_FALSE(box.hasParent);
        EXPECT_FALSE(box.modal);
        // Closed so that boxes do not pile up over the cases. The pointer is tested because the
        // box may already be gone.
        if (box.box) box.box->close();
    }
    EXPECT_TRUE(m_Log.contains("Error: 404 on user: Ann"));
    EXPECT_TRUE(m_Log.contains("Showing error popup for unsupported audio sample rate"));
}

TEST_F(CallHelperTest, TheTransferFailureBoxGoesWithItsCall) {
    make();
    CommunicationSession* s = incoming();
    // The status code does not appear in the text below; the box shows one general message.
    emit s->transferFailed(callOf(s), 480);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Error Transferring Call"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("There was an error while transferring your call. Please check the number and try again."));
    EXPECT_EQ(m_Boxes.last().icon, QStyle::SP_MessageBoxInformation);
    // Checked while the call is still alive, so that the wait after closing proves the box went
    // because of the call and was not hidden all along.
    ASSERT_EQ(openBoxes(), 1);
    s->getCall()->announceClosed();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return openBoxes() == 0; }));
}

// A call that ends with the core's error text (a failed set-up) shows it in
// a "Call Failed" box; one that ends without shows nothing.
TEST_F(CallHelperTest, ACallEndingWithAnErrorShowsItsText) {
    make();
    // The second field is both the expected number of boxes and a switch for the wait: 1 allows up
    // to 5000 for the box to appear, 0 does not wait beyond the events already processed.
    const struct {
        const char* error;
        int boxes;
    } cases[] = {{"", 0}, {"Not Found (404)", 1}, {"Busy Here (486)", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const int before = m_Boxes.count();
        CommunicationSession* s = incoming();
        // The text has to be on the call before it closes, since closing is the moment at which it
        // is shown.
        s->getCall()->setErrorText(QString::fromUtf8(c.error));
        s->getCall()->announceClosed();
        QCoreApplication::processEvents();
        TestSupport::spinUntil([&] { return m_Boxes.count() > before; }, c.boxes ? 5000 : 0);
        ASSERT_EQ(m_Boxes.count(), before + c.boxes);
        if (!c.boxes) continue;
        EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Call Failed"));
        EXPECT_EQ(m_Boxes.last().text, QString::fromUtf8(c.error));
        EXPECT_EQ(m_Boxes.last().icon, QStyle::SP_MessageBoxWarning);
    }
}

TEST_F(CallHelperTest, InTheApplianceAnAudioDeviceErrorIsHandedOnInsteadOfShown) {
    // Set before make(), because the mode decides which error signals are connected when the
    // helper is set up.
    m_Session.setConferenceRoomMode(true);
    make();
    QSignalSpy handedOn(helper(), SIGNAL(audioDeviceError(QString)));
    emit m_Session.getCallController()->audioDeviceError(IMediaHandlerAudio::NoWorkingInputDevice);
    emit m_Session.getCallController()->audioDeviceError(static_cast<IMediaHandlerAudio::AvailableAudioDevices>(3));
    // Both errors are handed on, including the kind without a text, which arrives as an empty
    // string. Outside this mode that kind is dropped silently.
    ASSERT_EQ(handedOn.count(), 2);
    EXPECT_EQ(handedOn.at(0).at(0).toString(),
              QStringLiteral("Could not detect a working input device. Please confirm that your audio device is "
                             "connected and working."));
    EXPECT_EQ(handedOn.at(1).at(0).toString(), QString());
    // The other errors are not connected in the appliance.
    emit m_Session.getCommsSessionController()->emergencyCallNotification();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Boxes.count(), 0);
}

// Translates by context, source and disambiguation.
class DisambiguatingTranslator : public QTranslator {
public:
    // Answers for one exact combination and returns a null string for the rest, which makes Qt
    // fall back to other translators and finally to the source text. qstrcmp accepts null, so
    // strings without a disambiguation can be compared too.
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override {
        if (qstrcmp(context, "Utils::WindowManagerCallHelper") == 0 && qstrcmp(source, "Call Failed") == 0 &&
            qstrcmp(disambiguation,
                    "ERROR TITLE for Emergency calls are not supported. Please use another phone.") == 0)
            return QStringLiteral("Anruf fehlgeschlagen");
        return QString();
    }
    // A QTranslator without a loaded file reports itself as empty; this one translates from code
    // and has to say otherwise.
    bool isEmpty() const override { return false; }
};

TEST_F(CallHelperTest, ErrorTitlesAreTranslatedWithTheirDisambiguation) {
    make();
    DisambiguatingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    emit m_Session.getCommsSessionController()->emergencyCallNotification();
    // Removed before the wait and before any assertion can leave the test, since the translator is
    // a local object. The box appears later, so its title must have been translated while the
    // signal was handled.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Anruf fehlgeschlagen"));
    // The text stays in the source language because the translator knows just the title, which
    // shows that the two are looked up separately.
    EXPECT_EQ(m_Boxes.last().text, QStringLiteral("Emergency calls are not supported. Please use another phone."));
}

// ---- Caller names ------------------------------------------------------------------------

struct NameCase {
    const char* name;
    const char* remote;       // null: none
    const char* transferred;  // null: none
    QString expected;
    // The value expected in getDisplayName's output argument. In these cases it is true exactly
    // where the result is "Unknown".
    bool mapped;
};

TEST_F(CallHelperTest, TheCallerIsNamedFromItsAddresses) {
    // A display name is used unless it is a marker such as "transfer" or merely repeats the user
    // part, in which case the address is shown. A transferred address wins only if it carries a
    // display name: the last case has none, so the name falls back to the remote party.
    const NameCase cases[] = {
        {"anonymous", "\"anonymous\" <sip:x@127.0.0.1>", nullptr, "Unknown", true},
        {"unavailable", "\"UNAVAILABLE\" <sip:x@127.0.0.1>", nullptr, "Unknown", true},
        {"no address", nullptr, nullptr, "Unknown", true},
        {"transfer", "\"transfer\" <sip:bob@127.0.0.1>", nullptr, "sip:bob@127.0.0.1", false},
        {"name is the user", "\"bob\" <sip:bob@127.0.0.1>", nullptr, "sip:bob@127.0.0.1", false},
        {"bare address", "sip:bob@127.0.0.1", nullptr, "sip:bob@127.0.0.1", false},
        {"display name", "\"Bob Smith\" <sip:bob@127.0.0.1>", nullptr, "Bob Smith", false},
        {"transferred wins", "\"Bob\" <sip:bob@127.0.0.1>", "\"Carol\" <sip:carol@127.0.0.1>", "Carol", false},
        {"transferred without name", "\"Bob\" <sip:bob@127.0.0.1>", "sip:carol@127.0.0.1", "Bob", false},
    };
    make();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::RecordingCall call;
        if (c.remote) call.setRemoteUri(uri(c.remote));
        if (c.transferred) call.setTransferredUri(uri(c.transferred));
        // Starts as the opposite of what is expected, so the check passes only if the function
        // really wrote the argument.
        bool mapped = !c.mapped;
        EXPECT_EQ(helper()->getDisplayName(&call, mapped), c.expected);
        EXPECT_EQ(mapped, c.mapped);
    }
}

TEST_F(CallHelperTest, AConferenceIsNamedFromItsMatchableAddress) {
    make();
    TestSupport::RecordingCall call;
    call.setType(CallBasePtr::AudioConference);
    call.setRemoteUri(uri("\"Ann\" <sip:ann@127.0.0.1>"));
    // Two things change on the way to the expected result: the display name is dropped and the
    // host becomes lower case, so CONF.example turns into conf.example. The remote party's name
    // plays no part for a conference.
    call.setConferenceAddress(QStringLiteral("\"Team\" <sip:team@CONF.example>"));
    bool mapped = true;
    EXPECT_EQ(helper()->getDisplayName(&call, mapped), QStringLiteral("sip:team@conf.example"));
    EXPECT_FALSE(mapped);
    // A contact made for the room's matchable address names it.
    Corlen::Contacts::ContactPtr room =
        m_Session.contactsManager()->getContactByAddress(QStringLiteral("sip:team@conf.example"), true, 0);
    ASSERT_TRUE(room);
    // The same call is asked for its name twice. Only the contact's name has changed in between,
    // so the name is looked up each time and not remembered from the first request.
    room->setName(QStringLiteral("Team Room"));
    EXPECT_EQ(helper()->getDisplayName(&call, mapped), QStringLiteral("Team Room"));
}

TEST_F(CallHelperTest, AKnownCallerIsNamedByTheContactFoundInTurn) {
    Corlen::Contacts::Contacts* store = m_Session.contactsManager().data();
    make();
    // The transferred party's contact comes first, then the remote party's,
    // then any identity's, decoded.
    const struct {
        const char* name;
        QStringList contactAddresses;
        const char* expected;
    } cases[] = {
        {"transferred", {"sip:ann@127.0.0.1", "sip:bob@127.0.0.1", "sip:carol@127.0.0.1"}, "Contact at sip:carol@127.0.0.1"},
        {"remote", {"sip:ann@127.0.0.1", "sip:bob@127.0.0.1"}, "Contact at sip:bob@127.0.0.1"},
        {"identity", {"sip:ann@127.0.0.1"}, "Contact at sip:ann@127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's contacts go with it, and the store forgets them.
        std::vector<std::unique_ptr<Corlen::Contacts::IContact>> held;
        for (const QString& address : c.contactAddresses) {
            held.push_back(std::make_unique<Corlen::Contacts::IContact>());
            held.back()->setName(QStringLiteral("Contact at ") + address);
            // The store is given a bare pointer while the vector owns the contact, which therefore
            // lasts for one round only.
            store->setContactAddress(address, held.back().get());
        }
        TestSupport::RecordingCall call;
        call.setRemoteUri(uri("\"Bob\" <sip:bob@127.0.0.1>"));
        call.setTransferredUri(uri("sip:carol@127.0.0.1"));
        // %61 is the percent-encoded letter a, so the identity equals the first contact's address
        // only after decoding.
        call.setFurtherIdentities({QStringLiteral("sip:%61nn@127.0.0.1")});
        bool mapped = true;
        EXPECT_EQ(helper()->getDisplayName(&call, mapped), QString::fromLatin1(c.expected));
        EXPECT_FALSE(mapped);
    }
}

TEST_F(CallHelperTest, AnExecutiveCallStartsFromTheRemoteName) {
    make();
    CommunicationSession* s = incoming();
    CallBasePtr* call = s->getCall();
    call->setExecutive(uri("\"Boss\" <sip:boss@127.0.0.1>"));
    call->setRemoteUri(uri("sip:visitor@127.0.0.1"));
    bool mapped = true;
    // Without a display name the user name starts it; the session texts
    // rework it for the executive.
    QString expected = QStringLiteral("visitor");
    // Reworks the string in place. The expectation is built with the session's own text helper, so
    // the test checks the starting name and that the rework is applied, not its wording.
    windowOf(s)->getCommsSessionUiHelper()->composeTitleForExecutiveCall(expected, call);
    EXPECT_EQ(helper()->getDisplayName(call, mapped), expected);
    EXPECT_FALSE(mapped);
}

// ---- Naming a session's call -----------------------------------------------------------

TEST_F(CallHelperTest, ARealAnonymousCallAndItsContactAreUnknown) {
    make();
    CommunicationSession* s = session(true);
    Corlen::Contacts::IContact caller;
    // Marked temporary so that its name may be replaced: both the call and the contact are
    // expected to end up as "Unknown".
    caller.setTemporary(true);
    s->setContact(&caller);
    s->getCall()->setRealAnonymous(true);
    helper()->setCallerName(s);
    EXPECT_EQ(s->getCall()->getCallerName(), QStringLiteral("Unknown"));
    EXPECT_EQ(caller.getName(), QStringLiteral("Unknown"));
    EXPECT_TRUE(caller.hasAnonymousCallerName());
    EXPECT_TRUE(m_Log.contains("Call is real anonymous using name: Unknown"));
}

TEST_F(CallHelperTest, ACallPickupCallKeepsItsNames) {
    m_Session.setCallPickupCode(QStringLiteral("*98"));
    make();
    CommunicationSession* s = session(true);
    // The user part begins with the pickup code set above. Such a call must keep the name it
    // already has, although this address offers a display name of its own.
    s->getCall()->setRemoteUri(uri("\"Ann\" <sip:*98ann@127.0.0.1>"));
    s->getCall()->setDisplayName(QStringLiteral("Picked up"));
    helper()->setCallerName(s);
    EXPECT_EQ(s->getCall()->getCallerName(), QStringLiteral("Picked up"));
}

TEST_F(CallHelperTest, ATemporaryContactTakesTheCallersNameWhenItsOwnIsWorse) {
    const struct {
        const char* name;
        // Whether this looks like a phone number decides the first three cases. A contact with a
        // number gives way to a real name but not to another number, and one with a name as its
        // text keeps the old name.
        const char* number;
        const char* oldName;
        const char* remote;
        QString expected;
    } cases[] = {
        {"number takes a name", "+49 30 1234", "+49 30 1234", "\"Ann\" <sip:ann@127.0.0.1>", "Ann"},
        {"number keeps against a number", "+49 30 1234", "Old", "\"5551234\" <sip:ann@127.0.0.1>", "Old"},
        {"name kept", "ann", "Old", "\"Ann\" <sip:ann@127.0.0.1>", "Old"},
        {"anonymous replaces", "ann", "Old", "\"anonymous\" <sip:x@127.0.0.1>", "Unknown"},
        {"empty replaced", "ann", "", "\"Ann\" <sip:ann@127.0.0.1>", "Ann"},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommunicationSession* s = session(true);
        Corlen::Contacts::IContact caller;
        caller.setTemporary(true);
        caller.setNumberText(QString::fromUtf8(c.number));
        caller.setName(QString::fromUtf8(c.oldName));
        s->setContact(&caller);
        s->getCall()->setRemoteUri(uri(c.remote));
        helper()->setCallerName(s);
        EXPECT_EQ(caller.getName(), c.expected);
        // The contact ends with this round while the session lives until the fixture is destroyed,
        // so the session must let go of it here.
        s->setContact(nullptr);
    }
}

}  // namespace
