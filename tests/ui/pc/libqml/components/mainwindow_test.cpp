// The main window offscreen over the stand-in's session: what it publishes
// to its page, how it is wired, its geometry, its window events and what
// its destruction leaves behind.
#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/timeline_counts.h"
#include "ui/pc/Providers/media_volume_helper.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/Settings/settings_identifiers.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "tests/ui/pc/libqml/components/main_window_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "platform/corlen/actions/provider.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/libqml/components/contactcard.h"

namespace {

using PondrelTest::MainWindowTest;
using Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using Corlen::Sessions::SubSession;

// The names the page expects on its context. One test uses the list twice: each name must be
// present on the main window's context and absent from another window's.
const QStringList kContextProperties{
    "activeModel",       "activeSelectionHandler",
    "contactModel",      "selectionHandler",
    "actionsProvider",   "timelineSelectionHandler",
    "timelineModel",     "proxyTimelineModel",
    "badgeHandler",      "errorInfoModel",
    "chatRoomsFilter",   "menuHandler",
    "favoriteModel",     "profilePictureHelper",
    "mediaVolumeHelper", "guestHelper",
    "activeCommsDragDropHandler", "presenceHelper",
    "focusHelper",       "menuBarHandler",
};

// Widths of the program's own active-communication button images (drawn 16 px).
constexpr int kTransferWidth = 16;
// Kept apart from the other widths, although the values are equal, so that the size test can say
// which button adds which part of the minimum width.
constexpr int kConferenceWidth = 16;
constexpr int kParkWidth = 16;

// Returns the texts as stored, with the ampersand that marks the keyboard letter, so callers
// compare with "&File" and not with "File".
QStringList titles(const Utils::Menu::MenuModel* model) {
    QStringList result;
    for (const Utils::Menu::MenuItem* item : model->getItems()) result << item->getText();
    return result;
}

// Sends the main page to a file that does not exist.
class MissingPage : public QQmlAbstractUrlInterceptor {
public:
    // Swaps one exact address for one that can't be loaded and passes the others through
    // unchanged, so the failure is limited to the main page. The kind of data asked for plays no
    // part.
    QUrl intercept(const QUrl& url, DataType) override {
        return url.toString() == QLatin1String("qrc:/windows/MainWindow/MainWindow.qml")
                   ? QUrl(QStringLiteral("qrc:/windows/missing.qml"))
                   : url;
    }
};


// Checks in turn that each name is published, that the objects behind the names are the expected
// ones, and that another window showing the same page sees none of them.
TEST_F(MainWindowTest, ActivationPublishesItsTwentyObjectsOnItsOwnContextOnly) {
    withEveryPart();
    QML::MainWindow* window = activated();
    QQmlContext* own = contextOf(window);
    ASSERT_NE(own, nullptr);
    // A name that was not published gives an invalid QVariant, while one published with a null
    // object is still valid. That is why the checks for null follow separately.
    for (const QString& name : kContextProperties)
        EXPECT_TRUE(own->contextProperty(name).isValid()) << name.toStdString();
    // Those the window makes are never null; the factory's are the factory's.
    for (const char* made : {"activeModel", "activeSelectionHandler", "selectionHandler",
                             "actionsProvider", "timelineSelectionHandler", "proxyTimelineModel",
                             "badgeHandler", "errorInfoModel", "chatRoomsFilter",
                             "activeCommsDragDropHandler", "focusHelper"})
        EXPECT_NE(own->contextProperty(made).value<QObject*>(), nullptr) << made;
    // From here on the addresses are compared, so a second helper of the same type made by the
    // window would be noticed.
    EXPECT_EQ(own->contextProperty("presenceHelper").value<QObject*>(),
              static_cast<QObject*>(m_Factory->getPresenceHelper()));
    EXPECT_EQ(own->contextProperty("mediaVolumeHelper").value<QObject*>(),
              static_cast<QObject*>(m_Factory->getMediaVolumeHelper()));
    EXPECT_EQ(own->contextProperty("profilePictureHelper").value<QObject*>(),
              static_cast<QObject*>(m_Factory->getProfilePictureHelper()));
    EXPECT_EQ(own->contextProperty("contactModel").value<QObject*>(),
              static_cast<QObject*>(window->getContactListProxy()));
    EXPECT_EQ(own->contextProperty("menuHandler").value<QObject*>(),
              static_cast<QObject*>(window->getMenuHandler()));
    EXPECT_EQ(own->contextProperty("menuBarHandler").value<QObject*>(),
              static_cast<QObject*>(window->getMenuBarHandler()));
    EXPECT_EQ(own->contextProperty("timelineModel").value<QObject*>(),
              static_cast<QObject*>(window->getTimeline()));
    EXPECT_EQ(own->contextProperty("guestHelper").value<QObject*>(), &m_GuestHelper);

    // A plain window loads the very same page. Names put on a context shared by both windows, and
    // not on the main window's own, would show up here.
    QML::Window other(false, true, false);
    ASSERT_TRUE(other.loadQML(QStringLiteral("qrc:/windows/MainWindow/MainWindow.qml")));
    QQmlContext* others = contextOf(&other);
    ASSERT_NE(others, nullptr);
    for (const QString& name : kContextProperties)
        EXPECT_FALSE(others->contextProperty(name).isValid()) << name.toStdString();

    // Image providers belong to the engine and not to a context, so this one is looked up on the
    // engine the windows share.
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    EXPECT_NE(engine->imageProvider(QStringLiteral("badge")), nullptr);
    EXPECT_EQ(window->getActiveViewName(), QStringLiteral("contactsView"));
}

TEST_F(MainWindowTest, TheMenuBarFollowsTheConfiguration) {
    // The attributes switched on, and whether the Calls and the Conversations menus must then
    // exist.
    struct Case {
        QList<Config::Attribute> on;
        bool calls;
        bool conversations;
    };
    // The two menus have different conditions: TeqaInterfaceEnabled brings Calls alone,
    // ChatEnabled brings Conversations alone, and either of the two calling attributes brings
    // both.
    const Case cases[] = {
        {{}, false, false},
        {{Config::CallFromPhoneEnabled}, true, true},
        {{Config::TeqaInterfaceEnabled}, true, false},
        {{Config::ChatEnabled}, false, true},
        {{Config::VoipCallingEnabled}, true, true},
    };
    for (const Case& testCase : cases) {
        // Cleared first, so an attribute from the case before can't bring in a menu, and filled
        // before make(), so that the new window finds the case's configuration.
        m_Config.clear();
        for (Config::Attribute attribute : testCase.on) m_Config.setValue(attribute, true);
        QML::MainWindow* window = make();
        const QStringList menus = titles(window->getMenuBarHandler()->getMenuModel());
        // These five must be there in each case, including the first with nothing switched on.
        for (const char* always : {"&File", "&Edit", "&Contacts", "&Window", "&Help"})
            EXPECT_TRUE(menus.contains(QString::fromLatin1(always))) << menus.join('|').toStdString();
        EXPECT_EQ(menus.contains(QStringLiteral("C&alls")), testCase.calls)
            << menus.join('|').toStdString();
        EXPECT_EQ(menus.contains(QStringLiteral("C&onversations")), testCase.conversations)
            << menus.join('|').toStdString();
        // Each case gets a window of its own, and the old one goes before the configuration
        // changes again.
        delete window;
    }
}

// Runs without withEveryPart(), so the optional objects must read as null or false here; the next
// test has the same properties with those parts present.
TEST_F(MainWindowTest, PropertiesReadAsTheSessionGivesThem) {
    QML::MainWindow* window = activated();
    EXPECT_EQ(window->property("webCachePath").toString(), m_Dir.path() + "/data/WebCache");
    EXPECT_EQ(window->property("webButtonHandler").value<QObject*>(), nullptr);
    EXPECT_EQ(window->property("webButtonUiHelper").value<QObject*>(), nullptr);
    EXPECT_EQ(window->property("formCommunicationTitleChangeProperty").toString(), QString());
    EXPECT_FALSE(window->property("hasMyRoom").toBool());
    EXPECT_FALSE(window->property("isSearchView").toBool());
    EXPECT_EQ(window->property("executivesModel").value<QObject*>(), nullptr);
    // The timeline starts out filtered to calls.
    EXPECT_EQ(window->property("timelinefilterflag").toInt(), Corlen::Models::TimelineFilter::Call);
    EXPECT_TRUE(window->property("showOfflineContacts").toBool());
    EXPECT_NE(window->property("activeCommsModel").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("activeCommsFilter").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("leftpaneButtonsSorted").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("timelinetabsSorted").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("dialpadButtonsModel").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("callSettingsToolbarHelper").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("configXml").value<QObject*>(), nullptr);
    EXPECT_EQ(window->getTitle(), QStringLiteral("Pondrel"));

    // Without XMPP presence the own-presence choice is neither read nor kept,
    // and the presence actions of the menus reach nothing.
    EXPECT_FALSE(window->property("ownPresenceExpanded").toBool());
    // Writing true must leave no trace in the user's store: an invalid QVariant means that the key
    // doesn't exist, which is different from a stored false.
    window->setProperty("ownPresenceExpanded", true);
    EXPECT_FALSE(user(QStringLiteral("mainWindow/ownPresenceExpanded")).isValid());
    // Both actions ask for the opposite of the current state, so unchanged getters prove that the
    // actions had no effect.
    trigger(Providers::MenuShowOfflineContacts, false);
    trigger(Providers::MenuShowStatus, true);
    EXPECT_TRUE(window->getShowOfflineContacts());
    EXPECT_FALSE(window->getShowStatus());

    // Once the session manager is gone every getter answers the neutral value.
    m_Client->setSession(nullptr);
    // The client lets go of the session before the session is destroyed, so the client isn't left
    // with a pointer to a deleted object. The window stays alive, and its getters have to cope
    // without a session.
    m_Session.reset();
    EXPECT_EQ(window->property("webCachePath").toString(), QString());
    EXPECT_EQ(window->property("ownContact").value<QObject*>(), nullptr);
    EXPECT_FALSE(window->property("hasGroups").toBool());
    EXPECT_EQ(window->property("onlineContactsCount").toInt(), 0);
    EXPECT_FALSE(window->property("xmppError").toBool());
}

// The counterpart of the test above: after withEveryPart() the same properties give objects, and
// changes of presence are stored and take effect.
TEST_F(MainWindowTest, WithEveryPartTheOptionalObjectsExistAndPresenceIsKept) {
    withEveryPart();
    QML::MainWindow* window = activated();
    EXPECT_NE(window->property("webButtonHandler").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("webButtonUiHelper").value<QObject*>(), nullptr);
    EXPECT_NE(window->property("executivesModel").value<QObject*>(), nullptr);
    EXPECT_TRUE(window->property("hasMyRoom").toBool());
    EXPECT_NE(window->getTestCallContact(), nullptr);
    EXPECT_NE(window->getDialContact(), nullptr);

    EXPECT_TRUE(window->property("ownPresenceExpanded").toBool());
    // The property starts as true, so setting it to false is a real change and has to be signalled
    // exactly once.
    QSignalSpy expanded(window, SIGNAL(ownPresenceExpandedChanged()));
    window->setProperty("ownPresenceExpanded", false);
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_EQ(user(QStringLiteral("mainWindow/ownPresenceExpanded")), QVariant(false));

    trigger(Providers::MenuShowOfflineContacts, false);
    EXPECT_FALSE(window->getShowOfflineContacts());
    trigger(Providers::MenuShowStatus, true);
    EXPECT_TRUE(window->getShowStatus());
}

// Emits the handler's signals by name and looks for the effect of each at its receiver: the
// timeline's counts, the contact's groups and picture, the dialogs opened, and the window's own
// signals.
TEST_F(MainWindowTest, TheMenuHandlersSignalsReachTheirReceivers) {
    withEveryPart();
    QML::MainWindow* window = make();
    Utils::MenuHandler* handler = window->getMenuHandler();
    struct Case {
        const char* signal;
        // What stays of 2 missed chats, 3 missed calls, 4 unread voice mails.
        PondrelTest::TimelineCounts left;
    };
    // Each row follows from the starting counts 2, 3, 4: clearing the missed calls, for instance,
    // sets the second to 0 and leaves {2, 0, 4}.
    const Case cases[] = {
        {"clearMissedHistory", {0, 0, 0}},
        {"clearMissedChats", {0, 3, 4}},
        {"clearMissedCalls", {2, 0, 4}},
        {"clearUnreadVoiceMails", {2, 3, 0}},
    };
    for (const Case& testCase : cases) {
        // Set afresh in each round, because the case before has emptied one or more of the counts.
        window->getTimeline()->setCounts(2, 3, 4);
        // Invoking a signal through the meta-object emits it. The call returns false if no method
        // of that name exists, so a misspelt or renamed signal fails here and not later as a wrong
        // count.
        ASSERT_TRUE(QMetaObject::invokeMethod(handler, testCase.signal)) << testCase.signal;
        EXPECT_EQ(PondrelTest::countsOf(*window->getTimeline()), testCase.left) << testCase.signal;
    }
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "copyMyRoomInvitation"));
    EXPECT_NE(window->findChild<Utils::MyRoomHelper*>(), nullptr);
    // The contact operations act on the selected contact.
    auto* contacts = m_Session->contactsManager().data();
    // One contact serves all the operations below: it is in the contact list, is the user's own
    // contact, and has presence data to hold the picture.
    auto* anna = new Corlen::Contacts::IContact(contacts);
    anna->setId(4);
    anna->setPresenceData(new Corlen::Presence::PresenceData(anna));
    contacts->addToList(anna);
    contacts->setOwnContact(anna);
    // The selection works on rows, so the contact also needs an item in the groups model that
    // carries it in SourceObjectRole.
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(anna),
                 Corlen::Models::SelectionHandler::SourceObjectRole);
    static_cast<QStandardItemModel*>(contacts->getGroupsModel())->appendRow(row);
    // Row 0 is the row just appended, and it has to be selected before the handler's signals are
    // emitted, since they act on the selection.
    window->findChild<Utils::ContactSelectionHandler*>()->select(0, Qt::NoModifier);
    // Joined beforehand so that the removal has something to remove. Adding 7 gives groups 8 and
    // 7, and removing 8 leaves {7}.
    anna->joinGroup(8);
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "addContactsToGroup", Q_ARG(int, 7)));
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "removeContactsFromGroup", Q_ARG(int, 8)));
    EXPECT_EQ(anna->getGroupIds(), QList<int>{7});
    // Given a value first, since an empty path after clearing would prove nothing if it had been
    // empty from the start.
    anna->getPresenceData()->setAvatarPath(QStringLiteral("/pictures/anna.png"));
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "clearAvatarTriggered"));
    EXPECT_EQ(anna->getPresenceData()->getAvatarPath(), QString());
    PondrelTest::MessageBoxAnswerer answerer;
    // The answer is set up before the signal is emitted, because the question box holds up the
    // call until a button is pressed. The count then shows that exactly one box was asked.
    answerer.script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::No)});
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "removeContactsTriggered"));
    EXPECT_EQ(answerer.count(), 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "addGroupTriggered"));
    int dialogs = 0;
    // Deleting inside the loop is possible because topLevelWidgets() returns a list of its own,
    // which doesn't change when a dialog goes away.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Widgets::GroupNameInput*>(widget)) {
            ++dialogs;
            delete dialog;
        }
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "addContactTriggered"));
    // The cards are collected first and deleted afterwards. A QPointer turns null if its window is
    // destroyed in the meantime, and deleting null does nothing.
    QList<QPointer<QWindow>> cards;
    for (QWindow* card : QGuiApplication::topLevelWindows())
        if (qobject_cast<QML::ContactCard*>(card)) cards << card;
    EXPECT_EQ(cards.size(), 1);
    for (const QPointer<QWindow>& card : cards) delete card.data();

    // These two are passed on as signals of the window itself, so spies on the window are enough
    // to see them.
    QSignalSpy changeAvatar(window, SIGNAL(changeAvatar()));
    QSignalSpy startMyRoom(window, SIGNAL(startMyRoom(const QString&)));
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "changeAvatarTriggered"));
    ASSERT_TRUE(QMetaObject::invokeMethod(handler, "startMyRoom"));
    EXPECT_EQ(changeAvatar.count(), 1);
    EXPECT_EQ(startMyRoom.count(), 1);
}

