// The communication window over a stand-in manager and sessions: what its
// construction makes and publishes, its session wiring, titles, state
// changes, the contact lists, destruction, and its QML frame offscreen.
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QSortFilterProxyModel>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

#include "ovra/sip/uriheader.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_share.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/offered_actions.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/libqml/components/communication_window_dialpad.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"

namespace {

using Corlen::Actions::Action;
using PondrelTest::CallBasePtr;
using PondrelTest::CommunicationSession;
using PondrelTest::CommunicationsWindow;
using PondrelTest::Config;
using PondrelTest::kAvailable;
using PondrelTest::kFrame;
using PondrelTest::kPublished;

// A sharing object that tells how many receivers its signals have.
class CountingSharing : public TestSupport::RecordingShare {
public:
    using RecordingShare::RecordingShare;
    // receivers() is protected and finds the signal by its text, so the parameter types are
    // written out in full. The flag for reported errors decides whether the window connects here
    // at all, which the count makes visible.
    int errorReceivers() const {
        return receivers(SIGNAL(pyraError(PyraClient::PYRALIBERROR, PyraClient::ErrorType)));
    }
    int kickReceivers() const { return receivers(SIGNAL(kicked())); }
};

// The empty subclass gives these tests a suite name of their own and serves as the base of the
// frame and life fixtures further down.
class CommunicationsWindowTest : public PondrelTest::CommunicationsWindowFixture {};

TEST_F(CommunicationsWindowTest, ConstructionPublishesItsHelpersAndMakesItsProviders) {
    giveCall();
    m_Session->setState(CommunicationSession::Chat | CommunicationSession::Call);
    CommunicationsWindow& window = make();

    ASSERT_TRUE(window.loadQML(probe()));
    QObject* seen = window.rootObject();
    ASSERT_NE(seen, nullptr);
    QQmlContext* root = window.engine()->rootContext();
    // The probe's QML reports for each name whether it could see it. The second check makes sure
    // the name was set on the window's own context and not on the engine's root context, where it
    // would be visible to other users of that engine.
    for (const char* name : kPublished) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen->property((QByteArray("has_") + name).constData()).toBool());
        EXPECT_FALSE(root->contextProperty(QLatin1String(name)).isValid());
    }
    EXPECT_EQ(seen->property("v_callClassificationsModel").value<QObject*>(), nullptr);
    EXPECT_EQ(seen->property("v_menuBarHandler").value<QObject*>(), window.getMenuBarHandler());
    EXPECT_EQ(seen->property("v_attendedCallActionsProvider").value<QObject*>(),
              window.getAttendedCallActionsProvider());

    // Compared as a whole list, so an action let through by mistake fails as surely as one held
    // back. The list is for a session without a Pyra handler; with one, 7 drops out.
    EXPECT_EQ(PondrelTest::idsLetThrough(*window.getActionsProvider()), (QList<int>{3, 4, 5, 6, 7, 10, 21}));
    EXPECT_EQ(window.getActionsProvider()->getActionSource(), m_Session.data());
    EXPECT_EQ(m_Session->getActionsProvider(), window.getActionsProvider());
    EXPECT_EQ(PondrelTest::idsLetThrough(*window.getContactActionsProvider()),
              (QList<int>{3, 4, 8, 9, 15, 16, 17}));
    Corlen::Actions::Source* attended = window.getAttendedCallActionsProvider()->getActionSource();
    ASSERT_NE(attended, nullptr);
    EXPECT_EQ(attended->getValue(), QVariant(1));

    Utils::MenuBarHandler* menus = window.getMenuBarHandler();
    EXPECT_EQ(menus->getWindowContext(), uint(Utils::MenuBar::WindowContext::ECommsWindow));
    ASSERT_NE(menus->getMenuModel(), nullptr);
    EXPECT_GT(menus->getMenuModel()->count(), 0);
    EXPECT_EQ(menus->getCommsWindowMenuActions(), window.getMenuProvider());
    EXPECT_EQ(Utils::KeyboardShortcuts::sShowCallDebugInfoWindow, 67);
    EXPECT_TRUE(window.isAudioEnabled());
    EXPECT_EQ(window.getOwnName(), QStringLiteral("Me"));
    EXPECT_EQ(window.property("ownContact").value<QObject*>(), &m_Own);
}

TEST_F(CommunicationsWindowTest, APyraHandlerTakesSharingOutAndAClassificationControllerIsPublished) {
    QObject pyra;
    // A plain QObject is enough here: its mere presence changes the list of actions.
    m_Session->setPyraHandler(&pyra);
    Corlen::Controllers::SecurityClassificationController classifications;
    m_Manager->setSecurityClassificationController(&classifications);
    CommunicationsWindow& window = make();
    EXPECT_EQ(PondrelTest::idsLetThrough(*window.getActionsProvider()), (QList<int>{3, 4, 5, 6, 10, 21}));
    ASSERT_TRUE(window.loadQML(probe()));
    EXPECT_EQ(window.rootObject()->property("v_callClassificationsModel").value<QObject*>(),
              classifications.getCallClassificationsModel());
    // Without a call the dial pad starts hidden.
    EXPECT_FALSE(window.isDialpadVisible());
    // The controller is a local of this test while the manager belongs to the fixture and lives
    // longer, so the pointer is withdrawn before the controller is destroyed.
    m_Manager->setSecurityClassificationController(nullptr);
}

TEST_F(CommunicationsWindowTest, WiringAnnouncesTheSessionFirstAndConnectsEveryRow) {
    auto* sharing = new CountingSharing(m_Session);
    // The flag has to be set before make(), because the window looks at it when it connects its
    // rows; the error signal would otherwise have no receiver.
    sharing->setReportsPyraErrors(true);
    m_Session->setMeshtide(sharing);
    giveCall();
    CommunicationsWindow& window = make();
    EXPECT_FALSE(rowFailed());
    EXPECT_EQ(sharing->errorReceivers(), 1);

    // One accept and two ignores, so that the two counters below end at different values and
    // swapped connections would show up.
    emit window.meshtideNotificationAccepted();
    emit window.meshtideNotificationIgnored();
    emit window.meshtideNotificationIgnored();
    EXPECT_EQ(sharing->acceptedParticipantSessions(), 1);
    EXPECT_EQ(sharing->rejectedParticipantSessions(), 2);

    // The share ending switches the own video back on, told only when it was off.
    QSignalSpy ownVideo(&window, &CommunicationsWindow::showOwnVideoChanged);
    emit sharing->shareStopped();
    EXPECT_EQ(ownVideo.count(), 0);
    window.setShowOwnVideo(false);
    emit sharing->shareStopped();
    // The two signals are the switching off just above and the switching on by the second
    // shareStopped. The first shareStopped found the video on already and added none.
    EXPECT_EQ(ownVideo.count(), 2);
    EXPECT_TRUE(window.getShowOwnVideo());
}

