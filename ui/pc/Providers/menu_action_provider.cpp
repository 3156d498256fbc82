#include "ui/pc/Providers/menu_action_provider.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Providers/menu_action_provider_mac.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

OVRA_LOG_SOURCE("ui/pc/Providers/menu_action_provider")

namespace Providers {
namespace {

using CoreAction = Corlen::Actions::Action;

constexpr int kActionCount = MenuTestCall + 1;
int gGuestReplyTimeoutMs = 3000;

// The program's actions that the core runs.
const struct {
    MenuActionId id;
    CoreAction::Id core;
} kCoreLinks[] = {
    {MenuRetrieveParkedCall, CoreAction::RetrieveParkedCall},
    {MenuRetrieveParkedCallWithPhone, CoreAction::RetrieveParkedCallWithPhone},
    {MenuPullCall, CoreAction::PullCall},
    {MenuAddContact, CoreAction::AddContact},
    {MenuTestCall, CoreAction::TestCall},
    {MenuCopyGuestJoinLink, CoreAction::CopyGuestJoinLink},
    {MenuResetGuestJoinLink, CoreAction::ResetGuestJoinLink},
    {MenuCallCenter, CoreAction::CallCenter},
};

bool configured(const Corlen::Configuration::Config* config,
                Corlen::Configuration::Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

}  // namespace

MenuActionProvider::MenuActionProvider(QObject* parent)
    : Corlen::Actions::Source(parent),
      m_Accepted({CoreAction::RetrieveParkedCall, CoreAction::RetrieveParkedCallWithPhone,
                  CoreAction::PullCall, CoreAction::AddContact, CoreAction::TestCall,
                  CoreAction::CallCenter}) {
    for (int id = 0; id < kActionCount; ++id) addAction(static_cast<MenuActionId>(id));
    showAction(MenuSignOut, false);
}

MenuActionProvider::~MenuActionProvider() {
    for (int id = 0; id < kActionCount; ++id) removeAction(static_cast<MenuActionId>(id));
}

MenuActionProvider* MenuActionProvider::createMenuActionProvider(QObject* parent) {
    return new MenuActionProviderMac(parent);
}

QAction* MenuActionProvider::addAction(MenuActionId id, QAction* action) {
    removeAction(id);
    m_Actions.insert(id, action);
    return action;
}

QAction* MenuActionProvider::addAction(MenuActionId id) { return addAction(id, new QAction(this)); }

bool MenuActionProvider::removeAction(MenuActionId id) {
    QAction* action = m_Actions.take(id);
    if (!action) return false;
    delete action;
    return true;
}

QAction* MenuActionProvider::getAction(MenuActionId id) const { return m_Actions.value(id); }

void MenuActionProvider::showAction(MenuActionId id, bool visible) {
    if (QAction* action = getAction(id)) action->setVisible(visible);
}

int MenuActionProvider::guestReplyTimeoutMs() { return gGuestReplyTimeoutMs; }

void MenuActionProvider::setGuestReplyTimeoutMs(int ms) { gGuestReplyTimeoutMs = ms; }

QList<Corlen::Actions::ActionData> MenuActionProvider::getActions() const {
    QList<Corlen::Actions::ActionData> actions;
    for (CoreAction::Id id : m_Accepted) actions << Corlen::Actions::ActionData(id);
    return actions;
}

int MenuActionProvider::getSourceType() const { return ApplicationMenuSource; }

bool MenuActionProvider::bothRetrieveEntriesShown() const {
    const QAction* here = getAction(MenuRetrieveParkedCall);
    const QAction* phone = getAction(MenuRetrieveParkedCallWithPhone);
    return here && phone && here->isVisible() && phone->isVisible();
}

QString MenuActionProvider::getActionText(int id) const {
    const QString application = QCoreApplication::applicationName();
    switch (id) {
        case MenuAbout:
            //: In File/ and application_name/ menus, %1 is the application name
            return tr("&About %1").arg(application, 0, QLatin1Char(' '));
        case MenuPreferences:
            //: In File/ and application_name/ menus
            return tr("&Preferences...");
        case MenuCallCenter:
            //: In Window/ menu
            return tr("Call Ce&nter");
        case MenuIncomingCalls:
            //: In Calls/ menu
            return tr("Incoming Calls");
        case MenuOutgoingCalls:
            //: In Calls/ menu
            return tr("Outgoing Calls");
        case MenuOpenApplication: return tr("Open Application");
        case MenuAddContact: return tr("Add Contact");
        case MenuRetrieveParkedCall:
            if (bothRetrieveEntriesShown())
                //: In ../Retrieve Parked Call/ menu, %1 is the application name
                return tr("With %1").arg(application, 0, QLatin1Char(' '));
            //: In Calls/ menu
            return tr("&Retrieve Parked Call");
        case MenuRetrieveParkedCallWithPhone:
            if (bothRetrieveEntriesShown())
                //: In ../Retrieve Parked Call/ menu
                return tr("With Phone");
            //: In Calls/ menu
            return tr("&Retrieve Parked Call");
        case MenuPullCall:
            //: In Calls/ menu
            return tr("&Pull Call");
        case MenuSortByFirstName:
            //: In Contacts/ menu
            return tr("Sort by First Name");
        case MenuSortByLastName:
            //: In Contacts/ menu
            return tr("Sort by Last Name");
        case MenuShowOfflineContacts:
            //: In Contacts/ menu
            return tr("Show Offline Contacts");
        case MenuShowProfilePhotos:
            //: In Contacts/ menu
            return tr("Show Profile Photos");
        case MenuShowStatus:
            //: In Contacts/ menu
            return tr("Show Status");
        case MenuSignOut: return tr("&Sign Out");
        case MenuExit: return tr("Exit");
        case MenuHelp:
            //: In Help/ menu
            return tr("&Help");
        case MenuUpdateEmergencyAddress:
            //: In File/ and application_name/ menus
            return tr("Update Emergency Address");
        case MenuAlwaysOnTop: return tr("Always on Top");
        case MenuCopyGuestJoinLink:
            //: In ../My Room Invitations/ menu
            return tr("Copy &Guest Join Link");
        case MenuResetGuestJoinLink:
            //: In ../My Room Invitations/ menu
            return tr("&Reset Guest Join Link");
        case MenuTestCall:
            //: In Calls/ menu
            return tr("&Test Call");
    }
    OVRA_ERROR << "no such action: " << id;
    return QString();
}

void MenuActionProvider::setActionTexts() {
    for (auto it = m_Actions.cbegin(); it != m_Actions.cend(); ++it)
        it.value()->setText(getActionText(it.key()));
}

void MenuActionProvider::updateSessionActions(Corlen::Sessions::SessionManagerBase* manager) {
    using Config = Corlen::Configuration::Config;
    const Config* config = manager ? manager->getConfig() : nullptr;
    const bool audio = configured(config, Config::AudioEnabled);
    const bool park = configured(config, Config::CallParkEnabled);
    const bool fromPhone = configured(config, Config::CallFromPhoneEnabled);
    const bool pull = configured(config, Config::CallPullEnabled);
    const bool testCall = configured(config, Config::TestCallEnabled);
    const bool emergency = configured(config, Config::EmergencyAddressUpdateEnabled);

    showAction(MenuRetrieveParkedCall, audio && park);
    showAction(MenuRetrieveParkedCallWithPhone, park && fromPhone);
    showAction(MenuPullCall, pull && audio);
    showAction(MenuTestCall, audio && testCall);
    showAction(MenuCallCenter, false);
    if (Corlen::Services::CallCenterAgentHandler* callCenter =
            manager ? manager->getCallCenterAgentHandler() : nullptr) {
        showAction(MenuCallCenter, callCenter->isServiceAssigned());
        connect(callCenter, SIGNAL(callCenterServiceAssigned(bool)), this,
                SLOT(showCallCenterAction(bool)), Qt::UniqueConnection);
    }
    Corlen::MyRoom::GuestHandler* guests = manager ? manager->guestHandler() : nullptr;
    showAction(MenuCopyGuestJoinLink, guests != nullptr);
    showAction(MenuResetGuestJoinLink, guests != nullptr);
    showAction(MenuUpdateEmergencyAddress, emergency);
    if (guests) {
        connect(guests, SIGNAL(requestingInvitationData(const QString&)), this,
                SLOT(waitForInvitation(const QString&)), Qt::UniqueConnection);
        connect(guests, SIGNAL(invitationGenerated(const QString&, const QString&)), this,
                SLOT(invitationReady(const QString&, const QString&)), Qt::UniqueConnection);
        connect(guests, SIGNAL(resettingInvitation(const QString&)), this,
                SLOT(releaseCopyInvitation()), Qt::UniqueConnection);
        connect(guests, SIGNAL(enableFeatureActions(bool)), this, SLOT(enableGuestActions(bool)),
                Qt::UniqueConnection);
        enableGuestActions(false);
    }
    setActionTexts();
}

void MenuActionProvider::updateContactActions(Corlen::Sessions::SessionManagerBase* manager) {
    const bool chat = configured(manager ? manager->getConfig() : nullptr,
                                 Corlen::Configuration::Config::ChatEnabled);
    for (MenuActionId id : {MenuShowOfflineContacts, MenuShowProfilePhotos, MenuShowStatus})
        showAction(id, chat);
    updateLanguageSpecificMenuItems();
}

void MenuActionProvider::updateLanguageSpecificMenuItems() {
    const bool furigana = Corlen::Models::Helper::furiganaSelected(QVariant(QStringLiteral("en")));
    showAction(MenuSortByFirstName, !furigana);
    showAction(MenuSortByLastName, !furigana);
    setActionTexts();
}

void MenuActionProvider::setProvidersFactory(Factory* factory) {
    delete m_CoreProvider;
    m_CoreProvider = nullptr;
    if (!factory) return;
    m_CoreProvider = factory->createActionsProvider(this, true);
    if (!m_CoreProvider) return;
    QList<int> accepted;
    for (CoreAction::Id id : m_Accepted) accepted << id;
    m_CoreProvider->setAcceptedActions(accepted, false);
    for (const auto& link : kCoreLinks)
        if (QAction* action = getAction(link.id)) m_CoreProvider->linkQAction(action, link.core);
    m_CoreProvider->setActionSource(this);
    if (const Corlen::Actions::Enabler* enabler = factory->getDefaultEmailAppEnabler())
        m_DefaultEmailAppEnabler = enabler;
}

QMenu* MenuActionProvider::getSortContactsMenuItems(QMenu* menu, QMenu* parent) const {
    if (!menu) {
        menu = new QMenu(tr("Sort Contacts"), parent);
        if (!parent) connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    }
    const Corlen::Settings settings(Corlen::Settings::User);
    const bool byFirstName =
        settings.value(QStringLiteral("contactlist/sort")).toString() == QLatin1String("first name");
    const auto addChecked = [&](MenuActionId id, bool checked) {
        if (QAction* action = getAction(id)) {
            menu->addAction(action);
            action->setCheckable(true);
            action->setChecked(checked);
        }
    };
    addChecked(MenuSortByFirstName, byFirstName);
    addChecked(MenuSortByLastName, !byFirstName);
    menu->addSeparator();
    addChecked(MenuShowOfflineContacts,
               settings.value(QStringLiteral("contactlist/showOfflineContacts"), true).toBool());
    addChecked(MenuShowProfilePhotos,
               settings.value(QStringLiteral("contactlist/showProfilePhotos"), false).toBool());
    addChecked(MenuShowStatus,
               settings.value(QStringLiteral("contactlist/showPresenceStatus"), false).toBool());
    return menu;
}

QMenu* MenuActionProvider::addContactActions(QMenu* menu, QMenu* parent) const {
    return getSortContactsMenuItems(menu, parent);
}

void MenuActionProvider::addCallParkAndPullActions(QMenu* menu, QMenu* subMenu) const {
    using Utils::KeyboardShortcuts;
    if (QAction* pull = getAction(MenuPullCall)) {
        pull->setShortcut(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sPullCall));
        menu->addAction(pull);
    }
    QAction* here = getAction(MenuRetrieveParkedCall);
    QAction* phone = getAction(MenuRetrieveParkedCallWithPhone);
    QMenu* target = menu;
    if (here) {
        if (bothRetrieveEntriesShown()) {
            if (subMenu) {
                menu->addMenu(subMenu);
                target = subMenu;
            } else {
                target = menu->addMenu(tr("Retrieve Parked Call"));
            }
        }
        here->setShortcut(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sRetrieveParkedCall));
        target->addAction(here);
    }
    if (phone) {
        if (!here || !here->isVisible())
            phone->setShortcut(
                KeyboardShortcuts::getShortcut(KeyboardShortcuts::sRetrieveParkedCall));
        target->addAction(phone);
    }
    menu->addSeparator();
}