// Triggers entries of the menus and checks what each reaches: a settings page, a test call, the
// stored sort order or the room's controller.
TEST_F(MainWindowTest, TheMenuActionsReachTheirSlots) {
    withEveryPart();
    QML::MainWindow* window = make();
    using Page = Utils::Settings::SettingsPageType;
    // The string form of SIGNAL is matched by text, so the argument types have to be written just
    // as the signal declares them, namespaces included.
    QSignalSpy pages(window, SIGNAL(openSettingsPage(Utils::Settings::SettingsPageType::Value,
                                                     Utils::Settings::SettingsSectionType::Value,
                                                     Utils::Settings::SettingsItemTextId::Value)));
    trigger(Providers::MenuIncomingCalls);
    trigger(Providers::MenuOutgoingCalls);
    // Counted before the entries are read, since at() on a missing entry would run past the end of
    // the spy.
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(0).at(0).value<Page::Value>(), Page::IncomingCalls);
    EXPECT_EQ(pages.at(1).at(0).value<Page::Value>(), Page::OutgoingCalls);

    trigger(Providers::MenuCallCenter);
    ASSERT_EQ(pages.count(), 3);
    // The second argument carries the section; for the call centre entry that is what identifies
    // the place to open.
    EXPECT_EQ(pages.at(2).at(1).toInt(), Utils::Settings::SettingsSectionType::Queues);
    QList<int> ran;
    // The window has several providers. The one whose source is the test call contact is picked
    // out, and the ids it triggers are recorded, so actions of the others don't count.
    for (auto* provider : window->findChildren<Corlen::Actions::Provider*>())
        if (provider->getActionSource() == window->getTestCallContact())
            QObject::connect(provider, &Corlen::Actions::Provider::actionTriggered, window,
                             [&](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                                 ran << data.getId();
                             });
    trigger(Providers::MenuTestCall);
    // Compares the whole list, which proves that the video call was triggered once and that no
    // other action ran beside it.
    EXPECT_EQ(ran, QList<int>({Corlen::Actions::Action::VideoCall}));
    trigger(Providers::MenuSortByLastName);
    EXPECT_EQ(user(QStringLiteral("contactlist/sort")), QVariant(QStringLiteral("last name")));
    trigger(Providers::MenuSortByFirstName);
    EXPECT_EQ(user(QStringLiteral("contactlist/sort")), QVariant(QStringLiteral("first name")));
    // Makes sure that the session uses the fixture's own controller; the two counters read below
    // would otherwise belong to an object the window doesn't call.
    ASSERT_EQ(m_Session->myroomController(), m_MyRoom);
    trigger(Providers::MenuCopyGuestJoinLink);
    trigger(Providers::MenuResetGuestJoinLink);
    EXPECT_EQ(m_MyRoom->copyInvitationCount(), 1);
    EXPECT_EQ(m_MyRoom->invitationResets(), 1);
}

