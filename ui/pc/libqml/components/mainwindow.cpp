/*
 * Builds the signed-in main window: the models, selection handlers, menus and helpers that its QML
 * page shows, all wired to the session's controllers. The constructor creates them in a fixed
 * order, since later steps take pointers made by earlier ones. activate() then publishes them as
 * context properties, loads the page and restores the stored geometry. Contact data flows from the
 * session's contact models through group or search proxies into one list proxy, whose source is
 * switched to change the view. Session, factory and window manager may be null, and the steps that
 * need them are then skipped or given null. The destructor stores the geometry again.
 */
#include "ui/pc/libqml/components/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QQuickItem>
#include <QScreen>
#include <QSortFilterProxyModel>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/teqa/teqa_call_history_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/contact_group_sort_proxy.h"
#include "platform/corlen/models/search_filter.h"
#include "platform/corlen/models/search_groups.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/account_settings/web_button_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Models/chat_certificate_refusal.h"
#include "ui/pc/Models/dialpad_buttons_model.h"
#include "ui/pc/Models/error_info_model.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Models/timeline_tabs_model.h"
#include "ui/pc/Providers/config_xml.h"
#include "ui/pc/Providers/media_volume_helper.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/active_comms_drag_drop_handler.h"
#include "ui/pc/Utils/badge_handler.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"
#include "ui/pc/Utils/chat_room_actions.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Utils/timeline_ui_helper.h"
#include "ui/pc/Utils/web_button_ui_helper.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"
#include "ui/pc/libqml/items/focus_helper.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

using Corlen::Configuration::Config;
using Corlen::Contacts::Contacts;
using Corlen::Sessions::SessionManagerBase;

namespace {

// The four geometry keys are read and written in the Application scope, while the last two go to
// the User scope. Renaming a key makes the stored value unreachable, and the reader falls back to
// its default.
const QString kPosX = QStringLiteral("mainwindowpos/x");
const QString kPosY = QStringLiteral("mainwindowpos/y");
const QString kSizeW = QStringLiteral("mainwindowsize/w");
const QString kSizeH = QStringLiteral("mainwindowsize/h");
const QString kOwnPresenceExpanded = QStringLiteral("mainWindow/ownPresenceExpanded");
const QString kAlwaysOnTop = QStringLiteral("mainWindow/alwaysontop");

// The views' common sort role of the left pane and the history tabs.
constexpr int kOrderRole = 346;
// Minimum and maximum width, and the height added to the base class's minimum. The minimum width
// is only a starting value, which componentMinimumSize() widens for each enabled call button.
constexpr int kMinimumWidth = 245;
constexpr int kMaximumWidth = 400;
constexpr int kExtraMinimumHeight = 425;
// Session states in which no alert is brought forward: closed and signing out.
constexpr int kSessionClosed = 0;
constexpr int kSessionSigningOut = 15;

// Pairs a configuration flag with the image whose width the window must make room for when the
// flag is set.
struct ActiveCommsButton {
    Config::Attribute attribute;
    const char* image;
};
const ActiveCommsButton kActiveCommsButtons[] = {
    {Config::ShowTransferButton,
     ":/windows/MainWindow/ActiveCommunications/activecommunication_transfer_normal.png"},
    {Config::ShowConferenceButton,
     ":/windows/MainWindow/ActiveCommunications/activecommunication_conference_normal.png"},
    {Config::ShowParkButton,
     ":/windows/MainWindow/ActiveCommunications/activecommunication_park_normal.png"},
};

// Shared by all windows of the process. A negative value means that no override is set, so 0 stays
// usable as a real delay of no time.
int g_SearchDelayMs = -1;

// Read once per window, in the constructor. With the override at -1 the result is kSearchDelayMs,
// with 0 it is 0, and with 20 it is 20.
int searchDelayForNewWindows() {
    return g_SearchDelayMs < 0 ? MainWindow::kSearchDelayMs : g_SearchDelayMs;
}

// A missing key and text that is not a number both come back as 0, so a caller can't tell a stored
// 0 from nothing stored.
int applicationInt(const QString& key) {
    return Corlen::Settings(Corlen::Settings::Application).value(key, 0).toInt();
}

}  // namespace

// Affects only windows constructed afterwards, because the timer interval is set during
// construction. Passing a negative number brings the default delay back.
void MainWindow::setSearchDelayForTests(int ms) { g_SearchDelayMs = ms; }

// Delegates with null for every collaborator, so the whole construction below also runs without a
// session, factory or window manager. A new creation step has to cope with those nulls too.
MainWindow::MainWindow(QWindow* parent)
    : MainWindow(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, parent) {}

// The session is taken from the client parameter and not from m_Client, so the result doesn't
// depend on the order in which the members are declared. The two composite action sources are
// created here as well, because the action provider and the menu handler receive them further
// down.
MainWindow::MainWindow(Corlen::Client* client, Providers::Factory* factory,
                       Providers::MenuActionProvider* menuActionProvider,
                       Corlen::Databases::Comms* comms,
                       Utils::CommunicationsWindowManager* windowManager,
                       Utils::Settings::SettingsModel* settingsModel, bool alwaysOnTop,
                       QWindow* parent)
    : Window(alwaysOnTop, true, false, parent),
      m_Factory(factory),
      m_WindowManager(windowManager),
      m_Client(client),
      m_Session(client ? client->getSession() : nullptr),
      m_ActiveCommsSource(new Corlen::Actions::ActiveCommsSourceComposite(this)),
      m_ContactSource(new Corlen::Actions::ContactSourceComposite(this)),
      m_SettingsModel(settingsModel),
      m_MenuActionProvider(menuActionProvider),
      m_Comms(comms) {
    // The order of these steps matters. The contact models must exist before the search manager
    // and the left pane buttons, the action provider before the dialpad buttons, the timeline
    // before the badge and menu handlers, and the menu handler before the menu bar. Moving a step
    // ahead of what it uses hands a null pointer on, often without an immediate failure.
    connectXmppPresence();
    readPresenceSettings();
    setTitle(QCoreApplication::applicationName());
    createCallSettingsToolbarHelper();
    createWebButtonHandler();
    createActiveComms();
    forwardWindowManagerSignals();
    createContactModels();
    createActionProviders();
    createSearchManager();
    createContactMouseOver();
    createTimeline();
    createTimelineTabs();
    // Applies the stored choice by calling the same slot that the menu action triggers. With
    // nothing stored, offline contacts count as shown.
    showOfflineContactsTriggered(
        Corlen::Settings(Corlen::Settings::User)
            .value(QStringLiteral("contactlist/showOfflineContacts"), true)
            .toBool());
    createTimelineSelection();
    createBadgeHandler();
    createErrorInfoModel();
    createLeftPaneButtons();
    createChatRoomsFilter();
    connectMenuActions();
    createMenuHandler();
    createMenuBar();
    createExecutivesModel();
    connectCommsSessionController();
    createDialpadButtons();
    // A single-shot timer fires once for each start, so restarting it while it still runs
    // postpones the timeout and leads to one delayed call instead of several.
    m_SearchTimer.setInterval(searchDelayForNewWindows());
    m_SearchTimer.setSingleShot(true);
    PONDREL_CONNECT_CHECK(4, connect(&m_SearchTimer, SIGNAL(timeout()), this,
                                     SLOT(searchTextChangedDelayed())));
    if (m_Session)
        PONDREL_CONNECT_CHECK(
            4, connect(m_Session,
                       SIGNAL(presenceOnDemandFeatureEnabled(
                           Corlen::Presence::PresenceOnDemandHandler*)),
                       this, SLOT(onPresenceOnDemandFeatureEnabled())));
}

