#include "ui/pc/Utils/Menu/menu_adapter.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

#include "ovra/core/assert.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_adapter")

namespace Utils {
namespace Menu {

MenuItemAdapter::MenuItemAdapter(MenuItem* item, const QAction* action)
    : QObject(item), m_Item(item) {
    const MenuItem* menuItem = item;
    OVRA_ASSERT_RETURN(menuItem);
    bind(action);
}

MenuItemAdapter::MenuItemAdapter(MenuItem* item, const QMenu* menu) : QObject(item), m_Item(item) {
    const MenuItem* menuItem = item;
    OVRA_ASSERT_RETURN(menuItem);
    bind(menu ? menu->menuAction() : nullptr);
    createSubItems(item->getMenuModel(), menu);
}

MenuItemAdapter::MenuItemAdapter(MenuModel* model, const QMenu* menu) : QObject(model) {
    createSubItems(model, menu);
}

void MenuItemAdapter::bind(const QAction* action) {
    m_TakesShortcut = m_Item->getShortcut(false).isEmpty();
    if (action) {
        PONDREL_CONNECT_CHECK(4, connect(action, SIGNAL(changed()), this, SLOT(onQActionChanged())));
        // The action's own check state comes back only through changed().
        PONDREL_CONNECT_CHECK(4, connect(m_Item, SIGNAL(triggered(bool)), action, SIGNAL(triggered(bool))));
    }
    updateMenuItem(action);
}

void MenuItemAdapter::createSubItems(MenuModel* menuModel, const QMenu* menu) {
    OVRA_ASSERT_RETURN(menu && menuModel);
    for (QAction* action : menu->actions()) {
        MenuItem* item = menuModel->createItem(QString());
        new MenuItemAdapter(item, static_cast<const QAction*>(action));
        menuModel->addMenuItem(item, -1);
    }
}

void MenuItemAdapter::onQActionChanged() { updateMenuItem(qobject_cast<const QAction*>(sender())); }

void MenuItemAdapter::updateMenuItem(const QAction* action) {
    OVRA_ASSERT_RETURN(action);
    if (!m_Item) return;
    m_Item->setIsSeparator(action->isSeparator());
    m_Item->setIsCheckable(action->isCheckable());
    m_Item->setIsChecked(action->isChecked());
    if (!action->text().isEmpty()) m_Item->setText(action->text());
    if (m_TakesShortcut) m_Item->setShortcut(action->shortcut());
    m_Item->getAggregator()->setEnabled(action->isEnabled(), action);
    m_Item->getAggregator()->setVisible(action->isVisible(), action);
}

MenuAdapter::MenuAdapter(MenuModel* model, QWidget* menuOrMenuBar, MenuBar::WindowContext::Value window)
    : QObject(model), m_WindowContext(window), m_MenuObject(menuOrMenuBar) {
    if (menuOrMenuBar)
        PONDREL_CONNECT_CHECK(4, connect(menuOrMenuBar, SIGNAL(destroyed()), this, SLOT(onMenuObjectDestroyed())));
    if (auto* menu = qobject_cast<QMenu*>(menuOrMenuBar)) {
        connectAndAddMenu(model, menu);
    } else {
        OVRA_ASSERT_RETURN(qobject_cast< QMenuBar * >( menuOrMenuBar ));
    }
    handleRowsInserted(model, menuOrMenuBar, 0, model ? model->rowCount() - 1 : -1);
}

MenuAdapter::MenuAdapter(MenuItem* item, QMenu* menu, MenuBar::WindowContext::Value window)
    : MenuAdapter(item->getCreateMenuModel(false), menu, window) {
    linkToAction(item, menu->menuAction());
}

MenuAdapter::~MenuAdapter() {
    OVRA_ASSERT_RETURN(m_MenuObject || m_Actions.isEmpty());
    if (!qobject_cast<QMenuBar*>(m_MenuObject)) return;
    // The platform may have moved role actions out of the bar: take them all.
    for (QAction* action : qAsConst(m_Actions)) {
        OVRA_ASSERT_CONTINUE(action);
        action->setShortcut(QKeySequence());
        if (action->menuRole() != QAction::NoRole) delete action;
    }
}

void MenuAdapter::connectAndAddMenu(MenuModel* model, QMenu* menu) {
    m_Menus.insert(model, menu);
    PONDREL_CONNECT_CHECK(4, connect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                                     SLOT(onRowsInserted(QModelIndex, int, int))));
    PONDREL_CONNECT_CHECK(4, connect(model, SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), this,
                                     SLOT(onRowsRemoved(QModelIndex, int, int))));
    PONDREL_CONNECT_CHECK(4, connect(model, SIGNAL(rowsMoved(QModelIndex, int, int, QModelIndex, int)), this,
                                     SLOT(onRowsMoved(QModelIndex, int, int, QModelIndex, int))));
    PONDREL_CONNECT_CHECK(4, connect(model, SIGNAL(modelAboutToBeReset()), this, SLOT(onModelReseted())));
}

