// The main window's contact list operations, its XMPP and roster state, the
// own presence area and the contact hover card.
#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/contact_group_sort_proxy.h"
#include "platform/corlen/models/executive_contacts.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/presence/presence_on_demand_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/chat_certificate_refusal.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Search/search_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"
#include "ui/pc/libqml/components/mainwindow.h"

// Turns menu and dialog requests about contacts into calls on the session's contacts manager,
// which may be absent and is therefore checked on each use. Sorting and filtering changes are
// written to the user's settings, passed on to the models and searches that depend on them, and
// then announced by signals. Connection changes are compared with the stored state, so that
// repeated reports cause no new signals. The hover card is filled, sized and then placed by the
// pointer, in that order, because its place depends on its size.
OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

using Corlen::Contacts::Contacts;
using Corlen::Contacts::IContact;

namespace {

// The longest display name the removal question shows whole.
constexpr int kLongestShownName = 30;
// The hover card keeps this distance from the pointer and the screen's edge.
constexpr int kMouseOverGap = 5;
// The groups filter bit that hides offline contacts.
constexpr int kHideOfflineContacts = 16;

// Shared by all main windows. While it is empty the real pointer and screen are used, so passing
// an empty function to setPointerAreaForTests restores them.
std::function<MainWindow::PointerArea()> g_PointerAreaSeam;

MainWindow::PointerArea desktopPointerArea() {
    const QPoint cursor = QCursor::pos();
    // screenAt gives null when the pointer is on no screen; the primary screen stands in, and
    // without that one the area is an empty rectangle.
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Asks for the keys held down right now; keyboardModifiers() would give the state as of the
    // last event Qt handled.
    return {cursor, screen ? screen->availableGeometry() : QRect(),
            QGuiApplication::queryKeyboardModifiers()};
}

// Keeps the order and drops null entries and objects of other types, so callers may use each
// result without a check.
QList<IContact*> contactsOf(const QList<QObject*>& objects) {
    QList<IContact*> contacts;
    for (QObject* object : objects)
        if (auto* contact = qobject_cast<IContact*>(object)) contacts << contact;
    return contacts;
}

// The card's offset from the pointer: right of it and level with it where
// it fits, else left of it, else from the area's left edge and below the
// pointer; above the pointer where it would leave the area at the bottom.
// The pointer is given relative to the area.
QPoint mouseOverOffset(const QPoint& pointer, const QSize& card, const QSize& area) {
    int dx = kMouseOverGap;
    int base = 0;
    // With an area 1000 wide and a card 200 wide, a pointer at 900 needs 1105, which does not fit.
    // On the left 695 remains, so dx is -205 and the card ends 5 short of the pointer.
    if (pointer.x() + card.width() + kMouseOverGap > area.width()) {
        if (pointer.x() - card.width() - kMouseOverGap >= kMouseOverGap) {
            dx = -(card.width() + kMouseOverGap);
        } else {
            // Cancels the pointer's own position, so the card starts 5 from the area's left edge:
            // in an area 300 wide, a card 200 wide and a pointer at 150 give dx -145. The card now
            // spans the pointer's column, hence the vertical gap in base that keeps it from
            // covering the pointer.
            dx = kMouseOverGap - pointer.x();
            base = kMouseOverGap;
        }
    }
    // In an area 800 high with a card 100 high and base 0, a pointer at 300 gives 0 and one at 750
    // gives -100, which puts the card's lower edge level with the pointer. With base 5 the latter
    // is -105, so the gap stays on that side too.
    const int dy = pointer.y() + base + card.height() <= area.height() ? base
                                                                       : -(card.height() + base);
    return QPoint(dx, dy);
}

}  // namespace

void MainWindow::setPointerAreaForTests(std::function<PointerArea()> seam) {
    g_PointerAreaSeam = std::move(seam);
}

// --- adding and removing contacts ---

bool MainWindow::keptOnTop() const { return m_Factory && m_Factory->isWindowAlwaysOnTop(); }

Corlen::Utils::SharedPointer<Contacts> MainWindow::contactsManager() const {
    // The result is null without a session, so callers test it before use.
    return m_Session ? m_Session->contactsManager() : nullptr;
}

