/*
 * Runs MainWindow.qml without the program around it. SetUp builds the models and selection
 * handlers and hangs some of them on the window as properties; load() publishes the others as
 * context properties and then loads the page. The page calls back through invokable methods, many
 * of which append a string to a double's log for the tests to compare. Rows go from plain item
 * models through SelectionHandler proxies, whose selection models are driven by the
 * SelectionDouble objects. Pointers are handed over raw, so the window has to be destroyed before
 * the objects it refers to.
 */
#pragma once

// The main window's page loaded into a window of its own whose properties
// and slots are doubles that record what the page calls, with doubles of
// the context properties it talks to.
#include <QAbstractListModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_entry_voice_mail.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Models/timeline_tabs_model.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace PondrelTest {

// What every double shares: the calls it was given, in order.
class CallLog {
public:
    // An entry is usually the method's name and its arguments joined by colons, with booleans as 1
    // or 0: triggerDefaultAction("abc", true) leaves "triggerDefaultAction:abc:1".
    QStringList calls;
    void log(const QString& call) { calls << call; }
    // Matches whole entries, arguments included: counting "showMyRoomMenu" does not find
    // "showMyRoomMenu:1".
    int count(const QString& call) const { return calls.count(call); }
};

// Makes a property with a public member, a setter and a change signal: PAGE_PROPERTY(int,
// bannerHeight, 0) gives m_bannerHeight, set_bannerHeight() and bannerHeightChanged(). The setter
// emits even when the value is unchanged, while assigning the member emits nothing and so suits
// only the time before load(). The expansion ends in a private section, so a class must write
// public: after its list.
#define PAGE_PROPERTY(type, name, initial)                                                     \
    Q_PROPERTY(type name MEMBER m_##name NOTIFY name##Changed)                                  \
public:                                                                                         \
    type m_##name = initial;                                                                    \
    void set_##name(type value) {                                                               \
        m_##name = value;                                                                       \
        emit name##Changed();                                                                   \
    }                                                                                           \
    Q_SIGNAL void name##Changed();                                                              \
private:

// The window as its page sees it.
class MainPageWindow : public QML::Window, public CallLog {
    Q_OBJECT
    PAGE_PROPERTY(QObject*, ownContact, nullptr)
    PAGE_PROPERTY(int, timelinefilterflag, 1)
    PAGE_PROPERTY(bool, myRoomReady, false)
    PAGE_PROPERTY(bool, isSearchView, false)
    PAGE_PROPERTY(bool, enterpriseSearching, false)
    PAGE_PROPERTY(bool, hasMyRoom, false)
    PAGE_PROPERTY(bool, xmppConnected, true)
    PAGE_PROPERTY(bool, xmppError, false)
    PAGE_PROPERTY(QString, xmppErrorReason, QString())
    PAGE_PROPERTY(bool, rosterReceived, true)
    PAGE_PROPERTY(bool, offlineMode, false)
    PAGE_PROPERTY(bool, showOfflineContacts, true)
    PAGE_PROPERTY(bool, showStatus, false)
    PAGE_PROPERTY(bool, hasGroups, false)
    PAGE_PROPERTY(QString, lastDialedNumber, QString())
    PAGE_PROPERTY(QObject*, executiveCallContact, nullptr)
    PAGE_PROPERTY(int, onlineContactsCount, 0)
    PAGE_PROPERTY(QObject*, activeCommsModel, nullptr)
    PAGE_PROPERTY(QObject*, activeCommsFilter, nullptr)
    PAGE_PROPERTY(QObject*, leftpaneButtonsSorted, nullptr)
    PAGE_PROPERTY(QObject*, leftpaneButtonsModel, nullptr)
    PAGE_PROPERTY(QObject*, timelinetabsSorted, nullptr)
    PAGE_PROPERTY(QObject*, timelinetabsModel, nullptr)
    PAGE_PROPERTY(QObject*, executivesModel, nullptr)
    PAGE_PROPERTY(QObject*, dialpadButtonsModel, nullptr)
    PAGE_PROPERTY(QObject*, callSettingsToolbarHelper, nullptr)
    PAGE_PROPERTY(QObject*, webButtonHandler, nullptr)
    PAGE_PROPERTY(QObject*, webButtonUiHelper, nullptr)
    PAGE_PROPERTY(QObject*, commsSessionUiHelper, nullptr)
    PAGE_PROPERTY(QObject*, configXml, nullptr)
    PAGE_PROPERTY(QObject*, settingsModel, nullptr)
    PAGE_PROPERTY(QString, webCachePath, QString())
    PAGE_PROPERTY(bool, ownPresenceExpanded, false)
    PAGE_PROPERTY(QString, formCommunicationTitleChangeProperty, QString())
    PAGE_PROPERTY(QString, myRoomToolTip, QString())
public:
    MainPageWindow() : QML::Window(false, false, false) {}