// The geometry is stored first, while the window still exists to be asked for it. Searches are
// stopped before anything is deleted. The objects deleted by name are not left to the parent
// chain: the hover window, for one, is created without a parent. Deleting a null pointer does
// nothing, so those never created need no check.
MainWindow::~MainWindow() {
    saveGeometry();
    if (m_SearchManager) m_SearchManager->stopSearches();
    delete m_BlfWindow.data();
    delete m_DialContact.data();
    delete m_TestCallContact.data();
    delete m_ContactMouseOver.data();
}

// --- construction ---

QVariant MainWindow::configValue(int attribute) const {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    return config ? config->getValue(static_cast<Config::Attribute>(attribute)) : QVariant();
}

void MainWindow::connectXmppPresence() {
    if (!m_Session || !configFlag(Config::XmppPresenceEnabled)) return;
    const Corlen::Sessions::SubSession* xmpp = m_Session->getXmppSubSession();
    if (!xmpp) return;
    // These connects name their signatures as text, which Qt compares only at run time, so the
    // types must be spelled as they are declared, namespaces included. The slot takes just the
    // first argument; Qt allows a slot to ignore trailing ones, and the new state is dropped here.
    PONDREL_CONNECT_CHECK(
        4, connect(xmpp,
                   SIGNAL(stateChanged(const Corlen::Sessions::SubSession*,
                                       Corlen::Sessions::SubSession::State)),
                   this, SLOT(onXmppConnectStateChanged(const Corlen::Sessions::SubSession*))));
    if (configFlag(Config::PresenceRulesEnabled))
        PONDREL_CONNECT_CHECK(4, connect(xmpp, SIGNAL(presenceRulesEnabled()), this,
                                         SLOT(presenceRulesEnabled())));
}

void MainWindow::readPresenceSettings() {
    const Corlen::Settings user(Corlen::Settings::User);
    // Read before the early return below, so this flag has its stored value even in a window
    // without a session or without XMPP presence.
    m_ShowStatus = user.value(QStringLiteral("contactlist/showPresenceStatus"), false).toBool();
    if (!m_Session || !configFlag(Config::XmppPresenceEnabled)) return;
    // Exists only when XMPP presence is configured. Otherwise the pointer stays unset,
    // getOwnPresenceExpanded() reports false and the setter does nothing. With nothing stored, the
    // area starts expanded.
    m_OwnPresenceExpanded = new Corlen::Utils::SettingsValueBool(
        Corlen::Settings::User, kOwnPresenceExpanded, user.value(kOwnPresenceExpanded, true), this);
    // Signal to signal: a change of the stored value becomes the property's notification, so
    // setOwnPresenceExpanded() needs no emit of its own.
    PONDREL_CONNECT_CHECK(4, connect(m_OwnPresenceExpanded, SIGNAL(valueChanged(bool)), this,
                                     SIGNAL(ownPresenceExpandedChanged())));
}

void MainWindow::createCallSettingsToolbarHelper() {
    m_CallSettingsToolbarHelper = new Utils::CallSettingsToolbarHelper(m_Session, this);
    const char* place =
        "(Utils::Settings::SettingsPageType::Value,Utils::Settings::SettingsSectionType::Value,"
        "Utils::Settings::SettingsItemTextId::Value)";
    // Connected only where the helper tells of the settings it opens.
    const QByteArray signal = QByteArray("2openCallSettings") + place;
    // The leading 2 is the mark that Qt's SIGNAL() macro puts before a signature. connect() needs
    // it, but indexOfSignal() expects the bare signature, hence the step of one character. A
    // result below zero means that the helper has no such signal, and the connect is left out
    // instead of failing.
    if (m_CallSettingsToolbarHelper->metaObject()->indexOfSignal(signal.constData() + 1) < 0)
        return;
    // Carries the same mark for a signal, so the helper's request is passed on as this window's
    // own openSettingsPage() with page, section and item unchanged.
    const QByteArray own = QByteArray("2openSettingsPage") + place;
    PONDREL_CONNECT_CHECK(4, connect(m_CallSettingsToolbarHelper, signal.constData(), this,
                                     own.constData()));
}

void MainWindow::createWebButtonHandler() {
    // Without the feature neither the handler nor its UI helper is created, and both getters
    // return null to the page.
    if (!m_Session || !configFlag(Config::WebLinksEnabled)) return;
    m_WebButtonHandler = new Corlen::Services::WebButtonHandler(
        m_Session, m_Session->getConfig(), m_Session->contactsManager().data(),
        QStringLiteral("en"), this);
    m_WebButtonHandler->setActiveLanguage(
        Corlen::Settings(Corlen::Settings::Application)
            .value(QStringLiteral("settings/language/active"), QStringLiteral("en"))
            .toString());
    m_WebButtonUiHelper = new Utils::WebButtonUiHelper(m_WebButtonHandler, this);
    PONDREL_CONNECT_CHECK(4, connect(m_WebButtonUiHelper, SIGNAL(vorqLinkClicked(const QString&)),
                                     this, SIGNAL(vorqLinkClicked(const QString&))));
}

void MainWindow::createActiveComms() {
    Corlen::Controllers::CommsSessionController* controller =
        m_Session ? m_Session->getCommsSessionController() : nullptr;
    // The rows pass from the model through the filter to the selection handler, and the page sees
    // only the last of these. A null controller is passed on when there is no session.
    m_ActiveCommsModel = new Corlen::Models::ActiveCommsModel(controller, this);
    m_ActiveCommsFilter = new Corlen::Models::ActiveCommsFilter(m_ActiveCommsModel, this);
    m_ActiveCommsFilter->sort(0, Qt::DescendingOrder);
    m_ActiveCommsExpanded = m_ActiveCommsFilter->getOpen();
    // This selection works on the filter's indexes, not on those of the proxy in front of it. The
    // contact and timeline selections are set up the other way, on their proxies, so an index must
    // not be carried from one kind to the other.
    auto* selection = new QItemSelectionModel(m_ActiveCommsFilter, this);
    m_ActiveProxy = new Corlen::Models::SelectionHandler(
        m_ActiveCommsFilter, Corlen::Models::Groups::ActiveCommunicationItem, selection, this);
    m_ActiveSelectionHandler = new Utils::ActiveSelectionHandler(m_ActiveProxy, selection, this);
    PONDREL_CONNECT_CHECK(
        4, connect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
                   SLOT(activeSelectionChanged(QItemSelection, QItemSelection))));
    m_ActiveProxy->setSelectionModel(selection);
    // Two signals of the same name lead to the same lookup: one from the model and one that this
    // window emits itself.
    PONDREL_CONNECT_CHECK(4, connect(m_ActiveCommsModel, SIGNAL(selectActiveSession()),
                                     m_ActiveSelectionHandler,
                                     SLOT(activeSelectionSessionLookup())));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(selectActiveSession()), m_ActiveSelectionHandler,
                                     SLOT(activeSelectionSessionLookup())));
}

