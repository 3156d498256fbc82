#pragma once

#include <QItemSelection>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/timeline_filter.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAbstractItemModel;
class QItemSelectionModel;
class QSortFilterProxyModel;

namespace Corlen {
class Client;
namespace Actions {
class Provider;
}
namespace Contacts {
class Contacts;
class IContact;
}
namespace Databases {
class Comms;
}
namespace Models {
class ActiveCommsFilter;
class ActiveCommsModel;
class ChatRoomsFilter;
class ContactGroupSortProxy;
class SearchFilter;
class SearchGroups;
class SelectionHandler;
class Timeline;
class TimelineFilter;
}  // namespace Models
namespace Services {
class WebButtonHandler;
}
namespace Sessions {
class SessionManagerBase;
class SubSession;
}  // namespace Sessions
namespace Utils {
class SettingsValueBool;
}
}  // namespace Corlen

namespace Models {
class DialpadButtonsModel;
class ErrorInfoModel;
class LeftPaneButtonsModel;
class TimeLineTabsModel;
}  // namespace Models

namespace Providers {
class Factory;
class MenuActionProvider;
}  // namespace Providers

namespace Widgets {
class GroupNameInput;
}

namespace Utils {
class ActiveSelectionHandler;
class BadgeHandler;
class CallSettingsToolbarHelper;
class ChatRoomActions;
class CommunicationsWindowManager;
class ContactSelectionHandler;
class MenuBarHandler;
class MenuHandler;
class MyRoomHelper;
class TimelineSelectionHandler;
class TimelineUiHelper;
class WebButtonUiHelper;
namespace Menu {
class MenuItem;
}
namespace Search {
class SearchManager;
}
}  // namespace Utils

namespace QML {

class BlfWindow;
class ContactMouseOver;

// The window of a signed-in session: contacts, directory, history, rooms,
// dial pad, web links and the preferences. A thin controller: it builds the
// models, proxies and helpers its page shows, wires the core's signals to
// them and turns requests of the menus and the page into calls on the core.
// The core's objects are never owned; the session manager is held guarded,
// and everything reached through it reads as absent once it is gone.
class MainWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* ownContact READ getOwnContact CONSTANT)
    Q_PROPERTY(Corlen::Models::TimelineFilter::Type timelinefilterflag READ getTimelineFilterFlag
                   NOTIFY timelineFilterFlagChanged)
    Q_PROPERTY(bool myRoomReady READ isMyRoomReady NOTIFY myRoomReadyChanged)
    Q_PROPERTY(bool isSearchView READ isSearchView NOTIFY isSearchViewChanged)
    Q_PROPERTY(bool enterpriseSearching READ isEnterpriseSearching NOTIFY enterpriseSearchingChanged)
    Q_PROPERTY(bool hasMyRoom READ hasMyRoom CONSTANT)
    Q_PROPERTY(bool xmppConnected READ isXmppConnected NOTIFY xmppConnectStateChanged)
    Q_PROPERTY(bool xmppError READ isXmppError NOTIFY xmppConnectStateChanged)
    // Why chat is down where the user can do something of it; else empty.
    Q_PROPERTY(QString xmppErrorReason READ xmppErrorReason NOTIFY xmppConnectStateChanged)
    Q_PROPERTY(bool rosterReceived READ isRosterReceived NOTIFY xmppRosterReceivedChanged)
    Q_PROPERTY(bool offlineMode READ isOfflineMode NOTIFY offlineModeChanged)
    Q_PROPERTY(bool showOfflineContacts READ getShowOfflineContacts NOTIFY showOfflineContactsChanged)
    Q_PROPERTY(bool showStatus READ getShowStatus NOTIFY showStatusChanged)
    Q_PROPERTY(bool hasGroups READ getHasGroups NOTIFY hasGroupsChanged)
    Q_PROPERTY(QString lastDialedNumber READ getLastDialedNumber CONSTANT)
    Q_PROPERTY(QObject* executiveCallContact READ getExecutiveCallContact WRITE
                   setExecutiveCallContact NOTIFY executiveCallContactChanged)
    Q_PROPERTY(int onlineContactsCount READ getOnlineContactsCount NOTIFY onlineContactsCountChanged)
    Q_PROPERTY(QAbstractItemModel* activeCommsModel READ getActiveCommsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* activeCommsFilter READ getActiveCommsFilter CONSTANT)
    Q_PROPERTY(QAbstractItemModel* leftpaneButtonsSorted READ getLeftPaneButtonsSorted CONSTANT)
    Q_PROPERTY(QAbstractItemModel* leftpaneButtonsModel READ getLeftPaneButtonsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* timelinetabsSorted READ getTimelineTabsSorted CONSTANT)
    Q_PROPERTY(QAbstractItemModel* timelinetabsModel READ getTimelineTabsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* executivesModel READ getExecutivesModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* dialpadButtonsModel READ getDialpadButtonsModel CONSTANT)
    Q_PROPERTY(QObject* callSettingsToolbarHelper READ getCallSettingsToolbarHelper CONSTANT)
    Q_PROPERTY(QObject* webButtonHandler READ getWebButtonHandler CONSTANT)
    Q_PROPERTY(QObject* webButtonUiHelper READ getWebButtonUiHelper CONSTANT)
    Q_PROPERTY(QObject* commsSessionUiHelper READ getCommsSessionUiHelper CONSTANT)
    Q_PROPERTY(QObject* configXml READ getConfigXml CONSTANT)
    Q_PROPERTY(QObject* settingsModel READ getSettingsModel CONSTANT)
    Q_PROPERTY(QString webCachePath READ getWebCachePath CONSTANT)
    Q_PROPERTY(bool ownPresenceExpanded READ getOwnPresenceExpanded WRITE setOwnPresenceExpanded
                   NOTIFY ownPresenceExpandedChanged)
    Q_PROPERTY(QString formCommunicationTitleChangeProperty READ
                   getFormCommunicationTitleChangeProperty NOTIFY
                       formCommunicationTitleChangePropertyChanged)
