// The communication window's call views: the notification strip and its
// contact lists, the park widget, the left pane and the participant rows,
// the call information, security bar and footer, and the video view, all
// driven in the loaded window.
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/corlen/contact_list/contacts_model.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace {

using Corlen::Data::CommsSessionParticipant;
using PondrelTest::CallBasePtr;
using PondrelTest::CommunicationSession;
using PondrelTest::CommunicationsWindow;
using PondrelTest::Config;
using PondrelTest::findItem;

// Loads the communication window offscreen, feeds it synthetic mouse and key events, and checks
// the result in three places: properties of the items, flags and signals of the window, and the
// requests that the recording session and call have noted. A test first arranges the call, the
// session state and the participants, then calls shown(), and then looks items up by object name.
// The helpers send events synchronously, so a check can follow a click directly. The contact
// selection and transfer list fixtures further down build on these helpers and add their own
// set-up. Tests that reload the window reset m_Window first and let frame() make the next one.
class CommunicationsWindowCallViewsTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    // The window loaded and shown offscreen, so that pointer and keys reach it.
    QQuickItem* shown(int width = 800, int height = 600) {
        // Comes before any use of m_Window: after a test has reset the window, this call is what
        // makes it again.
        QQuickItem* root = frame();
        EXPECT_NE(root, nullptr);
        // The rows are built from this model, so without this step row() would find nothing. Tests
        // usually add their participants beforehand and meet finished rows.
        m_Window->setParticipants(m_Session->getParticipants());
        m_Window->resize(width, height);
        m_Window->show();
        m_Window->requestActivate();
        // Key events go to the item with active focus, which exists only once the activation has
        // been processed by the event loop. Without the wait a key test would depend on timing.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(TestSupport::spinUntil([this] { return m_Window->activeFocusItem() != nullptr; }));
        return root;
    }
    QQuickItem* item(const char* name) {
        // Finds hidden items as well, which the tests need in order to check that something is not
        // visible. For a name that several items carry, visibleItem() is the one to use.
        QQuickItem* found = findItem(m_Window->rootObject(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The first visible item of that name.
    QQuickItem* visibleItem(const char* name) {
        // Several items can carry one name, so the first match may belong to a hidden panel.
        // isVisible() also takes hidden parents into account, so an item inside a closed list is
        // passed over.
        for (QQuickItem* candidate : PondrelTest::itemsNamed(m_Window->rootObject(), name))
            if (candidate->isVisible()) return candidate;
        ADD_FAILURE() << "no visible " << name;
        return nullptr;
    }
    QPoint scenePoint(QQuickItem* target, QPointF local = QPointF(-1, -1)) {
        // A negative x stands for "the centre", and x alone decides it. An item 200 wide and 40
        // high is then hit at (100, 20) in its own coordinates, which mapToScene() turns into
        // window coordinates.
        if (local.x() < 0) local = QPointF(target->width() / 2, target->height() / 2);
        return target->mapToScene(local).toPoint();
    }
    // Mouse events straight to the window, as the frame's key tests send keys.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        // The held buttons describe the state after the event: a press or double click includes
        // the button itself, while a release no longer does.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, m_Window->mapToGlobal(at), button, held, modifiers);
        // sendEvent() returns after the handlers have run, unlike a posted event, so tests can
        // read the outcome on the next line.
        QCoreApplication::sendEvent(m_Window.get(), &event);
    }
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF local = QPointF(-1, -1)) {
        // A failed ASSERT leaves this helper, not the test that called it. The test goes on and is
        // reported as failed.
        ASSERT_NE(target, nullptr);
        const QPoint at = scenePoint(target, local);
        mouse(QEvent::MouseButtonPress, at, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, modifiers);
    }
    void doubleClick(QQuickItem* target, QPointF local = QPointF(-1, -1)) {
        ASSERT_NE(target, nullptr);
        // A double click arrives as press, release, double click, release, so a complete single
        // click goes first. Items that react to a plain click therefore see that one too.
        const QPoint at = scenePoint(target, local);
        click(target, Qt::LeftButton, Qt::NoModifier, local);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
    }
    // Straight to the window, as the frame's own key tests send them.
    void key(int pressed, const QString& text = QString()) {
        // The text travels with the event because input fields insert the text and not the key
        // code. Keys such as Return or Escape are sent with an empty text.
        QKeyEvent press(QEvent::KeyPress, pressed, Qt::NoModifier, text);
        QCoreApplication::sendEvent(m_Window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, pressed, Qt::NoModifier, text);
        QCoreApplication::sendEvent(m_Window.get(), &release);
    }
    void typeKeys(const std::string& keys) {
        // Qt's letter keys have the codes of the capitals, so 'c' becomes 99 - 97 + Key_A, which
        // is Key_C. Digits and '-' already equal their key codes and pass unchanged. The text
        // keeps the character as it was written.
        for (char c : keys) key(c >= 'a' && c <= 'z' ? c - 'a' + Qt::Key_A : c, QString(QLatin1Char(c)));
    }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    QString toolTip(const char* name) { return item(name)->property("toolTip").toString(); }
    // The name of the panel that the strip displays, or an empty string when none applies.
    QString shownStrip() { return item("notifications")->property("shown").toString(); }

    // A group session with the user and the given others.
    Corlen::Models::CommsSessionParticipants* participants() { return m_Session->getParticipants(); }
    CommsSessionParticipant* participant(const QString& name, CommsSessionParticipant::ChatAffiliation affiliation,
                                         int state = CommsSessionParticipant::Call, bool own = false) {
        auto* contact = new Corlen::Contacts::IContact(m_Session);
        contact->setDisplayName(name);
        contact->setJid(name.toLower() + QStringLiteral("@example.org"));
        auto* entry = new CommsSessionParticipant(participants());
        entry->setContact(contact);
        entry->setChatAffiliation(affiliation);
        entry->setState(state);
        participants()->addParticipant(entry, own);
        return entry;
    }
    void makeGroup() {
        // The group flag and the Group state bit are set separately on the session, so a group
        // call needs both.
        m_Session->setGroup(true);
        m_Session->setState(CommunicationSession::Call | CommunicationSession::Group);
    }
    // The row of the participant of that name.
    QQuickItem* row(const QString& name) {
        // Matches the name as the row displays it, not the name of the contact. A guest without a
        // name is therefore found as "Unknown".
        for (QQuickItem* candidate : PondrelTest::itemsNamed(m_Window->rootObject(), "participantRow"))
            if (candidate->property("shownName").toString() == name) return candidate;
        // The names that do exist go into the failure message, which tells a wrong display name
        // from an empty list.
        QStringList names;
        for (QQuickItem* candidate : PondrelTest::itemsNamed(m_Window->rootObject(), "participantRow"))
            names << candidate->property("shownName").toString();
        ADD_FAILURE() << "no row " << name.toStdString() << " among " << names.join(QLatin1Char(',')).toStdString();
        return nullptr;
    }
    QQuickItem* inRow(QQuickItem* participantRow, const char* name) {
        // Passes a missing row on as null, so that the result of row() can be handed in directly.
        return participantRow ? findItem(participantRow, name) : nullptr;
    }
};

// ---- the notification strip ----

TEST_F(CommunicationsWindowCallViewsTest, TheStripShowsTheFirstNotificationThatApplies) {
    // The objects are passed in because the loop makes a new session, window and call for each
    // case, after the table with its lambdas has been built. There is nothing to capture yet at
    // that point.
    struct Scene {
        CommunicationSession* session;
        CommunicationsWindow* window;
        CallBasePtr* call;
    };
    // The height is what the strip takes up in the window, with 0 for a closed strip. It also
    // gives the expected value of the root's notification property, which is true exactly when the
    // height is above 0.
    struct Case {
        const char* name;
        std::function<void(const Scene&)> arrange;
        const char* shown;
        int height;
    };
    // The table fixes the precedence. Completing a transfer goes before the park widget, and the
    // park widget before a share invitation. A flag alone is not enough for every panel: the add
    // list also needs permission to invite, and the transfer list gives way while video is being
    // set up.
    const Case cases[] = {
        {"nothing", [](const Scene&) {}, "", 0},
        {"transfer completion over park",
         [](const Scene& s) {
             s.session->setHasAssociatedFirstCall(true);
             emit s.session->hasAssociatedFirstCallChanged();
             s.window->setCallParkVisible(true);
         },
         "transferButton", 65},
        {"waiting call with a countdown",
         [](const Scene& s) {
             // With time remaining the answer panel is 65 high. The next case, an incoming call
             // without this setting, gets 40.
             s.call->setCallState(CallBasePtr::Incoming);
             s.call->setAnswerAfterRemainingTime(5000);
         },
         "answer", 65},
        {"waiting call answered by the user",
         [](const Scene& s) { s.call->setCallState(CallBasePtr::Incoming); },
         "answer", 40},
        {"video asked for in a running call",
         [](const Scene& s) { s.call->setVideoState(CallBasePtr::UpdatingVideo); },
         "answer", 40},
        {"waiting call answered at once",
         [](const Scene& s) {
             // A remaining time of 0 means that nobody has to answer, so the answer panel stays
             // away although the call is incoming. The park widget is opened as well to prove that
             // the strip moves on to a lower panel instead of staying empty.
             s.call->setCallState(CallBasePtr::Incoming);
             s.call->setAnswerAfterRemainingTime(0);
             s.window->setCallParkVisible(true);
         },
         "park", 110},
        {"transfer list",
         [](const Scene& s) { s.window->setCallTransferVisible(true); },
         "transfer", 115},
        {"transfer list while video is being set up",
         [](const Scene& s) {
             s.call->setVideoState(CallBasePtr::Calling);
             s.window->setCallTransferVisible(true);
         },
         "", 0},
        {"park widget",
         [](const Scene& s) { s.window->setCallParkVisible(true); }, "park",
         110},
        {"add list while inviting is allowed",
         [](const Scene& s) {
             // Permission is the only difference from the next case, where the same list is asked
             // for and the strip stays closed.
             s.session->setAllowedToInvite(true);
             s.window->setAddParticipantsVisible(true);
         },
         "addParticipants", 115},
        {"add list while inviting is not allowed",
         [](const Scene& s) { s.window->setAddParticipantsVisible(true); },
         "", 0},
        {"share invitation",
         [](const Scene& s) { s.session->setOrphanShareInvitation(true); },
         "shareInvitation", 90},
        {"a list over the share invitation",
         [](const Scene& s) {
             s.session->setOrphanShareInvitation(true);
             s.window->setCallParkVisible(true);
         },
         "park", 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window goes before the session it displays, so that it never runs on a deleted one.
        // The new session must exist before giveCall() and frame(), which work with the current
        // one.
        m_Window.reset();
        delete m_Session.data();
        m_Session = new CommunicationSession;
        CallBasePtr* call = giveCall();
        m_Session->setState(CommunicationSession::Call);
        ASSERT_NE(frame(), nullptr);
        // The case is arranged after the window has been loaded, so the strip has to follow the
        // changes and not just read the right values at start. Nothing is clicked here, so frame()
        // is enough and the window is not shown.
        c.arrange(Scene{m_Session, m_Window.get(), call});
        EXPECT_EQ(shownStrip(), QString::fromLatin1(c.shown));
        EXPECT_EQ(item("notifications")->height(), c.height);
        EXPECT_EQ(m_Window->rootObject()->property("notification").toBool(), c.height > 0);
    }
}

TEST_F(CommunicationsWindowCallViewsTest, TheStripsButtonsReachTheSessionAndTheWindow) {
    giveCall();
    m_Session->setState(CommunicationSession::Call);
    m_Session->setHasAssociatedFirstCall(true);
    // The first call of the attended transfer goes to this call's party.
    CommunicationSession first;
    // The recorder has to be attached before the click, since the request under test goes to the
    // first session and not to m_Session.
    const TestSupport::SessionRequests* firstAsked = TestSupport::SessionRequests::watch(&first);
    m_Session->setCallTransferAssociatedSession(&first, false);
    shown();
    // Emitted after the window is loaded, so that the strip looks at the association again.
    emit m_Session->hasAssociatedFirstCallChanged();
    click(visibleItem("transferCompletionButton"));
    // Completing the transfer passes an empty number, as the party is already known from the
    // associated call. The transfer list, by contrast, passes the number that was typed.
    EXPECT_EQ(firstAsked->transfers, QStringList{QString()});
    EXPECT_EQ(item("transferCompletionButton")->property("toolTip").toString(), QStringLiteral("Transfer Now"));

    // The association has to go first, because transfer completion ranks above a share invitation
    // and would keep the strip.
    m_Session->setHasAssociatedFirstCall(false);
    emit m_Session->hasAssociatedFirstCallChanged();
    m_Session->setOrphanShareInvitation(true);
    QSignalSpy accepted(m_Window.get(), SIGNAL(meshtideNotificationAccepted()));
    QSignalSpy ignored(m_Window.get(), SIGNAL(meshtideNotificationIgnored()));
    ASSERT_EQ(shownStrip(), QStringLiteral("shareInvitation"));
    // Accepting just emits the window's signal and leaves the invitation flag alone. The panel
    // therefore stays, and the same one can be used for the ignore button.
    click(visibleItem("acceptShareButton"));
    click(visibleItem("ignoreShareButton"));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(ignored.count(), 1);

    // Only a share that confirms its join or mismatches the tags invites.
    m_Session->setOrphanShareInvitation(false);
    Corlen::Meshtide::MeshtideBase sharing;
    m_Session->setMeshtide(&sharing);
    emit m_Session->callViewDetailsChanged();
    EXPECT_EQ(shownStrip(), QString());
}

TEST_F(CommunicationsWindowCallViewsTest, AVideoRequestInARunningCallIsAcceptedOrDeclinedInTheStrip) {
    m_Config.setValue(Config::VideoEnabled, true);
    for (const char* button : {"videoButton", "declineButton"}) {
        SCOPED_TRACE(button);
        // Each button gets a fresh session, call and window, so that the answer to the first
        // request cannot affect the second. The window is destroyed before its session.
        m_Window.reset();
        delete m_Session.data();
        m_Session = new CommunicationSession;
        m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::VideoCall)});
        CallBasePtr* call = giveCall();
        m_Session->setState(CommunicationSession::Call);
        shown();
        // The video state changes while the call is already running, which separates this request
        // from an incoming call. The strip offers its own set of buttons for it, and the ordinary
        // answer button stays hidden.
        call->setVideoState(CallBasePtr::UpdatingVideo);
        ASSERT_EQ(shownStrip(), QStringLiteral("answer"));
        QQuickItem* buttons = item("videoRequestButtons");
        ASSERT_TRUE(buttons && buttons->isVisible());
        // Audio only is what the call has already: no such button.
        EXPECT_FALSE(findItem(buttons, "audioButton")->isVisible());
        EXPECT_FALSE(item("answerButton")->isVisible());
        // Looked up inside the request's buttons, as the name alone could lead to a button of
        // another panel.
        QQuickItem* video = findItem(buttons, "videoButton");
        ASSERT_TRUE(video->isVisible());
        EXPECT_EQ(video->property("text").toString(), QStringLiteral("Video"));
        QSignalSpy accepted(m_Window.get(), SIGNAL(callNotificationAccepted()));
        QSignalSpy ignored(m_Window.get(), SIGNAL(callNotificationIgnored()));
        click(findItem(buttons, button));
        const bool withVideo = QLatin1String(button) == QLatin1String("videoButton");
        // Declining the video must not end the running call. It is passed to the call as
        // "acceptAudioOnly", while the window reports the notification as ignored.
        EXPECT_EQ(TestSupport::RecordingCall::of(call)->answers(), QStringList(withVideo ? QStringLiteral("accept") : QStringLiteral("acceptAudioOnly")));
        EXPECT_EQ(accepted.count(), withVideo ? 1 : 0);
        EXPECT_EQ(ignored.count(), withVideo ? 0 : 1);
    }
}

