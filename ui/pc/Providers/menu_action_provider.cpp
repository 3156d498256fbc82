#include "ui/pc/Providers/menu_action_provider.h"

#include <QAction>
#include <QCoreApplication>

#include "ui/pc/Providers/menu_action_provider_mac.h"

namespace Providers {
namespace {

struct ActionText {
    MenuActionId id;
    const char* text;
};

const ActionText kTexts[] = {
    {MenuActionAbout, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&About %1")},
    {MenuActionPreferences, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Preferences...")},
    {MenuActionCallCenter, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Call Ce&nter")},
    {MenuActionIncomingCalls, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Incoming Calls")},
    {MenuActionOutgoingCalls, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Outgoing Calls")},
    {MenuActionOpenApplication,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Open Application")},
    {MenuActionAddContact, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Add Contact")},
    {MenuActionRetrieveParkedCallHere,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Retrieve Parked Call")},
    {MenuActionRetrieveParkedCallOnPhone,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Retrieve Parked Call")},
    {MenuActionPullCall, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Pull Call")},
    {MenuActionSortByFirstName,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Sort by First Name")},
    {MenuActionSortByLastName,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Sort by Last Name")},
    {MenuActionShowOfflineContacts,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Show Offline Contacts")},
    {MenuActionShowProfilePhotos,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Show Profile Photos")},
    {MenuActionShowStatus, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Show Status")},
    {MenuActionSignOut, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Sign Out")},
    {MenuActionExit, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Exit")},
    {MenuActionHelp, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Help")},
    {MenuActionUpdateEmergencyAddress,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Update Emergency Address")},
    {MenuActionAlwaysOnTop, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Always on Top")},
    {MenuActionCopyGuestJoinLink,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "Copy &Guest Join Link")},
    {MenuActionResetGuestJoinLink,
     QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Reset Guest Join Link")},
    {MenuActionTestCall, QT_TRANSLATE_NOOP("Providers::MenuActionProvider", "&Test Call")},
};

}  // namespace

MenuActionProvider::MenuActionProvider(QObject* parent) : Corlen::Actions::Source(parent) {
    for (const ActionText& entry : kTexts) m_Actions.insert(entry.id, new QAction(this));
    languageChanged();
}

MenuActionProvider::~MenuActionProvider() = default;

MenuActionProvider* MenuActionProvider::createMenuActionProvider(QObject* parent) {
    return new MenuActionProviderMac(parent);
}

QAction* MenuActionProvider::getAction(MenuActionId id) const { return m_Actions.value(id); }

void MenuActionProvider::showAction(MenuActionId id, bool visible) {
    if (QAction* action = getAction(id)) action->setVisible(visible);
}

void MenuActionProvider::updateSessionActions(Corlen::Sessions::SessionManagerBase* session) {
    m_Session = session;
}

void MenuActionProvider::updateContactActions(Corlen::Sessions::SessionManagerBase*) {}

void MenuActionProvider::resetApplicationMenubar(bool signedIn) {
    ++m_Resets;
    m_LastSignedIn = signedIn;
}

void MenuActionProvider::languageChanged() {
    for (const ActionText& entry : kTexts) {
        QString text = QCoreApplication::translate("Providers::MenuActionProvider", entry.text);
        if (entry.id == MenuActionAbout) text = text.arg(QCoreApplication::applicationName());
        m_Actions.value(entry.id)->setText(text);
    }
}

QMenu* MenuActionProvider::getDockMenu() const { return nullptr; }

}  // namespace Providers