TEST_F(CommunicationsWindowTest, SharingRowsNeedASharingObjectAndErrorsItsFlag) {
    // A meshtide object that isn't a sharing object must make the window leave out the sharing
    // rows, without logging a failed connection.
    QObject notSharing;
    m_Session->setMeshtide(&notSharing);
    make();
    EXPECT_FALSE(rowFailed());
    m_Window.reset();

    auto* sharing = new CountingSharing(m_Session);
    m_Session->setMeshtide(sharing);
    make();
    // The default flag suppresses just the error row; the dismissal signal is connected all the
    // same. A flag that was applied to all sharing rows would make the second count 0.
    EXPECT_EQ(sharing->errorReceivers(), 0);
    EXPECT_EQ(sharing->kickReceivers(), 1);
}

TEST_F(CommunicationsWindowTest, XmppConnectedFollowsTheSubSession) {
    EXPECT_FALSE(make().isXmppConnected());
    m_Window.reset();
    auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), m_Manager.get(),
                                                  Corlen::Sessions::SubSession::XMPP);
    // The sub-session is added before the second window is made. The change signal is counted from
    // then on: one for connecting, one for disconnecting.
    m_Manager->setSubSession(xmpp);
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::xmppConnectedChanged);
    xmpp->setState(Corlen::Sessions::SubSession::Connected);
    EXPECT_TRUE(window.isXmppConnected());
    xmpp->setState(Corlen::Sessions::SubSession::Disconnected);
    EXPECT_FALSE(window.isXmppConnected());
    EXPECT_EQ(changed.count(), 2);
}

// An account without XMPP chats through its SIP service: the window's chat
// is open while that service is connected; with XMPP, XMPP alone decides.
TEST_F(CommunicationsWindowTest, WithoutXmppTheSipServiceCarriesTheChats) {
    auto* sip = new Corlen::Sessions::SubSession(QStringLiteral("sip"), m_Manager.get(),
                                                 Corlen::Sessions::SubSession::SIP);
    m_Manager->setSubSession(sip);
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::xmppConnectedChanged);
    EXPECT_FALSE(window.isXmppConnected());
    sip->setState(Corlen::Sessions::SubSession::Connected);
    EXPECT_TRUE(window.isXmppConnected());
    EXPECT_EQ(changed.count(), 1);

    // The second window starts with both services known, SIP still connected and XMPP not. The
    // answer has to be false, which shows that a connected SIP service doesn't stand in once XMPP
    // exists.
    m_Window.reset();
    auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), m_Manager.get(),
                                                  Corlen::Sessions::SubSession::XMPP);
    m_Manager->setSubSession(xmpp);
    EXPECT_FALSE(make().isXmppConnected());
}