void MainWindow::addContactTriggered() {
    const Corlen::Utils::SharedPointer<Contacts> contacts = contactsManager();
    // Set for every outside contact, also for one that is already listed. This keeps the empty
    // card at the end for the case where the selection held no outside contact at all.
    bool handled = false;
    for (IContact* contact : contactsOf(m_ContactSelectionHandler->selection())) {
        if (!contact->isOutsideContact()) continue;
        handled = true;
        // Without a contacts manager nothing can be found as listed, and the contact's card is
        // opened instead.
        if (const IContact* listed = contacts ? contacts->getContact(contact, 0) : nullptr) {
            Dialogs::MessageWindow::asynch_information(
                tr("Contact Already Exists"),
                tr("This person is already in your contact list under display name %1")
                    .arg(listed->getDisplayName()),
                keptOnTop());
        } else if (m_Factory) {
            m_Factory->showContactCard(contact, false);
        }
    }
    if (!handled && m_Factory) m_Factory->showContactCard(nullptr, false);
}

void MainWindow::removeContactsTriggered() {
    const QList<IContact*> selected = m_ContactSelectionHandler->selectionOmitsSearchResults();
    if (selected.isEmpty()) return;
    OVRA_TRACE << "Selected count: " << selected.size();
    QString text;
    if (selected.size() == 1) {
        const IContact* contact = selected.first();
        // A selection of one may still hold a null entry, and its name is about to be read.
        if (!contact) {
            OVRA_ERROR << "Failed to cast as an IContact.";
            return;
        }
        QString name = contact->getDisplayName();
        // A name of 30 characters is shown whole; one of 31 is cut to 30 and gets the dots.
        if (name.size() > kLongestShownName)
            name = name.left(kLongestShownName) + QStringLiteral("...");
        text = tr("Are you sure you want to remove %1 from your contact list?").arg(name);
    } else {
        text = tr("Are you sure you want to remove the selected contacts from your contact list?");
    }
    // The question's own event loop may let the core delete the contacts
    // meanwhile; those are skipped.
    QList<QPointer<IContact>> guarded;
    // A QPointer turns null by itself when its object is destroyed, which the plain pointers in
    // selected would not do.
    for (IContact* contact : selected) guarded << contact;
    const int yes = Dialogs::MessageWindow::synch_question(
        tr("Confirm Deletion"), text, true, keptOnTop(),
        QDialogButtonBox::Yes | QDialogButtonBox::No, nullptr, QDialogButtonBox::No);
    // Fetched after the question and not before it, as the session may have changed while the
    // question's event loop ran.
    const Corlen::Utils::SharedPointer<Contacts> contacts = contactsManager();
    if (!yes || !contacts) return;
    for (const QPointer<IContact>& contact : guarded)
        if (contact) contacts->removeContact(Corlen::Contacts::ContactPtr(contact.data()));
}

// --- groups ---

void MainWindow::addContactsToGroupTriggered(int groupId) {
    for (IContact* contact : contactsOf(m_ContactSelectionHandler->selection()))
        contact->joinGroup(groupId);
}

void MainWindow::removeContactsFromGroupTriggered(int groupId) {
    for (IContact* contact : contactsOf(m_ContactSelectionHandler->selection()))
        contact->leaveGroup(groupId);
}

void MainWindow::displayAddGroup() {
    // The dialog is made on first use and then shown again. The connections belong inside this
    // block: made on each display, they would pile up and one accepted name would create several
    // groups.
    if (!m_GroupNameDialog) {
        m_GroupNameDialog = new Widgets::GroupNameInput(QString(), keptOnTop(), nullptr);
        PONDREL_CONNECT_CHECK(4, connect(m_GroupNameDialog, SIGNAL(accepted(QString)), this,
                                         SLOT(groupDialogAccepted(QString))));
        // Closes the dialog when the main window is destroyed, so that it does not stay behind on
        // the screen.
        PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(destroyed()), m_GroupNameDialog,
                                         SLOT(close())));
    }
    m_GroupNameDialog->show();
    m_GroupNameDialog->activateWindow();
}

void MainWindow::groupDialogAccepted(QString text) { addNewGroup(text); }

void MainWindow::addNewGroup(QString text) {
    if (const Corlen::Utils::SharedPointer<Contacts> contacts = contactsManager())
        contacts->createGroup(text, -1, -1);
}

// --- sorting and filtering ---

