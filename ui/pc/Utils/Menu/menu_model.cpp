/*
 * Keeps the rows of a menu in m_Items and derives its votes and the visibility of its separators
 * from them. Each change of the row count emits countChanged, which recounts the content and
 * updates the voter at once, while the separators wait for a timer that every further change
 * restarts. The same item may stand in several rows, so connections are unique and an item is let
 * go only with its last row. A trigger in a submenu climbs from model to model until the root
 * model emits it.
 */
#include "ui/pc/Utils/Menu/menu_model.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_model")

namespace Utils {
namespace Menu {

MenuModel::MenuModel(QObject* parent, MenuBar::WindowContext::Value window)
    : QAbstractListModel(parent),
      m_WindowContext(window),
      m_Voter(new AggregationVoter(this)),
      m_SeparatorTimer(new QTimer(this)) {
    // Queued connections and signal spies need triggered(MenuItem*)'s type by name.
    static const int itemType = qRegisterMetaType<MenuItem*>("Utils::Menu::MenuItem*");
    Q_UNUSED(itemType)
    connect(this, &MenuModel::countChanged, this, [this](int) { onCheckItems(false); });
    // The connection above sees only later changes, so this casts the first vote: a model without
    // rows votes disabled and invisible.
    onCheckItems(false);
    connect(m_SeparatorTimer, &QTimer::timeout, this, &MenuModel::updateSeparatorVisibility);
    // start() on a running timer begins the wait again, so ten rows added in one go cost one
    // separator pass, not ten.
    m_SeparatorTimer->setSingleShot(true);
    m_SeparatorTimer->setInterval(5);
}

MenuModel::~MenuModel() {
    // Entries that die with the model must not report back to a model that
    // is no longer one.
    for (MenuItem* item : qAsConst(m_Items)) disconnect(item, nullptr, this, nullptr);
}

bool MenuModel::isRealEntry(const MenuItem* item) {
    return !item->isSeparator() && item->getLayoutItemType() != MenuBar::ItemType::EText;
}

MenuItem* MenuModel::createItem(const QString& text) { return new MenuItem(text, this, m_WindowContext); }

MenuItem* MenuModel::addMenuItem(MenuItem* item, int index) {
    OVRA_ASSERT_RETURN_VALUE(item, nullptr);
    // An index outside 0 to size means append; createModelFromQMenu passes -1 for that.
    if (index < 0 || index > m_Items.size()) index = m_Items.size();
    connect(item, &MenuItem::aboutToBeDestroyed, this, &MenuModel::onMenuItemDestroyed,
            Qt::UniqueConnection);
    // updateSeparatorVisibility sets the visibility of separators itself. Listening to it here
    // would restart the timer from its own pass.
    if (!item->isSeparator()) {
        // Wires only a submenu that is already set; one that is set later needs connectMenuModel.
        if (MenuModel* sub = item->getMenuModel())
            connect(sub, &MenuModel::triggered, this, &MenuModel::onMenuMenuItemTriggered,
                    Qt::UniqueConnection);
        connect(item, &MenuItem::triggered, this, &MenuModel::onMenuItemTriggered, Qt::UniqueConnection);
        connect(item, &MenuItem::isVisibleChanged, this, &MenuModel::onItemVisibleChanged,
                Qt::UniqueConnection);
        connect(item, &MenuItem::isEnabledChanged, this, &MenuModel::onCheckItems, Qt::UniqueConnection);
    }
    beginInsertRows(QModelIndex(), index, index);
    m_Items.insert(index, item);
    endInsertRows();
    emit countChanged(rowCount());
    m_SeparatorTimer->start();
    return item;
}

MenuItem* MenuModel::addSeparator(int index) {
    MenuItem* separator = createItem(QString());
    // The flag must be set before the insertion, because addMenuItem chooses the connections by
    // it.
    separator->setIsSeparator(true);
    return addMenuItem(separator, index);
}

void MenuModel::removeRow(int index, bool disconnectItem) {
    beginRemoveRows(QModelIndex(), index, index);
    MenuItem* item = m_Items.takeAt(index);
    // With rows A, B, A, removing row 0 leaves A in use, so its connections and the object stay
    // until its other row goes as well.
    if (!m_Items.contains(item)) {
        if (disconnectItem) disconnect(item, nullptr, this, nullptr);
        // Deferred, since the removal may run inside a slot that the item itself called. Items
        // with another parent are left to their owner.
        if (item->parent() == this) item->deleteLater();
    }
    endRemoveRows();
    emit countChanged(rowCount());
    m_SeparatorTimer->start();
}

void MenuModel::removeMenuItem(int index) {
    OVRA_ASSERT_RETURN(index >= 0 && index < rowCount());
    removeRow(index, true);
}

void MenuModel::removeMenuItem(MenuItem* item) { removeMenuItem(indexOf(item)); }

void MenuModel::moveItem(int fromIndex, int toIndex) {
    OVRA_ASSERT_RETURN(fromIndex >= 0 && fromIndex < rowCount());
    OVRA_ASSERT_RETURN(toIndex >= 0 && toIndex < rowCount());
    if (fromIndex == toIndex) return;
    // Qt wants the row before which the entry lands, counted before the move: 1 to 3 is announced
    // as 4, while 3 to 1 stays 1. QList::move takes the final index instead.
    beginMoveRows(QModelIndex(), fromIndex, fromIndex, QModelIndex(),
                  fromIndex < toIndex ? toIndex + 1 : toIndex);
    m_Items.move(fromIndex, toIndex);
    endMoveRows();
    // A move changes neither the count nor the votes, only which separators stand between entries.
    m_SeparatorTimer->start();
}

void MenuModel::moveItem(MenuItem* item, int toIndex) { moveItem(indexOf(item), toIndex); }

void MenuModel::clear() {
    beginResetModel();
    while (!m_Items.isEmpty()) {
        MenuItem* item = m_Items.takeFirst();
        if (m_Items.contains(item)) continue;
        disconnect(item, nullptr, this, nullptr);
        if (item->parent() == this) item->deleteLater();
    }
    endResetModel();
    emit countChanged(rowCount());
}

int MenuModel::indexOf(MenuBar::ItemType::Value type, int id, int from) const {
    for (int i = qMax(0, from); i < m_Items.size(); ++i)
        if (m_Items.at(i)->getLayoutItemType() == type && m_Items.at(i)->getLayoutItemId() == id)
            return i;
    return -1;
}

MenuItem* MenuModel::getItemAt(int index) const { return m_Items.value(index, nullptr); }

bool MenuModel::isEmpty(bool rowsOnly) const {
    // A model that holds just one separator is not empty by rows, but it is empty by entries.
    return rowsOnly ? m_Items.isEmpty() : checkItems(true).empty;
}

void MenuModel::connectMenuModel(MenuModel* model) {
    if (!model) return;
    connect(model, &MenuModel::triggered, this, &MenuModel::onMenuMenuItemTriggered,
            Qt::UniqueConnection);
}

void MenuModel::delayedUpdateSeparatorVisibility() { m_SeparatorTimer->start(); }

MenuModel::Content MenuModel::checkItems(bool firstRealOnly) const {
    Content content;
    for (const MenuItem* item : m_Items) {
        if (!isRealEntry(item)) {
            content.sawLabelOrSeparator = true;
            continue;
        }
        content.empty = false;
        // The visible and enabled flags stay false on this early exit, so a caller that asks for
        // it may read only empty.
        if (firstRealOnly) break;
        if (item->isVisible()) content.anyVisible = true;
        if (item->isVisible() && item->isEnabled()) {
            content.anyEnabledAndVisible = true;
            break;
        }
    }
    return content;
}

void MenuModel::onCheckItems(bool) {
    const Content content = checkItems(false);
    // Both conditions must hold in one entry: a visible but disabled entry next to a hidden but
    // enabled one votes visible and disabled.
    m_Voter->setEnabled(content.anyEnabledAndVisible);
    m_Voter->setVisible(content.anyVisible);
}

void MenuModel::onItemVisibleChanged(bool) {
    onCheckItems(false);
    m_SeparatorTimer->start();
}

void MenuModel::updateSeparatorVisibility() {
    QList<MenuItem*> shown;
    bool anySeparator = false;
    for (MenuItem* item : qAsConst(m_Items)) {
        OVRA_ASSERT_CONTINUE(item);
        if (item->isSeparator()) anySeparator = true;
        // Hidden separators stay in the list, so that one can come back when an entry next to it
        // appears. Visible text labels count as entries here.
        if (item->isSeparator() || item->isVisible()) shown << item;
    }
    if (!anySeparator) return;
    for (int i = 0; i < shown.size(); ++i) {
        MenuItem* item = shown.at(i);
        if (!item->isSeparator()) continue;
        bool entryAfter = false;
        for (int j = i + 1; j < shown.size() && !entryAfter; ++j)
            entryAfter = !shown.at(j)->isSeparator();
        // For separator, A, separator, separator, C, separator only index 2 is shown: 0 leads the
        // menu, 3 follows a separator and 5 has no entry after it.
        const bool show = i > 0 && !shown.at(i - 1)->isSeparator() && entryAfter;
        item->getAggregator()->setVisible(show, this);
    }
}

void MenuModel::onMenuItemDestroyed() {
    auto* item = static_cast<MenuItem*>(sender());
    // A dying item may fill several rows, so the search is repeated until none is left.
    for (int index = m_Items.lastIndexOf(item); index >= 0; index = m_Items.lastIndexOf(item))
        removeRow(index, false);
}

void MenuModel::onMenuItemTriggered(bool) { onMenuMenuItemTriggered(qobject_cast<MenuItem*>(sender())); }

void MenuModel::onMenuMenuItemTriggered(MenuItem* item) {
    MenuItem* menuItem = item;
    OVRA_ASSERT_RETURN(menuItem);
    // The item is passed on unchanged, so a listener on the root model gets the entry that was
    // chosen, not the one that opens the submenu.
    emit triggered(menuItem);
}

// The rows of a list have no children; counting them under any index would
// make views and model checkers see an endless tree.
int MenuModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Items.size(); }

QVariant MenuModel::data(const QModelIndex& modelIndex, int role) const {
    const int index = modelIndex.row();
    OVRA_ASSERT_RETURN_VALUE(index >= 0 && index < rowCount(), QVariant());
    if (role != MenuItemRole) return QVariant();
    return QVariant::fromValue(m_Items.at(index));
}

QHash<int, QByteArray> MenuModel::roleNames() const { return {{MenuItemRole, "menuItem"}}; }

MenuModel* MenuModel::createModelFromQMenu(const QMenu* menu, QObject* parent) {
    OVRA_ASSERT_RETURN_VALUE(menu, nullptr);
    auto* model = new MenuModel(parent, MenuBar::WindowContext::EAllContexts);
    for (QAction* action : menu->actions()) {
        auto* item = new MenuItem(action->text(), model, model->m_WindowContext);
        // An action owned by the menu would die with it, so the item takes it over; other actions
        // keep their parent. The source menu is affected although it is passed as const.
        if (action->parent() == menu) action->setParent(item);
        new MenuItemAdapter(item, action);
        // Set before addMenuItem, which then finds the submenu and connects its triggers.
        if (QMenu* sub = action->menu()) item->setMenuModel(createModelFromQMenu(sub, item));
        model->addMenuItem(item, -1);
    }
    return model;
}

}  // namespace Menu
}  // namespace Utils