// An internal presence of 0 still gives a suffix, "(Unknown)". With an empty identity the suffix
// is dropped altogether, even though the presence passed in is the available one.
TEST_F(CommunicationsWindowTest, TheOneToOneTitleFollowsNameAndPresence) {
    const struct {
        const char* identity;
        int presence;
        const char* title;
    } cases[] = {
        {"ann@example.org", kAvailable, "Ann (Available)"},
        {"ann@example.org", 0, "Ann (Unknown)"},
        {"", kAvailable, "Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The title is read straight after construction, so each row needs a new window; the old
        // one goes before the contact is changed.
        m_Window.reset();
        ann(c.identity, c.presence);
        EXPECT_EQ(make().getTitle(), QString::fromLatin1(c.title));
    }
}

TEST_F(CommunicationsWindowTest, TheTitleFollowsTheContactTheTransferAndTheRoom) {
    Corlen::Contacts::IContact* contact = ann();
    CommunicationsWindow& window = make();
    contact->setDisplayName(QStringLiteral("Anna"));
    EXPECT_EQ(window.getTitle(), QStringLiteral("Anna (Available)"));
    contact->getPresenceData()->setInternalPresence(0);
    EXPECT_EQ(window.getTitle(), QStringLiteral("Anna (Unknown)"));
    contact->getPresenceData()->setInternalPresence(kAvailable);
    m_Session->setHasAssociatedFirstCall(true);
    // The test emits the session's change signal by hand after setting the value, so the title is
    // rebuilt on the signal. The prefix is put before the name and presence, which remain as they
    // were.
    emit m_Session->hasAssociatedFirstCallChanged();
    EXPECT_EQ(window.getTitle(), QStringLiteral("Transfer Call: Anna (Available)"));

    // A group's title is the room's, from the session texts, and never
    // carries a presence.
    m_Session->setGroup(true);
    m_Session->setState(CommunicationSession::Chat | CommunicationSession::Group);
    emit m_Session->participantUpdated();
    // The expected text is taken from the same helper and not spelled out, so the test checks
    // where the title comes from without fixing its wording.
    EXPECT_EQ(window.getTitle(), uiHelper()->getFormCommunicationTitle(m_Session.data()));
    EXPECT_FALSE(window.getTitle().contains(QStringLiteral("Available")));
}

TEST_F(CommunicationsWindowTest, AGroupSessionTakesTheRoomTitleAtConstruction) {
    ann();
    auto* chat = new TestSupport::RecordingChat(m_Session);
    chat->setChatType(Corlen::Controllers::ChatInterface::Room);
    chat->setRoomJid(QStringLiteral("room@conference.example.org"));
    m_Session->setChatInterface(chat);
    m_Session->setGroup(true);
    m_Session->setState(CommunicationSession::Chat | CommunicationSession::Group);
    CommunicationsWindow& window = make();
    EXPECT_EQ(window.getTitle(), uiHelper()->getFormCommunicationTitle(m_Session.data()));
    EXPECT_FALSE(window.getTitle().contains(QLatin1Char('(')) &&
                 window.getTitle().contains(QStringLiteral("Available")));
}

TEST_F(CommunicationsWindowTest, ADisplayNameOfItsOwnGivesTheRoomTitle) {
    Corlen::Contacts::IContact* contact = ann();
    contact->setCallDisplayName(QStringLiteral("Reception"));
    m_Session->setState(CommunicationSession::Call);
    giveCall();
    CommunicationsWindow& window = make();
    // The title is overwritten first, so that a rename that didn't reach the window would leave
    // "before" standing and be noticed.
    window.setTitle(QStringLiteral("before"));
    contact->setCallDisplayName(QStringLiteral("Front desk"));
    EXPECT_EQ(window.getTitle(), uiHelper()->getFormCommunicationTitle(m_Session.data()));
}

TEST_F(CommunicationsWindowTest, AnIncomingExecutiveCallIsNamedFromItsRemoteParty) {
    ann();
    CallBasePtr* call = giveCall();
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> remote(new Ovra::Sip::UriPtr);
    remote->setUsername(QSTB(QStringLiteral("boss")));
    call->setRemoteUri(remote);
    call->setExecutive(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>(new Ovra::Sip::UriPtr));
    call->setIncoming(true);
    CommunicationsWindow& window = make();
    QString expected = QStringLiteral("boss");
    // The helper changes the string it is given, so expected starts as the remote party's user
    // name and is completed in place. The title has to come from that name and not from the
    // contact added above.
    uiHelper()->composeTitleForExecutiveCall(expected, call);
    EXPECT_EQ(window.getTitle(), expected);
}

TEST_F(CommunicationsWindowTest, WithTheSessionGoneTheTitleStaysAndTheLogSaysSo) {
    ann();
    CommunicationsWindow& window = make();
    const QString title = window.getTitle();
    // The session is deleted under the window's feet. The log is cleared afterwards, so a "No
    // session!" found below was written by the call that follows and not during the deletion.
    delete m_Session.data();
    m_Log.clear();
    QMetaObject::invokeMethod(&window, "contactNameOrPresenceChanged");
    EXPECT_EQ(window.getTitle(), title);
    bool logged = false;
    // Level and text have to match in the same entry, which a plain search for the text wouldn't
    // show.
    for (const auto& line : m_Log.lines())
        if (line.level == Ovra::Test::LogCapture::error() &&
            line.message.find("No session!") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
    window.updateSession();  // nothing to tell
    EXPECT_TRUE(m_Comms->updatedSessions().isEmpty());
}

TEST_F(CommunicationsWindowTest, StateChangesDropTheMessageModelsAndBringTheWindowForward) {
    CommunicationsWindow& window = make();
    QSignalSpy models(&window, &CommunicationsWindow::messageModelChanged);
    // Without a message model a lost chat changes nothing.
    m_Session->changeState(CommunicationSession::Call);
    EXPECT_EQ(models.count(), 0);
    // A change to nothing does nothing either.
    window.setTitle(QStringLiteral("kept"));
    m_Session->changeState(0);
    EXPECT_EQ(window.getTitle(), QStringLiteral("kept"));

    window.updateSession();
    EXPECT_EQ(m_Comms->updatedSessions(),
              (QList<CommunicationSession*>{m_Session.data()}));
}

TEST_F(CommunicationsWindowTest, LosingTheCallHidesTheDialpad) {
    CallBasePtr* call = giveCall();
    CommunicationsWindow& window = make();
    window.setDialpadVisible(true);
    ASSERT_TRUE(window.isDialpadVisible());
    QSignalSpy dialpad(&window, &CommunicationsWindow::dialpadVisibleChanged);
    // Taking the call from the session has to close the dial pad by itself, with a single signal.
    // The session no longer has the call afterwards, so the test deletes it.
    m_Session->setCall(nullptr);
    EXPECT_FALSE(window.isDialpadVisible());
    EXPECT_EQ(dialpad.count(), 1);
    delete call;
}

TEST_F(CommunicationsWindowTest, TheTransferButtonShowsDuringAnAttendedTransfer) {
    CallBasePtr* call = giveCall(CallBasePtr::Established);
    // An associated first call marks the session as an attended transfer. That alone doesn't show
    // the button: the state must also be Active or one of the two held ones, while Established
    // hides it.
    m_Session->setHasAssociatedFirstCall(true);
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::callTransferButtonVisibleChanged);
    const struct {
        CallBasePtr::CallState state;
        bool visible;
    } cases[] = {
        {CallBasePtr::Established, false}, {CallBasePtr::Active, true},   {CallBasePtr::HeldLocal, true},
        {CallBasePtr::HeldRemote, true},   {CallBasePtr::Established, false},
    };
    // Counts the visible changes expected so far. The rows give hidden, shown, shown, shown,
    // hidden, so the total goes 0, 1, 1, 1, 2: moving between Active and the held states must not
    // emit again.
    int changes = 0;
    bool last = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        call->setCallState(c.state);
        emit m_Session->callStateChanged(call, c.state);
        EXPECT_EQ(window.isCallTransferButtonVisible(), c.visible);
        if (c.visible != last) ++changes;
        last = c.visible;
        EXPECT_EQ(changed.count(), changes);
    }
}

TEST_F(CommunicationsWindowTest, TheContactListsExcludeEachOtherInTheirOrder) {
    CommunicationsWindow& window = make();
    // The three lists write into one log, so it shows the order across the signals and not just
    // their number.
    QStringList heard;
    QObject::connect(&window, &CommunicationsWindow::callTransferVisibleChanged, [&] { heard << "transfer"; });
    QObject::connect(&window, &CommunicationsWindow::callParkVisibleChanged, [&] { heard << "park"; });
    QObject::connect(&window, &CommunicationsWindow::addParticipantsVisibleChanged, [&] { heard << "add"; });

    window.setCallTransferVisible(true);
    heard.clear();
    window.setCallParkVisible(true);
    // The list being hidden is told first and the one being shown after it, so a listener never
    // hears of the new list while the old one still counts as visible.
    EXPECT_EQ(heard, (QStringList{"transfer", "park"}));
    EXPECT_FALSE(window.isCallTransferVisible());

    heard.clear();
    window.setCallParkVisible(true);  // already so
    EXPECT_TRUE(heard.isEmpty());
    window.setCallParkVisible(false);
    EXPECT_EQ(heard, (QStringList{"park"}));

    // Two shown at once cannot happen through the setters; the trigger
    // slots use the same rule.
    heard.clear();
    window.setCallTransferVisible(true);
    window.setAddParticipantsVisible(true);
    // The first entry is the transfer list opening. Opening the participants list then hides it,
    // which gives the second "transfer", and finally tells its own change.
    EXPECT_EQ(heard, (QStringList{"transfer", "transfer", "add"}));
    heard.clear();
    QMetaObject::invokeMethod(&window, "callParkTriggered");
    EXPECT_EQ(heard, (QStringList{"add", "park"}));
}