public:
    // A window without a session, as the menus' tests use it.
    explicit MainWindow(QWindow* parent = nullptr);
    MainWindow(Corlen::Client* client, Providers::Factory* factory,
               Providers::MenuActionProvider* menuActionProvider, Corlen::Databases::Comms* comms,
               Utils::CommunicationsWindowManager* windowManager,
               Utils::Settings::SettingsModel* settingsModel, bool alwaysOnTop,
               QWindow* parent = nullptr);
    ~MainWindow() override;

    // Publishes the window's objects, loads its page and places it; false
    // when the page does not load or has no "activeView".
    bool activate();

    bool handleClose() override;
    QSize componentMinimumSize() const override;
    QSize componentMaximumSize() const override;
    QString getHelpContext() const override;

    QObject* getOwnContact() const;
    Corlen::Models::TimelineFilter::Type getTimelineFilterFlag() const {
        return static_cast<Corlen::Models::TimelineFilter::Type>(m_TimelineFilterFlag);
    }
    bool isMyRoomReady() const { return m_MyRoomReady; }
    bool isSearchView() const;
    bool isEnterpriseSearching() const;
    bool hasMyRoom() const;
    bool isXmppConnected() const;
    bool isXmppError() const;
    QString xmppErrorReason() const;
    bool isRosterReceived() const;
    bool isOfflineMode() const { return m_Session && m_OfflineMode; }
    bool getShowOfflineContacts() const { return m_ShowOfflineContacts; }
    bool getShowStatus() const { return m_ShowStatus; }
    bool getHasGroups() const;
    QString getLastDialedNumber() const;
    QObject* getExecutiveCallContact() const;
    void setExecutiveCallContact(QObject* contact);
    int getOnlineContactsCount() const;
    QAbstractItemModel* getActiveCommsModel() const;
    QAbstractItemModel* getActiveCommsFilter() const;
    QAbstractItemModel* getLeftPaneButtonsSorted() const;
    QAbstractItemModel* getLeftPaneButtonsModel() const;
    QAbstractItemModel* getTimelineTabsSorted() const;
    QAbstractItemModel* getTimelineTabsModel() const;
    QAbstractItemModel* getExecutivesModel() const { return m_ExecutivesModel; }
    QAbstractItemModel* getDialpadButtonsModel() const;
    QObject* getCallSettingsToolbarHelper() const;
    QObject* getWebButtonHandler() const;
    QObject* getWebButtonUiHelper() const;
    QObject* getCommsSessionUiHelper() const;
    QObject* getConfigXml() const;
    QObject* getSettingsModel() const;
    QString getWebCachePath() const;
    bool getOwnPresenceExpanded() const;
    void setOwnPresenceExpanded(bool expanded);
    QString getFormCommunicationTitleChangeProperty() const { return QString(); }

    // The session's history (the menus mark it as seen).
    Corlen::Models::Timeline* getTimeline() const { return m_Timeline; }
    // The selection of the contact list and the history.
    Corlen::Actions::ContactSourceComposite* getContactSourceComposite() const {
        return m_ContactSource;
    }
    Corlen::Actions::ActiveCommsSourceComposite* getActiveCommsSourceComposite() const {
        return m_ActiveCommsSource;
    }
    Utils::MenuHandler* getMenuHandler() const { return m_MenuHandler; }
    Utils::MenuBarHandler* getMenuBarHandler() const { return m_MenuBarHandler; }
    Utils::Search::SearchManager* getSearchManager() const { return m_SearchManager; }
    QString getActiveViewName() const { return m_ActiveView; }
    Corlen::Contacts::IGroup* getMyContactsGroup() const { return m_MyContactsGroup; }
    Corlen::Contacts::IGroup* getDirectoryGroup() const { return m_DirectoryGroup; }
    QAbstractItemModel* getDirectoryProxy() const;
    Corlen::Models::SelectionHandler* getContactListProxy() const { return m_ContactListProxy; }
    QObject* getContactMouseOver() const;
    QObject* getBlfWindow() const;
    QObject* getDialContact() const;
    QObject* getTestCallContact() const;
    Corlen::Databases::Comms* commsDb() const { return m_Comms; }
    Corlen::Actions::Action::Id defaultAction() const { return m_DefaultAction; }

    QString getSearchText() const { return m_SearchText; }
    // The pause after the last change of the search text before it runs.
    static constexpr int kSearchDelayMs = 1000;
    const QTimer& getSearchTimer() const { return m_SearchTimer; }
    // Seams for tests: the delay of windows made from now on (a negative
    // value restores kSearchDelayMs), and where the pointer and the free
    // area of its screen are, with the keys held (null restores the
    // desktop's).
    static void setSearchDelayForTests(int ms);
    struct PointerArea {
        QPoint cursor;
        QRect available;
        Qt::KeyboardModifiers modifiers;
    };
    static void setPointerAreaForTests(std::function<PointerArea()> seam);

    void setContactSourceComposite(Corlen::Actions::ContactSourceComposite* source) {
        m_ContactSource = source;
    }

