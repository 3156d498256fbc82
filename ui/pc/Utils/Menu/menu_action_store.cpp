#include <QCoreApplication>
#include <QMenu>
#include <QStringListModel>
#include <QWidget>
#include <QWindow>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/call_security_handler.h"
#include "ui/pc/Utils/Menu/comms_actions_handler.h"
#include "ui/pc/Utils/Menu/comms_participants_handler.h"
#include "ui/pc/Utils/Menu/contact_actions_handler.h"
#include "ui/pc/Utils/Menu/current_communications_handler.h"
#include "ui/pc/Utils/Menu/executives_handler.h"
#include "ui/pc/Utils/Menu/groups_handler.h"
#include "ui/pc/Utils/Menu/application_config.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_item_bindings.h"
#include "ui/pc/Utils/Menu/transfer_conference_handler.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/property_notifier_11.h"
#include "ui/pc/Utils/text_field_actions_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_action_store")

// A guard inside one case of a dispatch: the case is left.
#define STORE_CASE_GUARD(condition)                                                             \
    if (!(condition)) {                                                                         \
        OVRA_ASSERT_GUARD_LINE(condition, "failed. Continuing/breaking with failed assertion"); \
        return;                                                                                 \
    }

namespace Utils {

using Menu::MenuItem;
using Menu::MenuItemAdapter;
using Menu::MenuModel;

namespace {

Application* application() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

using Menu::applicationConfig;

// A layout of one context, filtered with the account's configuration.
MenuBarLayout filteredLayout(MenuBar::WindowContext::Value window,
                             MenuBar::Context::Value context) {
    MenuBarLayout layout(window, context);
    MenuBarLayoutFilter::filter(applicationConfig(), layout);
    return layout;
}

// A layout that splices itself in would never end.
void removeSelfInclusions(QList<MenuBarLayout::Item>& items, int context) {
    for (int i = items.size() - 1; i >= 0; --i) {
        MenuBarLayout::Item& item = items[i];
        if (item.getType() == MenuBar::ItemType::ELayout && item.getId() == context)
            items.removeAt(i);
        else
            removeSelfInclusions(item.getSubItems(), context);
    }
}

QString itemIdText(const MenuBarLayout::Item& item) {
    switch (item.getType()) {
        case MenuBar::ItemType::EProviderAction:
            return QStringLiteral("Providers::MenuActionId (%1)").arg(item.getId());
        case MenuBar::ItemType::ECommsWindowAction:
            return Actions::CommunicationsWindowMenuActions::enumToString(
                Actions::CommunicationsWindowMenuActions::ActionType(item.getId()));
        case MenuBar::ItemType::ESeparator:
        case MenuBar::ItemType::EInvalid:
            return QStringLiteral("no id");
        default:
            return MenuActionStore::idName(item.getId());
    }
}

}  // namespace

MenuActionStore::MenuActionStore(Corlen::Actions::Provider* actionsProvider,
                                 Actions::ParticipantMenuActions* participantActions,
                                 Corlen::Controllers::CommunicationSession* session,
                                 QObject* parent)
    : QObject(parent),
      m_ParticipantMenuActions(participantActions),
      m_ActionsProvider(actionsProvider),
      m_Session(session),
      m_Window(parent) {
    OVRA_INFO << "store: " << static_cast<const QObject*>(this);
    // Widgets hear of language changes themselves; their stores follow the
    // widget's own re-translation.
    if (!qobject_cast<QWidget*>(parent)) QObjectLanguageChange::Subscribe(this);
}

MenuActionStore::~MenuActionStore() {
    OVRA_INFO << "store: " << static_cast<const QObject*>(this);
}

QString MenuActionStore::idName(int id) {
    if (MenuBar::Context::isValid(id))
        return MenuBar::Context::enumToString(MenuBar::Context::Value(id));
    if (MenuBar::ItemType::isValid(id))
        return MenuBar::ItemType::enumToString(MenuBar::ItemType::Value(id));
    if (MenuBar::MenuId::isValid(id))
        return MenuBar::MenuId::enumToString(MenuBar::MenuId::Value(id));
    if (MenuBar::ActionId::isValid(id))
        return MenuBar::ActionId::enumToString(MenuBar::ActionId::Value(id));
    if (MenuBar::ActionGroupId::isValid(id))
        return MenuBar::ActionGroupId::enumToString(MenuBar::ActionGroupId::Value(id));
    if (MenuBar::TextId::isValid(id))
        return MenuBar::TextId::enumToString(MenuBar::TextId::Value(id));
    if (Corlen::Actions::Action::isValid(id)) return Corlen::Actions::Action::enumToString(id);
    return QString();
}

// ---- Building menus -------------------------------------------------------

MenuItem* MenuActionStore::createMenuItem(const MenuBarLayout::Item& item, MenuModel* menu) {
    MenuItem* entry = MenuItem::fromLayoutItem(item, menu);
    OVRA_ASSERT_RETURN_VALUE(entry, nullptr);
    setText(entry);
    switch (item.getType()) {
        case MenuBar::ItemType::ECorlenAction:
        case MenuBar::ItemType::EMenuBarAction:
        case MenuBar::ItemType::EMenu:
        case MenuBar::ItemType::EText:
            m_MenuItems.insert(item.getId(), entry);
            break;
        case MenuBar::ItemType::EProviderAction:
            m_ProvidersMenuItems.insert(Providers::MenuActionId(item.getId()), entry);
            break;
        default:
            break;
    }
    return entry;
}

void MenuActionStore::populateMenu(MenuItem* menuItem, const MenuBarLayout::Item& item) {
    OVRA_ASSERT_RETURN(menuItem);
    OVRA_ASSERT_RETURN(item.getType() == MenuBar::ItemType::EMenu);
    OVRA_DEBUG << "Menu: " << menuItem->getText() << " id: " << idName(item.getId());
    MenuModel* submenu = menuItem->getCreateMenuModel(false);
    for (const MenuBarLayout::Item& subItem : item.getSubItems()) populateMenu(submenu, subItem);
}

void MenuActionStore::populateMenu(MenuModel* menu, const MenuBarLayout::Item& item) {
    OVRA_ASSERT_RETURN(menu);
    OVRA_DEBUG << "Item: " << MenuBar::ItemType::enumToString(item.getType())
               << " id: " << itemIdText(item);
    switch (item.getType()) {
        case MenuBar::ItemType::ECorlenAction:
        case MenuBar::ItemType::EProviderAction:
        case MenuBar::ItemType::EMenuBarAction:
        case MenuBar::ItemType::ECommsWindowAction: {
            MenuItem* entry = createMenuItem(item, menu);
            connectMenuItem(entry);
            menu->addMenuItem(entry, -1);
            break;
        }
        case MenuBar::ItemType::EText:
            menu->addMenuItem(createMenuItem(item, menu), -1);
            break;
        case MenuBar::ItemType::ESeparator:
            menu->addMenuItem(MenuItem::fromLayoutItem(item, menu), -1);
            break;
        case MenuBar::ItemType::EMenu:
            populateMenuById(menu, item);
            break;
        case MenuBar::ItemType::EActionGroup:
            populateActionGroup(menu, item);
            break;
        case MenuBar::ItemType::ELayout:
            populateLayout(menu, item);
            break;
        default:
            OVRA_ERROR << "invalid type: " << MenuBar::ItemType::enumToString(item.getType());
            OVRA_CHECK(false);
            break;
    }
}

// ---- Menus ----------------------------------------------------------------

void MenuActionStore::populateMenuById(MenuModel* menu, const MenuBarLayout::Item& item) {
    switch (item.getId()) {
        case MenuBar::MenuId::EAvailability:
            populateAvailability(menu);
            return;
        case MenuBar::MenuId::EDefaultCallType:
            populateDefaultCallType(menu, item);
            return;
        default:
            break;
    }
    MenuItem* entry = createMenuItem(item, menu);
    populateMenu(entry, item);
    if (item.getId() == MenuBar::MenuId::ECallSecurity) voteCallSecurityByCall(entry);
    menu->addMenuItem(entry, -1);
}

void MenuActionStore::populateAvailability(MenuModel* menu) {
    STORE_CASE_GUARD(m_ProvidersFactory);
    PresenceHelper* helper = m_ProvidersFactory->getPresenceHelper();
    STORE_CASE_GUARD(helper);
    connect(helper, &PresenceHelper::connectItem, this,
            &MenuActionStore::connectSessionStateWatcher);
    if (MenuItem* entry = helper->getMenu()) menu->addMenuItem(entry, -1);
}

void MenuActionStore::populateDefaultCallType(MenuModel* menu, const MenuBarLayout::Item& item) {
    const Application* app = application();
    Providers::DefaultCallActionProvider* provider =
        app ? app->getDefaultCallActionProvider() : nullptr;
    STORE_CASE_GUARD(provider);
    QMenu* dialingService = provider->getCreateDefaultCallMenu();
    if (!dialingService) return;
    MenuItem* entry = createMenuItem(item, menu);
    new MenuItemAdapter(entry, static_cast<const QMenu*>(dialingService));
    menu->addMenuItem(entry, -1);
}

void MenuActionStore::voteCallSecurityByCall(MenuItem* entry) {
    Menu::castVote(
        entry, new Corlen::Utils::PropertyNotifier(m_Session, "call", QMetaType::QObjectStar, entry),
        Menu::NotifierVote::Enabled);
}

// ---- Action groups --------------------------------------------------------

void MenuActionStore::populateActionGroup(MenuModel* menu, const MenuBarLayout::Item& item) {
    using Group = MenuBar::ActionGroupId;
    switch (item.getId()) {
        case Group::EGroups:
            new GroupsHandler(menu, getContactsManager(), getProvidersFactory(), menu);
            break;
        case Group::ECallSettings:
            populateCallSettings(menu);
            break;
        case Group::ECallPullAndPark:
            populateCallPullAndPark(menu);
            break;
        case Group::ECallAsExecutiveAssistant:
            populateCallAsExecutive(menu);
            break;
        case Group::EVoiceMailCommsActions:
            populateVoiceMailActions(menu, item);
            break;
        case Group::ECallSecurityLevels:
            populateCallSecurityLevels(menu);
            break;
        case Group::EContactListStyle:
            populateContactListStyle(menu);
            break;
        case Group::ECurrentCommunications:
            populateCurrentCommunications(menu);
            break;
        case Group::ETransferToExecutive:
            populateTransferToExecutive(menu);
            break;
        case Group::ETransferToCommunications:
            populateTransferConference(menu, true);
            break;
        case Group::EConferenceWithCommunications:
            populateTransferConference(menu, false);
            break;
        case Group::ECommsParticipants:
            populateCommsParticipants(menu);
            break;
        default:
            OVRA_ERROR << "invalid id: "
                       << MenuBar::ActionGroupId::enumToString(Group::Value(item.getId()));
            OVRA_CHECK(false);
            break;
    }
}

void MenuActionStore::populateCallSettings(MenuModel* menu) {
    QML::MainWindow* mainWindow = getMainWindow();
    STORE_CASE_GUARD(mainWindow);
    auto* callSettings =
        qobject_cast<CallSettingsToolbarHelper*>(mainWindow->getCallSettingsToolbarHelper());
    STORE_CASE_GUARD(callSettings);
    callSettings->insertCallSettingsMenuItems(menu);
}

QMenu* MenuActionStore::createAuxiliaryMenu(MenuModel* menu) {
    auto* auxiliary = new QMenu();
    connect(menu, SIGNAL(destroyed()), auxiliary, SLOT(deleteLater()));
    return auxiliary;
}

void MenuActionStore::populateCallPullAndPark(MenuModel* menu) {
    STORE_CASE_GUARD(m_MenuActionProvider);
    QMenu* first = createAuxiliaryMenu(menu);
    auto* second = new QMenu(first);
    m_MenuActionProvider->addCallParkAndPullActions(first, second);

    QList<QAction*> qActions = first->actions();
    MenuItem* retrieve = m_MenuItems.value(MenuBar::MenuId::ERetrieveParkedCall);
    if (QAction* act = m_MenuActionProvider->getAction(Providers::MenuPullCall)) {
        OVRA_CHECK(qActions.removeAll(act) > 0);
        MenuItem* pull = menu->createItem(QString());
        new MenuItemAdapter(pull, static_cast<const QAction*>(act));
        // Directly above Retrieve Parked Call, or last without it.
        menu->addMenuItem(pull, retrieve ? menu->indexOf(retrieve) : -1);
    }
    const QMenu* subQMenu = second;
    if (retrieve) {
        if (subQMenu->isEmpty()) {
            retrieve->getAggregator()->setVisible(false, this);
        } else {
            OVRA_CHECK(qActions.removeAll(subQMenu->menuAction()) > 0);
            new MenuItemAdapter(retrieve, subQMenu);
        }
    }
    if (!qActions.isEmpty() && qActions.last()->isSeparator()) qActions.removeLast();
    for (const QAction* action : qActions) {
        MenuItem* entry = menu->createItem(QString());
        new MenuItemAdapter(entry, action);
        menu->addMenuItem(entry, -1);
    }
}

void MenuActionStore::populateCallAsExecutive(MenuModel* menu) {
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = getContactsManager();
    STORE_CASE_GUARD(!getContactsManager().isNull());
    QML::MainWindow* mainWindow = getMainWindow();
    auto* notifier = new Corlen::Utils::PropertyNotifier(mainWindow, "executiveCallContact",
                                                         QMetaType::QObjectStar, menu);
    new ExecutiveHandler(*this, contacts->getExecutivesModel(), notifier, menu, menu);
    PONDREL_CONNECT_CHECK(4, connect(menu, SIGNAL(triggered(Utils::Menu::MenuItem*)), mainWindow,
                                     SLOT(callAsExecutiveMenuTriggered(Utils::Menu::MenuItem*))));
}

void MenuActionStore::populateVoiceMailActions(MenuModel* menu, const MenuBarLayout::Item& item) {
    const MenuBarLayout layout =
        filteredLayout(item.getWindowContext(), MenuBar::Context::EVoiceMailCommsActions);
    auto* handler = new MenuBarHandler(layout, nullptr, nullptr, parent());
    // Its entries and bindings serve this menu alone.
    connect(menu, &QObject::destroyed, handler, [handler] { delete handler; });
    handler->createActions(menu);
    const Providers::Factory* factory = getProvidersFactory();
    STORE_CASE_GUARD(factory);
    CommunicationsWindowManager* commsWinMgr = factory->getCommsWindowManager();
    STORE_CASE_GUARD(commsWinMgr);
    new ContactActionsHandler(*handler, layout, getContactsManager(), factory,
                              commsWinMgr->getMWIContact(), handler);
}

void MenuActionStore::populateCallSecurityLevels(MenuModel* menu) {
    STORE_CASE_GUARD(m_SessionMgr);
    Corlen::Controllers::SecurityClassificationController* securityClassCtrl =
        m_SessionMgr->getSecurityClassificationController();
    STORE_CASE_GUARD(securityClassCtrl);
    new CallSecurityHandler(menu, securityClassCtrl->getCallClassificationsModel(), menu);
    PONDREL_CONNECT_CHECK(4,
                          connect(menu, SIGNAL(triggered(Utils::Menu::MenuItem*)), getCommsWindow(),
                                  SLOT(callClassificationsMenuTriggered(Utils::Menu::MenuItem*))));
}

void MenuActionStore::populateContactListStyle(MenuModel* menu) {
    STORE_CASE_GUARD(m_MenuActionProvider);
    QMenu* sortAndShow = createAuxiliaryMenu(menu);
    m_MenuActionProvider->getSortContactsMenuItems(sortAndShow, nullptr);
    new MenuItemAdapter(menu, static_cast<const QMenu*>(sortAndShow));
}

void MenuActionStore::populateCurrentCommunications(MenuModel* menu) {
    STORE_CASE_GUARD(m_ProvidersFactory && m_SessionMgr);
    new CurrentCommunicationsHandler(menu, *this, m_ProvidersFactory->getCommsWindowManager(),
                                     m_SessionMgr->getCommsSessionController(), menu);
}

void MenuActionStore::populateTransferToExecutive(MenuModel* menu) {
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsMgr =
        getContactsManager();
    STORE_CASE_GUARD(!contactsMgr.isNull());
    new ExecutiveTransferHandler(*this, contactsMgr->getExecutivesModel(), contactsMgr, m_Session,
                                 menu, menu);
}

void MenuActionStore::populateTransferConference(MenuModel* menu, bool transfer) {
    STORE_CASE_GUARD(m_ProvidersFactory && m_SessionMgr &&
                     !m_SessionMgr->contactsManager().isNull());
    const Corlen::Contacts::IContact* ownContact =
        m_SessionMgr->contactsManager()->getOwnContact(0);
    STORE_CASE_GUARD(ownContact);
    new TransferConferenceHandler(menu, transfer, ownContact->getCallUri(),
                                  m_ProvidersFactory->getCommsWindowManager(),
                                  m_SessionMgr->getCommsSessionController(), m_Session, menu);
}

void MenuActionStore::populateCommsParticipants(MenuModel* menu) {
    STORE_CASE_GUARD(m_SessionMgr);
    QML::CommunicationsWindow* commsWnd = getCommsWindow();
    STORE_CASE_GUARD(commsWnd);
    new CommsParticipantsHandler(menu, commsWnd->getParticipants(), m_SessionMgr->contactsManager(),
                                 m_ProvidersFactory, m_ParticipantMenuActions, m_Session, menu);
}

// ---- Embedded layouts -----------------------------------------------------

void MenuActionStore::populateLayout(MenuModel* menu, const MenuBarLayout::Item& item) {
    MenuBarLayout layout =
        filteredLayout(item.getWindowContext(), MenuBar::Context::Value(item.getId()));
    if (layout.countItems(item.getType(), item.getId()) != 0)
        OVRA_ERROR << "layout.countItems( item.getType(), item.getId() ) == 0 failed";
    removeSelfInclusions(layout.getSubItems(), item.getId());
    for (const MenuBarLayout::Item& subItem : layout.getSubItems()) populateMenu(menu, subItem);
    const auto context = MenuBar::Context::Value(item.getId());
    if (m_LayoutContexts.contains(context)) return;
    createLayoutHandler(menu, context, layout);
    m_LayoutContexts.append(context);
}

void MenuActionStore::createLayoutHandler(MenuModel* menu, MenuBar::Context::Value context,
                                          const MenuBarLayout& layout) {
    switch (context) {
        case MenuBar::Context::ESelectedContactsActions: {
            auto* handler = new SelectionActionsHandler(*this, layout, this);
            // Only a menu-bar handler announces its window.
            PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(windowChanged(const QObject*)), handler,
                                             SLOT(onWindowChanged(const QObject*))));
            break;
        }
        case MenuBar::Context::EContactsCommsActions:
            new SelectionActionsHandler(*this, layout, this);
            break;
        case MenuBar::Context::EContactsEditActions:
            new ContactActionsHandler(*this, layout, this);
            break;
        case MenuBar::Context::ECommsActions:
            new CommsActionsHandler(*this, layout, m_Session, m_ActionsProvider, this);
            break;
        case MenuBar::Context::ECommsContactActions:
            createCommsContactActionsHandler(menu, layout);
            break;
        default:
            OVRA_ERROR << "invalid id: " << MenuBar::Context::enumToString(context);
            OVRA_CHECK(false);
            break;
    }
}