void MenuAdapter::handleRowsInserted(MenuModel* model, QWidget* menuOrMenuBar, int first, int last) {
    OVRA_ASSERT_RETURN(model && menuOrMenuBar);
    auto* bar = qobject_cast<QMenuBar*>(menuOrMenuBar);
    for (int row = first; row <= last; ++row) {
        MenuItem* item = model->getItemAt(row);
        if (!item) continue;
        PONDREL_CONNECT_CHECK(4, connect(item, SIGNAL(menuModelAboutToChange(Utils::Menu::MenuModel*, Utils::Menu::MenuModel*)),
                                         this, SLOT(onMenuModelAboutToChange(Utils::Menu::MenuModel*, Utils::Menu::MenuModel*))));
        QAction* action = nullptr;
        if (bar) {
            OVRA_CHECK(item->getLayoutItemType() == MenuBar::ItemType::EMenu);
            action = bar->addMenu(new QMenu(bar));
        } else {
            action = new QAction(menuOrMenuBar);
            menuOrMenuBar->insertAction(m_Actions.value(model->getItemAt(row + 1), nullptr), action);
        }
        linkToAction(item, action);
        if (MenuModel* sub = item->getMenuModel()) createMenu(sub, action);
    }
}

namespace {

// Writes the item's property into the action's, now and on every change.
void bindProperty(MenuItem* item, QAction* action, const char* property, QMetaType::Type type) {
    auto* notifier = new Corlen::Utils::PropertyNotifier(item, property, type, item);
    new Corlen::Utils::PropertySetter(action, property, notifier, notifier);
}

}  // namespace

void MenuAdapter::linkToAction(MenuItem* item, QAction* action) {
    OVRA_ASSERT_RETURN(item && action);
    m_Actions.insert(item, action);
    action->setSeparator(item->isSeparator());
    action->setCheckable(item->isCheckable());
    PONDREL_CONNECT_CHECK(4, connect(action, SIGNAL(triggered(bool)), item, SLOT(trigger())));
    bindProperty(item, action, "text", QMetaType::QString);
    bindProperty(item, action, "checked", QMetaType::Bool);
    bindProperty(item, action, "enabled", QMetaType::Bool);
    bindProperty(item, action, "visible", QMetaType::Bool);
    if (m_WindowContext & item->getWindowContext())
        Utils::Functor::connectAndExec([item, action] { action->setShortcut(item->getShortcut(false)); }, action,
                                       item, SIGNAL(shortcutChanged(QKeySequence)));
    Utils::Functor::connectAndExec(
        [item, action] {
            if (!item->getIconSource().isEmpty())
                action->setIcon(QIcon(QStringLiteral(":%1").arg(item->getIconSource())));
        },
        action, item, SIGNAL(iconSourceChanged(QString)));
    if (item->getLayoutItemType() != MenuBar::ItemType::EInvalid) setActionDetails(item, action);
}

void MenuAdapter::setActionDetails(MenuItem* item, QAction* act) const {
    OVRA_ASSERT_RETURN(act);
    using MenuBar::ItemType;
    const int id = item->getLayoutItemId();
    switch (item->getLayoutItemType()) {
        case ItemType::ECorlenAction:
        case ItemType::ECommsWindowAction:
        case ItemType::EMenu:
        case ItemType::EText:
        case ItemType::ESeparator:
            return;
        case ItemType::EProviderAction:
            switch (id) {
                case Providers::MenuAbout:
                case Providers::MenuUpdateEmergencyAddress:
                    act->setMenuRole(QAction::ApplicationSpecificRole);
                    return;
                case Providers::MenuPreferences:
                    act->setMenuRole(QAction::PreferencesRole);
                    act->setShortcut(QKeySequence::Preferences);
                    act->setShortcutContext(Qt::ApplicationShortcut);
                    return;
                case Providers::MenuSortByFirstName:
                case Providers::MenuSortByLastName:
                case Providers::MenuShowOfflineContacts:
                case Providers::MenuShowProfilePhotos:
                case Providers::MenuShowStatus:
                    act->setCheckable(true);
                    return;
                case Providers::MenuHelp:
                    act->setShortcut(QKeySequence::HelpContents);
                    act->setShortcutContext(Qt::WidgetShortcut);
                    return;
                default:
                    return;
            }
        case ItemType::EMenuBarAction:
            switch (id) {
                case MenuBar::ActionId::ESignIn:
                case MenuBar::ActionId::ECancelSignIn:
                    act->setMenuRole(QAction::ApplicationSpecificRole);
                    return;
                case MenuBar::ActionId::ESignOut:
                    act->setShortcutContext(Qt::WidgetShortcut);
                    act->setMenuRole(QAction::ApplicationSpecificRole);
                    return;
                case MenuBar::ActionId::EQuit:
                    act->setMenuRole(QAction::QuitRole);
                    act->setShortcutContext(Qt::WidgetShortcut);
                    return;
                default:
                    return;
            }
        default:
            OVRA_ERROR << "invalid type: " << MenuBar::ItemType::enumToString(item->getLayoutItemType());
            OVRA_CHECK(false);
            return;
    }
}