void MainWindow::forwardWindowManagerSignals() {
    if (m_WindowManager) {
        PONDREL_CONNECT_CHECK(
            4, connect(this, SIGNAL(checkVoiceMails()), m_WindowManager, SLOT(checkVoiceMails())));
        // Repeats this window's signal as the window manager's own, so whoever listens to the
        // manager hears of a changed sort order without knowing this window.
        PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(primarySortFieldChanged()), m_WindowManager,
                                         SIGNAL(primarySortFieldChanged())));
    }
    if (m_Client)
        PONDREL_CONNECT_CHECK(4, connect(m_Client, SIGNAL(xmppRosterReceivedChanged()), this,
                                         SIGNAL(xmppRosterReceivedChanged())));
}

// Prepares two chains over the session's contacts: the flat model through a case-insensitive
// filter and search groups into a sorted result proxy, and the groups model into its own sorted
// proxy. The list proxy at the end starts on the groups. Without contacts the same objects are
// created over null models, so later steps can use them without a check.
void MainWindow::createContactModels() {
    const Corlen::Utils::SharedPointer<Contacts> contacts =
        m_Session ? m_Session->contactsManager() : nullptr;
    m_LocalSearchFilter = new Corlen::Models::SearchFilter(
        contacts ? contacts->getModel(Contacts::FlatModel) : nullptr, false, this);
    m_LocalSearchFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_ContactsSearchGroups = new Corlen::Models::SearchGroups(this);
    Corlen::Contacts::GroupPtr myContacts = m_ContactsSearchGroups->addSearchModel(m_LocalSearchFilter);
    // Kept beside the search groups because the name is translated text: event() has to set it
    // again when the language changes.
    m_MyContactsGroup = myContacts.data();
    if (m_MyContactsGroup) m_MyContactsGroup->setName(tr("My Contacts"));
    // The local matches, then each directory search's results.
    m_SearchResultsProxy =
        new Corlen::Models::ContactGroupSortProxy(m_ContactsSearchGroups->rowsModel(), this);
    m_SearchResultsProxy->sort(0, Qt::AscendingOrder);
    m_ContactGroupsProxy = new Corlen::Models::ContactGroupSortProxy(
        contacts ? contacts->getGroupsModel() : nullptr, this);
    m_ContactGroupsProxy->sort(0, Qt::AscendingOrder);
    if (QAbstractItemModel* online = contacts ? contacts->getModel(Contacts::OnlineModel) : nullptr) {
        // Rows arriving in or leaving the online model are what notifies the page that
        // getOnlineContactsCount() has a new value.
        PONDREL_CONNECT_CHECK(4, connect(online, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                                         SIGNAL(onlineContactsCountChanged())));
        PONDREL_CONNECT_CHECK(4, connect(online, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                                         SIGNAL(onlineContactsCountChanged())));
    }
    // The selection sits on the proxy the list shows, whichever of the
    // contact groups, the search results or the directory it is over: a
    // source change resets it with the rows.
    auto* selection = new QItemSelectionModel(nullptr, this);
    m_ContactListProxy = new Corlen::Models::SelectionHandler(
        m_ContactGroupsProxy, Corlen::Models::Groups::ContactItem, selection, this);
    // The two objects need each other: the proxy takes the selection in its constructor, and the
    // selection needs the proxy as its model. So the selection is created without a model and
    // receives it here, before the selection handler and the connect below use it.
    selection->setModel(m_ContactListProxy);
    m_ContactSelectionHandler =
        new Utils::ContactSelectionHandler(m_ContactListProxy, selection, contacts, this);
    PONDREL_CONNECT_CHECK(
        4, connect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
                   SLOT(contactSelectionChanged(QItemSelection, QItemSelection))));
    m_ContactListProxy->setSelectionModel(selection);
}

void MainWindow::createActionProviders() {
    const Corlen::Utils::SharedPointer<Contacts> contacts =
        m_Session ? m_Session->contactsManager() : nullptr;
    createTestCall();
    // A contact object for the dialled number, made only when there is a contacts manager. The
    // destructor deletes it.
    if (contacts) m_DialContact = contacts->createContact(-1);
    // Without a factory there is no action provider, and createDialpadButtons() then sets a null
    // source.
    if (!m_Factory) return;
    using Corlen::Actions::Action;
    m_StatusBarProvider = m_Factory->createActionsProvider(this, true);
    m_StatusBarProvider->setAcceptedActions({Action::Chat, Action::Call, Action::CallFromPhone,
                                             Action::VideoCall, Action::ViewProfile,
                                             Action::EditProfile},
                                            true);
    m_StatusBarProvider->setActionSource(m_ContactSource);
    // The signal also passes the action's source, which the slot leaves out: it works from the
    // action data alone.
    PONDREL_CONNECT_CHECK(
        4, connect(m_StatusBarProvider,
                   SIGNAL(actionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)),
                   this, SLOT(commActionTriggered(Corlen::Actions::ActionData&))));
}

