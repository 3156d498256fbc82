// Qt's native menus and the program's menu models, both ways: actions
// mirrored into items, models mirrored into a QMenu and a QMenuBar.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"

namespace {

using Utils::MenuBarLayout;
using Utils::Menu::MenuAdapter;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuItemAdapter;
using Utils::Menu::MenuModel;
using namespace Utils::MenuBar;

class MenuAdapterTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QStringList texts(const QWidget& menu) {
        QStringList list;
        for (const QAction* action : menu.actions()) list << action->text();
        return list;
    }
    MenuItem* add(MenuModel& model, const QString& text, int row = -1) {
        return model.addMenuItem(model.createItem(text), row);
    }
    MenuItem* layoutEntry(MenuModel& model, ItemType::Value type, int id) {
        return model.addMenuItem(MenuItem::fromLayoutItem(MenuBarLayout::Item(WindowContext::EMainWindow, type, id), &model), -1);
    }

    QObject m_Voter;
    MenuModel m_Model{nullptr, WindowContext::EMainWindow};
};

TEST_F(MenuAdapterTest, AnItemFollowsItsAction) {
    QAction action(QStringLiteral("Mute"), nullptr);
    action.setCheckable(true);
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    MenuItem* item = add(m_Model, QString());
    new MenuItemAdapter(item, static_cast<const QAction*>(&action));
    EXPECT_EQ(item->getText(), QStringLiteral("Mute"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->getShortcutText(false), QStringLiteral("Ctrl+M"));

    action.setText(QString());
    action.setChecked(true);
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    EXPECT_EQ(item->getText(), QStringLiteral("Mute"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->getShortcutText(false), QStringLiteral("Ctrl+U"));

    action.setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    item->getAggregator()->setEnabled(false, &m_Voter);
    action.setEnabled(true);
    EXPECT_FALSE(item->isEnabled());
    item->getAggregator()->setEnabled(true, &m_Voter);
    EXPECT_TRUE(item->isEnabled());
    action.setVisible(false);
    EXPECT_FALSE(item->isVisible());
    action.setSeparator(true);
    EXPECT_TRUE(item->isSeparator());
}

TEST_F(MenuAdapterTest, AnItemWithAShortcutKeepsIt) {
    QAction action(QStringLiteral("Open"), nullptr);
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    MenuItem* item = add(m_Model, QString());
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    new MenuItemAdapter(item, static_cast<const QAction*>(&action));
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(item->getShortcutText(false), QStringLiteral("Ctrl+O"));
}

TEST_F(MenuAdapterTest, ChoosingTheItemFiresTheActionWithoutTogglingIt) {
    QAction action(QStringLiteral("Hold"), nullptr);
    action.setCheckable(true);
    MenuItem* item = add(m_Model, QString());
    new MenuItemAdapter(item, static_cast<const QAction*>(&action));
    QSignalSpy fired(&action, &QAction::triggered);
    item->trigger();
    ASSERT_EQ(fired.count(), 1);
    EXPECT_TRUE(fired.at(0).at(0).toBool());
    EXPECT_FALSE(action.isChecked());
}

TEST_F(MenuAdapterTest, MenusFillModelsOneLevelDeep) {
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.addSeparator();
    menu.addMenu(QStringLiteral("Deeper"))->addAction(QStringLiteral("Hidden"));
    new MenuItemAdapter(&m_Model, &menu);
    ASSERT_EQ(m_Model.rowCount(), 3);
    EXPECT_EQ(m_Model.getItemAt(0)->getText(), QStringLiteral("One"));
    EXPECT_TRUE(m_Model.getItemAt(1)->isSeparator());
    EXPECT_EQ(m_Model.getItemAt(2)->getMenuModel(), nullptr);

    QMenu titled(QStringLiteral("Titled"));
    titled.addAction(QStringLiteral("A"));
    MenuItem* entry = add(m_Model, QString());
    entry->getCreateMenuModel(false);
    new MenuItemAdapter(entry, &titled);
    EXPECT_EQ(entry->getText(), QStringLiteral("Titled"));
    EXPECT_EQ(entry->getMenuModel()->rowCount(), 1);

    Ovra::Test::LogCapture log;
    new MenuItemAdapter(static_cast<MenuItem*>(nullptr), static_cast<const QAction*>(nullptr));
    EXPECT_TRUE(log.contains("menuItem failed. Returning from failed assertion"));
}

TEST_F(MenuAdapterTest, AQMenuFollowsTheRows) {
    add(m_Model, QStringLiteral("B"));
    add(m_Model, QStringLiteral("C"));
    QMenu menu;
    new MenuAdapter(&m_Model, &menu, WindowContext::EMainWindow);
    EXPECT_EQ(texts(menu), (QStringList{"B", "C"}));
    add(m_Model, QStringLiteral("A"), 0);
    add(m_Model, QStringLiteral("D"));
    EXPECT_EQ(texts(menu), (QStringList{"A", "B", "C", "D"}));

    // Behind row 3 one at a time: the two keep their order.
    m_Model.moveItem(0, 3);
    m_Model.moveItem(0, 3);
    EXPECT_EQ(texts(menu), (QStringList{"C", "D", "A", "B"}));

    MenuItem* c = m_Model.getItemAt(0);
    c->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    QPointer<QAction> action = menu.actions().at(0);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    bool goneBeforeRow = false;
    QObject::connect(&m_Model, &QAbstractItemModel::rowsRemoved,
                     [&] { goneBeforeRow = !menu.actions().contains(action.data()); });
    QObject::connect(&m_Model, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { goneBeforeRow = false; });
    m_Model.removeMenuItem(0);
    EXPECT_TRUE(goneBeforeRow);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->shortcut().isEmpty());
    runDeferredDeletes();
    EXPECT_FALSE(action);
    EXPECT_EQ(texts(menu), (QStringList{"D", "A", "B"}));

    // The item's text and state reach the action.
    MenuItem* d = m_Model.getItemAt(0);
    d->setText(QStringLiteral("Dee"));
    d->getAggregator()->setEnabled(false, &m_Voter);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("Dee"));
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());

    m_Model.clear();
    add(m_Model, QStringLiteral("E"));
    runDeferredDeletes();
    EXPECT_EQ(texts(menu), (QStringList{"E"}));
}

