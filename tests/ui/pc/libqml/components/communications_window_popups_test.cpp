// The communication window's pop-ups offscreen, on one 800 x 600 screen
// whose pointer QCursor::setPos moves: the options and participant menus,
// the participant card, the dial pad's place, the call debug shortcut, the
// window context and the warning banner.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_share.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/libqml/components/call_debug_window_base.h"
#include "ui/pc/libqml/components/communication_window_dialpad.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"

namespace {

using Corlen::Data::CommsSessionParticipant;
using PondrelTest::CallBasePtr;
using PondrelTest::CommunicationSession;
using PondrelTest::CommunicationsWindow;
using PondrelTest::Config;

// What WarningBannerTest::lines() loads by default, in place of the whole window frame.
const char kBanner[] = "qrc:/windows/CommunicationsWindow/WarningMessageContainer.qml";

// Returns the first visible menu among the top-level widgets, or null. With two open the choice
// would depend on the list's order, so tests hide one menu before they open the next.
QMenu* openMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget))
            if (menu->isVisible()) return menu;
    return nullptr;
}

// The same search for QWindow types. Hidden windows are passed over, so null means "not shown" and
// not "does not exist".
template <typename T>
T* shownWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* found = qobject_cast<T*>(window))
            if (found->isVisible()) return found;
    return nullptr;
}

// Adds to the fixture what pop-ups need: participants, a focused window, and a cleanup that leaves
// no menu behind for the next test, since openMenu() and shownWindow() search the whole
// application.
class CommunicationsWindowPopupsTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    // Runs before the fixture's destructor, so pending deferred deletions are carried out while
    // the window, session and manager still exist.
    ~CommunicationsWindowPopupsTest() override {
        if (QMenu* menu = openMenu()) menu->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The participant is handed the session object but is not entered as one of its participants;
    // tests pass it to the window themselves.
    CommsSessionParticipant* participant(const char* name) {
        auto* contact = new Corlen::Contacts::IContact(m_Session);
        contact->setDisplayName(QString::fromLatin1(name));
        auto* p = new CommsSessionParticipant(m_Session);
        p->setContact(contact);
        p->setState(CommsSessionParticipant::Chat);
        return p;
    }
    // The window shown and the application's focus window.
    CommunicationsWindow& focused() {
        CommunicationsWindow& window = make();
        window.resize(300, 200);
        window.show();
        window.requestActivate();
        // Activation arrives through the event loop, so the focus has to be awaited. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == &window; }));
        return window;
    }
};

// ---- Menus -----------------------------------------------------------------------------

TEST_F(CommunicationsWindowPopupsTest, TheOptionsMenuIsVisibleFromOpeningUntilItHides) {
    giveCall();
    CommunicationsWindow& window = make();
    QSignalSpy changes(&window, SIGNAL(optionsMenuVisibleChanged()));
    QCursor::setPos(100, 100);
    window.showOptionsMenu();
    // The QPointer turns null when the menu is destroyed, which lets the last check tell deletion
    // from mere hiding.
    QPointer<QMenu> menu = openMenu();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(window.isOptionsMenuVisible());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(m_Log.contains("___connect4_check___ failed"));
    // Hiding updates the property and emits the second change at once, before events are
    // processed. The menu object itself goes later, which is why the test then spins the event
    // loop.
    menu->hide();
    EXPECT_FALSE(window.isOptionsMenuVisible());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return menu.isNull(); }));
}

TEST_F(CommunicationsWindowPopupsTest, TheOwnParticipantMenuFollowsItsVisibilityTheSameWay) {
    // The room session is what gives this menu entries; the last part of the test turns it off and
    // gets no menu.
    m_Session->setMyRoomSession(true);
    CommunicationsWindow& window = make();
    QSignalSpy changes(&window, SIGNAL(ownParticipantMenuVisibleChanged()));
    window.showOwnParticipantPopupMenu();
    QPointer<QMenu> menu = openMenu();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(window.isOwnParticipantMenuVisible());
    bool invitation = false;
    // Looks for the entry by its text anywhere in the menu, so its position and the other entries
    // are free to change.
    for (const QAction* action : menu->actions()) invitation |= action->text() == "Copy My Room Invitation";
    EXPECT_TRUE(invitation);
    menu->hide();
    EXPECT_FALSE(window.isOwnParticipantMenuVisible());
    // One change for opening and one for hiding. The count is taken before the empty menu is
    // tried.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return menu.isNull(); }));

    // A menu without entries never opens and leaves the property false.
    m_Session->setMyRoomSession(false);
    window.showOwnParticipantPopupMenu();
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_FALSE(window.isOwnParticipantMenuVisible());
}

