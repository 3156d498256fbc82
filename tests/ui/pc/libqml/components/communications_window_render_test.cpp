// Communication windows of a one-to-one session as they show on the
// suite's Xvfb.
#include <QDir>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

// A one-to-one session with "Ann" (available) beside the user, on the
// suite's display.
class CommunicationsWindowRenderTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so the settings folder is placed and presence is
    // switched on before anything here is built. The body keeps one order: the own contact gets
    // its presence and is registered, the factory follows, and Ann comes last as the session's
    // contact.
    CommunicationsWindowRenderTest() {
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Manager.contactsManager()->setOwnContact(&m_Own);
        // Made once the own contact is known: its presence helper needs it.
        m_Factory = std::make_unique<Providers::Factory>(&m_Manager, m_Manager.contactsManager(), nullptr,
                                                         nullptr);
        auto* ann = new Corlen::Contacts::IContact(&m_Session);
        // This name is the first half of the title "Ann (Available)" that two tests compare; the
        // second half follows from the presence data set below.
        ann->setDisplayName(QStringLiteral("Ann"));
        auto* presence = new Corlen::Presence::PresenceData(ann);
        // showChat() sends its messages from this same address, and the transfer offered in the
        // chat test names it as peer, so a change here has to be made there too.
        presence->setIdentity(QStringLiteral("ann@example.org"));
        presence->setInternalPresence(9);
        ann->setPresenceData(presence);
        m_Session.setContact(ann);
    }
    // The display check sits here and not in the constructor because a fatal assertion returns
    // from its function, which a constructor does not allow. A failure here also keeps the test
    // body from running.
    void SetUp() override { ASSERT_TRUE(m_Display); }
    // Puts a recorded call in the Active state into the session, an audio call unless the test
    // asks for another type. The session holds the call and its "call active" flag separately, so
    // both are set. The tests call this before make(), so the window finds the call when it is
    // built.
    CallBasePtr* giveActiveCall(CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        auto* call = new TestSupport::RecordingCall(&m_Session);
        call->setCallState(CallBasePtr::Active);
        call->setType(type);
        m_Session.setCall(call);
        m_Session.setCallActive(true);
        return call;
    }
    // The window's grab, not one flat colour, saved under the artifacts.
    void checkAndSaveGrab(QML::CommunicationsWindow& window, const QString& name) {
        // Takes one picture and uses it for both the check and the file. The check is a non-fatal
        // EXPECT, so a flat grab fails the test and is still saved for someone to look at.
        const QImage grab = window.grabWindow();
        EXPECT_FALSE(PondrelTest::isOneColour(grab));
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        grab.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + name);
    }
    // Builds the window over the fixture's manager, session and current factory. The window gets a
    // raw factory pointer, so a test that replaces m_Factory has to do so before this call. The
    // returned reference ends with m_Window: another make() or a reset() destroys the window
    // behind it.
    QML::CommunicationsWindow& make() {
        m_Window = std::make_unique<QML::CommunicationsWindow>(&m_Manager, &m_Session, m_Factory.get(), false,
                                                               m_Factory->getCommsSessionUiHelper());
        return *m_Window;
    }

    // A chat over XMPP holding those messages from Ann, its window shown.
    QML::CommunicationsWindow& showChat(const QStringList& texts,
                                        Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys = {}) {
        // The connected XMPP sub-session is in the manager before the window exists, so the window
        // is built with the connection already up.
        auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), &m_Session,
                                                      Corlen::Sessions::SubSession::XMPP);
        xmpp->setState(Corlen::Sessions::SubSession::Connected);
        m_Manager.setSubSession(xmpp);
        // The index is used as the minute, which keeps the messages in time order: three texts are
        // stamped 09:00, 09:01 and 09:02. QTime accepts minutes up to 59, so more than 60 texts
        // would give invalid times.
        for (int i = 0; i < texts.size(); ++i) {
            Corlen::Data::Message::Data message;
            message.direction = 1;
            message.timeStamp = QDateTime(QDate(2026, 12, 1), QTime(9, i));
            message.text = texts.at(i);
            message.sender = QStringLiteral("ann@example.org");
            m_Messages.addMessage(message);
        }
        // The session is completed here, with its chat, the Chat action, the Chat state and the
        // active flag, before make() builds a window from it.
        auto* chat = new TestSupport::RecordingChat(&m_Session);
        chat->setChatModel(&m_Messages);
        m_Session.setChatInterface(chat);
        m_Session.setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
        m_Session.setState(CommunicationSession::Chat);
        m_Session.setChatActive(true);

        // The window reads two models: m_Messages, filled above, and m_Transfers, which a test
        // fills before calling showChat(). Both are fixture members, so the message model made
        // here points at objects that outlive the window.
        QML::CommunicationsWindow& window = make();
        auto* model = new Models::Chat::MessageModel(&m_Messages, &m_Transfers, m_Manager.contactsManager(),
                                                     false, nullptr);
        // The same table goes to the message model and to the window. The smiley test looks for
        // its results in both places: pictures inside the message text and entries in the
        // selector. Callers that pass no table hand on an empty pointer.
        model->setSmileys(smileys);
        window.setMessageModel(model);
        window.setSmileys(smileys);
        // EXPECT is used because the ASSERT macros need a function returning void and this one
        // returns a reference. A failed load is therefore reported while the helper carries on to
        // the end.
        EXPECT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"),
                                   false));
        window.resize(640, 480);
        window.show();
        // Callers grab the window and measure items right after this returns, so it waits until
        // the window system has exposed the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    // Members are initialised in the order they are declared, and this fixture relies on it:
    // display first, then the QML support, the settings folder, the configuration, its presence
    // flag and the manager that takes the configuration. The two other bool members use the comma
    // operator to run a call at the right point in that chain, so moving a line changes what the
    // later ones see.
    const bool m_Display = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml m_Qml;
    // The folder is deleted when this member is destroyed. Being declared ahead of the
    // configuration and the manager, it outlives both.
    QTemporaryDir m_Dir;
    // User settings below the folder before anything reads them.
    const bool m_SettingsPlaced = (Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path()), true);
    Config m_Config;
    // The factory's presence helper reads it when made.
    const bool m_PresenceOn = (m_Config.setValue(Config::PresenceEnabled, true), true);
    // Holds a pointer to m_Config, which has to stay declared above it.
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), &m_Config};
    Corlen::Contacts::IContact m_Own;
    std::unique_ptr<Providers::Factory> m_Factory;
    CommunicationSession m_Session;
    Corlen::Models::ChatModel m_Messages;
    Corlen::Models::FTModel m_Transfers;
    // Declared last and so destroyed first, while the session, the models, the factory and the
    // manager it was given still exist.
    std::unique_ptr<QML::CommunicationsWindow> m_Window;
};