TEST_F(MenuAdapterTest, ReplacingASubMenuRebuildsItOnTheSameAction) {
    MenuItem* entry = m_Model.createItem(QStringLiteral("Groups"));
    add(*entry->getCreateMenuModel(false), QStringLiteral("Old"));
    m_Model.addMenuItem(entry, -1);
    QMenu menu;
    new MenuAdapter(&m_Model, &menu, WindowContext::EMainWindow);
    QAction* action = menu.actions().at(0);
    QPointer<QMenu> old = action->menu();
    ASSERT_TRUE(old);
    EXPECT_EQ(texts(*old), (QStringList{"Old"}));
    MenuModel* fresh = entry->getCreateMenuModel(true);
    add(*fresh, QStringLiteral("New"));
    ASSERT_TRUE(action->menu());
    EXPECT_NE(action->menu(), old.data());
    EXPECT_EQ(texts(*action->menu()), (QStringList{"New"}));
    runDeferredDeletes();
    EXPECT_FALSE(old);

    entry->getAggregator()->setEnabled(false, &m_Voter);
    EXPECT_FALSE(action->menu()->isEnabled());
}

TEST_F(MenuAdapterTest, AShortcutOnlyForASharedWindowAndAnIconOnlyWhenGiven) {
    auto* other = new MenuItem(QStringLiteral("Other"), &m_Model, WindowContext::ECommsWindow);
    other->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
    other->setIconSource(QStringLiteral("images/app_icon.png"));
    m_Model.addMenuItem(other, -1);
    MenuItem* mine = add(m_Model, QStringLiteral("Mine"));
    mine->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    QMenu menu;
    new MenuAdapter(&m_Model, &menu, WindowContext::EMainWindow);
    QAction* otherAction = menu.actions().at(0);
    QAction* mineAction = menu.actions().at(1);
    EXPECT_TRUE(otherAction->shortcut().isEmpty());
    EXPECT_EQ(otherAction->text(), QStringLiteral("Other"));
    EXPECT_FALSE(otherAction->icon().isNull());
    EXPECT_EQ(mineAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    const QIcon given(QStringLiteral(":/app_icon.ico"));
    mineAction->setIcon(given);
    mine->setIconSource(QString());
    EXPECT_EQ(mineAction->icon().cacheKey(), given.cacheKey());
}

TEST_F(MenuAdapterTest, AMenuBarGetsItsMenusOnceAndTheirDetails) {
    MenuItem* file = layoutEntry(m_Model, ItemType::EMenu, MenuId::EFileOrAppName);
    MenuModel* sub = file->getMenuModel();
    const struct {
        ItemType::Value type;
        int id;
        QAction::MenuRole role;
        Qt::ShortcutContext context;
        bool checkable;
    } rows[] = {
        {ItemType::EProviderAction, Providers::MenuAbout, QAction::ApplicationSpecificRole, Qt::WindowShortcut, false},
        {ItemType::EProviderAction, Providers::MenuUpdateEmergencyAddress, QAction::ApplicationSpecificRole, Qt::WindowShortcut, false},
        {ItemType::EProviderAction, Providers::MenuPreferences, QAction::PreferencesRole, Qt::ApplicationShortcut, false},
        {ItemType::EProviderAction, Providers::MenuSortByFirstName, QAction::TextHeuristicRole, Qt::WindowShortcut, true},
        {ItemType::EProviderAction, Providers::MenuShowStatus, QAction::TextHeuristicRole, Qt::WindowShortcut, true},
        {ItemType::EProviderAction, Providers::MenuHelp, QAction::TextHeuristicRole, Qt::WidgetShortcut, false},
        {ItemType::EMenuBarAction, ActionId::ESignIn, QAction::ApplicationSpecificRole, Qt::WindowShortcut, false},
        {ItemType::EMenuBarAction, ActionId::ECancelSignIn, QAction::ApplicationSpecificRole, Qt::WindowShortcut, false},
        {ItemType::EMenuBarAction, ActionId::ESignOut, QAction::ApplicationSpecificRole, Qt::WidgetShortcut, false},
        {ItemType::EMenuBarAction, ActionId::EQuit, QAction::QuitRole, Qt::WidgetShortcut, false},
        {ItemType::EMenuBarAction, ActionId::EMinimize, QAction::TextHeuristicRole, Qt::WindowShortcut, false},
    };
    for (const auto& row : rows) layoutEntry(*sub, row.type, row.id);
    MenuItem* notAMenu = add(m_Model, QStringLiteral("Loose"));
    Ovra::Test::LogCapture log;
    QMenuBar bar;
    new MenuAdapter(&m_Model, &bar, WindowContext::EMainWindow);
    EXPECT_TRUE(log.contains("item->getLayoutItemType() == MenuBar::ItemType::EMenu failed"));
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions().at(1)->text(), notAMenu->getText());
    QMenu* fileMenu = bar.actions().at(0)->menu();
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(fileMenu->parent(), &bar);
    ASSERT_EQ(fileMenu->actions().size(), int(sizeof(rows) / sizeof(rows[0])));
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        SCOPED_TRACE(i);
        const QAction* action = fileMenu->actions().at(int(i));
        EXPECT_EQ(action->menuRole(), rows[i].role);
        EXPECT_EQ(action->shortcutContext(), rows[i].context);
        EXPECT_EQ(action->isCheckable(), rows[i].checkable);
    }
    EXPECT_EQ(fileMenu->actions().at(2)->shortcut(), QKeySequence(QKeySequence::Preferences));
    EXPECT_EQ(fileMenu->actions().at(5)->shortcut(), QKeySequence(QKeySequence::HelpContents));

    add(m_Model, QStringLiteral("Later"));
    EXPECT_EQ(bar.actions().size(), 2);
    add(*sub, QStringLiteral("Later"));
    EXPECT_EQ(fileMenu->actions().last()->text(), QStringLiteral("Later"));

}