// Sign Out is offered only while there is a session to end.
void MenuActionProvider::resetApplicationMenubar(bool sessionActive) {
    showAction(MenuSignOut, sessionActive);
}

void MenuActionProvider::languageChanged() { updateLanguageSpecificMenuItems(); }

QMenu* MenuActionProvider::getDockMenu() const { return nullptr; }

void MenuActionProvider::waitForInvitation(const QString&) {
    QAction* copy = getAction(MenuCopyGuestJoinLink);
    if (!copy) return;
    copy->setEnabled(false);
    QTimer::singleShot(gGuestReplyTimeoutMs, this, &MenuActionProvider::releaseCopyInvitation);
}

void MenuActionProvider::invitationReady(const QString&, const QString&) {
    if (QAction* copy = getAction(MenuCopyGuestJoinLink)) copy->setEnabled(true);
}

void MenuActionProvider::releaseCopyInvitation() {
    QAction* copy = getAction(MenuCopyGuestJoinLink);
    if (!copy || copy->isEnabled()) return;
    OVRA_ERROR << "Server did not reply. Enable.";
    copy->setEnabled(true);
}

void MenuActionProvider::enableGuestActions(bool enabled) {
    for (MenuActionId id : {MenuCopyGuestJoinLink, MenuResetGuestJoinLink})
        if (QAction* action = getAction(id)) action->setEnabled(enabled);
}

void MenuActionProvider::showCallCenterAction(bool assigned) {
    showAction(MenuCallCenter, assigned);
}

}  // namespace Providers