TEST_F(CommunicationsWindowTest, TheFlagSettersTellOnlyChanges) {
    CommunicationsWindow& window = make();
    QSignalSpy ownVideo(&window, &CommunicationsWindow::showOwnVideoChanged);
    QSignalSpy panel(&window, &CommunicationsWindow::videoPanelVisibleChanged);
    QSignalSpy pane(&window, &CommunicationsWindow::leftPaneVisibleChanged);
    // The starting values are own video on, video panel shown and left pane hidden. The three
    // calls below repeat exactly these values and therefore mustn't emit anything.
    EXPECT_TRUE(window.getShowOwnVideo());
    window.setShowOwnVideo(true);
    window.setVideoPanelVisible(true);
    window.setLeftPaneVisible(false);
    EXPECT_EQ(ownVideo.count() + panel.count() + pane.count(), 0);
    window.setVideoPanelVisible(false);
    window.setLeftPaneVisible(true);
    ASSERT_EQ(panel.count(), 1);
    EXPECT_EQ(panel.at(0).at(0).toBool(), false);
    ASSERT_EQ(pane.count(), 1);
    EXPECT_EQ(pane.at(0).at(0).toBool(), true);
    window.toggleShowOwnVideo();
    window.toggleShowOwnVideo();
    EXPECT_EQ(ownVideo.count(), 2);
    EXPECT_TRUE(window.getShowOwnVideo());
}

TEST_F(CommunicationsWindowTest, DestructionTellsFirstWhileWholeAndLastThatTheWindowIsGone) {
    ann();
    CallBasePtr* call = giveCall();
    // The renderers only need to be valid values here, so the fixture's own contact serves for
    // both. What matters is that the window clears them on the call, which outlives it.
    call->setLocalRenderer(QVariant::fromValue<QObject*>(&m_Own));
    call->setRemoteRenderer(QVariant::fromValue<QObject*>(&m_Own));
    CommunicationsWindow& window = make();
    // QPointers follow the helpers, because they must be gone as soon as the window is, with no
    // turn of the event loop in between.
    QPointer<QML::CommunicationWindowDialpad> dialpad = window.getDialpad();
    QPointer<Utils::Actions::CommunicationsWindowMenuActions> menus = window.getMenuProvider();
    QPointer<Corlen::Actions::Provider> providers[] = {window.getActionsProvider(),
                                                       window.getContactActionsProvider(),
                                                       window.getAttendedCallActionsProvider()};
    QString titleSeen;
    QObject* sessionSeen = nullptr;
    QStringList order;
    // The listener reads title and session inside the signal. This works only if the signal comes
    // before the window starts to take itself apart, which is the promise being checked.
    QObject::connect(&window, &CommunicationsWindow::aboutToBeDestroyed, [&] {
        order << "about";
        titleSeen = window.getTitle();
        sessionSeen = window.getSessionAsObject();
    });
    // The last signal carries false and the window's address. The listener compares that address
    // and does nothing else with it, since the window is on its way out by then.
    QObject::connect(&window, &CommunicationsWindow::windowVisible,
                     [&](bool visible, const CommunicationsWindow* which) {
                         order << QStringLiteral("visible %1").arg(visible);
                         EXPECT_EQ(which, &window);
                     });
    m_Window.reset();
    EXPECT_EQ(order, (QStringList{"about", "visible 0"}));
    EXPECT_EQ(titleSeen, QStringLiteral("Ann (Available)"));
    EXPECT_EQ(sessionSeen, m_Session.data());
    EXPECT_FALSE(call->localRenderer().isValid());
    EXPECT_FALSE(call->remoteRenderer().isValid());
    EXPECT_TRUE(dialpad.isNull());
    EXPECT_TRUE(menus.isNull());
    for (const auto& provider : providers) EXPECT_TRUE(provider.isNull());
}

TEST_F(CommunicationsWindowTest, AWindowWhoseSessionWentFirstGoesCleanly) {
    giveCall();
    CommunicationsWindow& window = make();
    // Afterwards the window must answer without a session: getSession returns null, callActivated
    // reports false, and the transfer list can still be opened. The reset at the end runs the
    // destructor in the same condition.
    delete m_Session.data();
    EXPECT_EQ(window.getSession(), nullptr);
    EXPECT_FALSE(window.callActivated());
    QMetaObject::invokeMethod(&window, "transferCallTriggered");
    EXPECT_TRUE(window.isCallTransferVisible());
    m_Window.reset();
}

}  // namespace