void MenuActionStore::createCommsContactActionsHandler(MenuModel* menu,
                                                       const MenuBarLayout& layout) {
    STORE_CASE_GUARD(m_SessionMgr);
    auto* contactNotifier =
        new PropertyNotifier11(m_Session, "contact", QMetaType::QObjectStar, menu);
    auto* groupNotifier =
        new Corlen::Utils::PropertyNotifier(m_Session, "isGroup", QMetaType::Bool, menu);
    // Only a one-to-one communication has a contact to act on.
    QPointer<Corlen::Controllers::CommunicationSession> session = m_Session;
    contactNotifier->setObjectTransformFunction([session]() -> QObject* {
        if (!session || session->isGroup()) return nullptr;
        return session->getContact();
    });
    contactNotifier->connectNotifier(groupNotifier);

    auto* handler =
        new ContactActionsHandler(*this, layout, m_SessionMgr->contactsManager(),
                                  m_ProvidersFactory, contactNotifier->getAsObject(), this);
    PONDREL_CONNECT_CHECK(4, connect(contactNotifier, SIGNAL(changed(QObject*)), handler,
                                     SLOT(onSourceChanged(QObject*))));
    for (const MenuBarLayout::Item& item : layout.getSubItems()) {
        MenuItem* menuItem = m_MenuItems.value(item.getId());
        OVRA_ASSERT_BREAK(menuItem);
        Menu::castVote(menuItem, contactNotifier, Menu::NotifierVote::Visible);
    }
}

