// The communication menus' dynamic sections: the open communications of the
// Conversations menu, a communication's core actions and its participants.
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/main_window_menus.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/application.h"
#include "platform/corlen/client.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/Utils/Menu/comms_actions_handler.h"
#include "ui/pc/Utils/Menu/comms_participants_handler.h"
#include "ui/pc/Utils/Menu/current_communications_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;
using Corlen::Data::CommsSessionParticipant;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;

QList<ActionData> offered(std::initializer_list<Action::Id> ids) {
    QList<ActionData> list;
    for (Action::Id id : ids) list << ActionData(id);
    return list;
}

// Visibility is read from the item's aggregator, so every item passed here needs one.
bool shown(const MenuItem* item) { return item->getAggregator()->isVisible(); }

class CommsSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        // The features are switched on before the menus are made from this configuration, so a
        // missing entry in a test is not due to a disabled feature.
        for (Config::Attribute attribute :
             {Config::AudioEnabled, Config::VideoEnabled, Config::ChatEnabled,
              Config::VoipCallingEnabled, Config::VideoCallsEnabled, Config::CallFromPhoneEnabled})
            m_Config.setValue(attribute, true);
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
    }
    // Windows go first because they were built on the session and the factory below. The menus'
    // parts follow, with the session after those made around it, and the application goes last.
    void TearDown() override {
        m_Windows.clear();
        m_Menus.handler.reset();
        m_Menus.factory.reset();
        m_Menus.windowManager.reset();
        m_Menus.session.reset();
        m_App.reset();
    }

    // A communication with its window, known to the window manager.
    QML::CommunicationsWindow* window(CommunicationSession* session) {
        auto window = std::make_unique<QML::CommunicationsWindow>(
            m_Menus.session.get(), session, m_Menus.factory.get(), false,
            m_Menus.factory->getCommsSessionUiHelper());
        // The manager gets the raw pointer before ownership moves into m_Windows. The move does
        // not change the address, so the pointer returned here stays valid until m_Windows is
        // cleared.
        m_Menus.windowManager->addCommunicationWindow(window.get());
        m_Windows.push_back(std::move(window));
        return m_Windows.back().get();
    }
    Corlen::Controllers::CommsSessionController* controller() {
        return m_Menus.session->getCommsSessionController();
    }
    // The contact belongs to m_Owner, so it stays alive when the participant or session that
    // refers to it goes.
    IContact* contact(int id, const QString& name) {
        auto* made = new IContact(&m_Owner);
        made->setId(id);
        made->setDisplayName(name);
        return made;
    }

    // First: the program's objects write settings until they are gone.
    QTemporaryDir m_Dir;
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    // Parent of the sessions and contacts the tests make. It is declared before m_Menus and
    // m_Windows and so is destroyed after them, which keeps those objects alive while windows
    // still point to them.
    QObject m_Owner;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
    std::vector<std::unique_ptr<QML::CommunicationsWindow>> m_Windows;
};

// --- current communications ---