// An audio call without a group: the title has to combine Ann's name with her presence, and the
// footer has to offer the dial pad and the options.
TEST_F(CommunicationsWindowRenderTest, AOneToOneCallWindowShowsItsTitleAndFooter) {
    giveActiveCall();
    m_Session.setState(CommunicationSession::Call);

    QML::CommunicationsWindow& window = make();
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"),
                               true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.title(), QStringLiteral("Ann (Available)"));
    // The test sets no size, so this checks the width the window takes by itself.
    EXPECT_GE(window.width(), 480);
    EXPECT_FALSE(PondrelTest::isOneColour(window.grabWindow()));

    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    QQuickItem* footer = PondrelTest::findItem(root, "footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->height(), 35);
    // The trace adds the button's name to a failure message, since both passes fail on the same
    // lines.
    for (const char* name : {"dialpadButton", "optionsButton"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = PondrelTest::findItem(root, name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_GT(button->width(), 0);
    }
}

// The position is read after Activate() and compared after showAndActivate(), so the test fails if
// showing the window moves it. There is no loadQML() call here: the options button looked up at
// the end has to come from what Activate() loaded.
TEST_F(CommunicationsWindowRenderTest, AnActivatedChatWindowShowsWhereTheCascadePutIt) {
    m_Session.setChatActive(true);
    m_Session.setState(CommunicationSession::Chat);

    QML::CommunicationsWindow& window = make();
    window.resize(640, 480);
    ASSERT_TRUE(window.Activate());
    const QPoint placed = window.position();
    window.showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.position(), placed);
    EXPECT_EQ(window.title(), QStringLiteral("Ann (Available)"));
    EXPECT_FALSE(PondrelTest::isOneColour(window.grabWindow()));
    QQuickItem* options = PondrelTest::findItem(window.rootObject(), "optionsButton");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->isEnabled());
}

