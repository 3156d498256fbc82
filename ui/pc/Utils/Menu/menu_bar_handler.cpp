#include "ui/pc/Utils/Menu/menu_bar_handler.h"

#include <QCoreApplication>
#include <QMenuBar>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/libqml/components/communications_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_handler")

namespace Utils {
namespace {
MenuBarHandler* gApplicationHandler = nullptr;
}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout, MenuHandler* menuHandler,
                               QObject* parent)
    : MenuActionStore(nullptr, nullptr, nullptr, parent), m_Layout(layout) {
    m_MenuHandler = menuHandler;
    OVRA_ASSERT_RETURN(menuHandler);
    m_MenuActionProvider = menuHandler->getMenuActionProvider();
    m_SessionMgr = menuHandler->getSession();
    MenuActionStore::setTextFieldActionsHandler(menuHandler->getTextFieldActionHandler());
    m_ProvidersFactory = menuHandler->getProvidersFactory();
}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout,
                               const Providers::MenuActionProvider* provider,
                               const TextFieldActionsHandler* handler, QObject* parent)
    : MenuActionStore(nullptr, nullptr, nullptr, parent), m_Layout(layout) {
    m_MenuActionProvider = provider;
    MenuActionStore::setTextFieldActionsHandler(handler);
}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout,
                               const Corlen::Sessions::SessionManagerBase* sessionMgr,
                               const Providers::MenuActionProvider* provider,
                               const Providers::Factory* factory,
                               const Actions::CommunicationsWindowMenuActions* commsWindowActions,
                               Actions::ParticipantMenuActions* participantActions,
                               const TextFieldActionsHandler* handler, QObject* parent)
    : MenuActionStore(nullptr, participantActions, nullptr, parent), m_Layout(layout) {
    m_MenuActionProvider = provider;
    m_SessionMgr = sessionMgr;
    MenuActionStore::setTextFieldActionsHandler(handler);
    m_CommsWindowMenuActions = commsWindowActions;
    m_ProvidersFactory = factory;
    auto* commsWnd = qobject_cast<QML::CommunicationsWindow*>(parent);
    OVRA_ASSERT_RETURN(commsWnd);
    m_Session = commsWnd->getSession();
    m_ActionsProvider = commsWnd->getActionsProvider();
    OVRA_ASSERT_RETURN(m_ActionsProvider);
}

MenuBarHandler::~MenuBarHandler() {
    OVRA_INFO << "handler: " << static_cast<const QObject*>(this);
    if (gApplicationHandler == this) gApplicationHandler = nullptr;
    delete m_MenuAdapter;
    delete m_MenuBar;
}

MenuBarHandler* MenuBarHandler::getApplicationHandler() { return gApplicationHandler; }

void MenuBarHandler::setApplicationHandler(MenuBarHandler* handler) {
    if (gApplicationHandler && handler)
        OVRA_ERROR << "!s_ApplicationHandler || !handler failed";
    gApplicationHandler = handler;
}

void MenuBarHandler::createActions(Menu::MenuModel* model) {
    OVRA_CHECK(!m_Layout.getSubItems().isEmpty());
    OVRA_ASSERT_RETURN(m_MenuItems.isEmpty());
    OVRA_ASSERT_RETURN(m_ProvidersMenuItems.isEmpty());
    Menu::MenuModel* target = model;
    if (!target) {
        OVRA_ASSERT_RETURN(!m_MenuModel);
        m_MenuModel = new Menu::MenuModel(this, m_Layout.getWindowContext());
        target = m_MenuModel;
    }
    for (const MenuBarLayout::Item& layoutItem : m_Layout.getSubItems()) {
        OVRA_DEBUG << " Item id: " << idName(layoutItem.getId())
                   << " count: " << layoutItem.getSubItems().size();
        if (target != m_MenuModel) {
            // A caller's menu takes the layout's entries inline.
            populateMenu(target, layoutItem);
            continue;
        }
        OVRA_ASSERT_CONTINUE(layoutItem.getType() == MenuBar::ItemType::EMenu);
        Menu::MenuItem* entry = createMenuItem(layoutItem, target);
        populateMenu(entry, layoutItem);
        const bool rowsOnly = layoutItem.getId() == MenuBar::MenuId::EConversations;
        if (entry->getMenuModel()->isEmpty(rowsOnly)) entry->getAggregator()->setVisible(false, this);
        target->addMenuItem(entry, -1);
    }
}

void MenuBarHandler::createMenuBar() {
    createActions(nullptr);
    OVRA_ASSERT_RETURN(!m_MenuBar);
    m_MenuBar = new QMenuBar(nullptr);
    setApplicationHandler(this);
    m_MenuAdapter = new Menu::MenuAdapter(m_MenuModel, m_MenuBar, m_Layout.getWindowContext());
}

void MenuBarHandler::setWindowAndTextFieldHandler(QObject* window,
                                                  const TextFieldActionsHandler* handler,
                                                  bool active) {
    if (active) {
        setTextFieldActionsHandler(handler);
        setWindow(window);
        return;
    }
    // A window that went inactive after another became active changes nothing.
    if (handler == m_TextFieldActionsHandler) setTextFieldActionsHandler(nullptr);
    if (window == m_Window) setWindow(nullptr);
}

namespace {
const MenuBar::ActionId::Value kWindowCommands[] = {
    MenuBar::ActionId::EMinimize, MenuBar::ActionId::EZoom, MenuBar::ActionId::EClose,
    MenuBar::ActionId::EAlwaysOnTop};
const MenuBar::ActionId::Value kEditCommands[] = {
    MenuBar::ActionId::ECut, MenuBar::ActionId::ECopy, MenuBar::ActionId::EPaste,
    MenuBar::ActionId::ESelectAll};
}  // namespace

void MenuBarHandler::setWindow(QObject* window) {
    if (window == m_Window) return;
    for (MenuBar::ActionId::Value id : kWindowCommands)
        if (Menu::MenuItem* entry = getMenuItem(id)) disconnectWindowMenuItem(entry, id);
    if (m_Window) m_Window->disconnect(this);
    m_Window = window;
    if (window)
        PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(destroyed()), this, SLOT(setWindow())));
    for (MenuBar::ActionId::Value id : kWindowCommands)
        if (Menu::MenuItem* entry = getMenuItem(id)) connectWindowMenuItem(entry, id);
    emit windowChanged(window);
}

void MenuBarHandler::setTextFieldActionsHandler(const TextFieldActionsHandler* handler) {
    for (MenuBar::ActionId::Value id : kEditCommands)
        if (Menu::MenuItem* entry = getMenuItem(id)) disconnectTextFieldAction(entry, id);
    MenuActionStore::setTextFieldActionsHandler(handler);
    for (MenuBar::ActionId::Value id : kEditCommands)
        if (Menu::MenuItem* entry = getMenuItem(id)) connectTextFieldAction(entry, id);
}

QString MenuBarHandler::limitTextLength(const QString& text, int maxLength, int reserved) {
    const int limit = reserved > 0 ? qMax(maxLength - reserved, maxLength / 2) : maxLength;
    if (text.length() <= limit) return text;
    return text.left(limit - 1) + QCoreApplication::translate("Utils::MenuBarHandler", "...");
}

}  // namespace Utils