// The search manager always exists, but the directory part needs the session's search controller
// and a result model from it. If either is missing, the directory group and proxy stay unset,
// which is how the other methods recognise that there is no directory to show.
void MainWindow::createSearchManager() {
    m_SearchManager = new Utils::Search::SearchManager(
        m_ContactsSearchGroups, m_Session ? m_Session->getSearchController() : nullptr, this);
    QAbstractItemModel* results = m_Session && m_Session->getSearchController()
                                      ? m_SearchManager->createEnterpriseSearch()
                                      : nullptr;
    if (!results) return;
    m_DirectorySearchGroups = new Corlen::Models::SearchGroups(this);
    Corlen::Contacts::GroupPtr directory = m_DirectorySearchGroups->addSearchModel(results);
    m_DirectoryGroup = directory.data();
    if (m_DirectoryGroup) {
        m_DirectoryGroup->setName(tr("Directory"));
        // The group counts as searching from the start, so isEnterpriseSearching() is already true
        // before the search manager has sent its first signal.
        m_DirectoryGroup->setSearching(true);
        // This connect must stay ahead of the one at the end of the method. Qt calls receivers in
        // the order they were connected, so the group already holds the new state when
        // enterpriseSearchingChanged() makes the page read isEnterpriseSearching() again.
        PONDREL_CONNECT_CHECK(4, connect(m_SearchManager, SIGNAL(enterpriseSearching(bool)),
                                         m_DirectoryGroup, SLOT(setSearching(bool))));
    }
    // Sorts the search results directly, not the rows of the directory's search groups. This proxy
    // is the one that createLeftPaneButtons() can put under the contact list.
    m_DirectoryProxy = new Corlen::Models::ContactGroupSortProxy(results, this);
    m_DirectoryProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_DirectoryProxy->sort(0, Qt::AscendingOrder);
    PONDREL_CONNECT_CHECK(4, connect(m_SearchManager, SIGNAL(enterpriseSearching(bool)), this,
                                     SIGNAL(enterpriseSearchingChanged())));
}

void MainWindow::createContactMouseOver() {
    if (!m_Factory) return;
    // Has no parent, so the destructor deletes it explicitly. It is loaded once here and kept
    // hidden; event() hides it again when this window is no longer active.
    m_ContactMouseOver = new ContactMouseOver(m_Factory, nullptr);
    m_ContactMouseOver->activate();
    m_ContactMouseOver->setTooltipFlags();
    m_ContactMouseOver->hide();
}

void MainWindow::createTimeline() {
    const bool visualVoiceMail = configFlag(Config::VisualVoiceMailEnabled);
    // Gives 0 without visual voice mail, 1 with it, and 2 when its video option is set as well.
    // The video option alone still gives 0, because the first test decides before it is looked at.
    const int kind = !visualVoiceMail ? 0 : configFlag(Config::VisualVoiceMailVideoEnabled) ? 2 : 1;
    QObject* callController = m_Session ? m_Session->getCallController() : nullptr;
    m_Timeline = new Corlen::Models::Timeline(
        m_Session ? m_Session->contactsManager().data() : nullptr,
        m_Session ? m_Session->getCommsDb() : nullptr,
        m_Session ? m_Session->teqaCallHistoryController() : nullptr, callController, kind,
        configFlag(Config::ChatEnabled), this);
    // Keeps the timeline's playback in step with the system's mute state and volume. Without a
    // factory there is no volume helper and these connects are skipped.
    if (Providers::MediaVolumeHelper* volume =
            m_Factory ? m_Factory->getMediaVolumeHelper() : nullptr) {
        PONDREL_CONNECT_CHECK(4, connect(volume, SIGNAL(systemMuteChanged(bool)), m_Timeline,
                                         SLOT(mediaMuteChanged(bool))));
        PONDREL_CONNECT_CHECK(4, connect(volume, SIGNAL(systemVolumeChanged(int)), m_Timeline,
                                         SLOT(mediaVolumeChanged(int))));
    }
    if (callController) {
        // An outgoing and an incoming call both pause whatever the timeline is playing, so a
        // recording doesn't go on into the call.
        PONDREL_CONNECT_CHECK(4, connect(callController,
                                         SIGNAL(outgoingCall(Corlen::MediaEngine::Call)),
                                         m_Timeline, SLOT(pauseMedia())));
        PONDREL_CONNECT_CHECK(4, connect(callController,
                                         SIGNAL(incomingCall(Corlen::MediaEngine::Call)),
                                         m_Timeline, SLOT(pauseMedia())));
    }
    PONDREL_CONNECT_CHECK(
        4, connect(m_Timeline, SIGNAL(callContactSynchronized(Corlen::Contacts::IContact*)), this,
                   SLOT(onCallContactSynchronized(Corlen::Contacts::IContact*))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(fetchCallLogs()), m_Timeline,
                                     SLOT(fetchCallLogs())));
    // What follows serves voice mail only. When the feature is off, the UI helper stays unset and
    // the two failure slots are never connected here.
    if (!visualVoiceMail) return;
    PONDREL_CONNECT_CHECK(4, connect(m_Timeline, SIGNAL(voicemailDeleteFailed()), this,
                                     SLOT(deleteVoicemailsFailed())));
    PONDREL_CONNECT_CHECK(4, connect(m_Timeline, SIGNAL(voicemailSetReadStatusFailed()), this,
                                     SLOT(settingVoicemailsReadStatusFailed())));
    m_TimelineUiHelper = new Utils::TimelineUiHelper(this);
}

// A QSortFilterProxyModel keeps its source's order until sort() is called once; after that it
// sorts new rows in by itself. The role has to be set to one that the source fills with comparable
// values. The window is the parent, so callers don't delete the result.
QSortFilterProxyModel* MainWindow::sortedProxy(QAbstractItemModel* source, int sortRole) {
    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(source);
    proxy->setSortRole(sortRole);
    proxy->sort(0, Qt::AscendingOrder);
    return proxy;
}

void MainWindow::createTimelineTabs() {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    m_TimelineTabsModel = new Models::TimeLineTabsModel(config, this);
    m_TimelineTabsSorted = sortedProxy(m_TimelineTabsModel, kOrderRole);
    // The stored value is checked against the range from Chat to VoiceMail before it is used as a
    // filter. A value outside it is ignored, and no filter is chosen at this point.
    const int saved = m_TimelineTabsModel->getTimelineFilterFlag();
    if (saved >= Corlen::Models::TimelineFilter::Chat &&
        saved <= Corlen::Models::TimelineFilter::VoiceMail)
        setTimelineFilter(saved);
}

void MainWindow::createTimelineSelection() {
    auto* selection = new QItemSelectionModel(nullptr, this);
    // The filter comes with the first filter change; until then the proxy
    // shows nothing.
    m_TimelineProxy = new Corlen::Models::SelectionHandler(
        m_TimelineFilter, Corlen::Models::Groups::TimelineEntryItem, selection, this);
    // As with the contacts, the selection gets its model only now, because the proxy had to be
    // constructed with the selection first.
    selection->setModel(m_TimelineProxy);
    m_TimelineSelectionHandler =
        new Utils::TimelineSelectionHandler(m_TimelineProxy, selection, this);
    PONDREL_CONNECT_CHECK(
        4, connect(selection, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
                   SLOT(timelineSelectionChanged(QItemSelection, QItemSelection))));
    m_TimelineProxy->setSelectionModel(selection);
    const Corlen::Utils::SharedPointer<Contacts> contacts =
        m_Session ? m_Session->contactsManager() : nullptr;
    m_FavouritesModel = contacts ? contacts->getModel(Contacts::FavouritesModel) : nullptr;
}

