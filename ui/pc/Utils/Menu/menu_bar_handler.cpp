#include "ui/pc/Utils/Menu/menu_bar_handler.h"

#include <QCoreApplication>

#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {
namespace {
MenuBarHandler* gApplicationHandler = nullptr;
}

MenuBarHandler::MenuBarHandler(QObject* parent)
    : QObject(parent), m_Layout(MenuBar::WindowContext::ELoginWindow, MenuBar::Context::EInvalid) {
    if (!gApplicationHandler) gApplicationHandler = this;
}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout,
                               const Providers::MenuActionProvider* provider,
                               const TextFieldActionsHandler* handler, QObject* parent)
    : QObject(parent), m_Layout(layout), m_MenuActionProvider(provider), m_TextFieldHandler(handler) {}

MenuBarHandler::MenuBarHandler(const MenuBarLayout& layout,
                               const Corlen::Sessions::SessionManagerBase* manager,
                               const Providers::MenuActionProvider* provider,
                               const Providers::Factory* factory,
                               Actions::CommunicationsWindowMenuActions* windowActions,
                               Actions::ParticipantMenuActions* participantActions,
                               const TextFieldActionsHandler* handler, QObject* window)
    : QObject(window),
      m_Layout(layout),
      m_MenuActionProvider(provider),
      m_TextFieldHandler(handler),
      m_Manager(manager),
      m_Factory(factory),
      m_WindowActions(windowActions),
      m_ParticipantActions(participantActions) {}

void MenuBarHandler::createActions(Menu::MenuModel*) { ++m_CreateActionsCount; }

MenuBarHandler::~MenuBarHandler() {
    if (gApplicationHandler == this) gApplicationHandler = nullptr;
}

MenuBarHandler* MenuBarHandler::getApplicationHandler() { return gApplicationHandler; }

void MenuBarHandler::setApplicationHandler(MenuBarHandler* handler) { gApplicationHandler = handler; }

void MenuBarHandler::createMenuBar() {
    if (!m_MenuModel) m_MenuModel = new Menu::MenuModel(this, m_Layout.getWindowContext());
    setApplicationHandler(this);
}

QObject* MenuBarHandler::getVoterObject(int, QObject*) { return nullptr; }

void MenuBarHandler::setWindowAndTextFieldHandler(QObject* window,
                                                  const TextFieldActionsHandler* handler,
                                                  bool active) {
    m_Reports.append({window, handler, active});
}

QString MenuBarHandler::limitTextLength(const QString& text, int maxLength, int other) {
    const int limit = other > 0 ? qMax(maxLength - other, maxLength / 2) : maxLength;
    if (text.length() <= limit) return text;
    return text.left(limit - 1) + QCoreApplication::translate("Utils::MenuBarHandler", "...");
}

MenuActionStore::MenuActionStore(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                                 Providers::Factory* factory, Corlen::Actions::Provider* provider,
                                 MenuHandler* menuHandler, QObject* parent)
    : QObject(parent),
      m_Contacts(contacts),
      m_Factory(factory),
      m_Provider(provider),
      m_MenuHandler(menuHandler) {}

MenuActionStore::~MenuActionStore() = default;

Menu::MenuItem* MenuActionStore::find(MenuBar::ItemType::Value type, int id) const {
    return m_Items.value({type, id});
}

Menu::MenuItem* MenuActionStore::getMenuItem(Corlen::Actions::Action::Id id) const {
    return find(MenuBar::ItemType::ECorlenAction, id);
}

Menu::MenuItem* MenuActionStore::getMenuItem(MenuBar::ActionId::Value id) const {
    return find(MenuBar::ItemType::EMenuBarAction, id);
}

Menu::MenuItem* MenuActionStore::getMenuItem(MenuBar::MenuId::Value id) const {
    return find(MenuBar::ItemType::EMenu, id);
}

Menu::MenuItem* MenuActionStore::getMenuItem(MenuBar::TextId::Value id) const {
    return find(MenuBar::ItemType::EText, id);
}

Menu::MenuModel* MenuActionStore::addLayout(const MenuBarLayout& layout) {
    auto* model = new Menu::MenuModel(this, layout.getWindowContext());
    addItems(layout.getSubItems(), model);
    return model;
}

void MenuActionStore::addItems(const QList<MenuBarLayout::Item>& items, Menu::MenuModel* model) {
    for (const MenuBarLayout::Item& item : items) {
        Menu::MenuItem* entry = Menu::MenuItem::fromLayoutItem(item, model);
        if (!entry) continue;
        if (item.getType() == MenuBar::ItemType::EMenu)
            addItems(item.getSubItems(), entry->getMenuModel());
        if (item.getType() != MenuBar::ItemType::ESeparator)
            m_Items.insert({item.getType(), item.getId()}, entry);
        model->addMenuItem(entry, -1);
    }
}

}  // namespace Utils