    // The second argument is accepted so that the page may pass it, but it is left out of the log.
    Q_INVOKABLE void searchTextChanged(QString text, bool = true) { log("searchTextChanged:" + text); }
    Q_INVOKABLE void triggerDefaultAction(QString text = QString(), bool setText = false) {
        log(QStringLiteral("triggerDefaultAction:%1:%2").arg(text).arg(setText));
    }
    // With the defaults, moveSelection(true) is logged as "moveSelection:1:1:0".
    Q_INVOKABLE void moveSelection(bool up, bool contact = true, bool timeline = false) {
        log(QStringLiteral("moveSelection:%1:%2:%3").arg(up).arg(contact).arg(timeline));
    }
    Q_INVOKABLE void triggerDeleteAction(int key) { log(QStringLiteral("triggerDeleteAction:%1").arg(key)); }
    // A null value or an object that is not a contact is still logged, with nothing after the
    // colon.
    Q_INVOKABLE void showContactMouseOver(QVariant contact) {
        auto* shown = qobject_cast<Corlen::Contacts::IContact*>(contact.value<QObject*>());
        log("showContactMouseOver:" + (shown ? shown->getDisplayName() : QString()));
    }
    // Counted apart from the log, so hiding does not disturb a comparison of the whole call list.
    Q_INVOKABLE void hideContactMouseOver() { ++hideCount; }
    Q_INVOKABLE void setActiveCommExpanded(bool state) { log(QStringLiteral("setActiveCommExpanded:%1").arg(state)); }
    Q_INVOKABLE void setDialpadLastDialedNumber(QString number) { log("setDialpadLastDialedNumber:" + number); }
    // Answers from the property and leaves no entry in the log.
    Q_INVOKABLE QString getMyRoomToolTip() { return m_myRoomToolTip; }
    Q_INVOKABLE void roomsSelectionChanged(int index) { log(QStringLiteral("roomsSelectionChanged:%1").arg(index)); }
    Q_INVOKABLE void setFilterForTimelineTab(int index) { log(QStringLiteral("setFilterForTimelineTab:%1").arg(index)); }
    Q_INVOKABLE void handleVoicemailDeleteKeyAction(int key) {
        log(QStringLiteral("handleVoicemailDeleteKeyAction:%1").arg(key));
    }
    Q_INVOKABLE void startMyRoom(QString text = QString()) { log("startMyRoom:" + text); }
    Q_INVOKABLE void fetchCallLogs() { log(QStringLiteral("fetchCallLogs")); }
    Q_INVOKABLE void checkVoiceMails() { log(QStringLiteral("checkVoiceMails")); }

    int hideCount = 0;

signals:
    void dialpadText(QString text);
};

// The menu handler: which menus the page opened.
class MenuHandlerDouble : public QObject, public CallLog {
    Q_OBJECT
    Q_PROPERTY(bool addMenuVisible MEMBER addMenuVisible NOTIFY addMenuVisibleChanged)
public:
    bool addMenuVisible = false;
    // Ids that getButtonEnabled() reports as enabled. The list starts empty, so every button is
    // disabled until a test adds its id.
    QList<int> enabledButtons;
    // The one answer of getCommsWindowAction(), whatever session and id are asked for; null until
    // a test sets it. Give the object a parent, because the QML engine takes ownership of a
    // parentless object returned by an invokable method.
    QObject* windowAction = nullptr;