TEST_F(CommunicationsWindowCallViewsTest, AClickOnTheParticipantsWhileTheStripShowsClosesTheLists) {
    giveCall();
    makeGroup();
    participant(QStringLiteral("Ann"), CommsSessionParticipant::Member);
    shown();
    m_Window->setCallParkVisible(true);
    // Without this check the test would also pass if the park widget had never opened, since the
    // flag and the height are expected to be false and 0 at the end.
    ASSERT_EQ(shownStrip(), QStringLiteral("park"));
    QQuickItem* ann = row(QStringLiteral("Ann"));
    click(ann);
    EXPECT_FALSE(m_Window->isCallParkVisible());
    EXPECT_EQ(item("notifications")->height(), 0);
}

// ---- the contact selection ----

class ContactSelectionTest : public CommunicationsWindowCallViewsTest {
protected:
    // Prepares four contacts that all match "Bob": Bob himself with two phone numbers and no
    // address, and three others with an address and no number. Contacts, call and permission are
    // in place before the window loads, and the add list is opened last. A failed ASSERT here
    // keeps the test body from running, so tests can use m_List and m_Field unchecked.
    void SetUp() override {
        auto* bob = new Corlen::Contacts::IContact;
        bob->setDisplayName(QStringLiteral("Bob"));
        bob->setWorkPhone(QStringLiteral("100"));
        bob->setMobilePhone(QStringLiteral("200"));
        contacts()->addContact(bob, false, false);
        // The contact store and the model of all contacts are filled separately. The search works
        // on rows, so a contact has to be put into both.
        listed()->addContactRow(bob);
        m_Bob = bob;
        for (const char* name : {"Bobby", "Bobbie", "Bobo"}) {
            auto* other = new Corlen::Contacts::IContact;
            other->setDisplayName(QString::fromLatin1(name));
            other->setCallUri(QStringLiteral("sip:") + QString::fromLatin1(name) + QStringLiteral("@example.org"));
            contacts()->addContact(other, false, false);
            listed()->addContactRow(other);
        }
        m_Call = giveCall();
        m_Session->setState(CommunicationSession::Call);
        // Without this permission the strip would not show the add list, and the lookup of
        // addParticipantList below would fail.
        m_Session->setAllowedToInvite(true);
        shown();
        ASSERT_TRUE(m_Window->ActivateCall());
        m_Window->setAddParticipantsVisible(true);
        // Has to follow the opening of the list, because only visible items are considered.
        m_List = visibleItem("addParticipantList");
        ASSERT_NE(m_List, nullptr);
        m_Field = findItem(m_List, "searchField");
        ASSERT_NE(m_Field, nullptr);
    }
    Corlen::Contacts::ContactsModel* listed() {
        // getContactsModel() returns a more general type, and addContactRow() belongs to
        // ContactsModel, hence the cast.
        return qobject_cast<Corlen::Contacts::ContactsModel*>(
            contacts()->getContactsModel(Corlen::Contacts::Contacts::kAllContactsQuery));
    }
    QString attendedNumber() const {
        // Reads the number from the source of the attended call actions, which shows that the
        // selection has left the list and reached the window. Without a source the result is
        // empty.
        auto* source = m_Window->getAttendedCallActionsProvider()->getActionSource();
        return source ? source->getNumber() : QString();
    }
    // Sets the text without key events, so the field needs no focus for it. A test that then sends
    // keys has to give the field the focus first.
    void type(const QString& value) { m_Field->setProperty("text", value); }

