#include "ui/pc/Utils/Menu/menu_model.h"

#include "ui/pc/Utils/Menu/menu_item.h"

namespace Utils {
namespace Menu {

MenuModel::MenuModel(QObject* parent, Utils::MenuBar::WindowContext::Value context)
    : QAbstractListModel(parent), m_Context(context) {}

int MenuModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Items.size(); }

QVariant MenuModel::data(const QModelIndex& index, int role) const {
    if (role != MenuItemRole || !index.isValid() || index.row() >= m_Items.size()) return QVariant();
    return QVariant::fromValue(m_Items.at(index.row()));
}

QHash<int, QByteArray> MenuModel::roleNames() const { return {{MenuItemRole, "menuItem"}}; }

MenuItem* MenuModel::createItem(const QString& text) { return new MenuItem(text, this, m_Context); }

MenuItem* MenuModel::addMenuItem(MenuItem* item, int row) {
    if (!item) return nullptr;
    if (row < 0 || row > m_Items.size()) row = m_Items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_Items.insert(row, item);
    endInsertRows();
    connect(item, &MenuItem::triggered, this, [this, item] { emit triggered(item); });
    emit countChanged(m_Items.size());
    return item;
}

MenuItem* MenuModel::addSeparator(int row) {
    MenuItem* separator = createItem(QString());
    separator->setIsSeparator(true);
    return addMenuItem(separator, row);
}

void MenuModel::clear() {
    beginResetModel();
    const QList<MenuItem*> items = m_Items;
    m_Items.clear();
    endResetModel();
    for (MenuItem* item : items) {
        disconnect(item, nullptr, this, nullptr);
        if (item->parent() == this) item->deleteLater();
    }
    emit countChanged(0);
}

}  // namespace Menu
}  // namespace Utils