void MainWindow::contactSortByFirstNameTriggered() { contactSortByNameTriggered(0); }
void MainWindow::contactSortByLastNameTriggered() { contactSortByNameTriggered(1); }

// Field 0 sorts by first name, any other value by last name. The setting is written first because
// the update calls that follow are not given the field.
void MainWindow::contactSortByNameTriggered(int field) {
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("contactlist/sort"),
                  field ? QStringLiteral("last name") : QStringLiteral("first name"));
    if (m_Session) m_Session->updatePrimarySortField();
    // The teqa search may be absent, whereas m_SearchManager itself has to be set before any
    // sorting slot runs.
    if (Utils::Search::Search* teqa = m_SearchManager->getTeqaEnterpriseSearch())
        teqa->updatePrimarySortField();
    refreshPrimarySortFields();
    if (m_MenuHandler)
        m_MenuHandler->setActionCheckedInMenu(
            field == 0 ? Providers::MenuSortByFirstName : Providers::MenuSortByLastName, true);
    if (m_BlfWindow)
        m_BlfWindow->setPrimarySortField(field ? Corlen::Models::Helper::LastNameSort : Corlen::Models::Helper::FirstNameSort);
    invalidateExecutives();
    // The contact itself stays the same; the signal makes its users read it again, now that names
    // are ordered by another field.
    if (m_Session && m_Session->getExecutiveHandler()) emit executiveCallContactChanged();
    emit primarySortFieldChanged();
}

void MainWindow::onFuriganaSelectedChanged() {
    // The session and the search take over the new setting before the proxies are invalidated, so
    // that the lists are rebuilt from the updated state.
    if (m_Session) m_Session->updateFuriganaSelected();
    if (Utils::Search::Search* teqa = m_SearchManager->getTeqaEnterpriseSearch())
        teqa->updateFuriganaSelected();
    m_SearchResultsProxy->invalidate();
    m_ContactGroupsProxy->invalidate();
    if (m_DirectoryProxy) m_DirectoryProxy->invalidate();
    invalidateExecutives();
}

void MainWindow::invalidateExecutives() {
    // The cast gives null for a missing model or one of another type, and nothing happens then.
    if (auto* executives = qobject_cast<Corlen::Models::ExecutiveContacts*>(m_ExecutivesModel))
        executives->invalidate();
}

void MainWindow::showOfflineContactsTriggered(bool checked) {
    // Cleared before the filter changes, so that no contact stays selected while it is hidden from
    // the list.
    m_ContactSelectionHandler->clearSelection();
    if (const Corlen::Utils::SharedPointer<Contacts> contacts = contactsManager())
        contacts->getGroupsFilter()->setFilter(checked ? 0 : kHideOfflineContacts);
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("contactlist/showOfflineContacts"), checked);
    // Stored before the signal, so that whoever reads the property in response gets the new value.
    m_ShowOfflineContacts = checked;
    emit showOfflineContactsChanged();
}

void MainWindow::showStatusTriggered(bool checked) {
    m_ShowStatus = checked;
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("contactlist/showPresenceStatus"), checked);
    emit showStatusChanged();
}

// --- presence ---

void MainWindow::presenceRulesEnabled() {
    Utils::PresenceHelper* helper = m_Factory ? m_Factory->getPresenceHelper() : nullptr;
    if (!helper) return;
    // The action is created before the connection to its signal is made, and openPresenceRules
    // then answers it.
    helper->createConfigureAction();
    // The service may announce the rules again: one connection serves.
    disconnect(helper, SIGNAL(configureActionTriggered()), this, SLOT(openPresenceRules()));
    PONDREL_CONNECT_CHECK(4, connect(helper, SIGNAL(configureActionTriggered()), this,
                                     SLOT(openPresenceRules())));
}

void MainWindow::openPresenceRules() {
    emit openSettingsPage(Utils::Settings::SettingsPageType::Services,
                          Utils::Settings::SettingsSectionType::PresenceRules,
                          Utils::Settings::SettingsItemTextId::Invalid);
}