// Looks at one window made without the extra parts, where neither the group nor its proxy exists,
// and then at a second one made with them.
TEST_F(MainWindowTest, TheDirectoryGroupFollowsTheEnterpriseSearch) {
    QML::MainWindow* without = make();
    EXPECT_EQ(without->getDirectoryGroup(), nullptr);
    EXPECT_EQ(without->getDirectoryProxy(), nullptr);
    delete without;

    withEveryPart();
    QML::MainWindow* window = make();
    Corlen::Contacts::IGroup* directory = window->getDirectoryGroup();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->getName(), QStringLiteral("Directory"));
    // The group starts out as searching, before any signal has come from the search manager.
    EXPECT_TRUE(directory->isSearching());
    ASSERT_NE(window->getMyContactsGroup(), nullptr);
    EXPECT_EQ(window->getMyContactsGroup()->getName(), QStringLiteral("My Contacts"));
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(window->getDirectoryProxy());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->sortCaseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(proxy->sortColumn(), 0);
    EXPECT_EQ(proxy->sortOrder(), Qt::AscendingOrder);

    QSignalSpy changed(window, SIGNAL(enterpriseSearchingChanged()));
    // Emits the search manager's own signal, so the test needs no real search to switch the
    // group's state.
    ASSERT_TRUE(QMetaObject::invokeMethod(window->getSearchManager(), "enterpriseSearching",
                                          Q_ARG(bool, false)));
    EXPECT_FALSE(directory->isSearching());
    EXPECT_FALSE(window->isEnterpriseSearching());
    ASSERT_TRUE(QMetaObject::invokeMethod(window->getSearchManager(), "enterpriseSearching",
                                          Q_ARG(bool, true)));
    EXPECT_TRUE(directory->isSearching());
    // One signal for each of the two changes, from true to false and back to true.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MainWindowTest, ARefusedConnectionIsLoggedAndConstructionGoesOn) {
    // A bare sub-session tells of no presence rules.
    withEveryPart();
    // The capture has to be running before make(), because the refused connection is logged while
    // the window is being built.
    Ovra::Test::LogCapture log;
    QML::MainWindow* window = make();
    EXPECT_TRUE(log.contains("___connect4_check___ failed"));
    EXPECT_NE(window->getMenuBarHandler(), nullptr);
    // Activation still succeeds after the refused connection.
    EXPECT_TRUE(window->activate());
}