// ---- Binding --------------------------------------------------------------

void MenuActionStore::connectMenuItem(MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(menuItem);
    const int id = menuItem->getLayoutItemId();
    switch (menuItem->getLayoutItemType()) {
        case MenuBar::ItemType::ECorlenAction:
            // The section handler of the surrounding layout binds it.
            break;
        case MenuBar::ItemType::EProviderAction:
            connectMenuItem(Providers::MenuActionId(id), menuItem);
            break;
        case MenuBar::ItemType::EMenuBarAction:
            connectMenuItem(MenuBar::ActionId::Value(id), menuItem);
            break;
        case MenuBar::ItemType::ECommsWindowAction:
            connectMenuItem(Actions::CommunicationsWindowMenuActions::ActionType(id), menuItem);
            break;
        default:
            OVRA_ERROR << "invalid type: "
                       << MenuBar::ItemType::enumToString(menuItem->getLayoutItemType());
            OVRA_CHECK(false);
            break;
    }
}

void MenuActionStore::connectMenuItem(Providers::MenuActionId id, MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(m_MenuActionProvider);
    const QAction* action = m_MenuActionProvider->getAction(id);
    if (!action) return;
    new MenuItemAdapter(menuItem, action);
    if (id == Providers::MenuCopyGuestJoinLink || id == Providers::MenuResetGuestJoinLink)
        connectSessionStateWatcher(SessionStateWatcherEnabler::XmppSubSession, menuItem);
}

