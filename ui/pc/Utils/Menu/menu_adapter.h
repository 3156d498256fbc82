#pragma once

#include <QHash>
#include <QModelIndex>
#include <QObject>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

class QAction;
class QMenu;
class QWidget;

namespace Utils {
namespace Menu {

class MenuItem;
class MenuModel;

// Mirrors Qt actions into menu items: the item follows the action's text,
// flags, shortcut and state, and picking the item fires the action's
// triggered signal.
class MenuItemAdapter : public QObject {
    Q_OBJECT
public:
    // One action into one item; a child of the item.
    MenuItemAdapter(MenuItem* item, const QAction* action);
    // The menu's own action into the item, and its actions into the item's
    // existing sub-menu model.
    MenuItemAdapter(MenuItem* item, const QMenu* menu);
    // The menu's actions into the model; a child of the model, no item.
    MenuItemAdapter(MenuModel* model, const QMenu* menu);

    // One item per action of the menu, appended; sub-menus are not entered.
    static void createSubItems(MenuModel* menuModel, const QMenu* menu);

    void updateMenuItem(const QAction* action);

private slots:
    void onQActionChanged();

private:
    void bind(const QAction* action);

    MenuItem* m_Item = nullptr;
    bool m_TakesShortcut = false;
};

// Mirrors a menu model into a QMenu or a QMenuBar: one action per row, a
// QMenu per sub-menu, following inserted, removed, moved and reset rows of
// every followed model. A QMenuBar's top rows are mirrored once.
class MenuAdapter : public QObject {
    Q_OBJECT
public:
    MenuAdapter(MenuModel* model, QWidget* menuOrMenuBar, MenuBar::WindowContext::Value window);
    // The item's sub-menu into the menu, whose own action follows the item.
    MenuAdapter(MenuItem* item, QMenu* menu, MenuBar::WindowContext::Value window);
    ~MenuAdapter() override;

    void linkToAction(MenuItem* item, QAction* action);
    void setActionDetails(MenuItem* item, QAction* act) const;
    void connectAndAddMenu(MenuModel* model, QMenu* menu);
    void handleRowsInserted(MenuModel* model, QWidget* menuOrMenuBar, int first, int last);
    void createMenu(MenuModel* model, QAction* action);
    void cleanUp(MenuItem* menuItem);
    void cleanUp(MenuModel* menuModel, bool deleteMenu);

private slots:
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onRowsMoved(const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row);
    void onModelReseted();
    void onMenuModelAboutToChange(Utils::Menu::MenuModel* oldModel, Utils::Menu::MenuModel* newModel);
    void onMenuObjectDestroyed();

private:
    void mirror(MenuModel* model);

    MenuBar::WindowContext::Value m_WindowContext;
    QWidget* m_MenuObject;
    QHash<MenuItem*, QAction*> m_Actions;
    QHash<MenuModel*, QMenu*> m_Menus;
};

}  // namespace Menu
}  // namespace Utils