    Corlen::Contacts::IContact* m_Bob = nullptr;
    CallBasePtr* m_Call = nullptr;
    QQuickItem* m_List = nullptr;
    QQuickItem* m_Field = nullptr;
};

TEST_F(ContactSelectionTest, TypingSearchesAndOpensAtMostThreeRowsOfMatches) {
    QQuickItem* matches = findItem(m_List, "matchList");
    EXPECT_EQ(m_Field->property("placeholderText").toString(), QStringLiteral("Search and Dial"));
    // All four contacts match, but the list grows to three rows at most: 3 * 18 = 54. While
    // matches are open the button is disabled.
    type(QStringLiteral("Bo"));
    EXPECT_EQ(m_Window->getContactModel()->rowCount(), 4);
    EXPECT_TRUE(matches->isVisible());
    EXPECT_EQ(matches->height(), 3 * 18);
    EXPECT_FALSE(findItem(m_List, "firstButton")->isEnabled());

    // With a single match the height follows the count, 1 * 18.
    type(QStringLiteral("Bobby"));
    EXPECT_EQ(m_Window->getContactModel()->rowCount(), 1);
    EXPECT_EQ(matches->height(), 18);
    m_Field->forceActiveFocus();
    // Escape closes the matches and keeps the typed text. The text then counts as the number to
    // dial, so the button becomes available.
    key(Qt::Key_Escape);
    EXPECT_FALSE(matches->isVisible());
    EXPECT_TRUE(findItem(m_List, "firstButton")->isEnabled());

    type(QStringLiteral("nobody"));
    EXPECT_FALSE(matches->isVisible());
    // An empty field closes the matches as well, but leaves nothing to dial. That is why the
    // button is disabled here and enabled after Escape.
    type(QString());
    EXPECT_FALSE(matches->isVisible());
    EXPECT_FALSE(findItem(m_List, "firstButton")->isEnabled());
}

TEST_F(ContactSelectionTest, PickingAContactOffersItsNumbersWorkFirst) {
    type(QStringLiteral("Bob"));
    m_Field->forceActiveFocus();
    // No row is current after typing, so Down is needed to reach the first match, Bob, and Return
    // then picks it. Without Down, Return would merely close the list.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(findItem(m_List, "matchList")->isVisible());
    EXPECT_EQ(m_Field->property("text").toString(), QStringLiteral("Bob"));
    // The entries carry a label for display, while the number that is used does not: "Work: 100"
    // is selected as "100". The work number comes first and is chosen without any further action.
    EXPECT_EQ(m_List->property("numberEntries").toStringList(),
              (QStringList{QStringLiteral("Work: 100"), QStringLiteral("Mobile: 200")}));
    EXPECT_EQ(m_List->property("selectedNumber").toString(), QStringLiteral("100"));
    EXPECT_EQ(attendedNumber(), QStringLiteral("100"));
    EXPECT_EQ(m_List->property("contactId").toInt(), m_Bob->getId());

    // Changing the entry in the box is enough to update the number for attended calls. No button
    // has to be pressed.
    findItem(m_List, "numberBox")->setProperty("currentIndex", 1);
    EXPECT_EQ(attendedNumber(), QStringLiteral("200"));

    // The signature is given as text and has to match the declaration of the signal, or the spy
    // would record nothing. Argument 1 is the number and argument 2 the id of the contact.
    QSignalSpy adds(m_Window.get(), SIGNAL(addParticipant(Corlen::Controllers::CommunicationSession*, QString, int)));
    click(findItem(m_List, "firstButton"));
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(1).toString(), QStringLiteral("200"));
    EXPECT_EQ(adds.at(0).at(2).toInt(), m_Bob->getId());
    // The add list clears itself once used.
    EXPECT_FALSE(m_Window->isAddParticipantsVisible());
}