class CurrentCommunicationsTest : public CommsSectionsTest {
protected:
    // The main window's menus, whose Conversations menu ends with the section.
    Utils::CurrentCommunicationsHandler* section() {
        // Builds the whole menu bar instead of the section alone, because the title is an item of
        // the menu bar and the handler is found as one of its children. findChild gives null when
        // there is none, so the tests assert the result before using it.
        Utils::MenuBarLayout layout(Utils::MenuBar::WindowContext::EMainWindow,
                                    Utils::MenuBar::Context::EInvalid);
        m_Bar = std::make_unique<Utils::MenuBarHandler>(layout, m_Menus.handler.get(), nullptr);
        m_Bar->createActions();
        m_Title = m_Bar->getMenuItem(Utils::MenuBar::TextId::EActiveCommunications);
        EXPECT_NE(m_Title, nullptr);
        return m_Bar->findChild<Utils::CurrentCommunicationsHandler*>();
    }
    QString title() const { return m_Title ? m_Title->getText() : QString(); }
    // The section's entries: the rows after its title.
    QList<MenuItem*> entries(const Utils::CurrentCommunicationsHandler* handler) const {
        // With the title at row 4 the entries start at row 5. If the title is not in the menu,
        // indexOf gives -1 and mid(0) returns every item, so the count checks would then see the
        // other items of the menu as well.
        const QList<MenuItem*>& items = handler->getMenu()->getItems();
        return items.mid(items.indexOf(m_Title) + 1);
    }
    // The window is registered before the session is announced, so the section can find it when
    // the announcement arrives.
    CommunicationSession* started() {
        auto* session = new CommunicationSession(&m_Owner);
        window(session);
        controller()->announceSession(session, false);
        return session;
    }
    // The controller is told first, while the session is still a valid object; deleting it also
    // takes it out of m_Owner's children.
    void end(CommunicationSession* session) {
        controller()->endSession(session);
        delete session;
    }

    std::unique_ptr<Utils::MenuBarHandler> m_Bar;
    MenuItem* m_Title = nullptr;
};

// The title has two texts and changes only when the number of sessions goes from none to one or
// back to none. Two starts and two ends therefore give two signals, not four.
TEST_F(CurrentCommunicationsTest, TheTitleFollowsTheSessionsItHasSeen) {
    Utils::CurrentCommunicationsHandler* handler = section();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(title(), QStringLiteral("No active communications"));
    EXPECT_TRUE(entries(handler).isEmpty());

    // The spy is attached after the section is built, so the count leaves out anything emitted
    // during construction.
    QSignalSpy changes(handler, SIGNAL(sectionTitleChanged()));
    CommunicationSession* first = started();
    EXPECT_EQ(title(), QStringLiteral("Active communications"));
    CommunicationSession* second = started();
    // The second session adds an entry but no title signal, as the text is already the one for
    // active communications.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(entries(handler).size(), 2);
    end(first);
    EXPECT_EQ(title(), QStringLiteral("Active communications"));
    end(second);
    EXPECT_EQ(title(), QStringLiteral("No active communications"));
    EXPECT_EQ(changes.count(), 2);

    // A language change reads the title again.
    QEvent language(QEvent::LanguageChange);
    // sendEvent delivers at once, so the signal can be counted on the next line without running
    // the event loop. The signal comes although the sessions did not change.
    QCoreApplication::sendEvent(handler, &language);
    EXPECT_EQ(changes.count(), 3);
}

// Entries and title have different sources. Entries come from the windows the manager knows, even
// those older than the section, while the title counts sessions announced to the controller, and
// these two never were.
TEST_F(CurrentCommunicationsTest, WindowsThatExistAreListedUnderTheEmptyTitle) {
    window(new CommunicationSession(&m_Owner));
    window(new CommunicationSession(&m_Owner));
    Utils::CurrentCommunicationsHandler* handler = section();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(entries(handler).size(), 2);
    EXPECT_EQ(title(), QStringLiteral("No active communications"));
}