namespace {

// The frame loaded over the window, offscreen.
class CommunicationsWindowFrameTest : public CommunicationsWindowTest {
protected:
    // The window of a running call whose session offers that one action;
    // the footer's button for it.
    QQuickItem* soleToolbarButtonInACall(Action::Id id, CallBasePtr*& call) {
        // With a single action offered, the first toolbar button found is the one asked for. The
        // call goes back through the reference parameter, and a null button is reported here and
        // asserted by the callers.
        m_Session->setActions({Corlen::Actions::ActionData(id)});
        call = giveCall();
        m_Session->setState(CommunicationSession::Call);
        QQuickItem* root = frame();
        QQuickItem* button = root ? PondrelTest::findItem(root, "toolbarButton") : nullptr;
        EXPECT_NE(button, nullptr);
        return button;
    }
    // The dial pad's QML replaced by one that records the tones.
    void recordingDialpad() {
        const QString path = m_Dir.filePath(QStringLiteral("Recorder.qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The recorder has the two functions the dial pad is called by. sendDTMF assigns a new
        // array through concat instead of pushing, since changing a var property's array in place
        // wouldn't signal a change.
        file.write("import QtQuick 2.0\nItem { width: 10; height: 10\n"
                   "  property var tones: []\n"
                   "  function sendDTMF(value) { tones = tones.concat([value]) }\n"
                   "  function appendClipboardText() {} }\n");
        // Closed before loading, so that the whole text has been written out when the engine reads
        // the file.
        file.close();
        ASSERT_TRUE(m_Window->getDialpad()->loadQML(path, true));
    }
    QList<int> tones() const {
        // Needs recordingDialpad() beforehand, because the list is read from the tones property of
        // that replacement's root item.
        QList<int> list;
        for (const QVariant& tone : m_Window->getDialpad()->rootObject()->property("tones").toList())
            list << tone.toInt();
        return list;
    }
    void press(int key, bool repeated = false) {
        // The event is sent straight to the window and handled before sendEvent returns, so it can
        // live on the stack. The last argument marks an auto-repeat as a held key would produce
        // it.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeated);
        QCoreApplication::sendEvent(m_Window.get(), &event);
    }
    // Plays a drag over the window's centre and returns whether entering was accepted. A refused
    // drag, or one with release false, ends with a leave event, so the window isn't left in the
    // middle of a drag.
    bool drop(const char* format, const QByteArray& data, bool release = true) {
        QMimeData mime;
        mime.setData(QLatin1String(format), data);
        const QPoint centre(m_Window->width() / 2, m_Window->height() / 2);
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_Window.get(), &enter);
        const bool accepted = enter.isAccepted();
        if (accepted && release) {
            QDropEvent dropEvent(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_Window.get(), &dropEvent);
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(m_Window.get(), &leave);
        }
        return accepted;
    }
};

TEST_F(CommunicationsWindowFrameTest, TheLayoutFollowsTheSession) {
    const struct {
        const char* name;
        unsigned int state;
        bool chatActive;
        CallBasePtr::CallType type;
        const char* layout;
    } cases[] = {
        {"chat with a call", CommunicationSession::Chat | CommunicationSession::Call, true,
         CallBasePtr::AudioCall, "chatRightWithCall"},
        {"group video call", CommunicationSession::Call | CommunicationSession::Group, false,
         CallBasePtr::VideoConference, "videoRightGroup"},
        {"viewed share", CommunicationSession::Call | CommunicationSession::Meshtide, false,
         CallBasePtr::VideoShareReceiving, "videoLeftWithShare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Layout and flags are checked as they are after loading, so every row gets its own
        // window, with call type and session state set before frame() is called.
        m_Window.reset();
        CallBasePtr* call = giveCall();
        call->setType(c.type);
        m_Session->setChatActive(c.chatActive);
        m_Session->setState(c.state);
        QQuickItem* root = frame();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->property("state").toString(), QString::fromLatin1(c.layout));
        EXPECT_GE(root->property("minimumWidth").toInt(), 480);
        // The video flag follows the type of the call, and the group flag the Group bit of the
        // session state. A viewed share counts as video here too, being anything but an audio
        // call.
        EXPECT_EQ(root->property("video").toBool(), c.type != CallBasePtr::AudioCall);
        EXPECT_EQ(root->property("group").toBool(), (c.state & CommunicationSession::Group) != 0);
    }
}

TEST_F(CommunicationsWindowFrameTest, TheFooterHasOneButtonPerSessionAction) {
    m_Session->setActions({Corlen::Actions::ActionData(Action::Chat), Corlen::Actions::ActionData(Action::Call),
                           Corlen::Actions::ActionData(Action::VideoCall),
                           Corlen::Actions::ActionData(Action::CallPark)});
    QQuickItem* root = frame();
    ASSERT_NE(root, nullptr);
    QList<QQuickItem*> buttons;
    PondrelTest::collectItems(root, QStringLiteral("toolbarButton"), &buttons);
    EXPECT_EQ(buttons.size(), m_Window->getActionsProvider()->rowCount());
    // Four actions are offered but three buttons expected, because the provider filters them.
    // Comparing with rowCount alone would also pass if the filter let all four through, so the
    // number is fixed as well.
    EXPECT_EQ(buttons.size(), 3);
    QQuickItem* footer = PondrelTest::findItem(root, "footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->height(), 35);
}

TEST_F(CommunicationsWindowFrameTest, TheVideoButtonOfARunningCallChangesItsVideoAndNeverEndsIt) {
    m_Config.setValue(Config::VideoEnabled, true);
    CallBasePtr* call = nullptr;
    QQuickItem* button = soleToolbarButtonInACall(Action::VideoCall, call);
    ASSERT_NE(button, nullptr);
    QSignalSpy triggered(m_Window->getActionsProvider(), &Corlen::Actions::Provider::actionTriggered);
    // The second pass is the telling one: the button is active then, and running an active button
    // could be taken for ending the call. Both passes must trigger the action, and the call must
    // record no close.
    for (CallBasePtr::CallType type : {CallBasePtr::AudioCall, CallBasePtr::VideoCall}) {
        SCOPED_TRACE(type);
        call->setType(type);
        EXPECT_EQ(button->property("active").toBool(), type == CallBasePtr::VideoCall);
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "run"));
    }
    EXPECT_EQ(triggered.count(), 2);
    EXPECT_TRUE(TestSupport::RecordingCall::of(call)->closes().isEmpty());
}

TEST_F(CommunicationsWindowFrameTest, KeysOfACallGoToTheDialpadButAutoRepeats) {
    giveCall();
    m_Session->setState(CommunicationSession::Call);
    ASSERT_NE(frame(), nullptr);
    // The recorder has to replace the dial pad's QML after the frame is loaded and before the
    // first key, or the tones would go unrecorded.
    recordingDialpad();
    m_Window->show();
    m_Window->requestActivate();
    // A Quick window hands key events to its active focus item, so keys sent before there is one
    // would be lost.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->activeFocusItem() != nullptr; }));
    press(Qt::Key_5);
    press(Qt::Key_7, true);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !tones().isEmpty(); }));
    // The wait above ends with the first tone. One more round of events gives a wrongly forwarded
    // repeat the chance to arrive, so the comparison with the single 5 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(tones(), QList<int>{5});
}

TEST_F(CommunicationsWindowFrameTest, TheCallButtonRestsAfterACallEnds) {
    CallBasePtr* call = nullptr;
    QQuickItem* button = soleToolbarButtonInACall(Action::Call, call);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Timed from before the change, so the rest measured is never the shorter.
    QElapsedTimer since;
    since.start();
    call->setCallState(CallBasePtr::NotInCall);
    // The button must be off as soon as the call has ended, without waiting. It comes back by
    // itself, after at least 1900 milliseconds on this clock and within the limit given to the
    // wait.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return button->isEnabled(); }, 4000));
    EXPECT_GE(since.elapsed(), 1900);
}

