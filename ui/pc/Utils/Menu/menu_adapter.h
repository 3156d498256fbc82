#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace Utils {
namespace Menu {

class MenuItem;
class MenuModel;

// Keeps menu items in step with Qt menus. Least form of the native
// adapters: it mirrors QActions into items; completed with the native menu
// bar.
class MenuItemAdapter : public QObject {
    Q_OBJECT
public:
    // One item follows one action (text, state, separator, check); choosing
    // the item triggers the action. A child of the item.
    MenuItemAdapter(MenuItem* item, QAction* action);
    // The model holds one item per action of the menu, in its order, with a
    // sub-menu for each action that has one. A child of the model.
    MenuItemAdapter(MenuModel* model, const QMenu* menu);
    ~MenuItemAdapter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void copyFromAction();
    void triggerAction();

private:
    void rebuild();

    QPointer<MenuItem> m_Item;
    QPointer<QAction> m_Action;
    QPointer<MenuModel> m_Model;
    QPointer<QMenu> m_Menu;
    QList<QPointer<MenuItem>> m_Mirrored;
};

}  // namespace Menu
}  // namespace Utils