TEST_F(ContactSelectionTest, AnAddressOrATypedNumberIsPassedAsItIs) {
    type(QStringLiteral("Bobo"));
    m_Field->forceActiveFocus();
    key(Qt::Key_Down);
    // Enter on the keypad picks a match just as Return does. Bobo has an address and no phone
    // numbers, so there is one entry and it has no label to remove.
    key(Qt::Key_Enter);
    EXPECT_EQ(m_List->property("numberEntries").toStringList(),
              (QStringList{QStringLiteral("sip:Bobo@example.org")}));
    EXPECT_EQ(attendedNumber(), QStringLiteral("sip:Bobo@example.org"));

    // New text gives up the contact that was picked before. The id goes back to -1, so the number
    // cannot be added under Bobo's name.
    type(QStringLiteral("555"));
    EXPECT_EQ(attendedNumber(), QStringLiteral("555"));
    EXPECT_EQ(m_List->property("contactId").toInt(), -1);
    QSignalSpy adds(m_Window.get(), SIGNAL(addParticipant(Corlen::Controllers::CommunicationSession*, QString, int)));
    m_Field->forceActiveFocus();
    // Nothing matches "555", so no list is open and Return adds the number at once. With open
    // matches the same key would deal with the list first.
    key(Qt::Key_Return);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(1).toString(), QStringLiteral("555"));
    EXPECT_EQ(adds.at(0).at(2).toInt(), -1);
}

// A number that is a SIP address loses its label as any number does: the
// transfer or the added call goes to the address, not to "Work: sip:...".
TEST_F(ContactSelectionTest, ALabelledSipAddressIsPassedWithoutItsLabel) {
    auto* carol = new Corlen::Contacts::IContact;
    carol->setDisplayName(QStringLiteral("Carol"));
    carol->setWorkPhone(QStringLiteral("sip:carol@example.org"));
    carol->setMobilePhone(QStringLiteral("300"));
    contacts()->addContact(carol, false, false);
    // Carol is added while the window is already open, so the search has to notice rows that
    // arrive later.
    listed()->addContactRow(carol);
    type(QStringLiteral("Carol"));
    m_Field->forceActiveFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(m_List->property("numberEntries").toStringList(),
              (QStringList{QStringLiteral("Work: sip:carol@example.org"), QStringLiteral("Mobile: 300")}));
    EXPECT_EQ(m_List->property("selectedNumber").toString(), QStringLiteral("sip:carol@example.org"));
    EXPECT_EQ(attendedNumber(), QStringLiteral("sip:carol@example.org"));
    QSignalSpy adds(m_Window.get(), SIGNAL(addParticipant(Corlen::Controllers::CommunicationSession*, QString, int)));
    click(findItem(m_List, "firstButton"));
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(1).toString(), QStringLiteral("sip:carol@example.org"));
}

TEST_F(ContactSelectionTest, EnterWithoutACurrentMatchClosesTheListAndFocusesTheButton) {
    type(QStringLiteral("Bob"));
    m_Field->forceActiveFocus();
    // Down was not pressed, so no match is current. Return then keeps the typed text as the
    // number, although a contact of that name exists, and moves the focus to the button, where a
    // further key press can confirm it.
    key(Qt::Key_Return);
    EXPECT_FALSE(findItem(m_List, "matchList")->isVisible());
    EXPECT_TRUE(findItem(m_List, "firstButton")->hasActiveFocus());
    EXPECT_EQ(attendedNumber(), QStringLiteral("Bob"));
}

TEST_F(ContactSelectionTest, TheAddListsTitleAndCancel) {
    EXPECT_TRUE(findItem(m_List, "contactSelectionTitle")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Add people to communication ")));
    EXPECT_EQ(findItem(m_List, "firstButton")->property("text").toString(), QStringLiteral("Add"));
    // The cancel link is part of the title's text and has no item of its own to click on. The
    // signal is therefore raised directly with the target of the link.
    ASSERT_TRUE(QMetaObject::invokeMethod(findItem(m_List, "contactSelectionTitle"), "linkActivated",
                                          Q_ARG(QString, QStringLiteral("cancel"))));
    EXPECT_FALSE(m_Window->isAddParticipantsVisible());
}

// ---- the transfer list ----

class TransferListTest : public CommunicationsWindowCallViewsTest {
protected:
    // Opens the transfer list for a transfer mode with "300" already typed. The transfer type is
    // an index into modes and must lie between 0 and 3. The order matters: the mode is configured,
    // the providers are made, the call gets its type, and only then is the window loaded.
    QQuickItem* transferList(int transferType, CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        const char* const modes[] = {"", "talk-first", "blind", "full"};
        m_Config.setValue(Config::CallTransferMode, QString::fromLatin1(modes[transferType]));
        // Made again after the mode has been written, so that the providers start out with it.
        m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr,
                                                         nullptr);
        CallBasePtr* call = giveCall();
        call->setType(type);
        m_Session->setState(CommunicationSession::Call);
        shown();
        m_Window->setCallTransferVisible(true);
        QQuickItem* list = visibleItem("transferList");
        // A typed number gives the buttons a target, so the tests can click them straight away.
        if (list) findItem(list, "searchField")->setProperty("text", QStringLiteral("300"));
        return list;
    }
};

TEST_F(TransferListTest, TheButtonsFollowTheTransferType) {
    struct Case {
        int type;
        bool now;
        bool attended;
    };
    // Talk-first 1, blind 2, full 3.
    for (const Case& c : {Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.type);
        // The old window goes before transferList() replaces the providers it was loaded with. The
        // next call to shown() then loads one for the new mode.
        m_Window.reset();
        QQuickItem* list = transferList(c.type);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(findItem(list, "firstButton")->isVisible(), c.now);
        EXPECT_EQ(findItem(list, "attendedAudioButton")->isVisible(), c.attended);
        if (c.now) {
            EXPECT_EQ(findItem(list, "firstButton")->property("text").toString(), QStringLiteral("Transfer Now"));
        }
    }
}

TEST_F(TransferListTest, TransferNowWaitsForTheResult) {
    QQuickItem* list = transferList(2);
    ASSERT_NE(list, nullptr);
    QQuickItem* now = findItem(list, "firstButton");
    // The click merely hands the request to the session. Until the session reports a result, the
    // button and the field stay locked, so the transfer cannot be asked for twice or its number
    // changed on the way.
    click(now);
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->transfers, QStringList{QStringLiteral("300")});
    EXPECT_FALSE(now->isEnabled());
    EXPECT_FALSE(findItem(list, "searchField")->isEnabled());

    // A failed transfer unlocks the list and leaves it open, so that the user can try again. Only
    // the successful one below closes it.
    emit m_Session->transferFailed(Corlen::MediaEngine::Call(), 486);
    EXPECT_TRUE(now->isEnabled());
    EXPECT_TRUE(m_Window->isCallTransferVisible());

    click(now);
    emit m_Session->transferDone();
    EXPECT_FALSE(m_Window->isCallTransferVisible());
}

TEST_F(TransferListTest, CancelClearsTheAssociationOnBothSessions) {
    QQuickItem* list = transferList(1);
    ASSERT_NE(list, nullptr);
    CommunicationSession other;
    // The two sessions refer to each other. Cancelling in one window has to clear both directions,
    // or the other session would still believe that it belongs to a transfer.
    m_Session->setCallTransferAssociatedSession(&other, false);
    other.setCallTransferAssociatedSession(m_Session, true);
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "cancel"));
    EXPECT_EQ(m_Session->getCallTransferAssociatedSession(), nullptr);
    EXPECT_EQ(other.getCallTransferAssociatedSession(), nullptr);
    EXPECT_FALSE(m_Window->isCallTransferVisible());
}