public slots:
    bool setAlwaysOnTop(bool onTop = true) override;
    void cbSessionClosed();

    // History, voice mail and my room.
    QString getMyRoomToolTip();
    void myRoomReady();
    void onMessages(QVariant voice, QVariant video);
    void sendInvitation();
    void copyInvitation();
    void setFilterForTimelineTab(int index);
    void deleteVoiceMails();
    void handleVoicemailDeleteKeyAction(int key);
    // Asks, as the preferences say, then deletes every call and chat row.
    void clearHistory();
    // Views, search and selections. The views the menus open are virtual,
    // so that a double can stand in for the window.
    virtual void showRoomsList();
    virtual void showContactList();
    virtual void showEnterpriseDirectory();
    virtual void showHistory();
    virtual void showDialpad();
    virtual void showWebLinks();
    virtual void showSettings();
    void setDefaultAction(Corlen::Actions::Action::Id action);
    virtual void setSearchFieldFocused();
    void clearSearchField();
    void clearAndFetchRooms();
    void commActionTriggered(Corlen::Actions::ActionData& data);
    void roomsSelectionChanged(int selectedIndex);
    // Contacts, groups and presence.
    void presenceRulesEnabled();
    void addContactTriggered();
    void addContactsToGroupTriggered(int groupId);
    void removeContactsFromGroupTriggered(int groupId);
    void removeContactsTriggered();
    void clearAvatar();
    void onXmppConnectStateChanged(const Corlen::Sessions::SubSession* subSession);
    void onFuriganaSelectedChanged();
    // Calls, dial pad and team telephony.
    void showBlfWindow();
    void createBlfWindow(bool blfAvailable);
    void callAsExecutiveMenuTriggered(Utils::Menu::MenuItem* item);
    void onShortcutCallTriggered(const QString& addr, bool& accepted, bool confirmationRequired);
    void onShortcutCallTriggeredDelayed(QString addr);
    void preferencesChanged();