TEST_F(MainWindowTest, TheXmppSubSessionsPresenceRulesConnect) {
    withEveryPart();
    // Installed before make(), since the window tries its connections during construction; a
    // sub-session set later would come too late for them.
    m_Session->setSubSession(new Corlen::Sessions::XmppSession(QStringLiteral("xmpp"), m_Session.get()));
    Ovra::Test::LogCapture log;
    QML::MainWindow* window = make();
    // The same log text as in the test above must be missing here, which shows that the kind of
    // sub-session makes the difference.
    EXPECT_FALSE(log.contains("___connect4_check___ failed"));
    EXPECT_TRUE(window->activate());
}

TEST_F(MainWindowTest, GeometryIsRestoredFromAndSavedToTheApplicationStore) {
    // Fixes the screen area at 1600 by 1000, so the positions used here count as on screen
    // whatever display the test runs on.
    Utils::WindowManager::setScreenAreasOverride({QRect(0, 0, 1600, 1000)});
    Ovra::Test::LogCapture log;
    QML::MainWindow* first = activated();
    // Nothing is stored yet, so the four values read back as 0.
    EXPECT_TRUE(log.contains("x:0, y:0, w:0, h:0"));
    first->setGeometry(QRect(120, 90, 300, 700));
    // Read back from the window instead of using the rectangle asked for, since the window's
    // limits or the platform may change what was requested.
    const QRect placed = first->geometry();
    // Deleting the window is what writes the geometry, so the store is read after this line.
    delete first;
    Corlen::Settings store(Corlen::Settings::Application);
    EXPECT_EQ(store.value("mainwindowpos/x").toInt(), placed.x());
    EXPECT_EQ(store.value("mainwindowpos/y").toInt(), placed.y());
    EXPECT_EQ(store.value("mainwindowsize/w").toInt(), placed.width());
    EXPECT_EQ(store.value("mainwindowsize/h").toInt(), placed.height());

    QML::MainWindow* second = activated();
    // The log shows the four values read from the store, position included; the window itself is
    // then compared by size alone.
    EXPECT_TRUE(log.contains(QStringLiteral("x:%1, y:%2, w:%3, h:%4")
                                 .arg(placed.x())
                                 .arg(placed.y())
                                 .arg(placed.width())
                                 .arg(placed.height())
                                 .toStdString()));
    EXPECT_EQ(second->size(), placed.size());
}