TEST_F(TransferListTest, TalkFirstTransfersPlaceTheSecondCall) {
    QQuickItem* list = transferList(1);
    ASSERT_NE(list, nullptr);
    QQuickItem* audio = findItem(list, "attendedAudioButton");
    QQuickItem* video = findItem(list, "attendedVideoButton");
    EXPECT_EQ(audio->property("text").toString(), QStringLiteral("Attended Audio"));
    // No video call action runs in the fixture's providers.
    EXPECT_FALSE(video->isVisible());
    click(audio);
    // The recorder notes number and kind as one string, so "300|audio" is an audio call to 300.
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->secondCalls, QStringList{QStringLiteral("300|audio")});
    // The video button is hidden here and cannot be hit with the mouse, so its signal is raised
    // directly to check what it is connected to.
    ASSERT_TRUE(QMetaObject::invokeMethod(video, "clicked"));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->secondCalls.value(1), QStringLiteral("300|video"));

    // Once the second call exists there is nothing left to choose. Both buttons, the field and the
    // number box are locked, which rules out a further call for the same transfer.
    m_Session->setHasAssociatedSecondCall(true);
    EXPECT_FALSE(audio->isEnabled());
    EXPECT_FALSE(video->isEnabled());
    EXPECT_FALSE(findItem(list, "searchField")->isEnabled());
    EXPECT_FALSE(findItem(list, "numberBox")->isEnabled());
}

TEST_F(TransferListTest, TeqaCallsAttendFromThePhoneAndWithoutVideo) {
    // The call type is passed to the helper because it has to be set before the window loads. The
    // transfer mode is the same as in the talk-first test, so the different wording comes from the
    // call type.
    QQuickItem* list = transferList(1, CallBasePtr::TeqaCall);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(findItem(list, "attendedAudioButton")->property("text").toString(),
              QStringLiteral("Attended Audio from Phone"));
    EXPECT_FALSE(findItem(list, "attendedVideoButton")->isVisible());
}

// ---- the park widget ----

TEST_F(CommunicationsWindowCallViewsTest, TheParkWidgetParksAtTheOwnOrATypedExtension) {
    giveCall();
    m_Session->setState(CommunicationSession::Call);
    shown();
    m_Window->setCallParkVisible(true);
    QQuickItem* park = visibleItem("parkWidget");
    ASSERT_NE(park, nullptr);
    QQuickItem* button = findItem(park, "parkButton");
    QQuickItem* field = findItem(park, "parkExtension");
    EXPECT_TRUE(findItem(park, "ownExtension")->property("checked").toBool());
    EXPECT_EQ(findItem(park, "ownExtension")->property("text").toString(), QStringLiteral("Use my extension"));
    EXPECT_TRUE(button->isEnabled());
    click(button);
    // An empty extension asks the session to park at the user's own.
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->parks, QStringList{QString()});
    EXPECT_FALSE(m_Window->isCallParkVisible());

    m_Window->setCallParkVisible(true);
    // Choosing another extension disables the button until something has been typed, so an empty
    // field cannot be taken for the own extension.
    findItem(park, "otherExtension")->setProperty("checked", true);
    EXPECT_FALSE(button->isEnabled());
    field->forceActiveFocus();
    // The letter and the dash are dropped, which leaves 24 digits, and the field keeps the first
    // 20 of them. Real key events are used because setting the text property would not show how
    // typed characters are filtered.
    typeKeys("12a-3456789012345678901234");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("12345678901234567890"));
    EXPECT_TRUE(button->isEnabled());
    // Return in the field parks just like the button and closes the widget as well.
    key(Qt::Key_Return);
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->parks.value(1), QStringLiteral("12345678901234567890"));
    EXPECT_FALSE(m_Window->isCallParkVisible());
}

// ---- the left pane and the participants ----

TEST_F(CommunicationsWindowCallViewsTest, TheLeftPanesPanelsFollowTheSession) {
    giveCall();
    makeGroup();
    // The session has a chat interface, but the chat is not active. The chat panel is therefore
    // expected to be closed at the end of the test.
    m_Session->setChatInterface(new TestSupport::RecordingChat(m_Session));
    shown();
    QQuickItem* panels = item("leftPanels");
    EXPECT_TRUE(item("leftPane")->isVisible());
    EXPECT_TRUE(item("participantsHeader")->isVisible());
    EXPECT_EQ(item("participantsHeader")->property("text").toString(), QStringLiteral("Participants"));
    // No room information: no dial-in panel.
    EXPECT_FALSE(item("dialInHeader")->isVisible());
    EXPECT_FALSE(item("dialInText")->isVisible());
    EXPECT_FALSE(panels->property("chatOpen").toBool());
}

TEST_F(CommunicationsWindowCallViewsTest, TheChatHeaderWritesTheOppositeOfItsState) {
    m_Config.setValue(Config::ChatEnabled, true);
    // The providers are made again after chat has been enabled, and before the window is loaded
    // with them.
    m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr, nullptr);
    CallBasePtr* call = giveCall();
    call->setType(CallBasePtr::VideoCall);
    m_Session->setChatInterface(new TestSupport::RecordingChat(m_Session));
    m_Session->setChatActive(true);
    m_Session->setState(CommunicationSession::Call | CommunicationSession::Chat);
    shown();
    QQuickItem* header = item("chatHeader");
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->property("text").toString(), QStringLiteral("Chat"));
    EXPECT_TRUE(header->property("open").toBool());
    // The header shows itself as open because the chat is active, so a click has to write false to
    // the session. The check looks at the session, not at the header's own state.
    click(header);
    EXPECT_FALSE(m_Session->chatActive());
}

TEST_F(CommunicationsWindowCallViewsTest, TheDialInPanelStartsClosed) {
    auto* room = ann();
    // The dial-in text needs a number from the room's contact. The left pane test above has no
    // such information, and its header stays hidden.
    room->setConferenceNumber(QStringLiteral("+1 555 0100"));
    m_Session->setOwnMyRoomSession(true);
    m_Session->setMyRoomSession(true);
    giveCall();
    makeGroup();
    shown();
    QString info;
    // Calls the window's method by name, with a return type that has to match exactly. The text
    // comes from the same source as the panel, so the test does not depend on its wording. An
    // empty text would make the last comparison worthless, hence the second ASSERT.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Window.get(), "getMyRoomInfo", Q_RETURN_ARG(QString, info)));
    ASSERT_FALSE(info.isEmpty());
    EXPECT_TRUE(item("dialInHeader")->isVisible());
    EXPECT_EQ(item("dialInHeader")->property("text").toString(), QStringLiteral("Dial-in Info"));
    EXPECT_FALSE(item("dialInText")->isVisible());
    click(item("dialInHeader"));
    EXPECT_TRUE(item("dialInText")->isVisible());
    EXPECT_EQ(item("dialInText")->property("text").toString(), info);
}

TEST_F(CommunicationsWindowCallViewsTest, TeqaOnlyConfigurationsShowNoParticipants) {
    // Calls from the desk phone only: no chat, audio, presence or sharing.
    for (Config::Attribute off : {Config::ChatEnabled, Config::AudioEnabled, Config::PresenceEnabled,
                                  Config::WebCollaborationEnabled})
        m_Config.setValue(off, false);
    m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr, nullptr);
    giveCall();
    // A group call shows the participants in the left pane test, so here the configuration alone
    // must be what hides them.
    makeGroup();
    shown();
    EXPECT_FALSE(item("participantsHeader")->isVisible());
}