TEST_F(CurrentCommunicationsTest, EntriesShowTheWindowTitleAndItsCommunicationMenu) {
    Utils::CurrentCommunicationsHandler* handler = section();
    ASSERT_NE(handler, nullptr);
    auto* session = new CommunicationSession(&m_Owner);
    QML::CommunicationsWindow* shownWindow = window(session);
    controller()->announceSession(session, false);
    ASSERT_EQ(entries(handler).size(), 1);
    // The same item is kept for all the title cases below, so they also show that a new window
    // title reaches the existing entry and does not replace it.
    MenuItem* entry = entries(handler).first();

    struct Case {
        int length;
        QString shows;
    };
    // These are the two sides of the length limit. A title of 60 letters is shown whole; one of 61
    // is cut to its first 59 letters followed by three dots.
    const Case cases[] = {
        {60, QString(60, QLatin1Char('t'))},
        {61, QString(59, QLatin1Char('t')) + QStringLiteral("...")},
    };
    for (const Case& testCase : cases) {
        shownWindow->setTitle(QString(testCase.length, QLatin1Char('t')));
        EXPECT_EQ(entry->getText(), testCase.shows) << testCase.length;
    }

    const MenuItem* own =
        shownWindow->getMenuBarHandler()->getMenuItem(Utils::MenuBar::MenuId::ECommunication);
    ASSERT_NE(own, nullptr);
    // The pointers are compared: the entry opens the very menu model of the window's own
    // Communication menu, so a change to one shows in the other.
    EXPECT_EQ(entry->getMenuModel(), own->getMenuModel());

    // Closing the window takes its entry, while the session lives on.
    m_Windows.clear();
    // The entry need not be gone as soon as the window is, so the event loop is run until it is.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return entries(handler).isEmpty(); }));
    // Nobody ended the session at the controller, so the title still counts it although the list
    // is empty.
    EXPECT_EQ(title(), QStringLiteral("Active communications"));
}

// Each handler lacks exactly one part and has the other, so each logged assertion can be tied to
// its own missing argument.
TEST_F(CurrentCommunicationsTest, MissingPartsAreLogged) {
    MenuModel menu;
    Utils::MenuActionStore store(nullptr, nullptr, nullptr, nullptr);
    Utils::CurrentCommunicationsHandler noManager(&menu, store, nullptr, controller(), nullptr);
    EXPECT_TRUE(m_Log.contains("m_CommsWindowManager failed. Returning from failed assertion"));
    Utils::CurrentCommunicationsHandler noController(&menu, store, m_Menus.windowManager.get(),
                                                     nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("commsSessionCtrl failed. Returning from failed assertion"));
}

// --- communication actions ---

class CommsActionsTest : public CommsSectionsTest {
protected:
    void SetUp() override {
        CommsSectionsTest::SetUp();
        m_Session = new CommunicationSession(&m_Owner);
        // The actions are offered before the window exists, so its menus are built with all three
        // of them.
        m_Session->setActions(offered({Action::Chat, Action::Call, Action::VideoCall}));
        m_Window = window(m_Session);
        m_Handler = m_Window->getMenuBarHandler()->findChild<Utils::CommsActionsHandler*>();
    }
    MenuItem* item(Action::Id id) const { return m_Window->getMenuBarHandler()->getMenuItem(id); }
    Corlen::Actions::Provider* provider() const { return m_Window->getActionsProvider(); }

    CommunicationSession* m_Session = nullptr;
    QML::CommunicationsWindow* m_Window = nullptr;
    Utils::CommsActionsHandler* m_Handler = nullptr;
};

TEST_F(CommsActionsTest, AnEntryFollowsWhetherItsActionIsOffered) {
    ASSERT_NE(m_Handler, nullptr);
    MenuItem* video = item(Action::VideoCall);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(shown(video));
    // Withholding an action does not touch the entry by itself. The state change that follows
    // makes the handler ask the provider again, and the entry is then both hidden and disabled.
    provider()->setWithheldActions({Action::VideoCall});
    EXPECT_TRUE(shown(video)) << "only at the next state change";
    m_Session->changeState(2);
    EXPECT_FALSE(shown(video));
    EXPECT_FALSE(video->getAggregator()->isEnabled());
    provider()->setWithheldActions({});
    // The way back works alike: once nothing is withheld, the next state change shows and enables
    // the entry again.
    m_Session->changeState(3);
    EXPECT_TRUE(shown(video));
    EXPECT_TRUE(video->getAggregator()->isEnabled());

    // The action's own state reaches the entry at once.
    provider()->getActionById(Action::VideoCall)->setEnabled(false);
    EXPECT_FALSE(video->getAggregator()->isEnabled());
    provider()->getActionById(Action::VideoCall)->setEnabled(true);
    EXPECT_TRUE(video->getAggregator()->isEnabled());
}