TEST_F(CommunicationsWindowPopupsTest, TheParticipantMenuKeepsOnlyParticipants) {
    auto* chat = new TestSupport::RecordingChat(m_Session);
    // The own affiliation is set on the chat before the window is made, so it is in place when the
    // group menu is built.
    chat->setOwnAffiliation(CommsSessionParticipant::Member);
    m_Session->setChatInterface(chat);
    CommunicationsWindow& window = make();
    CommsSessionParticipant* a = participant("A");
    CommsSessionParticipant* b = participant("B");
    // A bare QObject stands for list entries that are not participants. They are dropped before
    // the menu is chosen: {a, plain, b} counts as two people and {plain, a} as one.
    QObject plain;
    // Two participants give the group menu, with its private group chat.
    window.showParticipantPopupMenu({a, &plain, b});
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_TRUE(texts.contains("Private Group Chat"));
    menu->hide();
    // A lone participant among plain objects gets the one-person menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.showParticipantPopupMenu({&plain, a});
    texts.clear();
    if ((menu = openMenu()))
        for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_FALSE(texts.contains("Private Group Chat"));
}

TEST_F(CommunicationsWindowPopupsTest, ParticipantActionsAndClassificationsReachTheCore) {
    CommunicationsWindow& window = make();
    CommsSessionParticipant* a = participant("A");
    // The provider serves as the witness here: its action source shows whom the last accepted
    // request was for, and its signal shows which action ids went through.
    Corlen::Actions::Provider* contactActions = window.getContactActionsProvider();
    QList<int> triggered;
    QObject::connect(contactActions, &Corlen::Actions::Provider::actionTriggered,
                     [&triggered](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         triggered << data.getId();
                     });
    window.triggerParticipantAction(QVariant::fromValue<QObject*>(a), 15);
    EXPECT_EQ(contactActions->getActionSource(), a->getContact());
    QObject plain;
    // An object that is no participant is ignored entirely: the source stays at A's contact from
    // the call before, and id 16 is never triggered.
    window.triggerParticipantAction(QVariant::fromValue<QObject*>(&plain), 16);
    EXPECT_EQ(contactActions->getActionSource(), a->getContact());
    EXPECT_FALSE(triggered.contains(16));

    // An item's data is sent when it has some, otherwise its text. "Secret" carries "SECRET" and
    // sends that, "Unclassified" has no data and sends its text, and a null item sends nothing, so
    // three calls leave two requests.
    Utils::Menu::MenuItem secret(QStringLiteral("Secret"), nullptr);
    secret.setData(QStringLiteral("SECRET"));
    Utils::Menu::MenuItem unclassified(QStringLiteral("Unclassified"), nullptr);
    window.callClassificationsMenuTriggered(&secret);
    window.callClassificationsMenuTriggered(&unclassified);
    window.callClassificationsMenuTriggered(nullptr);
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->classifications, (QStringList{"SECRET", "Unclassified"}));
}

// ---- The card and the dial pad -------------------------------------------------------------

