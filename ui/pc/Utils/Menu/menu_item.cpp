#include "ui/pc/Utils/Menu/menu_item.h"

#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {
namespace Menu {

MenuItem::MenuItem(QObject* parent, Utils::MenuBar::WindowContext::Value context)
    : MenuItem(QString(), parent, context) {}

MenuItem::MenuItem(const QString& text, QObject* parent, Utils::MenuBar::WindowContext::Value context)
    : QObject(parent), m_Text(text), m_WindowContext(context) {}

int MenuItem::getItemType() const {
    if (m_MenuModel) return ItemType::EMenu;
    return m_Separator ? ItemType::ESeparator : ItemType::EPlain;
}

void MenuItem::setText(QString text) {
    if (text == m_Text) return;
    m_Text = text;
    emit textChanged(m_Text);
}

void MenuItem::setIsSeparator(bool separator) {
    if (separator == m_Separator) return;
    const int before = getItemType();
    m_Separator = separator;
    emit isSeparatorChanged(separator);
    if (getItemType() != before) emit itemTypeChanged(getItemType());
}

void MenuItem::setIsCheckable(bool checkable) {
    if (checkable == m_Checkable) return;
    m_Checkable = checkable;
    emit isCheckableChanged(checkable);
}

void MenuItem::setIsChecked(bool checked) {
    if (checked == m_Checked) return;
    m_Checked = checked;
    emit isCheckedChanged(checked);
}

void MenuItem::setMenuModel(MenuModel* model) {
    if (model == m_MenuModel) return;
    const int before = getItemType();
    m_MenuModel = model;
    emit menuModelChanged(model);
    if (getItemType() != before) emit itemTypeChanged(getItemType());
}

}  // namespace Menu
}  // namespace Utils