// Handling a state change connects entries to their actions. If each of the ten changes added a
// connection and kept the old one, a single click would trigger the action several times.
TEST_F(CommsActionsTest, ManyStateChangesLeaveOneQueuedTrigger) {
    MenuItem* chat = item(Action::Chat);
    ASSERT_NE(chat, nullptr);
    for (unsigned int state = 1; state <= 10; ++state) m_Session->changeState(state);
    // The spy starts after the state changes, so it counts only what the click below causes.
    QSignalSpy triggered(provider(), SIGNAL(actionTriggered(Corlen::Actions::ActionData&,
                                                            Corlen::Actions::Source&)));
    chat->trigger();
    EXPECT_EQ(triggered.count(), 0) << "on a later turn";
    ASSERT_TRUE(TestSupport::spinUntil([&] { return triggered.count() > 0; }));
    // The wait above ends at the first trigger. One more turn lets a second queued one arrive,
    // which the count below would then show.
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(CommsActionsTest, TheCallEntryReadsEndOnceACallRuns) {
    MenuItem* call = item(Action::Call);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->getText(), QStringLiteral("Add C&all"));
    // The flag is set before the state changes, so a text chosen on that change already sees the
    // running call.
    m_Session->setCallActive(true);
    m_Session->changeState(2);
    EXPECT_EQ(call->getText(), QStringLiteral("End C&all"));
}

TEST_F(CommsActionsTest, OtherItemsAndAMissingProviderAreLogged) {
    Utils::MenuBarLayout layout(Utils::MenuBar::WindowContext::ECommsWindow,
                                Utils::MenuBar::Context::ECommsActions);
    // An entry of the menu bar's own kind is put among the communication actions. The handler has
    // to log it as an invalid type and carry on.
    layout.getSubItems().append(Utils::MenuBarLayout::Item(
        Utils::MenuBar::WindowContext::ECommsWindow, Utils::MenuBar::ItemType::EMenuBarAction,
        Utils::MenuBar::ActionId::EMinimize));
    // The window's menu bar handler serves as the store of items, so the handler under test works
    // on entries that really exist.
    const Utils::MenuActionStore& store = *m_Window->getMenuBarHandler();
    // The provider is null here. The logged text says continuing, not returning, so a missing
    // provider does not end the setup.
    Utils::CommsActionsHandler withoutProvider(store, layout, m_Session, nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("invalid type: "));
    EXPECT_TRUE(m_Log.contains("false failed"));
    EXPECT_TRUE(m_Log.contains("m_ActionsProvider failed. Continuing/breaking with failed assertion"));
}

// --- participants ---

class CommsParticipantsTest : public CommsSectionsTest {
protected:
    void SetUp() override {
        CommsSectionsTest::SetUp();
        m_Session = new CommunicationSession(&m_Owner);
        // The section is built without a window. The actions come first, because the handler is
        // given a plain pointer to them.
        m_Actions = std::make_unique<Utils::Actions::ParticipantMenuActions>(
            m_Menus.session.get(), m_Menus.factory->createActionsProvider(&m_Owner, true), nullptr);
        m_Handler = std::make_unique<Utils::CommsParticipantsHandler>(
            &m_Section, &m_Participants, m_Menus.session->contactsManager(), m_Menus.factory.get(),
            m_Actions.get(), m_Session, nullptr);
    }
    // Reverse order of building: the handler points to the actions, and both were made from the
    // session and factory that the base class takes down.
    void TearDown() override {
        m_Handler.reset();
        m_Actions.reset();
        CommsSectionsTest::TearDown();
    }
    // Without a contactId the contact takes the participant's id: (1, "Ann") has contact 1, while
    // (2, "Back", 20) is participant 2 with contact 20. The participant belongs to m_Participants
    // and the contact to m_Owner.
    CommsSessionParticipant* participant(int id, const QString& name, int contactId = 0) {
        auto* made = new CommsSessionParticipant(&m_Participants);
        made->setId(id);
        made->setContact(contact(contactId ? contactId : id, name));
        return made;
    }
    QList<int> ids() const {
        QList<int> result;
        // The id is a dynamic property set on the entry. An entry without it reads as 0, which no
        // participant made in these tests uses.
        for (const MenuItem* item : m_Section.getItems()) result << item->property("participantId").toInt();
        return result;
    }