TEST_F(CommunicationsWindowPopupsTest, TheCardOpensBesideThePointerAndFlipsAtTheEdges) {
    CommsSessionParticipant* a = participant("A");
    a->setChatAffiliation(CommsSessionParticipant::Member);
    {
        // This window is never shown or activated, and without the focus no card may open.
        // focused() below replaces it with a new one, so the reference is kept to this block.
        CommunicationsWindow& unfocused = make();
        unfocused.showParticipantMouseOver(QVariant::fromValue<QObject*>(a));
        EXPECT_EQ(shownWindow<QML::ContactMouseOver>(), nullptr);
    }
    CommunicationsWindow& window = focused();
    // On the 800 x 600 screen, x = 790 leaves no room to the right, so the card goes to the left
    // of the pointer; y = 590 leaves none below, so it goes above. At (100, 100) neither applies.
    const struct {
        QPoint pointer;
        bool left;
        bool above;
    } cases[] = {{{100, 100}, false, false}, {{790, 100}, true, false}, {{100, 590}, false, true}};
    // The card of the round before, which can still be among the top-level windows when the next
    // one opens.
    QPointer<QML::ContactMouseOver> previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x() * 1000 + c.pointer.y());
        QCursor::setPos(c.pointer);
        window.showParticipantMouseOver(QVariant::fromValue<QObject*>(a));
        QML::ContactMouseOver* card = nullptr;
        // shownWindow() could return the old card, so the loop searches by itself and leaves out
        // the previous one.
        for (QWindow* top : QGuiApplication::topLevelWindows())
            if (auto* found = qobject_cast<QML::ContactMouseOver*>(top))
                if (found->isVisible() && found != previous) card = found;
        ASSERT_NE(card, nullptr);
        const int w = card->width();
        const int h = card->height();
        // Sideways there is a gap of 5 pixels, vertically none. A card 200 wide opened at (790,
        // 100) would start at x = 790 - 205 = 585, while at (100, 100) it starts at (105, 100).
        EXPECT_EQ(card->position(), c.pointer + QPoint(c.left ? -(w + 5) : 5, c.above ? -h : 0));
        EXPECT_EQ(card->contact(), a->getContact());
        EXPECT_EQ(card->affiliation(), int(CommsSessionParticipant::Member));
        // The previous card goes once deferred deletions run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // In the first round the pointer is null from the start; from the second on, this shows
        // that opening a card disposes of the one before.
        EXPECT_TRUE(previous.isNull());
        previous = card;
    }
    // The open card follows the participant: the new affiliation shows without opening the card
    // again.
    a->setChatAffiliation(CommsSessionParticipant::Admin);
    EXPECT_EQ(previous->affiliation(), int(CommsSessionParticipant::Admin));
    window.hideParticipantMouseOver();
    // The card is hidden at once but deleted only by deferred deletion, so it can still be asked
    // here.
    EXPECT_FALSE(previous->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(previous.isNull());
    // With no card left, hiding again must be harmless.
    window.hideParticipantMouseOver();
}

TEST_F(CommunicationsWindowPopupsTest, TheDialPadOpensAtThePointerAndFlipsByItsSize) {
    giveCall();
    CommunicationsWindow& window = make();
    // The window is activated before the pad is fetched, and the pad's size is read before the
    // cases because their expected positions are computed from it.
    ASSERT_TRUE(window.Activate());
    QML::CommunicationWindowDialpad* pad = window.getDialpad();
    ASSERT_NE(pad, nullptr);
    const int w = pad->width();
    const int h = pad->height();
    QSignalSpy changes(&window, SIGNAL(dialpadVisibleChanged()));
    // Unlike the card, the pad keeps no gap. Its corner sits on the pointer, and at x = 790 its
    // right edge does, which gives 790 - w; at y = 590 it is the bottom edge, 590 - h.
    const struct {
        QPoint pointer;
        QPoint at;
    } cases[] = {{{100, 100}, {100, 100}}, {{790, 100}, {790 - w, 100}}, {{100, 590}, {100, 590 - h}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer.x() * 1000 + c.pointer.y());
        QCursor::setPos(c.pointer);
        // The signal may come more than once per opening, so only growth is required, counted from
        // the start of each round.
        const int before = changes.count();
        window.setDialpadVisible(true);
        EXPECT_EQ(pad->position(), c.at);
        EXPECT_TRUE(window.isDialpadVisible());
        EXPECT_GT(changes.count(), before);
        // Closed again so that every round tests an opening and not a move of a visible pad.
        window.setDialpadVisible(false);
        EXPECT_FALSE(window.isDialpadVisible());
    }
    // The flag is set on the window while the pad is hidden, and the pad must carry it once it is
    // shown.
    window.setAlwaysOnTop(true);
    window.setDialpadVisible(true);
    EXPECT_TRUE(pad->isAlwaysOnTop());
}

// ---- The debug shortcut -----------------------------------------------------------------