TEST_F(MenuAdapterTest, DestroyingTheBarsAdapterTakesItsActions) {
    MenuItem* file = layoutEntry(m_Model, ItemType::EMenu, MenuId::EFileOrAppName);
    MenuModel* sub = file->getMenuModel();
    layoutEntry(*sub, ItemType::EProviderAction, Providers::MenuAbout);
    layoutEntry(*sub, ItemType::EProviderAction, Providers::MenuPreferences);
    layoutEntry(*sub, ItemType::EMenuBarAction, ActionId::EQuit);
    layoutEntry(*sub, ItemType::EMenuBarAction, ActionId::EMinimize);
    QMenuBar bar;
    auto* adapter = new MenuAdapter(&m_Model, &bar, WindowContext::EMainWindow);
    QMenu* fileMenu = bar.actions().at(0)->menu();
    QList<QPointer<QAction>> actions;
    for (QAction* action : fileMenu->actions()) actions << action;
    actions.last()->setMenuRole(QAction::NoRole);
    delete adapter;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(actions.at(i)) << i;
    ASSERT_TRUE(actions.at(3));
    EXPECT_TRUE(actions.at(3)->shortcut().isEmpty());
}

TEST_F(MenuAdapterTest, ARootDestroyedFirstOrOfTheWrongKind) {
    add(*m_Model.addMenuItem(m_Model.createItem(QStringLiteral("Sub")), -1)->getCreateMenuModel(false), QStringLiteral("X"));
    auto* bar = new QMenuBar;
    QPointer<MenuAdapter> adapter = new MenuAdapter(&m_Model, bar, WindowContext::EMainWindow);
    delete bar;
    ASSERT_TRUE(adapter);
    add(*m_Model.getItemAt(0)->getMenuModel(), QStringLiteral("Y"));
    runDeferredDeletes();
    EXPECT_FALSE(adapter);
    add(*m_Model.getItemAt(0)->getMenuModel(), QStringLiteral("Z"));

    Ovra::Test::LogCapture log;
    QWidget plain;
    new MenuAdapter(&m_Model, &plain, WindowContext::EMainWindow);
    EXPECT_TRUE(log.contains("qobject_cast< QMenuBar * >( menuOrMenuBar ) failed. Returning from failed assertion"));
    EXPECT_TRUE(plain.actions().isEmpty());
}

}  // namespace