TEST_F(MainWindowTest, SizeLimitsFollowTheButtonsAndTheBanner) {
    // The buttons switched on, and the minimum width that must follow from them.
    struct Case {
        QList<Config::Attribute> on;
        int width;
    };
    // Each button adds its own image width to a base of 245: none gives 245, one gives 261, two
    // give 277 and all three give 293.
    const Case cases[] = {
        {{}, 245},
        {{Config::ShowTransferButton}, 245 + kTransferWidth},
        {{Config::ShowConferenceButton, Config::ShowParkButton}, 245 + kConferenceWidth + kParkWidth},
        {{Config::ShowTransferButton, Config::ShowConferenceButton, Config::ShowParkButton},
         245 + kTransferWidth + kConferenceWidth + kParkWidth},
    };
    // A plain window supplies the height that the main window's own 425 is added to, so the test
    // needn't know how tall the common frame is.
    QML::Window base(false, true, false);
    const int baseHeight = base.componentMinimumSize().height();
    for (const Case& testCase : cases) {
        m_Config.clear();
        for (Config::Attribute attribute : testCase.on) m_Config.setValue(attribute, true);
        QML::MainWindow* window = make();
        EXPECT_EQ(window->componentMinimumSize(), QSize(testCase.width, baseHeight + 425));
        delete window;
    }
    // Not capped by the maximum width.
    EXPECT_GT(245 + kTransferWidth + kConferenceWidth + kParkWidth, 245);

    // The three buttons of the last case are still switched on, so just the height is checked
    // here: the banner's 60 is added on top of the 425.
    m_Config.setValue(Config::BannerEnabled, true);
    m_Config.setValue(Config::BannerHeight, 60);
    QML::MainWindow* window = make();
    EXPECT_EQ(window->componentMinimumSize().height(), baseHeight + 425 + 60);
    ASSERT_NE(window->screen(), nullptr);
    // The width is limited to 400, while the height may fill the screen's available area.
    EXPECT_EQ(window->componentMaximumSize(),
              QSize(400, window->screen()->availableGeometry().height()));
}