TEST_F(CommunicationsWindowCallViewsTest, TheSecondLineWithoutAShareHandler) {
    giveCall();
    makeGroup();
    // Replaces the state from makeGroup() with one that includes the share. That is what makes
    // "not in share" a possible answer for an owner who is in the chat alone.
    m_Session->setState(CommunicationSession::Call | CommunicationSession::Group | CommunicationSession::Meshtide);
    struct Case {
        const char* name;
        CommsSessionParticipant::ChatAffiliation affiliation;
        int state;
        CommsSessionParticipant::CallParticipantRole role;
        bool own;
        const char* line;
    };
    using P = CommsSessionParticipant;
    // The lines follow an order of precedence. The own entry reads "You" although it is owner and
    // moderator too. After that the affiliation decides: Ola and Nic are both owners, and the
    // Meshtide bit makes the difference between "owner" and "not in share". The role in the call
    // counts for entries without an affiliation, and without a role they end up as "participant".
    const Case cases[] = {
        {"Me", P::Owner, P::Call, P::RoleModerator, true, "You"},
        {"Pat", P::Pending, P::Chat, P::RoleNone, false, "pending chat"},
        {"Nic", P::Owner, P::Chat, P::RoleNone, false, "not in share"},
        {"Ola", P::Owner, P::Chat | P::Meshtide, P::RoleNone, false, "owner"},
        {"Ada", P::Admin, P::Call, P::RoleNone, false, "moderator"},
        {"Max", P::Member, P::Call, P::RoleNone, false, "participant"},
        {"Pen", P::NoAffiliation, P::Call, P::RolePending, false, "pending call"},
        {"Mod", P::NoAffiliation, P::Call, P::RoleModerator, false, "moderator"},
        {"Par", P::NoAffiliation, P::Call, P::RoleParticipant, false, "participant"},
        {"Any", P::NoAffiliation, P::Call, P::RoleNone, false, "participant"},
    };
    for (const Case& c : cases) {
        P* entry = participant(QString::fromLatin1(c.name), c.affiliation, c.state, c.own);
        entry->setCallParticipantRole(c.role);
    }
    // Taller than usual, so that the rows of all ten entries fit into the list. A row outside the
    // visible part might not have been created, and row() would not find it.
    shown(800, 900);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* entry = row(QString::fromLatin1(c.name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->property("secondLine").toString(), QString::fromLatin1(c.line));
    }
}

TEST_F(CommunicationsWindowCallViewsTest, TheSecondLineWithAShareHandler) {
    QObject pyra;
    // A plain QObject will do, since its presence is what changes the wording: owners are written
    // with a capital letter, and ordinary members get no second line at all.
    m_Session->setPyraHandler(&pyra);
    giveCall();
    makeGroup();
    using P = CommsSessionParticipant;
    participant(QStringLiteral("Me"), P::Member, P::Call, true)->setMuted(true);
    participant(QStringLiteral("Ola"), P::Owner);
    participant(QStringLiteral("Max"), P::Member);
    shown();
    EXPECT_EQ(row(QStringLiteral("Me"))->property("secondLine").toString(), QStringLiteral("Muted line on server"));
    EXPECT_EQ(row(QStringLiteral("Ola"))->property("secondLine").toString(), QStringLiteral("Owner"));
    EXPECT_EQ(row(QStringLiteral("Max"))->property("secondLine").toString(), QString());
    // The own entry was added first, so it is the first in the model. The row has to change its
    // text in the loaded window, from the muted notice back to "You".
    participants()->getParticipants().first()->setMuted(false);
    EXPECT_EQ(row(QStringLiteral("Me"))->property("secondLine").toString(), QStringLiteral("You"));
}

TEST_F(CommunicationsWindowCallViewsTest, AMutedOwnLineSendsTheUnmuteSequenceOnce) {
    QObject pyra;
    m_Session->setPyraHandler(&pyra);
    CallBasePtr* call = giveCall();
    makeGroup();
    CommsSessionParticipant* me =
        participant(QStringLiteral("Me"), CommsSessionParticipant::Member, CommsSessionParticipant::Call, true);
    me->setMuted(true);
    shown();
    QQuickItem* line = inRow(row(QStringLiteral("Me")), "participantSecondLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("toolTip").toString(), QStringLiteral("Click to unmute line on server"));
    // The first click sends the sequence and the second is swallowed, because the line still
    // counts as muted while the answer is awaited. Sending it twice could toggle the line back.
    click(line);
    click(line);
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmfSequences(), QStringList{QStringLiteral("*1")});
    // Leaving the muted state and entering it again makes the line ready for another request, so
    // the third click brings the total to two.
    me->setMuted(false);
    me->setMuted(true);
    click(line);
    EXPECT_EQ(TestSupport::RecordingCall::of(call)->sentDtmfSequences().size(), 2);
}

TEST_F(CommunicationsWindowCallViewsTest, PendingGuestsAreAnsweredAndShowNoStatus) {
    giveCall();
    makeGroup();
    m_Session->setOwnMyRoomSession(true);
    // Without a name the row reads "Unknown", and the address is "@example.org". The recorded
    // answers below identify the guest by that address.
    participant(QStringLiteral(""), CommsSessionParticipant::GuestPending);
    shown();
    QQuickItem* guest = row(QStringLiteral("Unknown"));
    ASSERT_NE(guest, nullptr);
    for (const char* status : {"muteParticipant", "callStatus", "shareStatus", "chatStatus", "participantPresence"})
        EXPECT_FALSE(inRow(guest, status)->isVisible()) << status;
    // Accepting is only recorded and does not change the guest's state, so the row keeps both
    // buttons and the second click still has a target.
    click(inRow(guest, "acceptGuest"));
    click(inRow(guest, "declineGuest"));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->guestAnswers,
              (QStringList{QStringLiteral("accept @example.org"), QStringLiteral("reject @example.org")}));
}

TEST_F(CommunicationsWindowCallViewsTest, TheOwnersMuteControlWaitsForTheParticipant) {
    giveCall();
    makeGroup();
    m_Session->setOwnMyRoomSession(true);
    CommsSessionParticipant* ann = participant(QStringLiteral("Ann"), CommsSessionParticipant::Member);
    shown();
    QQuickItem* mute = inRow(row(QStringLiteral("Ann")), "muteParticipant");
    ASSERT_TRUE(mute->isVisible());
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Mute Participant"));
    // A click locks the control until the participant reports an outcome, as the real state is not
    // known before that.
    click(mute);
    EXPECT_FALSE(mute->isEnabled());
    // An error ends the wait without changing the mute state, so the control can be used again for
    // the same request.
    emit ann->participantError();
    EXPECT_TRUE(mute->isEnabled());
    // The control also locks when the participant itself announces a change, without any click in
    // this window. The new mute state then unlocks it and turns the tool tip into the opposite
    // action.
    emit ann->muteTriggered();
    EXPECT_FALSE(mute->isEnabled());
    ann->setMuted(true);
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Unmute Participant"));
    // Elsewhere a plain indicator.
    m_Session->setOwnMyRoomSession(false);
}

TEST_F(CommunicationsWindowCallViewsTest, OthersSeeTheCallIndicatorsAndTheOwnMenuButton) {
    QObject pyra;
    m_Session->setPyraHandler(&pyra);
    giveCall();
    makeGroup();
    using P = CommsSessionParticipant;
    P* me = participant(QStringLiteral("Me"), P::Member, P::Call, true);
    me->setCallParticipantRole(P::RoleModerator);
    P* ann = participant(QStringLiteral("Ann"), P::Member, P::Call | P::Chat);
    // Sue is in the chat and in the share. The share indicator takes precedence and the chat
    // indicator is hidden, while Ann, who is not in the share, shows the chat one.
    participant(QStringLiteral("Sue"), P::Member, P::Call | P::Chat | P::Meshtide);
    ann->setActiveTalker(true);
    shown();
    QQuickItem* annRow = row(QStringLiteral("Ann"));
    EXPECT_EQ(inRow(annRow, "callStatus")->property("toolTip").toString(), QStringLiteral("In Call"));
    EXPECT_TRUE(inRow(annRow, "activeTalker")->isVisible());
    EXPECT_EQ(inRow(annRow, "chatStatus")->property("toolTip").toString(), QStringLiteral("In Chat"));
    QQuickItem* sueRow = row(QStringLiteral("Sue"));
    EXPECT_TRUE(inRow(sueRow, "shareStatus")->isVisible());
    EXPECT_EQ(inRow(sueRow, "shareStatus")->property("toolTip").toString(), QStringLiteral("In Share"));
    EXPECT_FALSE(inRow(sueRow, "chatStatus")->isVisible());
    // Changed after loading: the same indicator goes from "In Call" to "Muted Participant" in the
    // row that is already there.
    ann->setMuted(true);
    EXPECT_EQ(inRow(annRow, "callStatus")->property("toolTip").toString(), QStringLiteral("Muted Participant"));

    // The user's own row offers the menu button in the place where others have their call
    // indicator. Neither appears together with the other.
    QQuickItem* more = inRow(row(QStringLiteral("Me")), "moreButton");
    ASSERT_TRUE(more->isVisible());
    EXPECT_EQ(more->property("toolTip").toString(), QStringLiteral("More"));
    EXPECT_FALSE(inRow(row(QStringLiteral("Me")), "callStatus")->isVisible());
    EXPECT_FALSE(inRow(annRow, "moreButton")->isVisible());
}