void MainWindow::createBadgeHandler() {
    // One of these four features is enough to make the badge count. With none of them, the handler
    // is still created, because activate() registers it as an image provider, but it receives
    // neither timeline nor message-waiting holder.
    const bool counted = configFlag(Config::PresenceEnabled) || configFlag(Config::ChatEnabled) ||
                         configFlag(Config::VoipCallingEnabled) ||
                         configFlag(Config::SecondCallingModeEnabled);
    const Corlen::Sessions::Sip::Utils::MwiHolder* holder =
        counted && m_Session ? m_Session->getMwiHolder().data() : nullptr;
    m_BadgeHandler = new Utils::BadgeHandler(counted ? m_Timeline : nullptr, holder,
                                             QQmlImageProviderBase::Pixmap, this);
}

void MainWindow::createErrorInfoModel() {
    m_ErrorInfoModel =
        new Models::ErrorInfoModel(m_Session, m_Session ? m_Session->getMeshtideEnabler() : nullptr, false, this);
    // An activated error entry that points to a setting is passed on as openSettingsPage(), the
    // same signal that the menu's call pages and the toolbar helper use. Whoever shows the
    // preferences needs to listen to this window only.
    PONDREL_CONNECT_CHECK(
        4, connect(m_ErrorInfoModel,
                   SIGNAL(settingsActivated(Utils::Settings::SettingsPageType::Value,
                                            Utils::Settings::SettingsSectionType::Value,
                                            Utils::Settings::SettingsItemTextId::Value)),
                   this,
                   SIGNAL(openSettingsPage(Utils::Settings::SettingsPageType::Value,
                                           Utils::Settings::SettingsSectionType::Value,
                                           Utils::Settings::SettingsItemTextId::Value))));
    if (m_Factory)
        PONDREL_CONNECT_CHECK(
            4, connect(m_Factory->getCommsSessionWatcherEnabler(),
                       SIGNAL(enable(const Corlen::Actions::Enabler*)), m_ErrorInfoModel,
                       SLOT(allowedToStartNewCommsSessionChanged())));
    // Registered last, so the model is already connected when the session starts to use it as its
    // error handler.
    if (m_Session) m_Session->setErrorInfoHandler(m_ErrorInfoModel);
}

void MainWindow::createLeftPaneButtons() {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    m_LeftPaneButtonsModel = new Models::LeftPaneButtonsModel(config, this);
    m_LeftPaneButtonsSorted = sortedProxy(m_LeftPaneButtonsModel, kOrderRole);
    // Continues with the directory if that was the last view and the directory proxy was created.
    // In any other case the list keeps the contact groups it was given in createContactModels().
    if (m_LeftPaneButtonsModel->getLastActiveView() == Models::LeftPaneButtonsModel::DirectoryButton &&
        m_DirectoryProxy)
        m_ContactListProxy->setSourceModel(m_DirectoryProxy);
}

void MainWindow::createChatRoomsFilter() {
    Corlen::Controllers::XmppChatController* chat =
        m_Session ? m_Session->xmppChatController() : nullptr;
    if (!chat) return;
    m_ChatRoomsFilter = chat->getChatRoomsFilter();
    // Rooms belong to a chat server, so a changed server name clears the list and fetches it
    // again. This is wired only if there is an XMPP sub-session and project rooms are enabled.
    if (m_Session->getXmppSubSession() && configFlag(Config::ProjectRoomsEnabled))
        PONDREL_CONNECT_CHECK(4, connect(m_ChatRoomsFilter, SIGNAL(mucServerChanged(QString)),
                                         this, SLOT(clearAndFetchRooms())));
}

void MainWindow::connectMenuActions() {
    if (!m_MenuActionProvider) return;
    struct Wire {
        Providers::MenuActionId id;
        const char* signal;
        QObject* receiver;
        const char* member;
    };
    // The table decides which menu actions do anything in this window. Entries in the initial list
    // apply in every configuration; those appended below depend on a feature. The signal text
    // decides whether the checked state is passed: triggered(bool) hands it over, triggered()
    // doesn't.
    QList<Wire> wires{
        {Providers::MenuAlwaysOnTop, SIGNAL(triggered(bool)), this, SLOT(setAlwaysOnTop(bool))},
        {Providers::MenuSortByFirstName, SIGNAL(triggered()), this,
         SLOT(contactSortByFirstNameTriggered())},
        {Providers::MenuSortByLastName, SIGNAL(triggered()), this,
         SLOT(contactSortByLastNameTriggered())},
        {Providers::MenuTestCall, SIGNAL(triggered()), this, SLOT(testCallTriggered())},
        {Providers::MenuCallCenter, SIGNAL(triggered()), this,
         SLOT(openCallCenterQueuesSettings())},
    };
    if (configFlag(Config::XmppPresenceEnabled)) {
        wires << Wire{Providers::MenuShowOfflineContacts, SIGNAL(triggered(bool)), this,
                      SLOT(showOfflineContactsTriggered(bool))}
              << Wire{Providers::MenuShowStatus, SIGNAL(triggered(bool)), this,
                      SLOT(showStatusTriggered(bool))};
        // The receiver here is the factory and not this window, so the entry is added only when
        // there is one.
        if (m_Factory)
            wires << Wire{Providers::MenuShowProfilePhotos, SIGNAL(triggered(bool)), m_Factory,
                          SLOT(showProfilePhotosTriggered(bool))};
    }
    Corlen::MyRoom::MyRoomController* myRoom = m_Session ? m_Session->myroomController() : nullptr;
    // Both the room controller and the guest handler are required before the two guest link
    // actions are wired, although only the controller receives them.
    if (myRoom && m_Session->guestHandler())
        wires << Wire{Providers::MenuCopyGuestJoinLink, SIGNAL(triggered()), myRoom,
                      SLOT(copyInvitation())}
              << Wire{Providers::MenuResetGuestJoinLink, SIGNAL(triggered()), myRoom,
                      SLOT(resetInvitation())};
    for (const Wire& wire : wires) {
        // The provider may have no action for an id, and that entry is then skipped without a
        // message.
        if (QAction* action = m_MenuActionProvider->getAction(wire.id))
            PONDREL_CONNECT_CHECK(4, connect(action, wire.signal, wire.receiver, wire.member));
    }
    // The two call pages open from the menu as pages of the preferences.
    const QPair<Providers::MenuActionId, Utils::Settings::SettingsPageType::Value> pages[] = {
        {Providers::MenuIncomingCalls, Utils::Settings::SettingsPageType::IncomingCalls},
        {Providers::MenuOutgoingCalls, Utils::Settings::SettingsPageType::OutgoingCalls},
    };
    for (const auto& page : pages) {
        if (QAction* action = m_MenuActionProvider->getAction(page.first)) {
            const Utils::Settings::SettingsPageType::Value type = page.second;
            // The page type is copied into the lambda, since the local variable is gone by the
            // time the action fires. Passing this window as the context object makes Qt drop the
            // connection when the window is destroyed.
            connect(action, &QAction::triggered, this, [this, type] { emit openSettingsPage(type); });
        }
    }
}