void MenuActionStore::vote(MenuItem* menuItem, bool enabled) const {
    menuItem->getAggregator()->setEnabled(enabled, this);
}

void MenuActionStore::connectTextFieldAction(MenuItem* menuItem,
                                             MenuBar::ActionId::Value id) const {
    OVRA_ASSERT_RETURN(menuItem);
    vote(menuItem, m_TextFieldActionsHandler != nullptr);
    if (!m_TextFieldActionsHandler) return;
    bool enabled = false;
    const char* signal = nullptr;
    const char* slot = nullptr;
    switch (id) {
        case MenuBar::ActionId::ECut:
            enabled = m_TextFieldActionsHandler->isCutEnabled();
            signal = SIGNAL(cutEnabled(bool));
            slot = SLOT(cut());
            break;
        case MenuBar::ActionId::ECopy:
            enabled = m_TextFieldActionsHandler->isCopyEnabled();
            signal = SIGNAL(copyEnabled(bool));
            slot = SLOT(copy());
            break;
        case MenuBar::ActionId::EPaste:
            enabled = m_TextFieldActionsHandler->isPasteEnabled();
            signal = SIGNAL(pasteEnabled(bool));
            slot = SLOT(paste());
            break;
        case MenuBar::ActionId::ESelectAll:
            enabled = m_TextFieldActionsHandler->isSelectAllEnabled();
            signal = SIGNAL(selectAllEnabled(bool));
            slot = SLOT(selectAll());
            break;
        default:
            OVRA_ERROR << "invalid id: " << MenuBar::ActionId::enumToString(id);
            OVRA_CHECK(false);
            return;
    }
    AggregationEnabler* enabler = menuItem->getAggregator();
    enabler->setEnabled(enabled, m_TextFieldActionsHandler);
    connect(m_TextFieldActionsHandler, signal, enabler, SLOT(setEnabled(bool)),
            Qt::UniqueConnection);
    connect(menuItem, SIGNAL(triggered()), m_TextFieldActionsHandler, slot, Qt::UniqueConnection);
}