signals:
    void vorqLinkClicked(const QString& link);
    void timelineFilterFlagChanged();
    void myRoomReadyChanged();
    void enterpriseSearchingChanged();
    void isSearchViewChanged();
    void startMyRoom(const QString& s = QString());
    void fetchCallLogs();
    void xmppConnectStateChanged();
    void xmppRosterReceivedChanged();
    void offlineModeChanged();
    void showOfflineContactsChanged();
    void showStatusChanged();
    void hasGroupsChanged();
    void onlineContactsCountChanged();
    void dialpadText(QString text);
    void checkVoiceMails();
    void primarySortFieldChanged();
    void selectActiveSession();
    void executiveCallContactChanged();
    void changeAvatar();
    void ownPresenceExpandedChanged();
    void formCommunicationTitleChangePropertyChanged();
    void openSettingsPage(Utils::Settings::SettingsPageType::Value page,
                          Utils::Settings::SettingsSectionType::Value section =
                              Utils::Settings::SettingsSectionType::Invalid,
                          Utils::Settings::SettingsItemTextId::Value item =
                              Utils::Settings::SettingsItemTextId::Invalid);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Called from the page.
    Q_INVOKABLE void searchTextChanged(QString text, bool clearSelection = true);
    Q_INVOKABLE void triggerDefaultAction(QString text = QString(), bool setText = false);
    Q_INVOKABLE void moveSelection(bool up, bool contact = true, bool timeline = false);
    Q_INVOKABLE void triggerDeleteAction(int key_code);
    Q_INVOKABLE void addNewGroup(QString text);
    Q_INVOKABLE void showContactMouseOver(QVariant contact);
    Q_INVOKABLE void hideContactMouseOver();
    Q_INVOKABLE void setActiveCommExpanded(bool state);
    Q_INVOKABLE void setDialpadLastDialedNumber(QString number);

private slots:
    void openPresenceRules();
    void displayAddGroup();
    void contactSortByFirstNameTriggered();
    void contactSortByLastNameTriggered();
    void showOfflineContactsTriggered(bool checked);
    void groupDialogAccepted(QString text);
    void showStatusTriggered(bool checked);
    void onPresenceOnDemandFeatureEnabled();
    void activeViewChanged(const QString& view);
    void contactSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void activeSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void timelineSelectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected);
    void searchTextChangedDelayed();
    void deleteVoicemailsConfirmed();
    void deleteVoicemailsFailed();
    void settingVoicemailsReadStatusFailed();
    void testCallTriggered();
    void handleBackgroundActivation();
    void openCallCenterQueuesSettings();
    void onCallContactSynchronized(Corlen::Contacts::IContact* contact);