void MainWindow::onXmppConnectStateChanged(const Corlen::Sessions::SubSession* subSession) {
    // A null subsession counts as not connected.
    const bool connected =
        subSession && subSession->getState() == Corlen::Sessions::SubSession::Connected;
    const bool refused = Models::chatCertificateRefused(m_Session);
    // Either value alone is enough to go on: a connection that stays down while its certificate
    // becomes refused is still reported. A report that repeats both ends here.
    if (!m_Session || (connected == m_XmppConnected && refused == m_XmppCertificateRefused)) return;
    // Both members are updated before any signal is emitted, so a receiver does not see the new
    // offline mode next to the old connection state.
    m_XmppConnected = connected;
    m_XmppCertificateRefused = refused;
    const Corlen::Controllers::IPresenceController* presence = m_Session->getPresenceController();
    const bool offline = presence && presence->getOfflineMode();
    if (offline != m_OfflineMode) {
        m_OfflineMode = offline;
        emit offlineModeChanged();
    }
    // A group can only be confirmed while connected, so an existing dialog follows each change.
    if (m_GroupNameDialog) m_GroupNameDialog->setOkEnabled(connected);
    emit xmppConnectStateChanged();
}

void MainWindow::clearAvatar() {
    OVRA_INFO << "Clearing the own picture";
    auto* own = qobject_cast<IContact*>(getOwnContact());
    if (!own || !own->getPresenceData()) return;
    OVRA_INFO << "Contact obj ok.";
    own->getPresenceData()->setAvatarPath(QString());
}

void MainWindow::onPresenceOnDemandFeatureEnabled() {
    Corlen::Presence::PresenceOnDemandHandler* handler =
        m_Session ? m_Session->getPresenceOnDemandHandler() : nullptr;
    if (!handler) return;
    // A copy of the list, so adding the teqa search does not touch the manager's own. That search
    // may be null, which the loop checks for, as it does for searches without results.
    QList<Utils::Search::Search*> searches = m_SearchManager->getSearches();
    searches << m_SearchManager->getTeqaEnterpriseSearch();
    for (const Utils::Search::Search* search : searches)
        if (search && search->getResults())
            handler->addModel(search->getResults()->getModel(Contacts::PresenceOnDemandModel));
}

// --- the hover card ---

void MainWindow::showContactMouseOver(QVariant contact) {
    // The card appears only while this window has the focus, so hovering over it from another
    // program shows nothing.
    if (!m_ContactMouseOver || QGuiApplication::focusWindow() != this) return;
    const PointerArea pointer = g_PointerAreaSeam ? g_PointerAreaSeam() : desktopPointerArea();
    const QRect& area = pointer.available;
    // Coordinates beyond the area's edge count from it.
    const QPoint relative(
        pointer.cursor.x() > area.left() ? pointer.cursor.x() - area.left() : pointer.cursor.x(),
        pointer.cursor.y() > area.top() ? pointer.cursor.y() - area.top() : pointer.cursor.y());

    if (!contact.canConvert<QObject*>()) return;
    QObject* object = contact.value<QObject*>();
    if (!object) return;
    // A timeline entry brings its own contact; any other object is taken as the contact itself.
    // The other branch resets the entry, or the card would keep the one from the previous hover.
    if (auto* entry = qobject_cast<Corlen::Models::TimelineEntry*>(object)) {
        m_ContactMouseOver->setTimelineEntry(entry);
        m_ContactMouseOver->setContact(entry->getContact());
    } else {
        m_ContactMouseOver->setTimelineEntry(nullptr);
        m_ContactMouseOver->setContact(object);
    }
    m_ContactMouseOver->setExtended(pointer.modifiers & Qt::ControlModifier);

    // The size is taken after the contact and the extended state are set, since both can change
    // what the card contains, and before the offset, which is computed from it. Until the root
    // item reports a positive implicit size, the card keeps its present one.
    const auto* root = qobject_cast<const QQuickItem*>(m_ContactMouseOver->rootObject());
    if (root && root->implicitWidth() > 0 && root->implicitHeight() > 0)
        m_ContactMouseOver->resize(qRound(root->implicitWidth()), qRound(root->implicitHeight()));
    const QPoint offset = mouseOverOffset(relative, m_ContactMouseOver->size(), area.size());
    // The offset is a distance from the pointer, so it is added to the pointer's desktop position
    // and not to the relative one.
    m_ContactMouseOver->setPosition(pointer.cursor + offset);
    m_ContactMouseOver->show();
    m_ContactMouseOver->raise();
}

void MainWindow::hideContactMouseOver() {
    if (m_ContactMouseOver) m_ContactMouseOver->hide();
}

}  // namespace QML