void MenuActionStore::disconnectTextFieldAction(MenuItem* menuItem,
                                                MenuBar::ActionId::Value) const {
    if (!m_TextFieldActionsHandler) return;
    OVRA_ASSERT_RETURN(menuItem);
    menuItem->getAggregator()->removeVoter(m_TextFieldActionsHandler);
    if (!m_TextFieldActionsHandler->disconnect(menuItem->getAggregator()))
        OVRA_ERROR << "m_TextFieldActionsHandler->disconnect( menuItem->getAggregator() ) failed";
    if (!menuItem->disconnect(m_TextFieldActionsHandler))
        OVRA_ERROR << "menuItem->disconnect( m_TextFieldActionsHandler ) failed";
}

void MenuActionStore::setTextFieldActionsHandler(const TextFieldActionsHandler* handler) {
    if (m_TextFieldActionsHandler) m_TextFieldActionsHandler->disconnect(this);
    m_TextFieldActionsHandler = handler;
    if (handler)
        PONDREL_CONNECT_CHECK(3, connect(handler, SIGNAL(destroyed(QObject*)), this,
                                         SLOT(onTextFieldActionsHandlerDestroyed(QObject*))));
}

void MenuActionStore::onTextFieldActionsHandlerDestroyed(QObject* handler) {
    const QObject* gone = handler ? handler : sender();
    if (gone == m_TextFieldActionsHandler) setTextFieldActionsHandler(nullptr);
}