void MainWindow::createMenuHandler() {
    Corlen::Controllers::CommsSessionController* controller =
        m_Session ? m_Session->getCommsSessionController() : nullptr;
    Corlen::Controllers::XmppChatController* chat =
        m_Session ? m_Session->xmppChatController() : nullptr;
    // Stays null without a chat controller, and the menu handler is then constructed without chat
    // room actions.
    Utils::ChatRoomActions* chatRoomActions = nullptr;
    if (chat)
        chatRoomActions = new Utils::ChatRoomActions(
            controller, chat, m_WindowManager ? m_WindowManager->getChatHelper() : nullptr, this);
    m_MenuHandler = new Utils::MenuHandler(
        m_Session, m_Factory, m_MenuActionProvider, m_Session ? m_Session->getConfig() : nullptr,
        m_ActiveCommsSource, m_ContactSource, chatRoomActions, m_WindowManager, this);
    // Sets the tick to the state the window was opened with. Later changes go through
    // setAlwaysOnTop(), which updates it only after the change was applied.
    m_MenuHandler->setActionCheckedInMenu(Providers::MenuAlwaysOnTop, isAlwaysOnTop());

    struct Wire {
        const char* signal;
        QObject* receiver;
        const char* member;
    };
    // Routes what the menus ask for. Entries whose last column is a SIGNAL() only repeat the
    // request for listeners outside, the others run a slot. The clear-missed entries go straight
    // to the timeline, so that pointer must already be set when this table is built.
    const Wire wires[] = {
        {SIGNAL(openMenu(QMenu*)), this, SLOT(openMenu(QMenu*))},
        {SIGNAL(commActionTriggered(Corlen::Actions::ActionData&)), this,
         SLOT(commActionTriggered(Corlen::Actions::ActionData&))},
        {SIGNAL(startMyRoom()), this, SIGNAL(startMyRoom())},
        {SIGNAL(copyMyRoomInvitation()), this, SLOT(copyInvitation())},
        {SIGNAL(emailMyRoomInvitation()), this, SLOT(sendInvitation())},
        {SIGNAL(changeAvatarTriggered()), this, SIGNAL(changeAvatar())},
        {SIGNAL(clearAvatarTriggered()), this, SLOT(clearAvatar())},
        {SIGNAL(addContactTriggered()), this, SLOT(addContactTriggered())},
        {SIGNAL(addGroupTriggered()), this, SLOT(displayAddGroup())},
        {SIGNAL(addContactsToGroup(int)), this, SLOT(addContactsToGroupTriggered(int))},
        {SIGNAL(removeContactsFromGroup(int)), this, SLOT(removeContactsFromGroupTriggered(int))},
        {SIGNAL(removeContactsTriggered()), this, SLOT(removeContactsTriggered())},
        {SIGNAL(clearMissedHistory()), m_Timeline, SLOT(clearMissedHistory())},
        {SIGNAL(clearMissedChats()), m_Timeline, SLOT(clearMissedChatItems())},
        {SIGNAL(clearMissedCalls()), m_Timeline, SLOT(clearMissedCalls())},
        {SIGNAL(clearUnreadVoiceMails()), m_Timeline, SLOT(clearUnreadVoiceMails())},
        {SIGNAL(deleteVoiceMails()), this, SLOT(deleteVoiceMails())},
        {SIGNAL(clearHistory()), this, SLOT(clearHistory())},
    };
    for (const Wire& wire : wires)
        PONDREL_CONNECT_CHECK(4, connect(m_MenuHandler, wire.signal, wire.receiver, wire.member));
    setTextFieldActionsHandler(m_MenuHandler->getTextFieldActionHandler());
}

void MainWindow::createMenuBar() {
    Utils::MenuBarLayout layout(Utils::MenuBar::WindowContext::EMainWindow,
                                Utils::MenuBar::Context::EInvalid);
    // Changes the layout in place according to the configuration. It has to run before the handler
    // is constructed from it, or the menu bar would be built from the unfiltered layout.
    Utils::MenuBarLayoutFilter::filter(m_Session ? m_Session->getConfig() : nullptr, layout);
    m_MenuBarHandler = new Utils::MenuBarHandler(layout, m_MenuHandler, this);
    m_MenuBarHandler->createMenuBar();
    // Published here and not with the other context properties, but still before activate() loads
    // the page that uses the name.
    setContextProperty(QStringLiteral("menuBarHandler"), m_MenuBarHandler);
}

void MainWindow::createExecutivesModel() {
    if (!m_Session || !configFlag(Config::ExecutiveFeaturesEnabled)) return;
    OVRA_INFO << "Creating executives model";
    const Corlen::Utils::SharedPointer<Contacts> contacts = m_Session->contactsManager();
    m_ExecutivesModel = contacts ? contacts->getModel(Contacts::ExecutivesModel) : nullptr;
}

void MainWindow::connectCommsSessionController() {
    Corlen::Controllers::CommsSessionController* controller =
        m_Session ? m_Session->getCommsSessionController() : nullptr;
    if (!controller) return;
    // The background activation slot is connected only when there is no separate audio call
    // window. With that window enabled, this one doesn't react to the change.
    if (!configFlag(Config::AudioCallWindowEnabled)) {
        OVRA_TRACE << "Connect signaling for background activation.";
        PONDREL_CONNECT_CHECK(4, connect(controller, SIGNAL(handleBackgroundActivationChange()),
                                         this, SLOT(handleBackgroundActivation())));
    }
    // After something has been dropped on a communication, the search field is emptied.
    PONDREL_CONNECT_CHECK(4, connect(controller, SIGNAL(droppedOnCommunication()), this,
                                     SLOT(clearSearchField())));
}

void MainWindow::createDialpadButtons() {
    m_DialpadButtonsModel = new Models::DialpadButtonsModel(this);
    // The provider is first seen as a QObject and then asked at run time whether it is an item
    // model. If it is not one, or if there is no provider, the cast yields null and the buttons
    // model has no source.
    m_DialpadButtonsModel->setSourceModel(
        qobject_cast<QAbstractItemModel*>(static_cast<QObject*>(m_StatusBarProvider)));
    m_DialpadButtonsModel->sort(0, Qt::AscendingOrder);
}

// --- activation ---

bool MainWindow::activate() {
    // Context properties and the image provider come before the page is loaded, because its
    // bindings are evaluated during loading and would not find the names otherwise.
    publishContextProperties();
    addImageProvider(QStringLiteral("badge"), m_BadgeHandler);
    bool result = loadQML(QStringLiteral("qrc:/windows/MainWindow/MainWindow.qml"), true);
    if (result) {
        QObject* activeView =
            rootObject() ? rootObject()->findChild<QObject*>(QStringLiteral("activeView")) : nullptr;
        result = false;
        if (activeView) {
            // The signal reports later changes only, so the state the page starts with is fetched
            // once by hand. getHelpContext() depends on this value.
            m_ActiveView = activeView->property("state").toString();
            result = static_cast<bool>(connect(activeView, SIGNAL(stateChanged(const QString&)),
                                               this, SLOT(activeViewChanged(const QString&))));
        }
    }
    restoreGeometry();
    return result;
}