TEST_F(CommunicationsWindowCallViewsTest, DoubleClicksViewTheProfileOnTheAvatarAndChatElsewhere) {
    giveCall();
    makeGroup();
    using Corlen::Actions::Action;
    using Corlen::Actions::ActionData;
    CommsSessionParticipant* annEntry = participant(QStringLiteral("Ann"), CommsSessionParticipant::Member);
    CommsSessionParticipant* gusEntry = participant(QStringLiteral("Gus"), CommsSessionParticipant::Guest);
    for (CommsSessionParticipant* entry : {annEntry, gusEntry})
        entry->getContact()->setActions({ActionData(Action::ViewProfile), ActionData(Action::Chat)});
    shown();
    QList<int> triggered;
    // Records the actions as the provider triggers them, which shows what a double click really
    // starts, and in which order.
    QObject::connect(m_Window->getContactActionsProvider(), &Corlen::Actions::Provider::actionTriggered,
                     [&triggered](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         triggered << data.getId();
                     });
    QQuickItem* annRow = row(QStringLiteral("Ann"));
    ASSERT_NE(annRow, nullptr);
    QQuickItem* avatar = inRow(annRow, "participantAvatar");
    // Aims at the middle of the avatar horizontally and at the middle of the row vertically. The
    // next double click hits the middle of the row, beyond the avatar, and is expected to start a
    // chat.
    doubleClick(annRow, QPointF(avatar->x() + avatar->width() / 2, annRow->height() / 2));
    doubleClick(annRow, QPointF(annRow->width() / 2, annRow->height() / 2));
    // Gus is a guest. His contact offers the same two actions, yet the double click triggers
    // neither, so the list ends after the two entries from Ann. It also shows that the single
    // click inside each double click starts nothing.
    doubleClick(row(QStringLiteral("Gus")));
    EXPECT_EQ(triggered, (QList<int>{Action::ViewProfile, Action::Chat}));
}

TEST_F(CommunicationsWindowCallViewsTest, TheMyRoomErrorBannerClosesByItselfOrByItsImage) {
    giveCall();
    makeGroup();
    m_Session->setOwnMyRoomSession(true);
    participant(QStringLiteral("Ann"), CommsSessionParticipant::Member);
    shown();
    QQuickItem* list = item("participantList");
    // Short enough for the test to see the banner close by itself. Further down it is set to a
    // minute, so that the timer cannot close the banner before the click on its image does.
    list->setProperty("errorBannerTimeout", 50);
    emit participants()->errorReceived(Corlen::MyRoom::MeetMeMuteFailed);
    QQuickItem* banner = item("meetMeErrorBanner");
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(text("meetMeErrorText"), m_Window->getMeetMeError());
    EXPECT_FALSE(m_Window->getMeetMeError().isEmpty());
    EXPECT_TRUE(TestSupport::spinUntil([banner] { return !banner->isVisible(); }));
    // Closing the banner also clears the error kept by the window, so an old message does not come
    // back with the next one.
    EXPECT_EQ(m_Window->getMeetMeError(), QString());

    list->setProperty("errorBannerTimeout", 60000);
    emit participants()->errorReceived(Corlen::MyRoom::MeetMeLockFailed);
    ASSERT_TRUE(banner->isVisible());
    click(item("meetMeErrorClose"));
    EXPECT_FALSE(banner->isVisible());
}

// ---- call information, security bar and footer ----

TEST_F(CommunicationsWindowCallViewsTest, TheCallInformationShowsTheTimeOrTheState) {
    CallBasePtr* call = giveCall(CallBasePtr::Calling);
    m_Session->setState(CommunicationSession::Call);
    shown();
    // Compared with the helper's text instead of a literal, so the test holds whatever the wording
    // is.
    EXPECT_EQ(text("callTime"), uiHelper()->getCallStateText(CallBasePtr::Calling));
    EXPECT_FALSE(item("recordingMark")->isVisible());
    // The time is set before the call becomes active. Until then the state is displayed, and from
    // then on the time.
    call->setTimer(QStringLiteral("00:07"));
    call->setCallState(CallBasePtr::Active);
    EXPECT_EQ(text("callTime"), QStringLiteral("00:07"));
    call->setCallRecordingState(CallBasePtr::Recording);
    EXPECT_TRUE(item("recordingMark")->isVisible());
    EXPECT_EQ(toolTip("recordingMark"), QStringLiteral("This call is being recorded."));
    // The timer still holds 00:07, but a held call shows its state instead. The choice depends on
    // the call state and not on whether there is a time.
    call->setCallState(CallBasePtr::HeldLocal);
    EXPECT_EQ(text("callTime"), uiHelper()->getCallStateText(CallBasePtr::HeldLocal));
}

TEST_F(CommunicationsWindowCallViewsTest, TheSecurityBarNamesTheClassification) {
    auto* controller = new Corlen::Controllers::SecurityClassificationController(m_Manager.get());
    // Set before the window is loaded, since the menu takes its entries from this controller's
    // model.
    m_Manager->setSecurityClassificationController(controller);
    QStringListModel* classifications = controller->getCallClassificationsModel();
    classifications->setStringList({QStringLiteral("Secret"), QStringLiteral("Public")});
    CallBasePtr* call = giveCall();
    m_Session->setState(CommunicationSession::Call);
    m_Session->setSecurityClassificationsEnabled(true, false, QString());
    shown();
    QQuickItem* bar = item("securityBar");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 20);
    EXPECT_EQ(text("callSecurityLabel"), QStringLiteral("Call Security:"));
    // Classification is switched on, but the call has not reported any yet, which is displayed as
    // a server error. A report with an empty name, just below, is a valid answer and reads
    // "Unclassified".
    EXPECT_EQ(text("callSecurityValue"), QStringLiteral("Unavailable due to server error"));
    call->setSecurityClassification(true, QString());
    EXPECT_EQ(text("callSecurityValue"), QStringLiteral("Unclassified"));
    EXPECT_FALSE(bar->property("menuShown").toBool());
    call->setSecurityClassification(true, QStringLiteral("Secret"));
    EXPECT_EQ(text("callSecurityValue"), QStringLiteral("Secret"));
    // The menu keeps the order of the model and marks the current entry. The marking is for
    // display only: what is sent on choosing an entry is the plain name.
    EXPECT_EQ(bar->property("menuTexts").toStringList(),
              (QStringList{QStringLiteral("Secret (Current Call)"), QStringLiteral("Public")}));
    EXPECT_TRUE(bar->property("menuEnabled").toBool());
    // Functions written in QML take their arguments as QVariant, so the index has to be wrapped or
    // the call would not be found. Index 1 is "Public".
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "choose", Q_ARG(QVariant, 1)));
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->classifications, QStringList{QStringLiteral("Public")});
    // The menu depends on the call state: it is locked while the call is being set up, and
    // available when the call is active or held by the other side.
    call->setCallState(CallBasePtr::Calling);
    EXPECT_FALSE(bar->property("menuEnabled").toBool());
    call->setCallState(CallBasePtr::HeldRemote);
    EXPECT_TRUE(bar->property("menuEnabled").toBool());

    m_Session->setChatInterface(new TestSupport::RecordingChat(m_Session));
    m_Session->setChatActive(true);
    m_Session->setState(CommunicationSession::Call | CommunicationSession::Chat);
    // Announces the change from a call to a call with chat, so that the window can follow it
    // before the chat's classification is set.
    emit m_Session->sessionStateChanged(m_Session, CommunicationSession::Call,
                                        CommunicationSession::Call | CommunicationSession::Chat, false, false);
    m_Session->setSecurityClassificationsEnabled(true, true, QStringLiteral("Internal"));
    EXPECT_EQ(text("chatSecurityLabel"), QStringLiteral("Chat Security: Internal"));
    EXPECT_TRUE(item("chatSecurityLabel")->isVisible());
}