// Chat is offered as an action but is not yet active, which is the condition for incoming messages
// to count as unread. Once the chat becomes active the badge has to disappear.
TEST_F(CommunicationsWindowRenderTest, TheChatButtonCarriesTheUnreadCountUntilTheChatIsActive) {
    m_Session.setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
    m_Session.setState(CommunicationSession::Chat);
    QML::CommunicationsWindow& window = make();
    window.resize(640, 480);
    ASSERT_TRUE(window.Activate());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Called by name through the meta-object, which returns false if the window has no such
    // method. On the same thread the call runs directly, so all three messages have been handled
    // when the loop ends and the badge should read "3".
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(QMetaObject::invokeMethod(&window, "incomingMessage"));

    QQuickItem* badge = PondrelTest::findItem(window.rootObject(), "chatBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GT(badge->width(), 0);
    EXPECT_GT(badge->height(), 0);
    EXPECT_EQ(badge->property("shownText").toString(), QStringLiteral("3"));
    EXPECT_FALSE(PondrelTest::isOneColour(window.grabWindow()));

    // The test emits the change signal itself after setting the flag. No event loop runs between
    // the emit and the check, so the badge has to react within the signal call.
    m_Session.setChatActive(true);
    emit m_Session.chatActiveChanged();
    EXPECT_FALSE(badge->isVisible());
}

// Two separate conditions feed the two lines: the offline indicator with an offline contact, and
// audio enabled in a My Room session that the user owns. Both are set up before make().
TEST_F(CommunicationsWindowRenderTest, TheWarningBannerShowsTheOfflineAndMyRoomLines) {
    // These values have to be stored before the factory is made again below; the one from the
    // constructor was built without them.
    m_Config.setValue(Config::OfflineMessageIndicatorEnabled, true);
    m_Config.setValue(Config::AudioEnabled, true);
    // The factory reads the configuration once.
    m_Factory = std::make_unique<Providers::Factory>(&m_Manager, m_Manager.contactsManager(), nullptr, nullptr);
    m_Session.getContact()->getPresenceData()->setOnline(false);
    auto* chat = new TestSupport::RecordingChat(&m_Session);
    m_Session.setChatInterface(chat);
    m_Session.setChatActive(true);
    m_Session.setOwnMyRoomSession(true);
    m_Session.setSessionOwner(true);

    QML::CommunicationsWindow& window = make();
    // Loads the banner's own QML in place of the whole window, so the root object is the banner
    // and the grab shows nothing else.
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/WarningMessageContainer.qml"),
                               false));
    window.resize(420, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    // Saved before the items are looked up, so the picture exists even when a fatal assertion
    // below ends the test.
    checkAndSaveGrab(window, QStringLiteral("communications_window_warning_banner.png"));

    QQuickItem* offline = PondrelTest::findItem(root, "offlineLine");
    QQuickItem* myRoom = PondrelTest::findItem(root, "myRoomAudioLine");
    for (QQuickItem* line : {offline, myRoom}) {
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_GT(line->height(), 0);
    }
    EXPECT_EQ(offline->property("text").toString(), QStringLiteral("You are offline and cannot send messages at this time."));
    // Checks the end of the line and not its whole text: the link has to close on "Preferences",
    // followed by a full stop. The word may open the link text, as in ">Preferences</a>.", or
    // follow another word and a space.
    EXPECT_TRUE(myRoom->property("text").toString().endsWith(QStringLiteral(">Preferences</a>.")) ||
                myRoom->property("text").toString().endsWith(QStringLiteral(" Preferences</a>.")));
    // Reading a property that an item lacks gives an invalid QVariant, so this asks whether the
    // item has hoveredLink at all. Its value, an empty string when no link is hovered, does not
    // matter.
    EXPECT_TRUE(myRoom->property("hoveredLink").isValid());
}