    Q_INVOKABLE void showContactsMenu() { log(QStringLiteral("showContactsMenu")); }
    Q_INVOKABLE void showHistoryMenu() { log(QStringLiteral("showHistoryMenu")); }
    Q_INVOKABLE void showAddMenu() {
        log(QStringLiteral("showAddMenu"));
        // The value changes before the signal, so bindings that are evaluated again read true.
        // Nothing here sets it back to false; closing the menu is up to the test.
        addMenuVisible = true;
        emit addMenuVisibleChanged();
    }
    Q_INVOKABLE void showPopupMenu(bool forHistory = false, bool newComms = false) {
        log(QStringLiteral("showPopupMenu:%1:%2").arg(forHistory).arg(newComms));
    }
    Q_INVOKABLE void popupGroupMenu(QVariant) { log(QStringLiteral("popupGroupMenu")); }
    Q_INVOKABLE void openSearchFieldMenu() { log(QStringLiteral("openSearchFieldMenu")); }
    Q_INVOKABLE void showMyRoomMenu(bool forLeftPane = false) { log(QStringLiteral("showMyRoomMenu:%1").arg(forLeftPane)); }
    Q_INVOKABLE void showActiveCommsPopupMenu(bool more = false) {
        log(QStringLiteral("showActiveCommsPopupMenu:%1").arg(more));
    }
    Q_INVOKABLE bool getButtonEnabled(int id) { return enabledButtons.contains(id); }
    Q_INVOKABLE QObject* getCommsWindowAction(QObject*, int) { return windowAction; }
    Q_INVOKABLE void showExecutiveCallTransferMenu(QObject*) { log(QStringLiteral("showExecutiveCallTransferMenu")); }

signals:
    void addMenuVisibleChanged();
};

// A selection handler over a list model: plain, Control and Shift selection.
class SelectionDouble : public QObject, public CallLog {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QList<QObject*> selection READ selection)
public:
    // Not owned. While it is null, select() and clearSelection() only log; SetUp connects each of
    // the three handlers to a selection model.
    QItemSelectionModel* model = nullptr;

    int currentIndex() const { return m_Current; }
    void setCurrentIndex(int index) {
        // Without this check, setting the same index again would notify the page of a change that
        // did not happen.
        if (index == m_Current) return;
        m_Current = index;
        emit currentIndexChanged();
    }
    // Always empty, like selectionAsContacts(): what is really selected can be seen in the
    // selection model alone.
    QList<QObject*> selection() const { return {}; }
    // The modifiers are logged as a plain number. Row 2 with Control gives "select:2:67108864", as
    // Qt::ControlModifier is 0x04000000; Shift gives 33554432.
    Q_INVOKABLE void select(int index, int modifiers) {
        log(QStringLiteral("select:%1:%2").arg(index).arg(modifiers));
        // Leaves before the current index changes, so without a model a selection is logged and
        // nothing else.
        if (!model) return;
        // The index is made by the selection model's own model, the proxy, so the row is counted
        // in the proxy's rows. A selection model does not accept indexes of another model.
        const QModelIndex row = model->model()->index(index, 0);
        // Control is tested first, so Control with Shift toggles. Shift adds just the one row and
        // not the range from the current row; without either, the row replaces the selection.
        if (modifiers & Qt::ControlModifier) model->select(row, QItemSelectionModel::Toggle);
        else if (modifiers & Qt::ShiftModifier) model->select(row, QItemSelectionModel::Select);
        else model->select(row, QItemSelectionModel::ClearAndSelect);
        // The current index moves to the row even when Control has just deselected it.
        setCurrentIndex(index);
    }
    // The current index stays where it was; only the selection is emptied.
    Q_INVOKABLE void clearSelection() {
        log(QStringLiteral("clearSelection"));
        if (model) model->clearSelection();
    }
    Q_INVOKABLE QList<QObject*> selectionAsContacts() const { return {}; }
    Q_INVOKABLE QString selectionAsString() const { return asString; }
    // Set by the test and independent of the selected rows, as is hasMissed below.
    QString asString;
    Q_INVOKABLE bool selectionHasAnyMissedEntries() const { return hasMissed; }
    bool hasMissed = false;

