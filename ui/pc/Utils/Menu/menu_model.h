/*
 * Declares the list model behind one menu, which QML can read through the menuItem role and C++
 * through item pointers. Items come from createItem or from the caller and become rows through
 * addMenuItem; from then on the private slots follow their signals. On removal the model deletes
 * only items that have it as their parent.
 */
#pragma once

#include <QAbstractListModel>
#include <QList>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

class QMenu;
class QTimer;

namespace Utils {

class AggregationVoter;

namespace Menu {

class MenuItem;

// The ordered entries of one menu for QML and the native adapters. It votes
// on the entry that opens it by its content, shows only the separators that
// separate something (5 ms after the last change), and relays every
// trigger of its tree as triggered(item).
class MenuModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { MenuItemRole = Qt::UserRole + 1 };

    explicit MenuModel(QObject* parent = nullptr,
                       MenuBar::WindowContext::Value window = MenuBar::WindowContext::EAllContexts);
    ~MenuModel() override;

    MenuItem* createItem(const QString& text);
    // Returns the item it was given, or null for a null item. An item from createItem is in no row
    // until it passes through here.
    MenuItem* addMenuItem(MenuItem* item, int index);
    MenuItem* addSeparator(int index);
    void removeMenuItem(int index);
    void removeMenuItem(MenuItem* item);
    void moveItem(int fromIndex, int toIndex);
    void moveItem(MenuItem* item, int toIndex);
    void clear();
    int indexOf(MenuItem* item) const { return m_Items.indexOf(item); }
    int indexOf(MenuBar::ItemType::Value type, int id, int from) const;
    Q_INVOKABLE Utils::Menu::MenuItem* getItemAt(int index) const;
    // Refers to the live list, so a loop over it must not add or remove rows.
    const QList<MenuItem*>& getItems() const { return m_Items; }
    bool isEmpty(bool rowsOnly) const;
    Utils::AggregationVoter* getVoter() const { return m_Voter; }
    void connectMenuModel(MenuModel* model);
    void delayedUpdateSeparatorVisibility();
    MenuBar::WindowContext::Value getWindowContext() const { return m_WindowContext; }

    static MenuModel* createModelFromQMenu(const QMenu* menu, QObject* parent);

    int count() const { return m_Items.size(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Also drives the model's own vote: a change of the rows that skipped this signal would leave
    // the vote stale.
    void countChanged(int count);
    void triggered(Utils::Menu::MenuItem* item);

private slots:
    void onMenuItemDestroyed();
    void onMenuItemTriggered(bool checked);
    void onMenuMenuItemTriggered(Utils::Menu::MenuItem* item);
    void onCheckItems(bool);
    void onItemVisibleChanged(bool visible);
    void updateSeparatorVisibility();

private:
    struct Content {
        bool empty = true;
        bool anyEnabledAndVisible = false;
        bool anyVisible = false;
        bool sawLabelOrSeparator = false;
    };
    Content checkItems(bool firstRealOnly) const;
    // Does not check the index, so callers must. disconnectItem is false when the item is already
    // being destroyed.
    void removeRow(int index, bool disconnectItem);
    static bool isRealEntry(const MenuItem* item);

    MenuBar::WindowContext::Value m_WindowContext;
    // Rows in menu order. Ownership follows the QObject parent of each item, not this list.
    QList<MenuItem*> m_Items;
    Utils::AggregationVoter* m_Voter;
    QTimer* m_SeparatorTimer;
};

}  // namespace Menu
}  // namespace Utils