// Shows three messages, an offered file and the offline line together, and checks that the input
// still accepts typing.
TEST_F(CommunicationsWindowRenderTest, AChatShowsItsMessagesTransferBannerAndInput) {
    m_Config.setValue(Config::OfflineMessageIndicatorEnabled, true);
    // Replaces the factory after the setting is changed and before showChat() hands it to the
    // window.
    m_Factory = std::make_unique<Providers::Factory>(&m_Manager, m_Manager.contactsManager(), nullptr, nullptr);
    m_Session.getContact()->getPresenceData()->setOnline(false);
    const QStringList texts{QStringLiteral("Good morning"), QStringLiteral("Are you there?"),
                            QStringLiteral("Sending the report")};
    // The offer waits for the user's answer, which is why an accept and a decline link are
    // expected. Its time, 09:05, falls after the last message at 09:02.
    auto* offered = new Corlen::Data::FTAdapter(QStringLiteral("ft1"));
    offered->setState(Corlen::Data::FTAdapter::SAskingUser);
    offered->setFileName(QStringLiteral("report.pdf"));
    offered->setSize(4096);
    offered->setTimeStamp(QDateTime(QDate(2026, 12, 1), QTime(9, 5)));
    offered->setPeerId(QStringLiteral("ann@example.org"));
    m_Transfers.addFt(offered);
    QML::CommunicationsWindow& window = showChat(texts);
    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    QList<QQuickItem*> shown;
    // Items made from the models may appear some event loop turns after the window is exposed, so
    // the lookup is repeated. The list is cleared on each pass; otherwise null entries from an
    // early pass would stay in it and the condition could never become true.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        shown.clear();
        for (const char* name : {"acceptLink", "declineLink", "offlineLine", "messageInput"})
            shown << PondrelTest::findItem(root, name);
        return !shown.contains(nullptr) && PondrelTest::itemsNamed(root, "messageText").size() == 3;
    }));
    // Adds the three message texts to the four named items, so the loop below measures seven
    // items.
    for (QQuickItem* text : PondrelTest::itemsNamed(root, "messageText")) shown << text;
    for (QQuickItem* item : shown) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_TRUE(item->isVisible());
        EXPECT_GT(item->width(), 0);
        EXPECT_GT(item->height(), 0);
    }
    // The texts are joined and searched for as substrings because the text property can hold
    // markup around the message, as the smiley test shows. The order of the messages is not
    // checked.
    QStringList shownMessages;
    for (QQuickItem* text : PondrelTest::itemsNamed(root, "messageText"))
        shownMessages << text->property("text").toString();
    for (const QString& text : texts) EXPECT_TRUE(shownMessages.join(QLatin1Char('|')).contains(text)) << text.toStdString();
    EXPECT_FALSE(PondrelTest::findItem(root, "messageInput")->property("readOnly").toBool());
    EXPECT_TRUE(PondrelTest::findItem(root, "messageInput")->isEnabled());
    checkAndSaveGrab(window, QStringLiteral("communications_window_chat.png"));
    // Destroys the window while the rest of the fixture is intact. From here on window, root and
    // the collected items point at deleted objects.
    window.close();
    m_Window.reset();
}