    MenuModel m_Section;
    Corlen::Models::CommsSessionParticipants m_Participants;
    CommunicationSession* m_Session = nullptr;
    std::unique_ptr<Utils::Actions::ParticipantMenuActions> m_Actions;
    std::unique_ptr<Utils::CommsParticipantsHandler> m_Handler;
};

TEST_F(CommsParticipantsTest, EntriesShowOnlyInAGroupCommunication) {
    m_Participants.addParticipant(participant(1, QStringLiteral("Ann")));
    m_Participants.addParticipant(participant(2, QStringLiteral("Bob")));
    // The entries exist outside a group too; they are only hidden. Switching the group flag shows
    // and hides them without a change to the participant list.
    ASSERT_EQ(m_Section.getItems().size(), 2);
    for (const MenuItem* entry : m_Section.getItems()) EXPECT_FALSE(shown(entry));
    m_Session->setGroup(true);
    for (const MenuItem* entry : m_Section.getItems()) EXPECT_TRUE(shown(entry));
    m_Session->setGroup(false);
    for (const MenuItem* entry : m_Section.getItems()) EXPECT_FALSE(shown(entry));
    EXPECT_EQ(m_Section.getItems().at(0)->getText(), QStringLiteral("Ann"));
}

TEST_F(CommsParticipantsTest, NamesAndContactsWithoutAnId) {
    m_Session->setGroup(true);
    CommsSessionParticipant* anonymous = participant(7, QStringLiteral("Nobody"));
    // The id is cleared before the participant is added, so the entry is built for a contact
    // without an id. It still takes row 0 but stays hidden, with no text and no submenu, even in a
    // group.
    anonymous->getContact()->setId(0);
    m_Participants.addParticipant(anonymous);
    CommsSessionParticipant* longName = participant(8, QString(61, QLatin1Char('n')));
    m_Participants.addParticipant(longName);
    ASSERT_EQ(m_Section.getItems().size(), 2);
    const MenuItem* hidden = m_Section.getItems().at(0);
    EXPECT_FALSE(shown(hidden));
    EXPECT_TRUE(hidden->getText().isEmpty());
    EXPECT_EQ(hidden->getMenuModel(), nullptr);

    MenuItem* named = m_Section.getItems().at(1);
    // Names are cut like window titles: 61 letters become 59 and three dots.
    EXPECT_EQ(named->getText(), QString(59, QLatin1Char('n')) + QStringLiteral("..."));
    // Renaming the contact is enough; the entry follows without any change to the participants.
    longName->getContact()->setDisplayName(QStringLiteral("Nina"));
    EXPECT_EQ(named->getText(), QStringLiteral("Nina"));
    ASSERT_NE(named->getMenuModel(), nullptr);
    // The participant's layout as the configuration keeps it: without the
    // program's configuration only the separator and Profile stay.
    QStringList layout;
    for (const MenuItem* entry : named->getMenuModel()->getItems())
        layout << (entry->isSeparator() ? QStringLiteral("-") : entry->getText());
    EXPECT_EQ(layout.join('|').toStdString(), "-|Pr&ofile");
}

