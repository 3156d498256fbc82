#pragma once

#include <QAbstractListModel>
#include <QList>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Utils {
namespace Menu {

class MenuItem;

// The entries of one menu for QML, each a "Utils::Menu::MenuItem*" in the
// model's item role. Completed with the menu model; so far its entries.
class MenuModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ItemRole = Qt::UserRole + 1 };

    MenuModel(QObject* parent, Utils::MenuBar::WindowContext::Value context);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new entry with the model as parent, not yet added.
    MenuItem* createItem(const QString& text);
    void addItem(MenuItem* item);
    Q_INVOKABLE Utils::Menu::MenuItem* getItem(int row) const { return m_Items.value(row); }

private:
    Utils::MenuBar::WindowContext::Value m_Context;
    QList<MenuItem*> m_Items;
};

}  // namespace Menu
}  // namespace Utils

Q_DECLARE_METATYPE(Utils::Menu::MenuItem*)
Q_DECLARE_METATYPE(Utils::Menu::MenuModel*)
