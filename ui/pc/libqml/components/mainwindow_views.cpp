// The main window's views, its search field and what the user selects.
#include <QDateTime>
#include <QQuickItem>
#include <QRegExp>

#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/contact_group_sort_proxy.h"
#include "platform/corlen/models/search_filter.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/utils/sip_uri_parser.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

namespace {

// The page's views by the index the left pane remembers them under.
const char* const kViewNames[] = {
    "contactsView", "roomsView",     "historyView",  "dialpadView",
    "directoryView", "webButtonView", "settingsView",
};
enum ViewIndex { Contacts = 0, Rooms, History, Dialpad, Directory, WebLinks, Settings };

bool is(const QString& view, ViewIndex index) { return view == QLatin1String(kViewNames[index]); }

}  // namespace

// --- views ---

void MainWindow::setActiveView(const QString& name) {
    QObject* root = rootObject();
    QQuickItem* item = root ? root->findChild<QQuickItem*>(QStringLiteral("activeView")) : nullptr;
    if (!item) return;
    item->setProperty("state", name);
}

void MainWindow::showView(int index) {
    QObject* root = rootObject();
    if (!root || !root->findChild<QQuickItem*>(QStringLiteral("activeView"))) return;
    if (m_LeftPaneButtonsModel) m_LeftPaneButtonsModel->setLastActiveView(index);
    setActiveView(QString::fromLatin1(kViewNames[index]));
}

void MainWindow::showContactList() { showView(Contacts); }
void MainWindow::showRoomsList() { showView(Rooms); }
void MainWindow::showDialpad() { showView(Dialpad); }
void MainWindow::showEnterpriseDirectory() { showView(Directory); }
void MainWindow::showWebLinks() { showView(WebLinks); }
void MainWindow::showSettings() { showView(Settings); }

void MainWindow::showHistory() {
    // A history tab's button carries the filter it opens on.
    const QObject* from = sender();
    const QVariant filter = from ? from->property("timelineFilterType") : QVariant();
    if (filter.isValid()) setTimelineFilter(filter.toInt());
    showView(History);
}

void MainWindow::clearContactSelections() {
    m_ContactSelectionHandler->clearSelection();
    m_TimelineSelectionHandler->clearSelection();
    if (m_ContactSource) m_ContactSource->clearSources();
}

void MainWindow::refreshPrimarySortFields() {
    if (is(m_ActiveView, Contacts)) {
        m_SearchResultsProxy->updatePrimarySortField();
        m_ContactGroupsProxy->updatePrimarySortField();
    } else if (is(m_ActiveView, Directory) && m_DirectoryProxy) {
        m_DirectoryProxy->updatePrimarySortField();
    }
}

void MainWindow::activeViewChanged(const QString& view) {
    clearContactSelections();
    m_ActiveView = view;
    if (is(view, Dialpad) || is(view, Settings)) {
        m_ActiveCommsFilter->setOpen(false);
        // The dial pad's call buttons are the dial contact's call actions.
        if (is(view, Dialpad) && m_DialContact && m_ContactSource) m_ContactSource->addSource(m_DialContact);
    } else {
        m_ActiveCommsFilter->setOpen(m_ActiveCommsExpanded);
        if (!is(view, History)) {
            refreshPrimarySortFields();
            searchTextChanged(m_SearchText, false);
        }
    }
    // Leaving the calls marks the missed calls seen.
    if (!is(view, History) && m_TimelineFilterFlag == Corlen::Models::TimelineFilter::Call &&
        m_Timeline) {
        m_Timeline->setLastCallLogsVisitTime(QDateTime::currentDateTime());
        m_Timeline->clearMissedCalls();
    }
    emit selectActiveSession();
}

void MainWindow::setActiveCommExpanded(bool state) { m_ActiveCommsExpanded = state; }

// --- the search field ---

void MainWindow::searchTextChanged(QString text, bool clearSelection) {
    m_SearchText = text;
    hideContactMouseOver();
    if (is(m_ActiveView, Rooms)) {
        if (m_ChatRoomsFilter) m_ChatRoomsFilter->setFilterRegExp(QRegExp::escape(text));
        return;
    }
    if (clearSelection) m_ContactSelectionHandler->clearSelection();
    if (text.isEmpty()) {
        m_SearchTimer.stop();
        searchTextChangedDelayed();
    } else {
        m_SearchTimer.start();
    }
}

void MainWindow::setDialNumber(const QString& number) {
    if (!m_DialContact) return;
    m_DialContact->setPropertyValue(Corlen::Contacts::Properties::DialNumberProperty, number);
}

void MainWindow::searchTextChangedDelayed() {
    if (m_DialContact) {
        const QString callable = Corlen::Utils::PhoneNumberParser::getCallableAddress(m_SearchText);
        setDialNumber(callable);
        if (m_ContactSource) {
            if (callable.isEmpty())
                m_ContactSource->removeSource(m_DialContact);
            else
                m_ContactSource->addSource(m_DialContact);
        }
    }
    // Escaped: a typed "+49 89" is a text to find, not a pattern.
    const QString pattern = QRegExp::escape(m_SearchText);
    m_LocalSearchFilter->setFilterRegExp(pattern);
    m_SearchManager->setSearchText(m_SearchText);
    if (m_DirectoryProxy && is(m_ActiveView, Directory)) {
        OVRA_TRACE << "setFilterRegExp" << pattern;
        m_DirectoryProxy->setFilterRegExp(pattern);
    }

    QAbstractItemModel* source = m_ContactGroupsProxy;
    if (is(m_ActiveView, Directory) && m_DirectoryProxy) {
        source = m_DirectoryProxy;
    } else if (!m_SearchText.isEmpty()) {
        if (!is(m_ActiveView, Contacts)) OVRA_ERROR << "Activeview error: " << m_ActiveView;
        source = m_SearchResultsProxy;
    }
    if (m_ContactListProxy->sourceModel() == source) return;
    m_ContactListProxy->setSourceModel(source);
    emit isSearchViewChanged();
}