void MenuAdapter::createMenu(MenuModel* model, QAction* action) {
    auto* actionParent = qobject_cast<QWidget*>(action->parent());
    OVRA_CHECK(actionParent);
    QMenu* menu = action->menu();
    if (!menu) {
        menu = new QMenu(actionParent);
        action->setMenu(menu);
    }
    auto* notifier = new Corlen::Utils::PropertyNotifier(action, "enabled", QMetaType::Bool, menu);
    new Corlen::Utils::PropertySetter(menu, "enabled", notifier, notifier);
    connectAndAddMenu(model, menu);
    handleRowsInserted(model, menu, 0, model->rowCount() - 1);
}

void MenuAdapter::onRowsInserted(const QModelIndex&, int first, int last) {
    auto* model = qobject_cast<MenuModel*>(sender());
    handleRowsInserted(model, m_Menus.value(model, nullptr), first, last);
}

void MenuAdapter::onRowsRemoved(const QModelIndex&, int first, int last) {
    auto* model = qobject_cast<MenuModel*>(sender());
    QMenu* menu = m_Menus.value(model, nullptr);
    OVRA_ASSERT_RETURN(model && menu);
    for (int row = first; row <= last; ++row) {
        MenuItem* item = model->getItemAt(row);
        if (QAction* action = m_Actions.value(item, nullptr)) menu->removeAction(action);
        cleanUp(item);
    }
}

void MenuAdapter::onRowsMoved(const QModelIndex&, int first, int last, const QModelIndex&, int row) {
    auto* model = qobject_cast<MenuModel*>(sender());
    QMenu* menu = m_Menus.value(model, nullptr);
    OVRA_ASSERT_RETURN(model && menu);
    // The model has moved already; the menu still has the old order.
    const QList<QAction*> actions = menu->actions();
    QAction* before = row >= 0 && row < actions.size() ? actions.at(row) : nullptr;
    for (int i = last; i >= first; --i) {
        QAction* moved = actions.value(i, nullptr);
        if (!moved) continue;
        menu->removeAction(moved);
        menu->insertAction(before, moved);
        before = moved;
    }
}

void MenuAdapter::onModelReseted() {
    auto* model = qobject_cast<MenuModel*>(sender());
    OVRA_ASSERT_RETURN(model);
    cleanUp(model, false);
}

void MenuAdapter::onMenuModelAboutToChange(MenuModel* oldModel, MenuModel* newModel) {
    auto* item = qobject_cast<MenuItem*>(sender());
    QAction* action = m_Actions.value(item, nullptr);
    OVRA_ASSERT_RETURN(action);
    action->setMenu(nullptr);
    if (oldModel) cleanUp(oldModel, true);
    if (newModel) createMenu(newModel, action);
}

void MenuAdapter::cleanUp(MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(menuItem);
    if (QAction* action = m_Actions.take(menuItem)) {
        action->deleteLater();
        action->setShortcut(QKeySequence());
    }
    if (MenuModel* sub = menuItem->getMenuModel()) cleanUp(sub, true);
}

void MenuAdapter::cleanUp(MenuModel* menuModel, bool deleteMenu) {
    OVRA_ASSERT_RETURN(menuModel);
    for (MenuItem* item : menuModel->getItems()) cleanUp(item);
    if (deleteMenu)
        if (QMenu* menu = m_Menus.take(menuModel)) menu->deleteLater();
}

void MenuAdapter::onMenuObjectDestroyed() {
    m_MenuObject = nullptr;
    m_Actions.clear();
    m_Menus.clear();
    deleteLater();
}

}  // namespace Menu
}  // namespace Utils