TEST_F(CommsParticipantsTest, RowsMoveAndGoFromTheEnd) {
    QList<CommsSessionParticipant*> five;
    for (int id = 1; id <= 5; ++id) {
        five << participant(id, QStringLiteral("P%1").arg(id));
        m_Participants.addParticipant(five.last());
    }
    // The entries of P1 to P5 in order. The reset below names P4, P1, P3 and P2 and leaves out P5,
    // and the pointer checks prove that entries moved with their participants and were not made
    // anew.
    const QList<MenuItem*> before = m_Section.getItems();
    // The same participants in another order, one fewer.
    m_Participants.resetParticipants({five[3], five[0], five[2], five[1]});
    EXPECT_EQ(ids(), (QList<int>{4, 1, 3, 2}));
    EXPECT_EQ(m_Section.getItems().at(0), before.at(3));
    EXPECT_EQ(m_Section.getItems().at(1), before.at(0));

    // An inserted row of a known participant has its entry at that row.
    m_Participants.insertParticipant(0, five[1]);
    // Participant 2 already had an entry in the last row, yet row 0 must have one for it as well.
    EXPECT_EQ(ids().first(), 2);
}

// A participant who joins again before the old row goes: the new row has an
// entry of its own and the old one goes with its row, wherever the new row is.
TEST_F(CommsParticipantsTest, AParticipantBackBeforeTheOldRowWentHasItsOwnEntry) {
    // row is where the second participant 2 goes in, both the ids while the two rows coexist,
    // oldRow the place of the old row by then, and after the ids once it is gone. The old row
    // starts at 1. Inserting at 0 pushes it to 2, giving 2, 1, 2, 3; inserting at 2 or 3 leaves it
    // at 1.
    const struct {
        const char* name;
        int row;
        QList<int> both;
        int oldRow;
        QList<int> after;
    } cases[] = {{"after the others", 3, {1, 2, 3, 2}, 1, {1, 3, 2}},
                 {"first", 0, {2, 1, 2, 3}, 2, {2, 1, 3}},
                 {"just after the old row", 2, {1, 2, 2, 3}, 1, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list between cases, so each starts again from participants 1, 2 and 3 alone.
        m_Participants.resetParticipants({});
        for (int id = 1; id <= 3; ++id)
            m_Participants.addParticipant(participant(id, QStringLiteral("P%1").arg(id)));
        m_Log.clear();
        // The same participant id with another contact and name. An entry looked up by id alone
        // could be either row's, so the name is what tells them apart.
        m_Participants.insertParticipant(c.row, participant(2, QStringLiteral("Back"), 20));
        EXPECT_EQ(ids(), c.both);
        // Asserted and not merely expected, because row 3 is read next and exists only with four
        // entries.
        ASSERT_EQ(m_Section.getItems().size(), 4);
        EXPECT_EQ(m_Section.getItems().at(c.row)->getText(), QStringLiteral("Back"));
        // Both ends of the range count, so equal values remove one row.
        m_Participants.removeParticipants(c.oldRow, c.oldRow);
        EXPECT_EQ(ids(), c.after);
        QStringList names;
        for (const MenuItem* entry : m_Section.getItems()) names << entry->getText();
        // The ids would look right in the last case even if the wrong one of two neighbouring
        // entries had gone. The names show that the new one stayed and P2 went.
        EXPECT_EQ(names.count(QStringLiteral("Back")), 1);
        EXPECT_EQ(names.count(QStringLiteral("P2")), 0);
        EXPECT_EQ(m_Section.getItems().size(), 3);
        EXPECT_FALSE(m_Log.contains("failed")) << m_Log.messages().size();
    }
}

TEST_F(CommsParticipantsTest, RemovedRowsGoFromTheLastDown) {
    for (int id = 1; id <= 5; ++id)
        m_Participants.addParticipant(participant(id, QStringLiteral("P%1").arg(id)));
    // Rows 2, 3 and 4 hold participants 3, 4 and 5. Taking row 4 first leaves the indexes of rows
    // 3 and 2 valid; taking row 2 first would move participant 4 into its place and every later
    // index would be off by one.
    m_Participants.removeParticipants(2, 4);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    const std::vector<std::string> lines = m_Log.messages();
    // The order of removal shows only in the log. Lines that also carry a name are skipped, and
    // the indexes of the others are collected in the order they were written.
    std::vector<std::string> order;
    for (const std::string& line : lines)
        for (const char* index : {"index: 4", "index: 3", "index: 2"})
            if (line.find(index) != std::string::npos && line.find("name") == std::string::npos)
                order.push_back(index);
    EXPECT_EQ(order, (std::vector<std::string>{"index: 4", "index: 3", "index: 2"}));
}

TEST_F(CommsParticipantsTest, AParticipantTheCoreDeletesTakesItsStore) {
    CommsSessionParticipant* gone = participant(1, QStringLiteral("Gone"));
    m_Participants.addParticipant(gone);
    m_Participants.addParticipant(participant(2, QStringLiteral("Stays")));
    // The object goes without a call to remove its row, so the handler has to drop what it keeps
    // for it on its own. The two log checks show that nothing was found missing on the way.
    delete gone;
    EXPECT_FALSE(m_Log.contains("m_Stores.removeAll( store ) == 1 failed"));
    EXPECT_FALSE(m_Log.contains("m_Handlers.remove( store ) == 1 failed"));
    m_Participants.addParticipant(participant(3, QStringLiteral("New")));
    // A participant added afterwards still lands at the end, so the deletion did not upset the
    // order.
    EXPECT_EQ(ids().last(), 3);
}

// A middle row without a participant, or whose participant has no contact,
// keeps its place, so later rows still find their own entries.
TEST_F(CommsParticipantsTest, AMiddleRowWithoutAContactKeepsTheRowsInStep) {
    struct Case {
        const char* name;
        bool withParticipant;
    };
    for (const Case& c : {Case{"no participant", false}, Case{"no contact", true}}) {
        SCOPED_TRACE(c.name);
        m_Participants.resetParticipants({});
        m_Session->setGroup(true);
        m_Participants.addParticipant(participant(1, QStringLiteral("Ann")));
        // In the first case this stays null and the row has no participant at all. In the second
        // the participant has an id but never gets a contact.
        CommsSessionParticipant* middle = nullptr;
        if (c.withParticipant) {
            middle = new CommsSessionParticipant(&m_Participants);
            middle->setId(2);
        }
        m_Participants.addParticipant(middle);
        m_Participants.addParticipant(participant(3, QStringLiteral("Cid")));
        // The middle row has an entry of its own, hidden, which is what keeps row numbers and menu
        // positions equal.
        ASSERT_EQ(m_Section.getItems().size(), 3);
        EXPECT_FALSE(shown(m_Section.getItems().at(1)));

        // A row inserted after the middle one lands before Cid.
        m_Participants.insertParticipant(2, participant(4, QStringLiteral("Dee")));
        // The rows are now Ann, the middle one, Dee, Cid. Without an entry for the middle row the
        // menu would have held only Ann and Cid, and position 2 would have put Dee behind Cid.
        QStringList names;
        for (const MenuItem* entry : m_Section.getItems())
            if (shown(entry)) names << entry->getText();
        EXPECT_EQ(names.join('|').toStdString(), "Ann|Dee|Cid");

        // Removing the last row takes Cid's entry, not another's.
        m_Participants.removeParticipants(3, 3);
        names.clear();
        for (const MenuItem* entry : m_Section.getItems())
            if (shown(entry)) names << entry->getText();
        EXPECT_EQ(names.join('|').toStdString(), "Ann|Dee");
        // Three entries remain, though only two are shown: the hidden one still holds row 1.
        EXPECT_EQ(m_Section.getItems().size(), 3);

        // The middle row goes with its place.
        m_Participants.removeParticipants(1, 1);
        EXPECT_EQ(m_Section.getItems().size(), 2);
        // The log is not cleared between the cases, so these checks cover every removal made so
        // far, the reset included.
        EXPECT_FALSE(m_Log.contains("m_Handlers.remove( store ) == 1 failed"));
        EXPECT_FALSE(m_Log.contains("m_Stores.removeAll( store ) == 1 failed"));
    }
}

}  // namespace

