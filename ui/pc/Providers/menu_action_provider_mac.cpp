#include "ui/pc/Providers/menu_action_provider_mac.h"

#include <QAction>
#include <QMenu>

#include "ovra/core/log.h"
#include "platform/mac/dock.h"

OVRA_LOG_SOURCE("ui/pc/Providers/menu_action_provider_mac")

namespace Providers {
namespace {

// The roles of the entries the native menu bar moves into the application
// menu; they stay in the actions menu across resets.
bool keptAcrossResets(QAction::MenuRole role) {
    return role == QAction::ApplicationSpecificRole || role == QAction::AboutRole ||
           role == QAction::PreferencesRole || role == QAction::QuitRole;
}

}  // namespace

MenuActionProviderMac::MenuActionProviderMac(QObject* parent) : MenuActionProvider(parent) {}

MenuActionProviderMac::~MenuActionProviderMac() {
    if (QtMac::dockMenu() == m_DockMenu) QtMac::setDockMenu(nullptr);
    delete m_DockMenu;
    delete m_ActionsMenu;
    delete m_ParkedCallMenu;
    delete m_SortMenu;
}

void MenuActionProviderMac::resetApplicationMenubar(bool sessionActive) {
    MenuActionProvider::resetApplicationMenubar(sessionActive);
    if (m_ActionsMenu) {
        for (QAction* action : m_ActionsMenu->actions()) {
            if (keptAcrossResets(action->menuRole())) continue;
            m_ActionsMenu->removeAction(action);
            // The menu's own separators go with their place.
            if (action->parent() == m_ActionsMenu && !action->menu()) delete action;
        }
    } else {
        createActionsMenu();
    }

    // The new dock menu is the application's before the old one goes.
    QMenu* previous = m_DockMenu;
    m_DockMenu = new QMenu;
    QtMac::setDockMenu(m_DockMenu);
    delete previous;

    delete m_ParkedCallMenu;
    delete m_SortMenu;
    updateActionsMenu(sessionActive);
    if (sessionActive)
        if (QAction* open = getAction(MenuOpenApplication)) m_DockMenu->addAction(open);
    applyMenuTitles();
}

void MenuActionProviderMac::createActionsMenu() {
    if (m_ActionsMenu) {
        OVRA_ERROR << "trying to create actions menu even though it already exists";
        return;
    }
    m_ActionsMenu = new QMenu;
    for (MenuActionId id : {MenuAbout, MenuIncomingCalls, MenuOutgoingCalls, MenuAlwaysOnTop,
                            MenuUpdateEmergencyAddress, MenuPreferences, MenuCallCenter, MenuExit})
        if (QAction* action = getAction(id)) m_ActionsMenu->addAction(action);
}

void MenuActionProviderMac::updateActionsMenu(bool sessionActive) {
    for (MenuActionId id : {MenuAlwaysOnTop, MenuIncomingCalls, MenuOutgoingCalls})
        showAction(id, sessionActive);
    if (!sessionActive) {
        showAction(MenuUpdateEmergencyAddress, false);
        showAction(MenuCallCenter, false);
        return;
    }
    m_ParkedCallMenu = new QMenu(m_ActionsMenu);
    addCallParkAndPullActions(m_ActionsMenu, m_ParkedCallMenu);
    m_ActionsMenu->addSeparator();
    m_SortMenu = new QMenu(m_ActionsMenu);
    addContactActions(m_SortMenu, m_ActionsMenu);
    if (!m_SortMenu->actions().isEmpty()) m_ActionsMenu->addMenu(m_SortMenu);
    if (QAction* add = getAction(MenuAddContact)) m_ActionsMenu->addAction(add);
    m_ActionsMenu->addSeparator();
    if (QAction* signOut = getAction(MenuSignOut)) m_ActionsMenu->addAction(signOut);
}

void MenuActionProviderMac::languageChanged() {
    MenuActionProvider::languageChanged();
    applyMenuTitles();
}

void MenuActionProviderMac::applyMenuTitles() {
    if (m_ActionsMenu) m_ActionsMenu->setTitle(tr("Actions"));
    if (m_ParkedCallMenu) m_ParkedCallMenu->setTitle(tr("Retrieve Parked Call"));
    if (m_SortMenu) m_SortMenu->setTitle(tr("Sort Contacts"));
}

QMenu* MenuActionProviderMac::getActionsMenu(bool) const { return m_ActionsMenu; }

QMenu* MenuActionProviderMac::getDockMenu() const { return m_DockMenu; }

QAction* MenuActionProviderMac::addMirror(QMenu* menu, MenuActionId id,
                                          bool followVisibility) const {
    QAction* original = getAction(id);
    if (!original) return nullptr;
    auto* mirror = new QAction(original->text(), menu);
    mirror->setEnabled(original->isEnabled());
    if (followVisibility) mirror->setVisible(original->isVisible());
    connect(mirror, &QAction::triggered, original, &QAction::triggered);
    menu->addAction(mirror);
    return mirror;
}

QMenu* MenuActionProviderMac::getOptionsMenu() const {
    auto* menu = new QMenu;
    addCallParkAndPullActions(menu, nullptr);
    QMenu* sort = getSortContactsMenuItems(nullptr, menu);
    if (!sort->actions().isEmpty()) {
        menu->addMenu(sort);
        menu->addSeparator();
    }
    if (QAction* testCall = getAction(MenuTestCall)) menu->addAction(testCall);
    addMirror(menu, MenuIncomingCalls, true);
    addMirror(menu, MenuOutgoingCalls, true);
    addMirror(menu, MenuPreferences, false);
    addMirror(menu, MenuCallCenter, true);
    addMirror(menu, MenuUpdateEmergencyAddress, true);
    if (QAction* onTop = getAction(MenuAlwaysOnTop)) {
        menu->addSeparator();
        QAction* mirror = addMirror(menu, MenuAlwaysOnTop, false);
        mirror->setCheckable(true);
        mirror->setChecked(onTop->isChecked());
    }
    menu->addSeparator();
    addMirror(menu, MenuAbout, false);
    if (QAction* help = getAction(MenuHelp)) menu->addAction(help);
    menu->addSeparator();
    if (QAction* signOut = getAction(MenuSignOut)) menu->addAction(signOut);
    addMirror(menu, MenuExit, false);
    return menu;
}

}  // namespace Providers