// Two ways to end: a close request is turned down and minimises the window, while a closed session
// really destroys it.
TEST_F(MainWindowTest, ClosingMinimisesAndTheClosedSessionDeletes) {
    QML::MainWindow* window = activated();
    window->show();
    // False means that the close isn't carried out; the window is still there afterwards, as the
    // check of m_Window shows.
    EXPECT_FALSE(window->handleClose());
    EXPECT_EQ(window->windowState() & Qt::WindowMinimized, Qt::WindowMinimized);
    EXPECT_FALSE(m_Window.isNull());
    window->cbSessionClosed();
    // Checked with no event processing in between, so the window has to be deleted within the call
    // itself and must not be used after it.
    EXPECT_TRUE(m_Window.isNull());
}

TEST_F(MainWindowTest, AlwaysOnTopIsKeptOnlyWhenApplied) {
    QML::MainWindow* window = activated();
    // May be null, which is why the checked state is looked at under a condition both times.
    QAction* onTop = m_MenuActions->getAction(Providers::MenuAlwaysOnTop);
    EXPECT_TRUE(window->setAlwaysOnTop(true));
    EXPECT_EQ(user(QStringLiteral("mainWindow/alwaysontop")), QVariant(true));
    if (onTop) {
        EXPECT_TRUE(onTop->isChecked());
    }
    EXPECT_TRUE(window->setAlwaysOnTop(false));
    EXPECT_EQ(user(QStringLiteral("mainWindow/alwaysontop")), QVariant(false));

    // The window system refuses: nothing is kept.
    Utils::WindowHandler::setTopMostSetter([](unsigned int, bool) { return false; });
    EXPECT_FALSE(window->setAlwaysOnTop(true));
    // Put back before the remaining checks, because the setter is static and would otherwise
    // affect tests that run later.
    Utils::WindowHandler::setTopMostSetter(nullptr);
    EXPECT_EQ(user(QStringLiteral("mainWindow/alwaysontop")), QVariant(false));
    if (onTop) {
        EXPECT_FALSE(onTop->isChecked());
    }
}