TEST_F(CommunicationsWindowFrameTest, AContactDropInvitesOnlyWhileInvitingIsAllowed) {
    QQuickItem* root = frame();
    ASSERT_NE(root, nullptr);
    m_Window->resize(640, 480);
    QSignalSpy dropped(m_Window.get(), &CommunicationsWindow::dropped);
    // The same contact is dropped twice, before and after inviting is allowed. The count of 1 for
    // the dropped signal below shows that the refused attempt left no trace.
    EXPECT_FALSE(drop("application/vorq.contact", "sip:bob@127.0.0.1"));
    m_Session->setAllowedToInvite(true);
    EXPECT_TRUE(drop("application/vorq.contact", "sip:bob@127.0.0.1"));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->added, QStringList{QStringLiteral("sip:bob@127.0.0.1|sip:bob@127.0.0.1")});
    EXPECT_EQ(dropped.count(), 1);
    // File drags are always welcome.
    EXPECT_TRUE(drop("text/uri-list", "file:///tmp/a.txt\r\n", false));
}

}  // namespace

namespace {

// Activation, attention, full screen, closing and dismissal.
class CommunicationsWindowLifeTest : public CommunicationsWindowTest {
protected:
    ~CommunicationsWindowLifeTest() override {
        // Both values are static and would otherwise reach later tests. This body runs before the
        // base fixture is torn down.
        CommunicationsWindow::setQmlAddress(QString());
        CommunicationsWindow::setDismissalCloseDelay(5000);
    }
    // make() alone builds the window; Activate() also loads its QML and connects the frame, which
    // the tests using this helper rely on.
    CommunicationsWindow& activated() {
        make();
        EXPECT_TRUE(m_Window->Activate());
        return *m_Window;
    }
    TestSupport::RecordingShare* sharingIn(Corlen::Meshtide::MeshtideBase::State state) {
        // The session is the parent and so owns the share. Call this before the window is made, so
        // that the window finds the share, in the given state, when it wires itself.
        auto* share = new TestSupport::RecordingShare(m_Session);
        share->setState(state);
        m_Session->setMeshtide(share);
        return share;
    }
    // Asks the window to close, as its close button does; true when it went.
    bool closeWindow() {
        // An accepted close ends in a deferred delete, which is carried out right here. If the
        // window is gone, the smart pointer still holds its old address and must release it
        // without deleting; if it survived, ownership stays as it was.
        QPointer<CommunicationsWindow> window = m_Window.get();
        m_Window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (window) return false;
        (void)m_Window.release();
        return true;
    }
    void setConfirmation(bool on) {
        Corlen::Settings(Corlen::Settings::User)
            .setValue(QStringLiteral("settings/confirmations/endCommunication"), on);
    }

    // Answers the message boxes a close brings up. A test hands over its script before closing,
    // since the answer is needed as soon as the box appears.
    PondrelTest::MessageBoxAnswerer m_Boxes;
};

TEST_F(CommunicationsWindowLifeTest, ActivateLoadsBothWindowsConnectsAndPlaces) {
    CommunicationsWindow& window = activated();
    EXPECT_FALSE(rowFailed());
    ASSERT_NE(window.rootObject(), nullptr);
    QML::CommunicationWindowDialpad* dialpad = window.getDialpad();
    ASSERT_NE(dialpad->rootObject(), nullptr);
    EXPECT_TRUE(dialpad->flags().testFlag(Qt::FramelessWindowHint));
    // The dial pad's window takes its size from the root item of its QML, so the two can't drift
    // apart without failing here.
    EXPECT_EQ(dialpad->size(), qobject_cast<QQuickItem*>(dialpad->rootObject())->size().toSize());
    EXPECT_EQ(window.componentMinimumSize(), QSize(420, 309));
    // The frame lays its panes out at its own minimum (480 at the least): a
    // narrower window would cut off the right side's edge.
    const int frameMinimum = window.rootObject()->property("minimumWidth").toInt();
    EXPECT_GE(frameMinimum, 480);
    EXPECT_GE(window.minimumWidth(), frameMinimum);
    EXPECT_GE(window.width(), frameMinimum);

    emit window.dropped();
    EXPECT_EQ(m_Comms->droppedOnCommunications(), 1);
    window.show();
    // The frame's own signals are emitted by name to check their connection to the window. The
    // window state follows with a delay, hence the waits and not a direct comparison.
    QMetaObject::invokeMethod(window.rootObject(), "doubleClicked");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return window.isFullScreen(); }));
    QMetaObject::invokeMethod(window.rootObject(), "escapePressed");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !window.isFullScreen(); }));
}