signals:
    void currentIndexChanged();

private:
    int m_Current = -1;
};

// An action the page may trigger.
class ActionDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool runnable MEMBER runnable NOTIFY runnableChanged)
    Q_PROPERTY(int id MEMBER id CONSTANT)
public:
    // The log is borrowed and must outlive the action. Actions made by ActionsProviderDouble are
    // children of that log's owner, which ensures it.
    ActionDouble(int id, CallLog* log, QObject* parent) : QObject(parent), id(id), m_Log(log) {}
    // Exposed to QML as CONSTANT, so a change after creation would go unnoticed by bindings.
    int id;
    bool runnable = true;
    // Logs even when runnable is false, so a page that triggers a disabled action shows up in the
    // log.
    Q_INVOKABLE void trigger() { m_Log->log(QStringLiteral("trigger:%1").arg(id)); }
signals:
    void runnableChanged();

private:
    CallLog* m_Log;
};

// The actions of the selection: no buttons, a default action and by id.
class ActionsProviderDouble : public QAbstractListModel, public CallLog {
    Q_OBJECT
public:
    // No rows, so a view over this model creates no buttons and data() has nothing to supply.
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    Q_INVOKABLE void triggerDefaultAction() { log(QStringLiteral("triggerDefaultAction")); }
    // Creates an action on the first request for its id and returns the same object from then on.
    // A test can therefore fetch one, change its runnable flag before load(), and the page will
    // meet that very object.
    Q_INVOKABLE QObject* getActionById(int id) {
        for (ActionDouble* action : findChildren<ActionDouble*>())
            if (action->id == id) return action;
        // The parent makes the new action findable by the search above and keeps it out of the QML
        // engine's ownership.
        return new ActionDouble(id, this, this);
    }
};

// The drag-and-drop handler: drops it was asked about and given.
class DragDropDouble : public QObject, public CallLog {
    Q_OBJECT
public:
    // Active ids come first, and an empty side adds no comma: "a" and "b" give "a,b", an empty
    // side and "b" give "b", and two empty sides give an empty string.
    Q_INVOKABLE QString mergeSelections(QString actives, QString contacts) const {
        if (contacts.isEmpty()) return actives;
        if (actives.isEmpty()) return contacts;
        return actives + QLatin1Char(',') + contacts;
    }
    // The ids and the flag do not matter here; any session that is not null accepts the drop.
    Q_INVOKABLE bool checkDropAllowed(QObject* session, QString, bool) { return session != nullptr; }
    // The entry is the bare ids without the method's name, followed by " contacts" if the drop
    // contains some. A drop on a null session leaves no entry.
    Q_INVOKABLE void handleDropOnActiveComm(QObject* session, QString ids, bool containsContacts) {
        if (session) log(ids + (containsContacts ? QStringLiteral(" contacts") : QString()));
    }
};

// What the configuration tells the page.
class ConfigXmlDouble : public QObject, public CallLog {
    Q_OBJECT
    PAGE_PROPERTY(bool, bannerEnabled, false)
    PAGE_PROPERTY(QString, bannerUrl, QString())
    PAGE_PROPERTY(int, bannerHeight, 0)
    PAGE_PROPERTY(bool, loginTokenRequired, false)
    PAGE_PROPERTY(bool, presenceEnabled, true)
    PAGE_PROPERTY(bool, projectRoomsEnabled, false)
    PAGE_PROPERTY(bool, voiceMailEnabled, false)
    PAGE_PROPERTY(bool, visualVoiceMailEnabled, false)
public:
    // Only logged: no token arrives and no property changes as a result.
    Q_INVOKABLE void fetchToken() { log(QStringLiteral("fetchToken")); }
};

