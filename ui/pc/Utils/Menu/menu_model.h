#pragma once

#include <QAbstractListModel>
#include <QList>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Utils {
namespace Menu {

class MenuItem;

// The entries of one menu in order, each a "Utils::Menu::MenuItem*" in the
// role "menuItem". Completed with the menu model (its votes, the separator
// pass, removing and moving rows, mirrored QMenus); so far its rows and the
// relayed triggers.
class MenuModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles { MenuItemRole = Qt::UserRole + 1 };

    MenuModel(QObject* parent, Utils::MenuBar::WindowContext::Value context);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new entry with the model as parent, not yet added.
    MenuItem* createItem(const QString& text);
    // A negative row or one past the end appends; null for a null item.
    MenuItem* addMenuItem(MenuItem* item, int row);
    MenuItem* addSeparator(int row);
    void clear();
    Q_INVOKABLE Utils::Menu::MenuItem* getItemAt(int row) const { return m_Items.value(row); }

signals:
    void countChanged(int count);
    void triggered(Utils::Menu::MenuItem* item);

private:
    Utils::MenuBar::WindowContext::Value m_Context;
    QList<MenuItem*> m_Items;
};

}  // namespace Menu
}  // namespace Utils

Q_DECLARE_METATYPE(Utils::Menu::MenuItem*)
Q_DECLARE_METATYPE(Utils::Menu::MenuModel*)