TEST_F(CommunicationsWindowPopupsTest, TheDebugShortcutMakesOneWindowPerCallAndClosesItWithTheWindow) {
    giveCall()->setType(CallBasePtr::VideoCall);
    CommunicationsWindow& window = make();
    // Invoked by name through the meta-object, the way a shortcut can reach it. invokeMethod
    // returns false when no such method exists, so a renamed method fails the test here.
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showCallDebugInfoWindow"));
    QPointer<QML::CallDebugWindowBase> debug = shownWindow<QML::CallDebugWindowBase>();
    ASSERT_FALSE(debug.isNull());
    PondrelTest::ActivationWatch activations(debug.data());
    ASSERT_TRUE(activations.takeFocus());
    // The same call asks a second time: the existing window has to come forward, and no second one
    // may appear.
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showCallDebugInfoWindow"));
    EXPECT_TRUE(activations.cameForward());
    int debugWindows = 0;
    // Counts hidden windows too, so a duplicate that was made but not shown is also caught.
    for (QWindow* top : QGuiApplication::topLevelWindows())
        debugWindows += qobject_cast<QML::CallDebugWindowBase*>(top) ? 1 : 0;
    EXPECT_EQ(debugWindows, 1);
    m_Window.reset();
    // Closing may either delete the debug window or only hide it; both pass. The delete that
    // follows removes one that was merely hidden and does nothing on a null pointer.
    EXPECT_FALSE(!debug.isNull() && debug->isVisible());
    delete debug.data();
}

TEST_F(CommunicationsWindowPopupsTest, TheDebugShortcutIgnoresDeskPhoneCallsAndMissingCalls) {
    // Each type gets a new call and a new window, so no debug window state carries over between
    // rounds.
    for (CallBasePtr::CallType type : {CallBasePtr::TeqaCall, CallBasePtr::TeqaConference}) {
        SCOPED_TRACE(type);
        giveCall()->setType(type);
        CommunicationsWindow& window = make();
        ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showCallDebugInfoWindow"));
        EXPECT_EQ(shownWindow<QML::CallDebugWindowBase>(), nullptr);
    }
    // The session stays marked as having an active call from giveCall(), but the call itself is
    // null, so the window has to check the call and not just the flag.
    m_Session->setCall(nullptr);
    CommunicationsWindow& window = make();
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showCallDebugInfoWindow"));
    // The session is deleted under a living window. The shortcut must still return without
    // touching it, and the fixture's destructor later finds a null pointer.
    delete m_Session.data();
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showCallDebugInfoWindow"));
    EXPECT_EQ(shownWindow<QML::CallDebugWindowBase>(), nullptr);
}

// ---- Context and preferences -------------------------------------------------------------

TEST_F(CommunicationsWindowPopupsTest, TheWindowContextNamesWhatTheWindowHolds) {
    // The context starts with "comm" and gains one word per thing held, in a fixed order: chat,
    // then call or video, then share, then myroom. With chat and an audio call it is
    // "comm|chat|call"; a video call puts "video" where "call" would stand. The call type has no
    // effect in rows where hasCall is false.
    const struct {
        const char* name;
        bool chat;
        bool hasCall;
        CallBasePtr::CallType call;
        bool share;
        bool myRoom;
        const char* context;
    } cases[] = {
        {"nothing", false, false, CallBasePtr::AudioCall, false, false, "comm"},
        {"chat and audio", true, true, CallBasePtr::AudioCall, false, false, "comm|chat|call"},
        {"video", false, true, CallBasePtr::VideoCall, false, false, "comm|video"},
        {"share in my room", false, false, CallBasePtr::AudioCall, true, true, "comm|share|myroom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Session->setChatActive(c.chat);
        m_Session->setMeshtideActive(c.share);
        m_Session->setMyRoomSession(c.myRoom);
        // One session serves all rows, so the previous row's call is taken away before giveCall()
        // may set a new one. Without this, the call of the "video" row would remain for the "share
        // in my room" row.
        m_Session->setCallActive(false);
        m_Session->setCall(nullptr);
        if (c.hasCall) giveCall()->setType(c.call);
        CommunicationsWindow& window = make();
        EXPECT_EQ(window.getActiveWindowContext(), QString::fromLatin1(c.context));
        EXPECT_EQ(window.getHelpContext(), QString::fromLatin1(c.context));
    }
}

TEST_F(CommunicationsWindowPopupsTest, OpenPreferencesAsksForTheDialInNumber) {
    CommunicationsWindow& window = make();
    QList<int> asked;
    // Each emission appends three numbers to one flat list, so the comparison checks the page,
    // section and item and also that the signal came exactly once.
    QObject::connect(&window, &CommunicationsWindow::preferencesActivated,
                     [&asked](int page, int section, int item) { asked << page << section << item; });
    window.openPreferences();
    EXPECT_EQ(asked, (QList<int>{7, 18, 130}));
}

// ---- The warning banner ------------------------------------------------------------------

class WarningBannerTest : public CommunicationsWindowPopupsTest {
protected:
    // Replaces the session's chat at each call and marks chat as active. The returned object is
    // the one the session holds, so a test can change it between two calls of lines().
    Corlen::Controllers::ChatInterface* chat() {
        auto* chat = new TestSupport::RecordingChat(m_Session);
        m_Session->setChatInterface(chat);
        m_Session->setChatActive(true);
        return chat;
    }
    // Starts from the contact ann() puts into the session and then takes it offline, so each call
    // replaces the contact, and the name is in place before a banner is loaded.
    Corlen::Contacts::IContact* offlineAnn(const char* name = "Ann") {
        Corlen::Contacts::IContact* contact = ann();
        contact->setDisplayName(QString::fromUtf8(name));
        contact->getPresenceData()->setOnline(false);
        return contact;
    }
    // Stands for the user's own connection to the chat service. Until a test calls this, the
    // manager has been given no such sub-session by these tests, and the banner treats the user as
    // offline.
    void xmppConnected() {
        auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), m_Session,
                                                      Corlen::Sessions::SubSession::XMPP);
        xmpp->setState(Corlen::Sessions::SubSession::Connected);
        m_Manager->setSubSession(xmpp);
    }
    // The banner's lines in a new window, over the configuration as it is
    // now (the factory reads it once).
    QStringList lines(const QString& qml = QString::fromLatin1(kBanner)) {
        // The window holds a plain pointer to the factory, so it must be gone before the factory
        // is replaced. Pointers to items of an earlier banner are invalid after this.
        m_Window.reset();
        m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr,
                                                         nullptr);
        make();
        EXPECT_TRUE(m_Window->loadQML(qml, false));
        QObject* banner = m_Window->rootObject();
        // If nothing loaded, the result is an empty list, the same as for a banner with nothing to
        // say; the EXPECT above tells the two apart.
        return banner ? banner->property("lines").toStringList() : QStringList();
    }
};