TEST_F(CommunicationsWindowLifeTest, ABrokenQmlLoadsNothingConnectsNothingAndMovesNothing) {
    QFile broken(m_Dir.filePath(QStringLiteral("Broken.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The brace is left open so that the file can be read but not parsed. Activate() must then
    // stop before placing the window and before connecting, which the unheard dropped signal
    // shows.
    broken.write("import QtQuick 2.0\nItem {");
    broken.close();
    CommunicationsWindow::setQmlAddress(broken.fileName());
    CommunicationsWindow& window = make();
    const QPoint before = window.position();
    EXPECT_FALSE(window.Activate());
    EXPECT_EQ(window.position(), before);
    emit window.dropped();
    EXPECT_EQ(m_Comms->droppedOnCommunications(), 0);
}

TEST_F(CommunicationsWindowLifeTest, ActivateCallReplacesTheSearchModel) {
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::contactModelChanged);
    EXPECT_TRUE(window.ActivateCall());
    QPointer<QAbstractItemModel> first = window.getContactModel();
    ASSERT_FALSE(first.isNull());
    auto* search = qobject_cast<QSortFilterProxyModel*>(first.data());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->filterCaseSensitivity(), Qt::CaseInsensitive);
    EXPECT_TRUE(search->dynamicSortFilter());
    EXPECT_EQ(search->sortColumn(), 0);
    EXPECT_EQ(search->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(search->sourceModel(),
              contacts()->getContactsModel(Corlen::Contacts::Contacts::kAllContactsQuery));
    // The second call must build a new search model and announce it, making two changes in all.
    window.ActivateCall();
    EXPECT_EQ(changed.count(), 2);
    // Compared while the old model is still alive. After its deletion the new one could lie at the
    // same address, and the comparison would say nothing.
    EXPECT_NE(window.getContactModel(), first.data());
    EXPECT_FALSE(first.isNull());  // deleted on the next turn
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(CommunicationsWindowLifeTest, ActivateChatWatchesTheRoomOrTheContactsPresence) {
    auto* chat = new TestSupport::RecordingChat(m_Session);
    m_Session->setChatInterface(chat);
    // Presence 0 is the unknown one, and this is what makes the window watch the contact. With a
    // known presence, as tried further down, the watch list has to stay empty.
    Corlen::Contacts::IContact* contact = ann("ann@example.org", 0);
    CommunicationsWindow& window = make();
    TestSupport::RecordingPresenceController* presence = m_Presence;
    window.ActivateChat();
    EXPECT_EQ(presence->watchedContacts(), QList<Corlen::Contacts::IContact*>{contact});
    EXPECT_EQ(chat->presenceRefreshes(), 1);
    // Closing takes it out again.
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(presence->watchedContacts().isEmpty());

    // A known presence needs no watching.
    contact->getPresenceData()->setInternalPresence(kAvailable);
    make().ActivateChat();
    EXPECT_TRUE(presence->watchedContacts().isEmpty());

    // A room follows its subject.
    m_Window.reset();
    chat->setMultiUserChat(true);
    m_Session->setGroup(true);
    m_Session->setState(CommunicationSession::Chat | CommunicationSession::Group);
    CommunicationsWindow& room = make();
    room.ActivateChat();
    room.setTitle(QStringLiteral("old"));
    // The title was overwritten with "old" just before, so the room's title can have come back
    // only through this signal.
    emit chat->subjectChanged();
    EXPECT_EQ(room.getTitle(), uiHelper()->getFormCommunicationTitle(m_Session.data()));
}

TEST_F(CommunicationsWindowLifeTest, WithoutAPresenceControllerTheGuardIsLogged) {
    ann("ann@example.org", 0);
    m_Session->setChatInterface(new TestSupport::RecordingChat(m_Session));
    TestSupport::RecordingPresenceController* presence = m_Presence;
    m_Manager->setPresenceController(nullptr);
    make().ActivateChat();
    EXPECT_TRUE(m_Log.contains("contact && presenceCtrl failed"));
    EXPECT_TRUE(presence->watchedContacts().isEmpty());
    // The controller is given back so that the fixture's teardown finds the manager as it set it
    // up. The local pointer was needed meanwhile to check that nothing was watched.
    m_Manager->setPresenceController(presence);
}

TEST_F(CommunicationsWindowLifeTest, AttentionIsPendingUntilTheWindowIsActivated) {
    CommunicationsWindow& window = activated();
    QSignalSpy sound(&window, &CommunicationsWindow::playIncomingMessageSound);
    window.alertUser(CommunicationsWindow::AlertChatMessage);
    EXPECT_EQ(sound.count(), 1);
    EXPECT_TRUE(window.isAlertPending());
    // The events are sent by hand, as real activation can't be counted on offscreen. Activation
    // and focus each have to clear the alert on their own, so a new alert is raised between them.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_FALSE(window.isAlertPending());
    // A share activation asks for attention silently: the sound count stays at the 1 from the chat
    // message.
    window.alertUser(CommunicationsWindow::AlertShareActivation);
    EXPECT_EQ(sound.count(), 1);
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(&window, &focus);
    EXPECT_FALSE(window.isAlertPending());
}

TEST_F(CommunicationsWindowLifeTest, ALanguageChangeRebuildsTheTitle) {
    ann();
    CommunicationsWindow& window = make();
    PondrelTest::TableTranslator german;
    // The entry is found by context and source text, and its target differs just in the brackets.
    // A title with square ones must therefore have been put together again after the event.
    german.add("QML::CommunicationsWindow", "%1 (%2)", QStringLiteral("%1 [%2]"));
    QCoreApplication::installTranslator(&german);
    QEvent change(QEvent::LanguageChange);
    // The event is sent to the window directly, so the test doesn't depend on how the application
    // passes a language change on. The translator is removed afterwards to leave later tests the
    // untranslated texts.
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(window.getTitle(), QStringLiteral("Ann [Available]"));
    QCoreApplication::removeTranslator(&german);
}

TEST_F(CommunicationsWindowLifeTest, AStateChangeHidesTheDialpadAndAnUnplacedWindowIsCascaded) {
    giveCall();
    CommunicationsWindow& window = activated();
    window.setDialpadVisible(true);
    QSignalSpy dialpad(&window, &CommunicationsWindow::dialpadVisibleChanged);
    QWindowStateChangeEvent state(Qt::WindowNoState);
    QCoreApplication::sendEvent(&window, &state);
    // The dial pad isn't expected to be hidden the moment the event is handled, so the test waits
    // for it.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !window.isDialpadVisible(); }));
    EXPECT_GE(dialpad.count(), 1);

    // A window at the origin counts as one that hasn't been placed, and showing it must move it
    // elsewhere.
    window.setPosition(0, 0);
    window.showAndActivate();
    EXPECT_NE(window.position(), QPoint(0, 0));
}

TEST_F(CommunicationsWindowLifeTest, ShowingInShareStateSixFinishesLeavingWhenTheFlagSays) {
    TestSupport::RecordingShare* share = sharingIn(Corlen::Meshtide::MeshtideBase::Leaving);
    CommunicationsWindow& window = activated();
    window.showAndActivate();
    // The state is Leaving both times and the flag alone differs. The counter runs on, so 0 and
    // then 1 means that the second showing was the one that completed the leaving.
    EXPECT_EQ(share->leavingCompletions(), 0);
    share->setReportsPyraErrors(true);
    window.showAndActivate();
    EXPECT_EQ(share->leavingCompletions(), 1);
}

TEST_F(CommunicationsWindowLifeTest, FullScreenAndVideo) {
    Corlen::Meshtide::MeshtideBase* share = sharingIn(Corlen::Meshtide::MeshtideBase::ViewingShare);
    CallBasePtr* call = giveCall();
    CommunicationsWindow& window = activated();
    window.show();
    QMetaObject::invokeMethod(&window, "toggleFullScreen");
    // While a share is viewed, toggling switches between maximised and normal and doesn't use full
    // screen. Once the state is Joined, further down, the same slot leads to real full screen.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return window.visibility() == QWindow::Maximized; }));
    QMetaObject::invokeMethod(&window, "toggleFullScreen");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return window.visibility() == QWindow::Windowed; }));

    QSignalSpy ownVideo(&window, &CommunicationsWindow::showOwnVideoChanged);
    call->setVideoState(CallBasePtr::Active);
    emit m_Session->videoStateChanged(call, CallBasePtr::Active);
    // The repeated signal reports the state already in force. The own video is off by then, so no
    // second change may be told.
    emit m_Session->videoStateChanged(call, CallBasePtr::Active);
    EXPECT_EQ(ownVideo.count(), 1);
    EXPECT_FALSE(window.getShowOwnVideo());

    share->setState(Corlen::Meshtide::MeshtideBase::Joined);
    QMetaObject::invokeMethod(&window, "toggleFullScreen");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return window.isFullScreen(); }));
    QMetaObject::invokeMethod(&window, "exitFullScreen");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !window.isFullScreen(); }));
    QMetaObject::invokeMethod(&window, "exitFullScreen");
    EXPECT_FALSE(window.isFullScreen());
}