private:
    // Construction, one step a function, in order.
    void connectXmppPresence();
    void readPresenceSettings();
    void createCallSettingsToolbarHelper();
    void createWebButtonHandler();
    void createActiveComms();
    void forwardWindowManagerSignals();
    void createContactModels();
    void createActionProviders();
    void createSearchManager();
    void createContactMouseOver();
    void createTimeline();
    void createTimelineTabs();
    void createTimelineSelection();
    void createBadgeHandler();
    void createErrorInfoModel();
    void createLeftPaneButtons();
    void createChatRoomsFilter();
    void connectMenuActions();
    void createMenuHandler();
    void createMenuBar();
    void createExecutivesModel();
    void connectCommsSessionController();
    void createDialpadButtons();
    void publishContextProperties();
    void restoreGeometry();
    void saveGeometry() const;
    int menuBarWidth() const;
    // The session's configuration value; false (or invalid) without one.
    QVariant configValue(int attribute) const;
    bool configFlag(int attribute) const { return configValue(attribute).toBool(); }
    void setTimelineFilter(int filter);
    // Views: the page's "activeView" item shows the named view.
    void setActiveView(const QString& name);
    void showView(int index);
    // Sorts the proxies of the contact view or of the directory view again.
    void refreshPrimarySortFields();
    void contactSortByNameTriggered(int field);
    // Sorts the executives again, when the model is the core's sorted one.
    void invalidateExecutives();
    // Whether boxes are kept on top, as the factory's windows are.
    bool keptOnTop() const;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsManager() const;
    // The test-call number for the user's language, else the first one.
    QString chooseTestCallNumber() const;
    void createTestCall();
    // Beside the main window, unless the program starts minimised.
    void placeBlfWindow();
    Utils::MyRoomHelper* myRoomHelper();
    // The dial contact dials the number (empty: nothing).
    void setDialNumber(const QString& number);
    void clearContactSelections();
    static QList<Corlen::Actions::Source*> sourcesOf(const QItemSelection& rows, int role);
    QSortFilterProxyModel* sortedProxy(QAbstractItemModel* source, int sortRole);

    QString m_ActiveView;
    Providers::Factory* m_Factory = nullptr;
    Utils::CommunicationsWindowManager* m_WindowManager = nullptr;
    Utils::ContactSelectionHandler* m_ContactSelectionHandler = nullptr;
    Utils::TimelineSelectionHandler* m_TimelineSelectionHandler = nullptr;
    Utils::ActiveSelectionHandler* m_ActiveSelectionHandler = nullptr;
    Corlen::Actions::Provider* m_StatusBarProvider = nullptr;
    Corlen::Actions::Provider* m_TestCallProvider = nullptr;
    Utils::Search::SearchManager* m_SearchManager = nullptr;
    Corlen::Client* m_Client = nullptr;
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    QString m_SearchText;
    bool m_ShowStatus = false;
    bool m_XmppConnected = false;
    bool m_XmppCertificateRefused = false;
    bool m_OfflineMode = false;
    bool m_ShowOfflineContacts = true;
    bool m_MyRoomReady = false;
    bool m_ActiveCommsExpanded = false;
    Corlen::Models::ContactGroupSortProxy* m_ContactGroupsProxy = nullptr;
    Corlen::Models::SearchGroups* m_ContactsSearchGroups = nullptr;
    Corlen::Models::SearchGroups* m_DirectorySearchGroups = nullptr;
    Corlen::Models::SearchFilter* m_LocalSearchFilter = nullptr;
    Corlen::Models::ContactGroupSortProxy* m_SearchResultsProxy = nullptr;
    Corlen::Models::ContactGroupSortProxy* m_DirectoryProxy = nullptr;
    Corlen::Models::SelectionHandler* m_ContactListProxy = nullptr;
    Corlen::Models::ActiveCommsModel* m_ActiveCommsModel = nullptr;
    Corlen::Models::ActiveCommsFilter* m_ActiveCommsFilter = nullptr;
    Corlen::Models::SelectionHandler* m_ActiveProxy = nullptr;
    Corlen::Models::SelectionHandler* m_TimelineProxy = nullptr;
    Corlen::Models::Timeline* m_Timeline = nullptr;
    Corlen::Models::TimelineFilter* m_TimelineFilter = nullptr;
    Utils::TimelineUiHelper* m_TimelineUiHelper = nullptr;
    Models::TimeLineTabsModel* m_TimelineTabsModel = nullptr;
    QSortFilterProxyModel* m_TimelineTabsSorted = nullptr;
    Models::LeftPaneButtonsModel* m_LeftPaneButtonsModel = nullptr;
    QSortFilterProxyModel* m_LeftPaneButtonsSorted = nullptr;
    QPointer<QAbstractItemModel> m_ExecutivesModel;
    int m_TimelineFilterFlag = Corlen::Models::TimelineFilter::Chat;
    Utils::BadgeHandler* m_BadgeHandler = nullptr;
    Models::ErrorInfoModel* m_ErrorInfoModel = nullptr;
    QPointer<Corlen::Models::ChatRoomsFilter> m_ChatRoomsFilter;
    QPointer<QAbstractItemModel> m_FavouritesModel;
    Models::DialpadButtonsModel* m_DialpadButtonsModel = nullptr;
    QPointer<ContactMouseOver> m_ContactMouseOver;
    QPointer<BlfWindow> m_BlfWindow;
    QPointer<Corlen::Contacts::IGroup> m_MyContactsGroup;
    QPointer<Corlen::Contacts::IGroup> m_DirectoryGroup;
    Corlen::Actions::ActiveCommsSourceComposite* m_ActiveCommsSource;
    QPointer<Corlen::Actions::ContactSourceComposite> m_ContactSource;
    QPointer<Corlen::Contacts::IContact> m_DialContact;
    QPointer<Corlen::Contacts::IContact> m_TestCallContact;
    Utils::CallSettingsToolbarHelper* m_CallSettingsToolbarHelper = nullptr;
    Utils::MenuBarHandler* m_MenuBarHandler = nullptr;
    Utils::MenuHandler* m_MenuHandler = nullptr;
    QPointer<Widgets::GroupNameInput> m_GroupNameDialog;
    QPointer<Utils::MyRoomHelper> m_MyRoomHelper;
    Corlen::Utils::SettingsValueBool* m_OwnPresenceExpanded = nullptr;
    QTimer m_SearchTimer;
    QPointer<Utils::Settings::SettingsModel> m_SettingsModel;
    Corlen::Services::WebButtonHandler* m_WebButtonHandler = nullptr;
    Utils::WebButtonUiHelper* m_WebButtonUiHelper = nullptr;

    Providers::MenuActionProvider* m_MenuActionProvider = nullptr;
    Corlen::Databases::Comms* m_Comms = nullptr;
    Corlen::Actions::Action::Id m_DefaultAction = Corlen::Actions::Action::None;
};

}  // namespace QML
