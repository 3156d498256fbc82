#include "ui/pc/Utils/Menu/menu_bar_layout.h"

#include <QMetaEnum>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/source.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_layout")

namespace Utils {
namespace MenuBar {

namespace {

QMetaEnum valueEnum(const QMetaObject& meta) {
    return meta.enumerator(meta.indexOfEnumerator("Value"));
}

// "<class>::Value(<key>)", the number in place of a missing key.
QString describe(const QMetaObject& meta, int value, bool asUnsigned) {
    static const QString pattern = QStringLiteral("%1::%2(%3)");
    const QMetaEnum values = valueEnum(meta);
    const char* key = values.valueToKey(value);
    const QString shown = key ? QString::fromLatin1(key)
                              : asUnsigned ? QString::number(static_cast<quint32>(value))
                                           : QString::number(value);
    return pattern.arg(QString::fromLatin1(values.scope()), QString::fromLatin1(values.name()),
                       shown);
}

bool known(const QMetaObject& meta, int value) { return valueEnum(meta).valueToKey(value); }

}  // namespace

QString WindowContext::enumToString(Value value) {
    return describe(staticMetaObject, value, true);
}

#define POND_MENU_ID_FUNCTIONS(Class)                                                \
    QString Class::enumToString(Value value) {                                       \
        return describe(staticMetaObject, value, false);                             \
    }                                                                                \
    bool Class::isValid(int value) { return known(staticMetaObject, value); }

POND_MENU_ID_FUNCTIONS(Context)
POND_MENU_ID_FUNCTIONS(ItemType)
POND_MENU_ID_FUNCTIONS(MenuId)
POND_MENU_ID_FUNCTIONS(ActionId)
POND_MENU_ID_FUNCTIONS(ActionGroupId)
POND_MENU_ID_FUNCTIONS(TextId)

#undef POND_MENU_ID_FUNCTIONS

}  // namespace MenuBar

using MenuBar::ItemType;
using Corlen::Actions::Action;

MenuBarLayout::Item::Item(MenuBar::WindowContext::Value window, ItemType::Value type, int id,
                          KeyboardShortcuts::Shortcut shortcut,
                          MenuBar::WindowContext::Value visibility, MenuBar::Context::Value context)
    : m_Type(type),
      m_Id(id),
      m_Shortcut(shortcut),
      m_WindowContext(window),
      m_VisibilityContext(visibility),
      m_Context(context) {}

MenuBarLayout::MenuBarLayout(MenuBar::WindowContext::Value window, MenuBar::Context::Value context)
    : m_WindowContext(window), m_Context(context) {
    createLayout(context);
}

namespace {

// The contact-editing entries both the Profile menu and the edit section
// have, from copying a number to unsubscribing.
template <typename Add>
void editEntries(const Add& add) {
    using MenuBar::ItemType;
    add(ItemType::ECorlenAction, Action::CopyPhoneNumber);
    add(ItemType::ESeparator, MenuBarLayout::Item::kNoId);
    add(ItemType::ECorlenAction, Action::SetFavorite);
    add(ItemType::ECorlenAction, Action::RemoveFavorite);
    add(ItemType::EMenu, MenuBar::MenuId::EAddToGroup);
    add(ItemType::EMenu, MenuBar::MenuId::ERemoveFromGroup);
    add(ItemType::ESeparator, MenuBarLayout::Item::kNoId);
    add(ItemType::ECorlenAction, Action::Subscribe);
    add(ItemType::ECorlenAction, Action::Unsubscribe);
}

}  // namespace

MenuBarLayout::Item MenuBarLayout::profileMenu(MenuBar::Context::Value context) const {
    Item profile(m_WindowContext, ItemType::EMenu, MenuBar::MenuId::EProfile);
    const auto add = [&](ItemType::Value type, int id) { profile.addSubItem(Item(m_WindowContext, type, id)); };
    add(ItemType::ECorlenAction, Action::ViewProfile);
    add(ItemType::ECorlenAction, Action::EditProfile);
    editEntries(add);
    add(ItemType::ESeparator, Item::kNoId);
    add(ItemType::EMenuBarAction, MenuBar::ActionId::EAddContact);
    add(ItemType::ECorlenAction, Action::DeleteContact);
    if (context == MenuBar::Context::ESelectedContactsActions)
        add(ItemType::EMenuBarAction, MenuBar::ActionId::EDeleteContacts);
    return profile;
}

// The item contexts of the contact and communication sections; the menu
// bars themselves come with the menu bar.
void MenuBarLayout::createLayout(MenuBar::Context::Value context) {
    using MenuBar::Context;
    const auto add = [this](ItemType::Value type, int id) {
        m_Items.append(Item(m_WindowContext, type, id));
    };
    const auto selectionEntries = [&] {
        add(ItemType::EText, MenuBar::TextId::ESelectedContactName);
        for (int id : {Action::Chat, Action::Call, Action::CallFromPhone, Action::VideoCall,
                       Action::JoinRoom, Action::Email})
            add(ItemType::ECorlenAction, id);
    };
    switch (context) {
    case Context::ESelectedContactsActions:
        selectionEntries();
        m_Items.append(profileMenu(context));
        break;
    case Context::EContactsCommsActions:
        selectionEntries();
        break;
    case Context::EContactsEditActions:
        editEntries(add);
        add(ItemType::ECorlenAction, Action::DeleteContact);
        break;
    case Context::ECommsActions:
    case Context::EVoiceMailCommsActions:
        for (int id : {Action::Chat, Action::Call, Action::CallFromPhone, Action::VideoCall})
            if (context == Context::ECommsActions || id != Action::Chat)
                add(ItemType::ECorlenAction, id);
        break;
    case Context::ECommsContactActions:
        add(ItemType::ECorlenAction, Action::JoinRoom);
        add(ItemType::ECorlenAction, Action::Email);
        m_Items.append(profileMenu(context));
        break;
    default:
        break;
    }
}

QList<MenuBarLayout::Item> MenuBarLayout::getDynamicItems(bool keepEmptyMenus) const {
    return getDynamicItems(m_Items, keepEmptyMenus);
}

int MenuBarLayout::countItems(ItemType::Value type, int id) const {
    return countItems(m_Items, type, id);
}

QList<MenuBarLayout::Item> MenuBarLayout::getDynamicItems(const QList<Item>& items,
                                                          bool keepEmptyMenus) {
    QList<Item> result;
    for (const Item& item : items) {
        switch (item.getType()) {
        case ItemType::ECorlenAction:
        case ItemType::EProviderAction:
        case ItemType::EMenuBarAction:
        case ItemType::ECommsWindowAction:
            result << item;
            break;
        case ItemType::EMenu:
            if (!item.getSubItems().isEmpty() || !keepEmptyMenus)
                result << getDynamicItems(item.getSubItems(), keepEmptyMenus);
            else
                result << item;
            break;
        case ItemType::EText:
            if (!keepEmptyMenus) result << item;
            break;
        default:
            break;
        }
    }
    return result;
}

int MenuBarLayout::countItems(const QList<Item>& items, ItemType::Value type, int id) {
    int count = 0;
    for (const Item& item : items) {
        if (item.getType() == type && item.getId() == id)
            ++count;
        else if (item.getType() == ItemType::EMenu)
            count += countItems(item.getSubItems(), type, id);
    }
    return count;
}

}  // namespace Utils