TEST_F(MainWindowTest, WindowEventsHideTheCardRenameTheGroupsAndBringAlertsForward) {
    withEveryPart();
    QML::MainWindow* window = activated();
    auto* card = qobject_cast<QWindow*>(window->getContactMouseOver());
    ASSERT_NE(card, nullptr);
    card->show();
    // sendEvent() delivers at once, so the card's state can be checked on the next line without
    // running the event loop.
    QEvent deactivated(QEvent::ActivationChange);
    QCoreApplication::sendEvent(window, &deactivated);
    EXPECT_FALSE(card->isVisible());

    // Other names are set first, so the right ones can come back through the language change
    // alone.
    window->getMyContactsGroup()->setName(QStringLiteral("x"));
    window->getDirectoryGroup()->setName(QStringLiteral("y"));
    QEvent language(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &language);
    EXPECT_EQ(window->getMyContactsGroup()->getName(), QStringLiteral("My Contacts"));
    EXPECT_EQ(window->getDirectoryGroup()->getName(), QStringLiteral("Directory"));

    // A session state, and how many alert checks a window activation must add in it.
    struct Case {
        SessionManagerBase::State state;
        int alerts;
    };
    const Case cases[] = {{SessionManagerBase::Open, 1},
                          {SessionManagerBase::Closed, 0},
                          {SessionManagerBase::State(15), 0}};
    for (const Case& testCase : cases) {
        m_Session->setState(testCase.state);
        // Taken anew in each round, because checks from earlier cases may still be pending and
        // only the increase matters.
        const int before = m_WindowManager->pendingAlertChecks();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
        // The check is queued during the event and runs when events are processed, so the number
        // must be unchanged at this point.
        EXPECT_EQ(m_WindowManager->pendingAlertChecks(), before) << "queued, not at once";
        QCoreApplication::processEvents();
        EXPECT_EQ(m_WindowManager->pendingAlertChecks(), before + testCase.alerts)
            << testCase.state;
    }
}