void MainWindow::triggerDefaultAction(QString text, bool setText) {
    if (setText) m_SearchText = text;
    // A number typed and confirmed at once is dialled with the dial
    // contact already in place.
    if (m_SearchTimer.isActive()) {
        m_SearchTimer.stop();
        searchTextChangedDelayed();
    }
    if (m_StatusBarProvider) m_StatusBarProvider->triggerDefaultAction();
}

void MainWindow::setDefaultAction(Corlen::Actions::Action::Id action) {
    m_DefaultAction = action;
    if (m_StatusBarProvider) m_StatusBarProvider->setDefaultAction(action);
}

void MainWindow::commActionTriggered(Corlen::Actions::ActionData& data) {
    if (Corlen::Actions::Action::isCommunicationAction(data.getId()) && !data.awaitsConfirmation())
        clearSearchField();
}

void MainWindow::clearSearchField() {
    if (!QMetaObject::invokeMethod(rootObject(), "clearSearchField"))
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"clearSearchField\" ) failed";
    emit dialpadText(QString());
}

void MainWindow::setSearchFieldFocused() {
    showView(Contacts);
    if (!QMetaObject::invokeMethod(rootObject(), "setSearchFieldFocused"))
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"setSearchFieldFocused\" ) failed";
}

void MainWindow::clearAndFetchRooms() {
    if (is(m_ActiveView, Rooms) && m_ChatRoomsFilter) m_ChatRoomsFilter->clearAndFetchRooms();
}

// --- selections ---

void MainWindow::moveSelection(bool up, bool contact, bool timeline) {
    if (contact)
        m_ContactSelectionHandler->moveSelection(up);
    else if (timeline)
        m_TimelineSelectionHandler->moveSelection(up);
    else
        m_ActiveSelectionHandler->moveSelection(up);
}

void MainWindow::triggerDeleteAction(int key_code) {
    Q_UNUSED(key_code)
    removeContactsTriggered();
}

void MainWindow::roomsSelectionChanged(int selectedIndex) {
    Q_UNUSED(selectedIndex)
    m_ActiveSelectionHandler->clearSelection();
}

QList<Corlen::Actions::Source*> MainWindow::sourcesOf(const QItemSelection& rows, int role) {
    QList<Corlen::Actions::Source*> sources;
    for (const QModelIndex& index : rows.indexes())
        if (auto* source = qobject_cast<Corlen::Actions::Source*>(index.data(role).value<QObject*>()))
            if (!sources.contains(source)) sources << source;
    return sources;
}

namespace {

void exchange(Corlen::Actions::SourceComposite* composite,
              const QList<Corlen::Actions::Source*>& removed,
              const QList<Corlen::Actions::Source*>& added) {
    if (!composite) return;
    for (Corlen::Actions::Source* source : removed) composite->removeSource(source);
    for (Corlen::Actions::Source* source : added) composite->addSource(source);
}

bool controlHeld(const Utils::SelectionHandlerBase* handler) {
    return handler->modifiers() & Qt::ControlModifier;
}

}  // namespace

void MainWindow::contactSelectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
    const int role = m_ContactSelectionHandler->itemRole();
    const QList<Corlen::Actions::Source*> removed = sourcesOf(deselected, role);
    const QList<Corlen::Actions::Source*> added = sourcesOf(selected, role);
    if (m_ContactSelectionHandler->selection().isEmpty()) {
        if (m_ContactSource) m_ContactSource->clearSources();
        return;
    }
    if (!controlHeld(m_ContactSelectionHandler)) {
        m_ActiveSelectionHandler->clearSelection();
        m_ActiveCommsSource->clearSources();
    }
    if (m_ContactSource && m_DialContact) m_ContactSource->removeSource(m_DialContact);
    exchange(m_ContactSource, removed, added);
}

void MainWindow::activeSelectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
    const int role = m_ActiveSelectionHandler->itemRole();
    const QList<Corlen::Actions::Source*> removed = sourcesOf(deselected, role);
    const QList<Corlen::Actions::Source*> added = sourcesOf(selected, role);
    if (m_ActiveSelectionHandler->selection().isEmpty()) {
        m_ActiveCommsSource->clearSources();
        return;
    }
    if (!controlHeld(m_ActiveSelectionHandler)) {
        m_ContactSelectionHandler->clearSelection();
        if (m_ContactSource) m_ContactSource->clearSources();
    }
    m_TimelineSelectionHandler->clearSelection();
    exchange(m_ActiveCommsSource, removed, added);
}

void MainWindow::timelineSelectionChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected) {
    const int role = m_TimelineSelectionHandler->itemRole();
    const QList<Corlen::Actions::Source*> removed = sourcesOf(deselected, role);
    const QList<Corlen::Actions::Source*> added = sourcesOf(selected, role);
    if (m_TimelineSelectionHandler->selection().isEmpty()) {
        if (m_ContactSource) m_ContactSource->clearSources();
        return;
    }
    m_ActiveSelectionHandler->clearSelection();
    m_ActiveCommsSource->clearSources();
    exchange(m_ContactSource, removed, added);
}

}  // namespace QML
