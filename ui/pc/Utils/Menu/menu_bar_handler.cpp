#include "ui/pc/Utils/Menu/menu_bar_handler.h"

#include <QCoreApplication>

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/menu_handler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_handler")

namespace Utils {
namespace {
MenuBarHandler* gApplicationHandler = nullptr;
}

MenuBarHandler::MenuBarHandler(QObject* parent)
    : MenuActionStore(nullptr, nullptr, nullptr, parent),
      m_Layout(MenuBar::WindowContext::ELoginWindow, MenuBar::Context::EInvalid) {
    if (!gApplicationHandler) gApplicationHandler = this;
}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout,
                               const Providers::MenuActionProvider* provider,
                               const TextFieldActionsHandler* handler, QObject* parent)
    : MenuActionStore(nullptr, nullptr, nullptr, parent), m_Layout(layout) {
    m_MenuActionProvider = provider;
    MenuActionStore::setTextFieldActionsHandler(handler);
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

MenuBarHandler::~MenuBarHandler() {
    if (gApplicationHandler == this) gApplicationHandler = nullptr;
}

MenuBarHandler* MenuBarHandler::getApplicationHandler() { return gApplicationHandler; }

void MenuBarHandler::setApplicationHandler(MenuBarHandler* handler) { gApplicationHandler = handler; }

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
    if (!m_MenuModel) m_MenuModel = new Menu::MenuModel(this, m_Layout.getWindowContext());
    setApplicationHandler(this);
}

void MenuBarHandler::setWindowAndTextFieldHandler(QObject* window,
                                                  const TextFieldActionsHandler* handler,
                                                  bool active) {
    m_Reports.append({window, handler, active});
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

QString MenuBarHandler::limitTextLength(const QString& text, int maxLength, int other) {
    const int limit = other > 0 ? qMax(maxLength - other, maxLength / 2) : maxLength;
    if (text.length() <= limit) return text;
    return text.left(limit - 1) + QCoreApplication::translate("Utils::MenuBarHandler", "...");
}

}  // namespace Utils