namespace {

bool canBeMinimised(const QObject* window) {
    if (const auto* widget = qobject_cast<const QWidget*>(window))
        return widget->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
    if (const auto* qwindow = qobject_cast<const QWindow*>(window))
        return qwindow->flags().testFlag(Qt::WindowMinimizeButtonHint);
    return true;
}

void toggleMaximised(QObject* window) {
    if (auto* widget = qobject_cast<QWidget*>(window)) {
        if (widget->isMaximized())
            widget->showNormal();
        else
            widget->showMaximized();
    } else if (auto* qwindow = qobject_cast<QWindow*>(window)) {
        if (qwindow->windowState() == Qt::WindowMaximized)
            qwindow->showNormal();
        else
            qwindow->showMaximized();
    }
}

}  // namespace

void MenuActionStore::connectWindowMenuItem(MenuItem* menuItem, MenuBar::ActionId::Value id) const {
    OVRA_ASSERT_RETURN(menuItem);
    vote(menuItem, m_Window != nullptr);
    if (!m_Window && id != MenuBar::ActionId::EAlwaysOnTop) return;
    switch (id) {
        case MenuBar::ActionId::EMinimize:
            vote(menuItem, canBeMinimised(m_Window));
            PONDREL_CONNECT_CHECK(
                4, connect(menuItem, SIGNAL(triggered()), m_Window, SLOT(showMinimized())));
            break;
        case MenuBar::ActionId::EZoom: {
            if (menuItem->property("functorSet").toBool()) break;
            // Acts on whichever window the store holds when chosen.
            const QPointer<const MenuActionStore> store = this;
            auto* functor = new Functor(
                [store]() {
                    if (!store) return;
                    if (!store->m_Window) {
                        OVRA_ERROR << "m_Window failed. Returning from failed assertion";
                        return;
                    }
                    toggleMaximised(store->m_Window);
                },
                menuItem);
            PONDREL_CONNECT_CHECK(4, connect(menuItem, SIGNAL(triggered()), functor, SLOT(exec())));
            menuItem->setProperty("functorSet", true);
            break;
        }
        case MenuBar::ActionId::EClose:
            PONDREL_CONNECT_CHECK(4,
                                  connect(menuItem, SIGNAL(triggered()), m_Window, SLOT(close())));
            break;
        case MenuBar::ActionId::EAlwaysOnTop: {
            menuItem->setIsCheckable(true);
            const bool onTopWindow = qobject_cast<QML::MainWindow*>(m_Window) ||
                                     qobject_cast<QML::CommunicationsWindow*>(m_Window);
            menuItem->getAggregator()->setVisible(onTopWindow, this);
            if (!onTopWindow) break;
            const auto* window = static_cast<const QML::Window*>(m_Window);
            menuItem->setIsChecked(window->isAlwaysOnTop());
            PONDREL_CONNECT_CHECK(4, connect(menuItem, SIGNAL(triggered(bool)), m_Window,
                                             SLOT(setAlwaysOnTop(bool))));
            PONDREL_CONNECT_CHECK(4, connect(m_Window, SIGNAL(alwaysOnTopChanged(bool)), menuItem,
                                             SLOT(setIsChecked(bool))));
            break;
        }
        default:
            OVRA_ERROR << "invalid id: " << MenuBar::ActionId::enumToString(id);
            OVRA_CHECK(false);
            break;
    }
}

