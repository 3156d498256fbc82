#include "ui/pc/Utils/Menu/menu_model.h"

#include "ui/pc/Utils/Menu/menu_item.h"

namespace Utils {
namespace Menu {

MenuModel::MenuModel(QObject* parent, Utils::MenuBar::WindowContext::Value context)
    : QAbstractListModel(parent), m_Context(context) {}

int MenuModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Items.size(); }

QVariant MenuModel::data(const QModelIndex& index, int role) const {
    if (role != ItemRole || !index.isValid() || index.row() >= m_Items.size()) return QVariant();
    return QVariant::fromValue(m_Items.at(index.row()));
}

QHash<int, QByteArray> MenuModel::roleNames() const { return {{ItemRole, "item"}}; }

MenuItem* MenuModel::createItem(const QString& text) { return new MenuItem(text, this, m_Context); }

void MenuModel::addItem(MenuItem* item) {
    beginInsertRows(QModelIndex(), m_Items.size(), m_Items.size());
    m_Items.append(item);
    endInsertRows();
}

}  // namespace Menu
}  // namespace Utils