// One session is used throughout and its count of closes is never reset: 1 after the chat, still 1
// after the cancel, 2 after the confirmed end.
TEST_F(CommunicationsWindowLifeTest, ClosingAsksOnlyWhenTheCommunicationWouldEnd) {
    // A chat without a call closes without asking, whatever the setting.
    setConfirmation(true);
    m_Session->setChatActive(true);
    make();
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(m_Boxes.count(), 0);
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->closes, 1);

    // With a call: Cancel keeps both, and the next close asks again.
    giveCall();
    m_Boxes.script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Cancel)});
    make();
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Ending Communication"));
    EXPECT_EQ(m_Boxes.last().text, QStringLiteral("Closing this window will end the communication."));
    EXPECT_TRUE(m_Boxes.last().buttons.testFlag(QDialogButtonBox::Cancel));
    // The dialog is let go after the close call has returned. Until getCloseConfirmation is null,
    // a further close would find the old box instead of asking anew.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Window->getCloseConfirmation() == nullptr; }));
    EXPECT_TRUE(m_Log.contains("Querying confirmation!"));
    EXPECT_TRUE(m_Log.contains("Rejected!"));
    EXPECT_TRUE(m_Log.contains("Disconnecting dialog signaling!"));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->closes, 1);

    // End closes the session once and the window goes.
    m_Boxes.script({PondrelTest::MessageBoxAnswerer::press(QStringLiteral("End"))});
    QPointer<CommunicationsWindow> window = m_Window.get();
    // closeWindow() flushes the deferred deletes once, straight after the close. The confirmed end
    // is given as many turns of the event loop as it needs, so the steps are written out here.
    m_Window->close();
    EXPECT_EQ(m_Boxes.count(), 2);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    (void)m_Window.release();
    EXPECT_TRUE(m_Log.contains("Confirmed!"));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->closes, 2);

    // Without the confirmation setting the window closes at once.
    setConfirmation(false);
    make();
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(m_Boxes.count(), 2);
}

TEST_F(CommunicationsWindowLifeTest, AnOwnedGroupAsksWithTheLongerTextWhileItShares) {
    m_Session->setGroup(true);
    m_Session->setSessionOwner(true);
    Corlen::Meshtide::MeshtideBase* share = sharingIn(Corlen::Meshtide::MeshtideBase::Sharing);
    // The box is left unanswered, so it is still open when the second close comes. That close must
    // reuse it: the same pointer, and still a single box counted.
    m_Boxes.script({PondrelTest::MessageBoxAnswerer::leaveOpen()});
    make();
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_TRUE(m_Boxes.last().text.startsWith(
        QStringLiteral("Closing this window will end the communication (stop any sharing and end any call).")));
    // A second request brings the same box forward.
    Dialogs::MessageWindow* box = m_Window->getCloseConfirmation();
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Window->getCloseConfirmation(), box);
    m_Window.reset();

    // The floor holder of an ended share closes without asking.
    share->setState(Corlen::Meshtide::MeshtideBase::ShareEnded);
    share->setFloorHolder(true);
    make();
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(m_Boxes.count(), 1);
}

TEST_F(CommunicationsWindowLifeTest, ADismissalTellsTheUserAndClosesWithoutAsking) {
    // Set before the dismissal that is to use it. The delay must still be long enough for the
    // second dismissal below to meet an open box and a living window.
    CommunicationsWindow::setDismissalCloseDelay(50);
    giveCall();
    setConfirmation(true);
    m_Boxes.script({PondrelTest::MessageBoxAnswerer::leaveOpen()});
    CommunicationsWindow& window = make();
    QSignalSpy chatClosed(m_Session.data(), &CommunicationSession::chatClosed);
    QSignalSpy shareClosed(m_Session.data(), &CommunicationSession::meshtideClosed);
    QMetaObject::invokeMethod(&window, "onKickedFromChat", Q_ARG(QString, QStringLiteral("Ann")));
    ASSERT_NE(window.getDismissalBox(), nullptr);
    EXPECT_EQ(window.getDismissalBox()->windowTitle(), QStringLiteral("Dismissed from Chat"));
    auto* dismissal = window.getDismissalBox()->findChild<QLabel*>(QStringLiteral("messageText"));
    ASSERT_NE(dismissal, nullptr);
    EXPECT_EQ(dismissal->text(), QStringLiteral("You have been dismissed from chat by Ann."));
    // A dismissal from the chat closes both parts of the session, the share as well, even though
    // no share was active at this point.
    EXPECT_EQ(chatClosed.count(), 1);
    EXPECT_EQ(shareClosed.count(), 1);

    // A second one takes over the open box.
    m_Session->setMeshtideActive(true);
    Dialogs::MessageWindow* box = window.getDismissalBox();
    QMetaObject::invokeMethod(&window, "onKickedFromChat", Q_ARG(QString, QStringLiteral("Ann")));
    EXPECT_EQ(window.getDismissalBox(), box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dismissed from Chat and Share"));

    QPointer<CommunicationsWindow> watched = m_Window.get();
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }));
    (void)m_Window.release();
    EXPECT_EQ(m_Window, nullptr);
    // The box isn't destroyed together with the window, so the user can still read it, and here
    // the test has to delete it.
    delete box;
}

TEST_F(CommunicationsWindowLifeTest, WithoutADismissalBoxTheFailureIsLogged) {
    // Called directly, without a dismissal slot having made the box first. The handler must notice
    // the null box and log the failed check instead of using it.
    make().handleDismissedFromSession();
    EXPECT_TRUE(m_Log.contains("m_DismissedDialog failed"));
}

}  // namespace