// The names on the left are what the page's code refers to, so renaming one here breaks QML
// without any error when compiling. Objects that were not created are published as null, which
// keeps the name defined. Each call creates another drag-and-drop handler and focus helper that
// live as long as the window, so it is meant to run once, from activate().
void MainWindow::publishContextProperties() {
    Corlen::Controllers::CommsSessionController* controller =
        m_Session ? m_Session->getCommsSessionController() : nullptr;
    Utils::CommunicationSessionUiHelper* uiHelper =
        m_Factory ? m_Factory->getCommsSessionUiHelper() : nullptr;
    const QList<QPair<const char*, QObject*>> properties{
        {"activeModel", m_ActiveProxy},
        {"activeSelectionHandler", m_ActiveSelectionHandler},
        {"contactModel", m_ContactListProxy},
        {"selectionHandler", m_ContactSelectionHandler},
        {"actionsProvider", m_StatusBarProvider},
        {"timelineSelectionHandler", m_TimelineSelectionHandler},
        {"timelineModel", m_Timeline},
        {"proxyTimelineModel", m_TimelineProxy},
        {"badgeHandler", m_BadgeHandler},
        {"errorInfoModel", m_ErrorInfoModel},
        {"chatRoomsFilter", m_ChatRoomsFilter},
        {"menuHandler", m_MenuHandler},
        {"favoriteModel", m_FavouritesModel},
        {"profilePictureHelper", m_Factory ? m_Factory->getProfilePictureHelper() : nullptr},
        {"mediaVolumeHelper", m_Factory ? m_Factory->getMediaVolumeHelper() : nullptr},
        {"guestHelper", controller ? controller->getGuestHelper() : nullptr},
        {"activeCommsDragDropHandler",
         new Utils::ActiveCommsDragDropHandler(m_Session, configFlag(Config::DropTransferEnabled),
                                               uiHelper, this)},
        {"presenceHelper", m_Factory ? m_Factory->getPresenceHelper() : nullptr},
        {"focusHelper", new FocusHelper(this)},
    };
    for (const auto& property : properties)
        setContextProperty(QString::fromLatin1(property.first), property.second);
}

// Example for a first start with no call button enabled, where the limits are 245 and 400: a menu
// bar of 310 gives a width of 310, one of 520 gives 400, and a page that can't tell its width
// counts as 0 and gives 245. The height is left as it is. With a stored size, no resize is done
// here and the stored rectangle alone is handed on.
void MainWindow::restoreGeometry() {
    const int x = applicationInt(kPosX);
    const int y = applicationInt(kPosY);
    const int w = applicationInt(kSizeW);
    const int h = applicationInt(kSizeH);
    OVRA_INFO << "x:" << x << ", y:" << y << ", w:" << w << ", h:" << h;
    // A first start has no size stored: wide enough to show the whole menu
    // bar, within the window's limits.
    if (w <= 0 || h <= 0) resize(qBound(componentMinimumSize().width(), menuBarWidth(),
                                        componentMaximumSize().width()),
                                 height());
    Utils::WindowManager::positionSingleWindowUsingRect(this, QRect(x, y, w, h));
}

int MainWindow::menuBarWidth() const {
    QVariant width;
    // Calls a function of the QML page, whose result arrives as a QVariant. If the page isn't
    // loaded or has no such function, the variant stays invalid and the result is 0.
    if (QQuickItem* root = rootObject())
        QMetaObject::invokeMethod(root, "menuBarWidth", Q_RETURN_ARG(QVariant, width));
    return width.toInt();
}

// Writes the four values that restoreGeometry() reads on the next start, using the same keys and
// scope. The destructor calls it, when the base class part of the window is still intact.
void MainWindow::saveGeometry() const {
    Corlen::Settings store(Corlen::Settings::Application);
    store.setValue(kPosX, x());
    store.setValue(kPosY, y());
    store.setValue(kSizeW, width());
    store.setValue(kSizeH, height());
}

// --- window behaviour ---

bool MainWindow::handleClose() {
    showMinimized();
    return false;
}

// The setting and the menu tick follow only if the base class reports that the change took effect,
// so neither can claim a state that the window doesn't have. The qualified call is needed, as an
// unqualified one would call this method again.
bool MainWindow::setAlwaysOnTop(bool onTop) {
    const bool applied = Window::setAlwaysOnTop(onTop);
    if (applied) {
        Corlen::Settings(Corlen::Settings::User).setValue(kAlwaysOnTop, onTop);
        if (m_MenuHandler) m_MenuHandler->setActionCheckedInMenu(Providers::MenuAlwaysOnTop, onTop);
    }
    return applied;
}

// Adds the image width of each enabled call button to 245: two buttons with images 30 wide give
// 305. An image that can't be loaded adds nothing. The height is the base minimum plus 425, and a
// configured banner adds its own height, so a base of 100 and a banner of 60 give 585.
QSize MainWindow::componentMinimumSize() const {
    int width = kMinimumWidth;
    for (const ActiveCommsButton& button : kActiveCommsButtons) {
        if (!configFlag(button.attribute)) continue;
        const QImage image(QString::fromLatin1(button.image));
        if (!image.isNull()) width += image.width();
    }
    int height = Window::componentMinimumSize().height() + kExtraMinimumHeight;
    if (configFlag(Config::BannerEnabled)) height += configValue(Config::BannerHeight).toInt();
    return QSize(width, height);
}

// The height limit is the part of the screen that the system leaves available. If the window has
// no screen, the minimum height also serves as the maximum.
QSize MainWindow::componentMaximumSize() const {
    const QScreen* shown = screen();
    return QSize(kMaximumWidth, shown ? shown->availableGeometry().height()
                                      : componentMinimumSize().height());
}