// Three participants with different standing share one call. The pending guest is the one who
// needs an answer, so one accept and one decline button should show.
TEST_F(CommunicationsWindowRenderTest, AGroupCallShowsItsParticipantsTheGuestsAnswersAndTheMuteButton) {
    using Corlen::Data::CommsSessionParticipant;
    giveActiveCall();
    m_Session.setGroup(true);
    m_Session.setOwnMyRoomSession(true);
    // The state is a set of flags, and a group call needs both of them at once.
    m_Session.setState(CommunicationSession::Call | CommunicationSession::Group);
    Corlen::Models::CommsSessionParticipants* participants = m_Session.getParticipants();
    const struct {
        const char* name;
        CommsSessionParticipant::ChatAffiliation affiliation;
        bool own;
    } people[] = {{"Me", CommsSessionParticipant::Owner, true},
                  {"Bea", CommsSessionParticipant::Member, false},
                  {"Gil", CommsSessionParticipant::GuestPending, false}};
    for (const auto& person : people) {
        auto* contact = new Corlen::Contacts::IContact(&m_Session);
        contact->setDisplayName(QString::fromLatin1(person.name));
        // Each entry gets its contact, affiliation and state before it is added, so the list
        // receives finished entries.
        auto* entry = new CommsSessionParticipant(participants);
        entry->setContact(contact);
        entry->setChatAffiliation(person.affiliation);
        entry->setState(CommsSessionParticipant::Call);
        participants->addParticipant(entry, person.own);
    }

    QML::CommunicationsWindow& window = make();
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"), false));
    // The participants are handed over after loading and before show(); the rows are then awaited
    // below.
    window.setParticipants(participants);
    window.resize(720, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil(
        [root] { return PondrelTest::itemsNamed(root, "participantRow").size() == 3; }));
    checkAndSaveGrab(window, QStringLiteral("communications_window_group_call.png"));

    // Tests for null first, so a failed lookup gives false and not a crash.
    const auto shownEnabled = [](QQuickItem* item) {
        return item && item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0;
    };
    QStringList names;
    for (QQuickItem* name : PondrelTest::itemsNamed(root, "participantName")) {
        EXPECT_TRUE(shownEnabled(name));
        names << name->property("text").toString();
    }
    // Sorted so that the comparison does not depend on the order of the rows.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Bea", "Gil", "Me"}));
    // A row may contain a button that it keeps hidden, so the matches are filtered and only those
    // a user could see and press are counted. With Gil as the single pending guest, each name
    // should leave exactly one.
    for (const char* name : {"acceptGuest", "declineGuest", "muteButton"}) {
        SCOPED_TRACE(name);
        QList<QQuickItem*> shown;
        for (QQuickItem* item : PondrelTest::itemsNamed(root, name))
            if (shownEnabled(item)) shown << item;
        EXPECT_EQ(shown.size(), 1);
    }
    EXPECT_EQ(PondrelTest::findItem(root, "acceptGuest")->property("text").toString(), QStringLiteral("Accept"));
    EXPECT_EQ(PondrelTest::findItem(root, "declineGuest")->property("text").toString(), QStringLiteral("Decline"));
}

// Checks geometry and not just visibility: the user's own picture has to lie wholly inside one
// quarter of the video view.
TEST_F(CommunicationsWindowRenderTest, AVideoCallKeepsTheOwnPreviewInTheBottomRightQuarter) {
    giveActiveCall(CallBasePtr::VideoCall);
    m_Session.setState(CommunicationSession::Call);

    QML::CommunicationsWindow& window = make();
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"), false));
    window.setShowOwnVideo(true);
    window.resize(720, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    checkAndSaveGrab(window, QStringLiteral("communications_window_video_call.png"));

    QQuickItem* view = PondrelTest::findItem(root, "videoView");
    QQuickItem* own = PondrelTest::findItem(root, "ownVideo");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(view->isVisible());
    ASSERT_TRUE(own->isVisible());
    // Both rectangles are mapped to scene coordinates, because the two items may have different
    // parents and their own x and y would then not be comparable.
    const QRectF viewArea(view->mapToScene(QPointF(0, 0)), view->size());
    const QRectF preview(own->mapToScene(QPointF(0, 0)), own->size());
    // Spans from the view's centre to its bottom right corner. A view at (0, 0) sized 720 by 400
    // gives the area from (360, 200) to (720, 400). A preview touching the edge still counts as
    // inside.
    const QRectF bottomRight(viewArea.center(), viewArea.bottomRight());
    EXPECT_GT(preview.width(), 0);
    EXPECT_TRUE(bottomRight.contains(preview)) << preview.x() << "," << preview.y() << " in " << bottomRight.x()
                                               << "," << bottomRight.y();
    QQuickItem* mute = PondrelTest::findItem(root, "muteButton");
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(mute->isVisible());
    EXPECT_TRUE(mute->isEnabled());
}

}  // namespace