namespace {

// The participants' own actions as the program's configuration keeps them.
class ConfiguredParticipantsTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        // A failed start ends the setup here, before the client is used.
        ASSERT_TRUE(start());
        // This is the running program's configuration, not m_Config, which is only handed to the
        // menus below. Both values are set before any participant menu is built.
        Config* config = app().getClient()->getConfig();
        config->setValue(Config::ChatEnabled, true);
        config->setValue(Config::ConferenceModeratorControls, true);
        m_Menus.make(m_Dir.path(), m_Config, m_Watcher, m_ActiveComms, m_Contacts);
    }
    // The section and its actions go before the session and factory they use, and the program is
    // stopped last.
    void TearDown() override {
        m_Handler.reset();
        m_Actions.reset();
        m_Menus.handler.reset();
        m_Menus.factory.reset();
        m_Menus.windowManager.reset();
        m_Menus.session.reset();
        PondrelTest::StartedProgram::TearDown();
    }

    QTemporaryDir m_Dir;
    Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    Corlen::Actions::ContactSourceComposite m_Contacts;
    Corlen::Actions::ActiveCommsSourceComposite m_ActiveComms;
    PondrelTest::MainWindowMenus m_Menus;
    QObject m_Owner;
    MenuModel m_Section;
    Corlen::Models::CommsSessionParticipants m_Participants;
    std::unique_ptr<Utils::Actions::ParticipantMenuActions> m_Actions;
    std::unique_ptr<Utils::CommsParticipantsHandler> m_Handler;
};