QString MainWindow::getHelpContext() const {
    // In the settings view the help topic comes from the open page. If there is no page, or it
    // names no topic, the name of the view is used, as for all other views.
    if (m_ActiveView == QLatin1String("settingsView") && m_SettingsModel) {
        const auto* page = qobject_cast<const Utils::Settings::SettingsPage*>(
            m_SettingsModel->getActivePage());
        const QString context = page ? page->getHelpContext() : QString();
        if (!context.isEmpty()) return context;
    }
    return m_ActiveView;
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ActivationChange:
            if (!isActive() && m_ContactMouseOver) m_ContactMouseOver->hide();
            break;
        case QEvent::LanguageChange:
            // Names set with tr() are finished strings and don't follow a language change, so they
            // are translated and set once more.
            if (m_MyContactsGroup) m_MyContactsGroup->setName(tr("My Contacts"));
            if (m_DirectoryGroup) m_DirectoryGroup->setName(tr("Directory"));
            if (m_SearchManager) m_SearchManager->updateTranslations();
            break;
        case QEvent::WindowActivate:
            // Pending call windows are brought up only while the session is neither closed nor
            // signing out. The call is queued, so it runs after this activation event has been
            // handled and doesn't change window activation in the middle of it.
            if (m_Session && m_WindowManager && m_Session->getState() != kSessionClosed &&
                m_Session->getState() != kSessionSigningOut)
                QMetaObject::invokeMethod(m_WindowManager, "showCommsWindowsWithPendingAlert",
                                          Qt::QueuedConnection);
            break;
        default: break;
    }
    // The cases above end with break and not with a return, so the base class receives every
    // event, including those handled here.
    return Window::event(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The page is told before the base class handles the resize. During construction there is no
    // root object yet, and the call is left out.
    if (rootObject()) QMetaObject::invokeMethod(rootObject(), "windowResized");
    Window::resizeEvent(event);
}

void MainWindow::cbSessionClosed() {
    OVRA_INFO << "Session closed: deleting the main window";
    // Requires a window created with new. No member may be touched after this statement, and a
    // caller must not use its pointer once the slot has returned.
    delete this;
}

// --- the QML-visible interface ---

QObject* MainWindow::getOwnContact() const {
    if (!m_Session) return nullptr;
    const Corlen::Utils::SharedPointer<Contacts> contacts = m_Session->contactsManager();
    return contacts ? contacts->getOwnContact().data() : nullptr;
}

// Decided by what the list proxy currently reads: a source other than the contact groups counts as
// search. The directory is therefore included, also when it was restored as the last view at
// start.
bool MainWindow::isSearchView() const {
    const QAbstractItemModel* source = m_ContactListProxy->sourceModel();
    return m_Session && source && source != m_ContactGroupsProxy;
}

bool MainWindow::isEnterpriseSearching() const {
    return m_Session && m_DirectoryGroup && m_DirectoryGroup->isSearching();
}

bool MainWindow::hasMyRoom() const {
    return m_Session && configFlag(Config::ProjectRoomsEnabled) && m_Session->myroomController();
}

bool MainWindow::isXmppConnected() const {
    const Corlen::Sessions::SubSession* xmpp = m_Session ? m_Session->getXmppSubSession() : nullptr;
    return xmpp && xmpp->getState() == Corlen::Sessions::SubSession::Connected;
}

// Covers an XMPP connection that has reported an error and one that is merely not ready yet, so it
// can be true while a connection is still being set up. It is false if XMPP isn't enabled.
bool MainWindow::isXmppError() const {
    return m_Session && m_Session->isXmppEnabled() &&
           (m_Session->hasXmppError() || !m_Session->isXmppReady());
}

QString MainWindow::xmppErrorReason() const {
    return Models::chatCertificateRefused(m_Session) ? Models::chatCertificateRefusalText() : QString();
}

// Answers whether there is anything left to wait for. If XMPP is disabled or the window is in
// offline mode, no roster will come and the answer is true at once. Otherwise the connection must
// be up and the roster received, so a lost connection turns it back to false.
bool MainWindow::isRosterReceived() const {
    if (!m_Session) return false;
    if (!m_Session->isXmppEnabled() || m_OfflineMode) return true;
    return isXmppConnected() && m_Session->isRosterReceived();
}

bool MainWindow::getHasGroups() const {
    if (!m_Session) return false;
    const Corlen::Utils::SharedPointer<Contacts> contacts = m_Session->contactsManager();
    // The all-contacts group is always there.
    return contacts && contacts->getGroups().size() > 1;
}



int MainWindow::getOnlineContactsCount() const {
    if (!m_Session) return 0;
    const Corlen::Utils::SharedPointer<Contacts> contacts = m_Session->contactsManager();
    const QAbstractItemModel* online = contacts ? contacts->getModel(Contacts::OnlineModel) : nullptr;
    return online ? online->rowCount() : 0;
}

QAbstractItemModel* MainWindow::getActiveCommsModel() const { return m_ActiveCommsModel; }
QAbstractItemModel* MainWindow::getActiveCommsFilter() const { return m_ActiveCommsFilter; }
QAbstractItemModel* MainWindow::getLeftPaneButtonsSorted() const { return m_LeftPaneButtonsSorted; }
QAbstractItemModel* MainWindow::getLeftPaneButtonsModel() const { return m_LeftPaneButtonsModel; }
QAbstractItemModel* MainWindow::getTimelineTabsSorted() const { return m_TimelineTabsSorted; }
QAbstractItemModel* MainWindow::getTimelineTabsModel() const { return m_TimelineTabsModel; }
QAbstractItemModel* MainWindow::getDialpadButtonsModel() const { return m_DialpadButtonsModel; }
QAbstractItemModel* MainWindow::getDirectoryProxy() const { return m_DirectoryProxy; }
QObject* MainWindow::getCallSettingsToolbarHelper() const { return m_CallSettingsToolbarHelper; }
QObject* MainWindow::getWebButtonHandler() const { return m_WebButtonHandler; }
QObject* MainWindow::getWebButtonUiHelper() const { return m_WebButtonUiHelper; }
QObject* MainWindow::getContactMouseOver() const { return m_ContactMouseOver; }
QObject* MainWindow::getBlfWindow() const { return m_BlfWindow; }
QObject* MainWindow::getDialContact() const { return m_DialContact.data(); }
QObject* MainWindow::getTestCallContact() const { return m_TestCallContact.data(); }

QObject* MainWindow::getCommsSessionUiHelper() const {
    return m_Factory ? m_Factory->getCommsSessionUiHelper() : nullptr;
}

QObject* MainWindow::getConfigXml() const {
    return m_Factory ? static_cast<QObject*>(m_Factory->getConfigXML()) : nullptr;
}

QObject* MainWindow::getSettingsModel() const { return m_SettingsModel; }

// Only composes the path and creates nothing on disk. A data folder of /data/user gives
// /data/user/WebCache, and a relative folder is resolved against the current directory. The result
// is empty without a session.
QString MainWindow::getWebCachePath() const {
    if (!m_Session) return QString();
    return QDir(m_Session->getDataFolder()).absolutePath() + QStringLiteral("/WebCache");
}

bool MainWindow::getOwnPresenceExpanded() const {
    return m_Session && m_OwnPresenceExpanded && m_OwnPresenceExpanded->getValue();
}

// Ignored when the setting was never created, that is, without a session or XMPP presence.
void MainWindow::setOwnPresenceExpanded(bool expanded) {
    if (m_OwnPresenceExpanded) m_OwnPresenceExpanded->setValue(expanded);
}

}  // namespace QML
