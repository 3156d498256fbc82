#include "ui/pc/Utils/Menu/menu_adapter.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_adapter")

namespace Utils {
namespace Menu {

MenuItemAdapter::MenuItemAdapter(MenuItem* item, QAction* action)
    : QObject(item), m_Item(item), m_Action(action) {
    OVRA_ASSERT_RETURN(item && action);
    connect(action, &QAction::changed, this, &MenuItemAdapter::copyFromAction);
    connect(item, &MenuItem::triggered, this, &MenuItemAdapter::triggerAction);
    copyFromAction();
}

MenuItemAdapter::MenuItemAdapter(MenuModel* model, const QMenu* menu)
    : QObject(model), m_Model(model), m_Menu(const_cast<QMenu*>(menu)) {
    OVRA_ASSERT_RETURN(model && menu);
    m_Menu->installEventFilter(this);
    rebuild();
}

MenuItemAdapter::~MenuItemAdapter() {
    if (m_Menu) m_Menu->removeEventFilter(this);
}

void MenuItemAdapter::copyFromAction() {
    if (!m_Item || !m_Action) return;
    m_Item->setText(m_Action->text());
    m_Item->setIsSeparator(m_Action->isSeparator());
    m_Item->setIsCheckable(m_Action->isCheckable());
    m_Item->setIsChecked(m_Action->isChecked());
    m_Item->setShortcut(m_Action->shortcut());
    m_Item->getAggregator()->setEnabled(m_Action->isEnabled(), this);
    m_Item->getAggregator()->setVisible(m_Action->isVisible(), this);
}

void MenuItemAdapter::triggerAction() {
    // A checkable item has toggled itself; the action toggles on its own.
    if (m_Action) m_Action->trigger();
}

bool MenuItemAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Menu && (event->type() == QEvent::ActionAdded ||
                              event->type() == QEvent::ActionRemoved))
        rebuild();
    return false;
}

void MenuItemAdapter::rebuild() {
    if (!m_Model || !m_Menu) return;
    for (const QPointer<MenuItem>& item : qAsConst(m_Mirrored))
        if (item && m_Model->indexOf(item) >= 0) m_Model->removeMenuItem(item.data());
    m_Mirrored.clear();
    for (QAction* action : m_Menu->actions()) {
        MenuItem* item = m_Model->createItem(action->text());
        new MenuItemAdapter(item, action);
        if (QMenu* sub = action->menu()) {
            MenuModel* model = item->getCreateMenuModel(false);
            new MenuItemAdapter(model, sub);
        }
        m_Model->addMenuItem(item, -1);
        m_Mirrored << item;
    }
}

}  // namespace Menu
}  // namespace Utils