// The program's own table: a message holding every smiley's text shows each
// one's drawn picture in its place, and the selector offers every text.
TEST_F(CommunicationsWindowRenderTest, EverySmileyOfTheProgramsTableShowsItsPictureInAMessage) {
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys(new Corlen::Models::SmileysPtr);
    ASSERT_TRUE(smileys->loadTable(QStringLiteral(":/smileys/smileys.xml")));
    const QStringList codes = smileys->codes();
    // A lower bound on the table, so that the loops below cannot pass by having nothing to check.
    ASSERT_GE(codes.size(), 8);
    // Used on the source pictures and on the window's grab alike, so both counts are taken by the
    // same measure.
    const auto pixelsNear = [](const QImage& image, QRgb colour) {
        return PondrelTest::pixelsOfColour(image, QColor(colour), 24);
    };
    // Each picture's centre colour, and how many of the pictures' pixels show it.
    QHash<QRgb, int> expected;
    // Pictures are matched to codes by position: the code at index 0 belongs to 0.png, and so on.
    for (int i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes.at(i).toStdString());
        const QImage picture =
            QImage(QStringLiteral(":/smileys/%1.png").arg(i)).convertToFormat(QImage::Format_ARGB32);
        // A picture that fails to load is null with size 0 by 0 and stops here, before the pixel
        // at (8, 8) is read.
        ASSERT_EQ(picture.size(), QSize(16, 16));
        EXPECT_FALSE(PondrelTest::isOneColour(picture));
        const QRgb centre = picture.pixel(8, 8);
        // The centre has to be opaque; a translucent one would blend with the message background
        // and show as another colour in the grab.
        ASSERT_EQ(qAlpha(centre), 255);
        // Pictures that share a centre colour add up under one key, since the grab cannot tell
        // them apart. Counts of 100 and 90 for the same colour make 190 expected pixels.
        expected[centre] += pixelsNear(picture, centre);
    }

    // Puts all codes into a single message, separated by spaces, so one text item has to hold all
    // the pictures.
    QML::CommunicationsWindow& window = showChat({QStringLiteral("all: ") + codes.join(QLatin1Char(' '))}, smileys);
    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    QQuickItem* text = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (text = PondrelTest::findItem(root, "messageText")) != nullptr; }));
    const QString html = text->property("text").toString();
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_TRUE(html.contains(QStringLiteral("src=\"qrc:/smileys/%1.png\"").arg(i))) << html.toStdString();
    EXPECT_EQ(PondrelTest::itemsNamed(root, "smileyItem").size(), codes.size());

    // The message's area in the scene, rounded outwards to whole pixels. The grab is cut to it so
    // that the pictures in the selector cannot stand in for missing ones in the message. Scene
    // units serve as image pixels here, which holds at a device pixel ratio of 1.
    const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    QImage shown;
    // Takes a new grab on each try, as pictures may be drawn later than their text. A colour
    // passes at 80 percent of its expected count, leaving room for edges that blend: 190 expected
    // pixels need 190 * 8 / 10 = 152. The last grab stays in shown for the checks below.
    const auto showsEveryPicture = [&] {
        shown = window.grabWindow().copy(area).convertToFormat(QImage::Format_ARGB32);
        for (auto colour = expected.cbegin(); colour != expected.cend(); ++colour)
            if (pixelsNear(shown, colour.key()) < colour.value() * 8 / 10) return false;
        return true;
    };
    // Not fatal, so that after a timeout the loop below still runs and names each colour that fell
    // short, in hex.
    EXPECT_TRUE(TestSupport::spinUntil(showsEveryPicture));
    for (auto colour = expected.cbegin(); colour != expected.cend(); ++colour)
        EXPECT_GE(pixelsNear(shown, colour.key()), colour.value() * 8 / 10) << std::hex << colour.key();
    checkAndSaveGrab(window, QStringLiteral("communications_window_smileys.png"));
    window.close();
    m_Window.reset();
}