TEST_F(ConfiguredParticipantsTest, EachEntryOpensTheParticipantsActions) {
    auto* session = new CommunicationSession(&m_Owner);
    m_Actions = std::make_unique<Utils::Actions::ParticipantMenuActions>(
        m_Menus.session.get(), m_Menus.factory->createActionsProvider(&m_Owner, true), nullptr);
    m_Handler = std::make_unique<Utils::CommsParticipantsHandler>(
        &m_Section, &m_Participants, m_Menus.session->contactsManager(), m_Menus.factory.get(),
        m_Actions.get(), session, nullptr);
    auto* participant = new CommsSessionParticipant(&m_Participants);
    // The participant's id and the contact's id differ, 42 and 5, so the check at the end can tell
    // which of them the actions carry.
    participant->setId(42);
    auto* contact = new IContact(&m_Owner);
    contact->setId(5);
    contact->setDisplayName(QStringLiteral("Ann"));
    participant->setContact(contact);
    m_Participants.addParticipant(participant);
    ASSERT_EQ(m_Section.getItems().size(), 1);
    // The submenu is there although the session was never made a group; the group flag decides
    // only whether the entry is shown.
    const MenuModel* actions = m_Section.getItems().first()->getMenuModel();
    ASSERT_NE(actions, nullptr);
    QStringList layout;
    for (const MenuItem* entry : actions->getItems())
        layout << (entry->isSeparator() ? QStringLiteral("-") : entry->getText());
    // Separators count among the eight rows. With the program's configuration the moderator's and
    // chat entries join the separator and Profile, which still comes last.
    EXPECT_EQ(layout.size(), 8) << layout.join('|').toStdString();
    EXPECT_EQ(layout.last(), QStringLiteral("Pr&ofile"));
    // The actions name their target through a list of participant ids, here with one element.
    // Comparing the whole list also rules out ids of others.
    EXPECT_EQ(actions->getItems().first()->property("participantids").value<QList<int>>(),
              QList<int>{42});
}

}  // namespace