TEST_F(CommunicationsWindowCallViewsTest, TheFooterMutesTheMicrophone) {
    CallBasePtr* call = giveCall(CallBasePtr::Calling);
    m_Session->setState(CommunicationSession::Call);
    shown();
    QQuickItem* mute = item("muteButton");
    EXPECT_TRUE(mute->isVisible());
    // The button is visible from the start, but there is no microphone to mute until the call is
    // active.
    EXPECT_FALSE(mute->isEnabled());
    call->setCallState(CallBasePtr::Active);
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_EQ(toolTip("muteButton"), QStringLiteral("Mute Microphone"));
    click(mute);
    EXPECT_TRUE(call->isMicrophoneMuted());
    // The tool tip names what the next click will do, not the present state.
    EXPECT_EQ(toolTip("muteButton"), QStringLiteral("Unmute Microphone"));
    click(mute);
    EXPECT_FALSE(call->isMicrophoneMuted());
    // The call is still active here, so sound controls that are switched off lock the button on
    // their own.
    call->setSoundControlsEnabled(false);
    EXPECT_FALSE(mute->isEnabled());
    EXPECT_EQ(toolTip("dialpadButton"), QStringLiteral("Dialpad"));
    EXPECT_EQ(toolTip("optionsButton"), QStringLiteral("Options"));
}

TEST_F(CommunicationsWindowCallViewsTest, ADialPadClickRightAfterItsChangeOnlyCancelsIt) {
    giveCall();
    m_Session->setState(CommunicationSession::Call);
    shown();
    QQuickItem* button = item("dialpadButton");
    // The dial pad closed itself as the press reached the button.
    m_Window->setDialpadVisible(true);
    m_Window->setDialpadVisible(false);
    // A press outside closes the dial pad before the button gets its click. If the button simply
    // toggled, the click would open the pad again at once, so one that follows a change directly
    // is ignored.
    click(button);
    EXPECT_FALSE(m_Window->isDialpadVisible());
    // Moves the last change far into the past, which spares the test a real wait. The next click
    // is then an ordinary one and opens the dial pad.
    button->setProperty("lastActivationChange", 0);
    click(button);
    EXPECT_TRUE(m_Window->isDialpadVisible());
}

// ---- the video view ----

TEST_F(CommunicationsWindowCallViewsTest, TheOwnPreviewSitsInTheBottomRightCorner) {
    CallBasePtr* call = giveCall();
    call->setType(CallBasePtr::VideoCall);
    m_Session->setState(CommunicationSession::Call);
    shown(800, 600);
    m_Window->setShowOwnVideo(true);
    QQuickItem* view = item("videoView");
    QQuickItem* own = item("ownVideo");
    ASSERT_TRUE(view->isVisible());
    // Works out the expected size separately from the view: a quarter of the width, unless the
    // height would then exceed a quarter of the view's height. For a view of 800 x 400 and an
    // aspect of 1.5 the width of 200 gives a height of about 133, which is over 100, so the
    // preview becomes 150 x 100. Its right and lower edges stay 10 away from the view's, and half
    // a pixel is allowed for rounding.
    const auto check = [&] {
        const double aspect = own->property("aspect").toDouble();
        double width = view->width() / 4;
        double height = width / aspect;
        if (height > view->height() / 4) {
            height = view->height() / 4;
            width = height * aspect;
        }
        EXPECT_NEAR(own->width(), width, 0.5);
        EXPECT_NEAR(own->height(), height, 0.5);
        EXPECT_NEAR(own->x() + own->width(), view->width() - 10, 0.5);
        EXPECT_NEAR(own->y() + own->height(), view->height() - 10, 0.5);
    };
    check();
    // A wide, low window: the height bounds the preview.
    m_Window->resize(1600, 400);
    // The items get their new size through the event loop. A width above 1000 cannot come from the
    // earlier window of 800, so the check below is sure to see the new layout.
    ASSERT_TRUE(TestSupport::spinUntil([view] { return view->width() > 1000; }));
    check();
    // Confirms that this window really reaches the case where the height is the limit. check()
    // alone would also pass with the other one.
    EXPECT_NEAR(own->height(), view->height() / 4, 0.5);
    m_Window->setShowOwnVideo(false);
    EXPECT_FALSE(own->isVisible());
}

TEST_F(CommunicationsWindowCallViewsTest, TheVideoItemsReachTheCallWhileTheViewShows) {
    CallBasePtr* call = giveCall(CallBasePtr::Calling);
    call->setType(CallBasePtr::VideoCall);
    m_Session->setState(CommunicationSession::Call);
    shown();
    EXPECT_NE(call->localRenderer().value<QObject*>(), nullptr);
    EXPECT_NE(call->remoteRenderer().value<QObject*>(), nullptr);
    // Cleared by hand, so that the item found afterwards must have been passed on again when the
    // call became active and cannot be left over from loading.
    call->setLocalRenderer(QVariant());
    call->setCallState(CallBasePtr::Active);
    EXPECT_NE(call->localRenderer().value<QObject*>(), nullptr);

    // An audio call hides the video view, and both items have to be taken back from the call so
    // that it does not go on drawing into them.
    call->setType(CallBasePtr::AudioCall);
    EXPECT_EQ(call->localRenderer().value<QObject*>(), nullptr);
    EXPECT_EQ(call->remoteRenderer().value<QObject*>(), nullptr);
}

TEST_F(CommunicationsWindowCallViewsTest, ADoubleClickOnTheVideoAsksForFullScreen) {
    CallBasePtr* call = giveCall();
    call->setType(CallBasePtr::VideoCall);
    m_Session->setState(CommunicationSession::Call);
    shown();
    // The view just emits the signal from the root item. The count of 1 also shows that the single
    // click which comes first in a double click is not taken for a request.
    QSignalSpy toggles(m_Window->rootObject(), SIGNAL(doubleClicked()));
    doubleClick(item("videoView"));
    EXPECT_EQ(toggles.count(), 1);
}

// ---- plain text ----

TEST_F(CommunicationsWindowCallViewsTest, NamesAndStatusTextsAreShownAsText) {
    giveCall();
    makeGroup();
    participant(QStringLiteral("<i>Ann</i>"), CommsSessionParticipant::Member);
    shown();
    QQuickItem* name = inRow(row(QStringLiteral("<i>Ann</i>")), "participantName");
    ASSERT_NE(name, nullptr);
    // The property returns the raw string whether or not the tags are interpreted, so this check
    // alone would not notice formatted display. The text format below is what settles it.
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("<i>Ann</i>"));
    EXPECT_EQ(name->property("textFormat").toInt(), 0);  // Text.PlainText

    // The status text belongs to the view of a call with one person, so the session stops being a
    // group and the window is loaded again. The text is set before that, and the view has to
    // display it from the start.
    m_Window.reset();
    m_Session->setGroup(false);
    m_Session->setState(CommunicationSession::Call);
    Corlen::Contacts::IContact* contact = ann();
    contact->getPresenceData()->setStatusText(QStringLiteral("<b>away</b>"));
    shown();
    EXPECT_EQ(text("audioStatusText"), QStringLiteral("<b>away</b>"));
    EXPECT_EQ(item("audioStatusText")->property("textFormat").toInt(), 0);
    EXPECT_TRUE(item("audioStatusText")->isVisible());
}

}  // namespace