// A count-carrying double (badge handler, guest helper).
class CountDouble : public QObject {
    Q_OBJECT
    PAGE_PROPERTY(int, badgeCount, 0)
    PAGE_PROPERTY(int, pendingRequestsCount, 0)
};

#undef PAGE_PROPERTY

// The page with every double; tests change the doubles, then load().
class MainPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt Quick picks its renderer when the first window is set up, so this must come before
        // the window is created. Software rendering needs no graphics hardware.
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<ProgramQml>();
        // Both options are set before the buttons model is built on this configuration, so it can
        // find them from the start.
        m_Config.setValue(Corlen::Configuration::Config::MyRoomEnabled, true);
        m_Config.setValue(Corlen::Configuration::Config::EnterpriseDirectoryEnabled, true);
        m_Buttons = std::make_unique<Models::LeftPaneButtonsModel>(&m_Config, nullptr);
        m_Buttons->setLastActiveView(Models::LeftPaneButtonsModel::ContactsButton);
        m_SortedButtons.setSourceModel(m_Buttons.get());
        m_SortedButtons.setSortRole(Models::LeftPaneButtonsModel::OrderRole);
        // A sort filter proxy keeps the source order until it is given a sort column; setting the
        // sort role alone would not order the buttons.
        m_SortedButtons.sort(0);
        m_Contacts = std::make_unique<Corlen::Models::SelectionHandler>(
            &m_ContactRows, Corlen::Models::Groups::ContactItem, nullptr, nullptr);
        // The selection model needs the proxy as its model and the proxy needs the selection
        // model, so the proxy is built first and gets the selection model afterwards. The timeline
        // and the shown sessions are wired up in the same way.
        m_ContactSelectionModel = std::make_unique<QItemSelectionModel>(m_Contacts.get());
        m_Contacts->setSelectionModel(m_ContactSelectionModel.get());
        m_Selection.model = m_ContactSelectionModel.get();
        m_Window = std::make_unique<MainPageWindow>();
        // Members are assigned directly, without change signals, because no page is listening yet.
        m_Window->m_leftpaneButtonsModel = m_Buttons.get();
        m_Window->m_leftpaneButtonsSorted = &m_SortedButtons;
        m_Window->m_configXml = &m_ConfigXml;
        m_Window->resize(300, 600);
        // The history's rows, as the timeline's selection proxy gives them.
        m_TimelineRows.setItemRoleNames({{Corlen::Models::SelectionHandler::SourceObjectRole, "source"},
                                         {kItemTypeRole, "timeline_itemtype"},
                                         {kSubtypeRole, "timeline_itemsubtype"},
                                         {kUserNameRole, "username"},
                                         {kTimestampRole, "timestamp"},
                                         {Qt::DisplayRole, "display"},
                                         {kMyRoomRole, "isMyRoom"},
                                         {kAdHocRoomRole, "isAdHocRoom"}});
        m_TimelineProxy = std::make_unique<Corlen::Models::SelectionHandler>(
            &m_TimelineRows, Corlen::Models::Groups::TimelineEntryItem, nullptr, nullptr);
        m_TimelineSelectionModel = std::make_unique<QItemSelectionModel>(m_TimelineProxy.get());
        m_TimelineProxy->setSelectionModel(m_TimelineSelectionModel.get());
        m_TimelineSelection.model = m_TimelineSelectionModel.get();
        // All communications, and those the list shows.
        for (QStandardItemModel* rows : {&m_AllSessions, &m_ShownSessions})
            rows->setItemRoleNames({{Corlen::Models::SelectionHandler::SourceObjectRole, "source"}});
        // This proxy holds every session and gets no selection model. The window carries it as
        // activeCommsModel, while the page's activeModel is the proxy over the shown sessions,
        // where selection takes place.
        m_AllProxy = std::make_unique<Corlen::Models::SelectionHandler>(
            &m_AllSessions, Corlen::Models::Groups::ActiveCommunicationItem, nullptr, nullptr);
        m_ShownProxy = std::make_unique<Corlen::Models::SelectionHandler>(
            &m_ShownSessions, Corlen::Models::Groups::ActiveCommunicationItem, nullptr, nullptr);
        m_ShownSelectionModel = std::make_unique<QItemSelectionModel>(m_ShownProxy.get());
        m_ShownProxy->setSelectionModel(m_ShownSelectionModel.get());
        m_ActiveSelection.model = m_ShownSelectionModel.get();
        m_Window->m_activeCommsModel = m_AllProxy.get();
        m_Window->m_activeCommsFilter = &m_ActiveFilter;
    }
    // Resets the window here instead of leaving it to the destructor, because members of a derived
    // fixture that the window points at are destroyed before the members of this class.
    void TearDown() override { m_Window.reset(); }

    // The history tabs the configuration gives (before load()).
    void useTimelineTabs() {
        // Without this call the window's two tab properties stay null. It needs the window from
        // SetUp, and comes before load() because the assignments below send no signal.
        m_Tabs = std::make_unique<Models::TimeLineTabsModel>(&m_Config, nullptr);
        m_SortedTabs.setSourceModel(m_Tabs.get());
        m_SortedTabs.setSortRole(Models::TimeLineTabsModel::OrderRole);
        m_SortedTabs.sort(0);
        m_Window->m_timelinetabsModel = m_Tabs.get();
        m_Window->m_timelinetabsSorted = &m_SortedTabs;
    }
    // The defaults describe a regular call without a contact, so a test names only what differs.
    struct THistoryRow {
        int type = Corlen::Models::TimelineEntry::CallEntry;
        int subtype = Corlen::Models::TimelineEntry::Regular;
        QObject* contact = nullptr;
        QString userName;
        bool myRoom = false;
        bool adHocRoom = false;
    };
    // The entry must not be null, as its contact is set here. The row stores a plain pointer, so
    // the caller keeps the entry alive; the model owns the item once it is appended.
    void addHistoryRow(Corlen::Models::TimelineEntry* entry, const THistoryRow& row) {
        auto* item = new QStandardItem(QStringLiteral("sip:someone@example.test"));
        item->setData(QVariant::fromValue<QObject*>(entry), Corlen::Models::SelectionHandler::SourceObjectRole);
        item->setData(row.type, kItemTypeRole);
        item->setData(row.subtype, kSubtypeRole);
        // The contact goes onto the entry and not into a role of the row. A null pointer or an
        // object of another type sets a null contact.
        entry->setContact(qobject_cast<Corlen::Contacts::IContact*>(row.contact));
        item->setData(row.userName, kUserNameRole);
        // The moment is the same for every row, so rows cannot be ordered or told apart by time.
        item->setData(QDateTime(QDate(2026, 12, 19), QTime(9, 30)), kTimestampRole);
        item->setData(row.myRoom, kMyRoomRole);
        item->setData(row.adHocRoom, kAdHocRoomRole);
        m_TimelineRows.appendRow(item);
    }
    // A communication in both lists (shown: in the list's rows too).
    Corlen::Controllers::CommunicationSession* addSession(bool shown = true) {
        // Owned by m_Owner, which is declared before the item models and therefore destroyed after
        // them. The rows hold only plain pointers to the session.
        auto* session = new Corlen::Controllers::CommunicationSession(&m_Owner);
        for (QStandardItemModel* rows : {&m_AllSessions, &m_ShownSessions}) {
            // With shown set to false the session is added to the full list only: the window's
            // activeCommsModel has it, the page's list does not.
            if (rows == &m_ShownSessions && !shown) continue;
            auto* item = new QStandardItem;
            item->setData(QVariant::fromValue<QObject*>(session), Corlen::Models::SelectionHandler::SourceObjectRole);
            rows->appendRow(item);
        }
        return session;
    }
    TestSupport::RecordingCall* addCall(Corlen::Controllers::CommunicationSession* session,
                                        Corlen::MediaEngine::CallBasePtr::CallState state) {
        auto* call = new TestSupport::RecordingCall(session);
        // The call gets its state before the session receives it, and the session changes to Call
        // last, so anything reacting to that change finds the call already in place.
        call->setCallState(state);
        session->setCall(call);
        session->setState(Corlen::Controllers::CommunicationSession::Call);
        return call;
    }

    // Publishes the doubles and loads the page; true once it stands.
    bool load() {
        // The names are those the page looks up. Objects without a double are published as null
        // all the same, since an unknown name in QML raises a reference error while a null one can
        // be tested for. Pointers such as m_RoomsFilter are read here, so a test has to set them
        // before load().
        const QList<QPair<const char*, QObject*>> properties{
            {"activeModel", m_ShownProxy.get()},
            {"activeSelectionHandler", &m_ActiveSelection},
            {"contactModel", m_Contacts.get()},
            {"selectionHandler", &m_Selection},
            {"actionsProvider", &m_Actions},
            {"timelineSelectionHandler", &m_TimelineSelection},
            {"timelineModel", &m_Timeline},
            {"proxyTimelineModel", m_TimelineProxy.get()},
            {"badgeHandler", &m_Badge},
            {"errorInfoModel", &m_Errors},
            {"chatRoomsFilter", m_RoomsFilter},
            {"menuHandler", &m_Menus},
            {"favoriteModel", &m_Favourites},
            {"profilePictureHelper", nullptr},
            {"mediaVolumeHelper", nullptr},
            {"guestHelper", &m_Guests},
            {"activeCommsDragDropHandler", &m_DragDrop},
            {"presenceHelper", nullptr},
            {"focusHelper", m_FocusHelper},
            {"menuBarHandler", nullptr},
        };
        // Published before the page is loaded, because its bindings are evaluated during loading.
        for (const auto& property : properties)
            m_Window->setContextProperty(QString::fromLatin1(property.first), property.second);
        if (!m_Window->loadQML(QStringLiteral("qrc:/windows/MainWindow/MainWindow.qml"))) return false;
        m_Window->show();
        // Waiting until the window is exposed lets tests send clicks and read sizes at once. A
        // root object that is not an item fails without the wait.
        return root() && QTest::qWaitForWindowExposed(m_Window.get());
    }

    QQuickItem* root() const { return qobject_cast<QQuickItem*>(m_Window->rootObject()); }
    QQuickItem* item(const char* name) const { return findItem(m_Window->contentItem(), name); }
    QList<QQuickItem*> items(const char* name) const { return itemsNamed(m_Window->contentItem(), name); }
    // Needs a loaded page: the item is not checked for null. The shown view is the state of
    // activeView, and setView() writes that state directly without a click on a left pane button.
    QString view() const { return item("activeView")->property("state").toString(); }
    void setView(const QString& name) { item("activeView")->setProperty("state", name); }
    // Scene coordinates serve as window coordinates for the click. An item of 100 by 40 whose
    // corner is at (10, 20) gives (60, 40).
    QPoint centreOf(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // Sends a press and a release to the window and not to the item, so an item lying on top of
    // the target's centre gets the click instead.
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(m_Window.get(), button, modifiers, centreOf(target));
    }
    // The shown text of a text item, with styled-text markup taken out.
    static QString plain(QQuickItem* text) {
        QString shown = text->property("text").toString();
        // Tags go before the escapes are decoded. The other way round, a decoded less-than sign
        // could be taken for the start of a tag and the text after it would be lost.
        shown.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        return shown.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    }

    // A group header row and contact rows for the contact list.
    Corlen::Contacts::IGroup* addGroup(int id, const QString& name, int count) {
        // The third argument is the row the header is about to take: with three rows present it is
        // 3, so the group must be created before its row is appended.
        auto* group = new Corlen::Contacts::IGroup(id, name, m_ContactRows.rowCount(), &m_Owner);
        // The count is only stated, and no contact rows are made for it. A test that wants rows
        // under the header calls addContact() after this.
        group->setContactCount(count);
        addRow(group);
        return group;
    }
    // Nothing links the contact to a group; it stands under a header only by the order in which
    // the rows were added.
    Corlen::Contacts::IContact* addContact(const QString& name) {
        auto* contact = new Corlen::Contacts::IContact(&m_Owner);
        contact->setDisplayName(name);
        addRow(contact);
        return contact;
    }
    void addRow(QObject* object) {
        auto* row = new QStandardItem;
        // The parameter's type makes the variant hold a QObject pointer whatever the real class
        // is, the same type the history and session rows store.
        row->setData(QVariant::fromValue(object), Corlen::Models::SelectionHandler::SourceObjectRole);
        m_ContactRows.appendRow(row);
    }

    std::unique_ptr<ProgramQml> m_Program;
    // Parent of the sessions, groups and contacts made by the helpers, which frees them with the
    // fixture.
    QObject m_Owner;
    // Declared before the models that keep a pointer to it, so it is destroyed after them.
    Corlen::Configuration::Config m_Config;
    std::unique_ptr<Models::LeftPaneButtonsModel> m_Buttons;
    QSortFilterProxyModel m_SortedButtons;
    QStandardItemModel m_ContactRows;
    std::unique_ptr<Corlen::Models::SelectionHandler> m_Contacts;
    std::unique_ptr<QItemSelectionModel> m_ContactSelectionModel;
    SelectionDouble m_Selection;
    SelectionDouble m_ActiveSelection;
    SelectionDouble m_TimelineSelection;
    ActionsProviderDouble m_Actions;
    MenuHandlerDouble m_Menus;
    ConfigXmlDouble m_ConfigXml;
    // m_Badge and m_Guests share one class. The page gets them as badgeHandler and guestHelper,
    // and both counts start at 0 in each.
    CountDouble m_Badge;
    CountDouble m_Guests;
    QStandardItemModel m_Errors;
    QStandardItemModel m_Favourites;
    QStandardItemModel m_Executives;
    // The rooms view's model, when a case gives one.
    QObject* m_RoomsFilter = nullptr;
    // addHistoryRow() stores values under these roles and SetUp maps them to the names the page
    // reads, so a new role has to be added in both places. Qt::UserRole is 256, which makes this
    // one 266.
    static constexpr int kItemTypeRole = Qt::UserRole + 10;
    static constexpr int kSubtypeRole = Qt::UserRole + 11;
    static constexpr int kUserNameRole = Qt::UserRole + 13;
    static constexpr int kTimestampRole = Qt::UserRole + 14;
    static constexpr int kMyRoomRole = Qt::UserRole + 15;
    static constexpr int kAdHocRoomRole = Qt::UserRole + 16;
    Corlen::Models::Timeline m_Timeline;
    QStandardItemModel m_TimelineRows;
    std::unique_ptr<Corlen::Models::SelectionHandler> m_TimelineProxy;
    std::unique_ptr<QItemSelectionModel> m_TimelineSelectionModel;
    std::unique_ptr<Models::TimeLineTabsModel> m_Tabs;
    QSortFilterProxyModel m_SortedTabs;
    QStandardItemModel m_AllSessions;
    QStandardItemModel m_ShownSessions;
    std::unique_ptr<Corlen::Models::SelectionHandler> m_AllProxy;
    std::unique_ptr<Corlen::Models::SelectionHandler> m_ShownProxy;
    std::unique_ptr<QItemSelectionModel> m_ShownSelectionModel;
    Corlen::Models::ActiveCommsFilter m_ActiveFilter{nullptr, nullptr};
    DragDropDouble m_DragDrop;
    // Null unless a test sets it before load(), which passes it on as the context property.
    QObject* m_FocusHelper = nullptr;
    // Declared last and so destroyed first among these members, even if TearDown has not reset it.
    std::unique_ptr<MainPageWindow> m_Window;
};

}  // namespace PondrelTest