void MenuActionStore::disconnectWindowMenuItem(MenuItem* menuItem,
                                               MenuBar::ActionId::Value id) const {
    if (!m_Window) return;
    OVRA_ASSERT_RETURN(menuItem);
    menuItem->disconnect(m_Window);
    if (id == MenuBar::ActionId::EAlwaysOnTop) m_Window->disconnect(menuItem);
}

void MenuActionStore::connectSessionStateWatcher(SessionStateWatcherEnabler::Type type,
                                                 MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(m_SessionMgr);
    OVRA_ASSERT_RETURN(menuItem);
    SessionStateWatcherEnabler* watcher = m_SessionStateWatchers.value(type);
    if (!watcher) {
        watcher = new SessionStateWatcherEnabler(m_SessionMgr, type, this);
        m_SessionStateWatchers.insert(type, watcher);
    }
    AggregationEnabler* enabler = menuItem->getAggregator();
    enabler->setEnabled(watcher->enabled(), watcher);
    PONDREL_CONNECT_CHECK(
        4, connect(watcher, SIGNAL(sessionEnabled(bool)), enabler, SLOT(setEnabled(bool))));
}

// ---- Lookups and accessors ------------------------------------------------

MenuItem* MenuActionStore::getMenuItem(MenuBar::ActionId::Value id) const {
    return m_MenuItems.value(id);
}