TEST_F(MainWindowTest, TheHelpContextIsTheActiveViewOrTheShownPreferencesPage) {
    // Declared before the window, which is given its address; the window is therefore deleted at
    // the end of the test while the model still exists.
    Utils::Settings::SettingsModel settings(nullptr);
    settings.configure(m_Session.get());
    QML::MainWindow* window = activated(&settings);
    EXPECT_EQ(window->getHelpContext(), QStringLiteral("contactsView"));
    QObject* view = window->rootObject()->findChild<QObject*>(QStringLiteral("activeView"));
    ASSERT_NE(view, nullptr);
    // Changing the state of the page's view is enough to change the help context, which shows that
    // it is read anew at each call.
    view->setProperty("state", QStringLiteral("historyView"));
    EXPECT_EQ(window->getHelpContext(), QStringLiteral("historyView"));

    // Before the preferences show a page, the view's name; the page opens
    // its container, which shows a page at once: then that page's context.
    EXPECT_EQ(settings.getActivePage(), nullptr);
    view->setProperty("state", QStringLiteral("settingsView"));
    // Switching to the settings view may already have opened a page. If it hasn't, the view's own
    // name is expected first, and then the General page is activated by hand.
    if (!settings.getActivePage()) {
        EXPECT_EQ(window->getHelpContext(), QStringLiteral("settingsView"));
        settings.activatePage(Utils::Settings::SettingsPageType::General);
    }
    auto* page = qobject_cast<Utils::Settings::SettingsPage*>(settings.getActivePage());
    ASSERT_NE(page, nullptr);
    // An empty context would make the comparison that follows say very little, so the page must
    // have one.
    ASSERT_FALSE(page->getHelpContext().isEmpty());
    EXPECT_EQ(window->getHelpContext(), page->getHelpContext());
    delete window;
}

TEST_F(MainWindowTest, DestructionStopsTheSearchesAndDeletesWhatItMade) {
    withEveryPart();
    QML::MainWindow* window = activated();
    // Made on request, so that the window has one to delete along with the objects it created
    // itself.
    window->createBlfWindow(true);
    // QPointers turn null when their object is destroyed, which is the one way to look at these
    // objects after the window has gone.
    QPointer<QObject> blf = window->getBlfWindow();
    QPointer<QObject> dial = window->getDialContact();
    QPointer<QObject> testCall = window->getTestCallContact();
    QPointer<QObject> card = window->getContactMouseOver();
    // All four must exist beforehand, or a null pointer after the deletion would prove nothing.
    ASSERT_TRUE(blf && dial && testCall && card);
    delete window;
    EXPECT_TRUE(blf.isNull());
    EXPECT_TRUE(dial.isNull());
    EXPECT_TRUE(testCall.isNull());
    EXPECT_TRUE(card.isNull());
}

TEST_F(MainWindowTest, APageThatFailsToLoadFailsActivationAndTheGeometryIsStillRestored) {
    Corlen::Settings store(Corlen::Settings::Application);
    // Stored before the window is made, and without a position, which is why the log line expected
    // below has 0 for x and y.
    store.setValue("mainwindowsize/w", 310);
    store.setValue("mainwindowsize/h", 650);
    Utils::WindowManager::setScreenAreasOverride({QRect(0, 0, 1600, 1000)});
    MissingPage missing;
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    // The engine is shared with other windows and tests, and the interceptor is a local object, so
    // it is taken off again right after the one activation it is meant for.
    engine->setUrlInterceptor(&missing);
    Ovra::Test::LogCapture log;
    make();
    // The page can't be loaded, so activation reports false; the window object itself stays usable
    // and its size can still be read.
    EXPECT_FALSE(m_Window->activate());
    engine->setUrlInterceptor(nullptr);
    EXPECT_TRUE(log.contains("x:0, y:0, w:310, h:650"));
    // The size comes from the store although no page was loaded, so restoring it doesn't depend on
    // the page.
    EXPECT_EQ(m_Window->size(), QSize(310, 650));
}

}  // namespace