TEST_F(WarningBannerTest, AnOfflineContactIsNamedAsTheChatCanDeliver) {
    m_Config.setValue(Config::OfflineMessageIndicatorEnabled, true);
    chat();
    offlineAnn();
    // The three stages build on each other. Without a connection the user's own state is what
    // counts and Ann is not mentioned; once connected, Ann's state is named; with offline messages
    // supported, the wording changes from "might not be delivered" to delivery when she comes
    // online.
    EXPECT_EQ(lines(), QStringList{"You are offline and cannot send messages at this time."});
    xmppConnected();
    EXPECT_EQ(lines(), QStringList{"Ann is offline. The messages might not be delivered."});
    m_Session->getChatInterface()->setOfflineMessagesSupported(true);
    EXPECT_EQ(lines(), QStringList{"Ann is offline. The messages are delivered when Ann comes online."});
    // A name with tags keeps them, as text.
    offlineAnn("<b>Ann</b>");
    const QStringList tagged = lines();
    EXPECT_EQ(tagged, QStringList{"<b>Ann</b> is offline. The messages are delivered when <b>Ann</b> comes online."});
    // lines() leaves its window in m_Window, so the banner just read can be searched for the item
    // behind the line.
    QQuickItem* line = PondrelTest::findItem(qobject_cast<QQuickItem*>(m_Window->rootObject()), "offlineLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("textFormat").toInt(), 0);  // Text.PlainText
}

// A chat that keeps what is sent while the chat service is down says so,
// in place of the offline line, with or without the indicator.
TEST_F(WarningBannerTest, AChatThatKeepsMessagesSaysTheyWaitWhileTheServiceIsDown) {
    // The whole expected list: this one line and no offline line beside it.
    const QStringList waits{"Chat is unavailable. Messages you send wait and go out when the connection is back."};
    chat()->setOfflineMessagesSupported(true);
    offlineAnn();
    // The indicator has not been switched on yet, and the line shows all the same.
    EXPECT_EQ(lines(), waits);
    m_Config.setValue(Config::OfflineMessageIndicatorEnabled, true);
    EXPECT_EQ(lines(), waits);
    // Connecting ends the waiting notice, and as the indicator is on by now, the ordinary offline
    // line takes its place.
    xmppConnected();
    EXPECT_EQ(lines(), QStringList{"Ann is offline. The messages are delivered when Ann comes online."});
}

TEST_F(WarningBannerTest, WithoutTheIndicatorOrOnlineNoOfflineLine) {
    chat();
    offlineAnn();
    // Ann is offline here, but the indicator is off and the chat does not keep messages, so
    // neither notice applies.
    EXPECT_TRUE(lines().isEmpty());
    m_Config.setValue(Config::OfflineMessageIndicatorEnabled, true);
    // A fresh Ann without the offline mark replaces the old one. The indicator is now on, so only
    // her being online keeps the line away.
    ann();
    EXPECT_TRUE(lines().isEmpty());
    QQuickItem* offline = PondrelTest::findItem(qobject_cast<QQuickItem*>(m_Window->rootObject()), "offlineLine");
    ASSERT_NE(offline, nullptr);
    // The item exists even when it has nothing to show; it is hidden, not left out.
    EXPECT_FALSE(offline->isVisible());
}

TEST_F(WarningBannerTest, TheRoomAndMyRoomNoticesAndTheShareErrorEachTakeALine) {
    // The trailing space belongs to the text: both variants of the notice continue with a second
    // sentence straight after it.
    const QString noAudio = QStringLiteral("Audio conference information has not been provided. ");
    Corlen::Controllers::ChatInterface* room = chat();
    room->setRoomExists(false);
    EXPECT_EQ(lines(), QStringList{"Chat room no longer exists"});
    // The room is restored so that the next part sees the audio notice alone, as its size check of
    // one demands.
    room->setRoomExists(true);

    // The session is made the user's own room with the user as owner, which brings up the audio
    // notice.
    m_Session->setOwnMyRoomSession(true);
    m_Session->setSessionOwner(true);
    QStringList shown = lines();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(noAudio + "To enable audio functionality"));
    EXPECT_TRUE(shown.first().endsWith("Preferences</a>."));
    // The spy is placed on the window lines() has just made; the next call of lines() destroys
    // that window, so the link is tried before then.
    QSignalSpy asked(m_Window.get(), &CommunicationsWindow::preferencesActivated);
    QQuickItem* link = PondrelTest::findItem(qobject_cast<QQuickItem*>(m_Window->rootObject()), "myRoomAudioLine");
    ASSERT_NE(link, nullptr);
    // Emitting the text's own signal stands for a click on the link and must reach the window as a
    // single request for the preferences.
    ASSERT_TRUE(QMetaObject::invokeMethod(link, "linkActivated", Q_ARG(QString, QStringLiteral("preferences"))));
    EXPECT_EQ(asked.count(), 1);

    // With bridge detection on, the notice keeps its first sentence but points to the service
    // provider and no longer to the preferences.
    m_Config.setValue(Config::BridgeAutoDetection, true);
    EXPECT_EQ(lines(), QStringList{noAudio + "Please contact your service provider."});

    // Two conditions, two lines; the share error shows only from a share
    // on the library that reports its errors.
    room->setRoomExists(false);
    // Ending the own-room state removes the audio notice, so only the room line and the share
    // error can appear below.
    m_Session->setOwnMyRoomSession(false);
    auto* sharing = new TestSupport::RecordingShare(m_Session);
    m_Session->setMeshtide(sharing);
    // The error text is a property of the banner, so a small wrapper file sets it from outside.
    // Importing the resource directory makes WarningMessageContainer usable as a type there.
    const QString withError = m_Dir.filePath(QStringLiteral("BannerWithError.qml"));
    QFile file(withError);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick 2.5\nimport \"qrc:/windows/CommunicationsWindow\"\n"
               "WarningMessageContainer { pyraError: \"Sharing stopped\" }\n");
    // Closing flushes the text to disk before lines() loads the file by its path.
    file.close();
    EXPECT_EQ(lines(withError), QStringList{"Chat room no longer exists"});
    // The error text is the same in both loads; just this flag changes, and it adds the second
    // line after the room's.
    sharing->setReportsPyraErrors(true);
    EXPECT_EQ(lines(withError), (QStringList{"Chat room no longer exists", "Sharing stopped"}));
    QQuickItem* error = PondrelTest::findItem(qobject_cast<QQuickItem*>(m_Window->rootObject()), "pyraErrorLine");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("font").value<QFont>().pixelSize(), 11);
}

}  // namespace