MenuItem* MenuActionStore::getMenuItem(MenuBar::MenuId::Value id) const {
    return m_MenuItems.value(id);
}

MenuItem* MenuActionStore::getMenuItem(MenuBar::TextId::Value id) const {
    return m_MenuItems.value(id);
}

MenuItem* MenuActionStore::getMenuItem(Corlen::Actions::Action::Id id) const {
    return m_MenuItems.value(id);
}

QObject* MenuActionStore::getMenuItem(int id) const {
    return m_MenuItems.value(id);
}

QObject* MenuActionStore::getVoterObject(int id, QObject* context) const {
    MenuItem* entry = m_MenuItems.value(id);
    return entry ? entry->getCreateVoter(context) : nullptr;
}

const Providers::Factory* MenuActionStore::getProvidersFactory() const {
    if (m_ProvidersFactory) return m_ProvidersFactory;
    return m_MenuHandler ? m_MenuHandler->getProvidersFactory() : nullptr;
}

Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> MenuActionStore::getContactsManager()
    const {
    if (m_MenuHandler) return m_MenuHandler->getContactsManager();
    if (m_SessionMgr) return m_SessionMgr->contactsManager();
    return Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>();
}

QML::MainWindow* MenuActionStore::getMainWindow() const {
    if (auto* own = qobject_cast<QML::MainWindow*>(parent())) return own;
    const Application* app = application();
    QML::MainWindow* mainWindow = app ? app->getMainWindow() : nullptr;
    OVRA_CHECK(mainWindow);
    return mainWindow;
}

QML::CommunicationsWindow* MenuActionStore::getCommsWindow() const {
    return qobject_cast<QML::CommunicationsWindow*>(parent());
}

QML::LoginWindow* MenuActionStore::getLoginWindow() const {
    return qobject_cast<QML::LoginWindow*>(parent());
}

QML::ContactCard* MenuActionStore::getContactCard() const {
    return qobject_cast<QML::ContactCard*>(parent());
}

Corlen::Data::CommsSessionParticipant* MenuActionStore::getParticipant() const {
    return qobject_cast<Corlen::Data::CommsSessionParticipant*>(parent());
}

}  // namespace Utils
