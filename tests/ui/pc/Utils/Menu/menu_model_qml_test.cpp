// Menus as QML reads them: a model's rows and an item's voter driven from a
// binding, offscreen.
#include <QQmlProperty>
#include <gtest/gtest.h>

#include "tests/ui/pc/libqml/kelvane_module_fixture.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_voter.h"

namespace {

using PondrelTest::KelvaneModuleTest;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
using Utils::MenuBar::WindowContext;

TEST_F(KelvaneModuleTest, AQmlMenuReadsTheRowsAndFollowsAnInsertion) {
    MenuModel model(nullptr, WindowContext::EMainWindow);
    model.addMenuItem(model.createItem(QStringLiteral("Open")), -1);
    model.addMenuItem(model.createItem(QStringLiteral("Quit")), -1);
    auto window = load("Item {\n"
                       "  property int rows: testModel.count\n"
                       "  property string texts: {\n"
                       "    var all = []; for (var i = 0; i < testModel.count; ++i) all.push(testModel.getItemAt(i).text);\n"
                       "    return all.join(',') }\n"
                       "  property int separatorKind: ItemType.ESeparator\n"
                       "  Repeater { id: rows; model: testModel; Item { property var entry: menuItem } }\n"
                       "  property string firstByRole: rows.count > 0 ? rows.itemAt(0).entry.text : ''\n"
                       "}\n",
                       QString(), [&model](QML::Window& w) { w.setContextProperty("testModel", &model); });
    ASSERT_TRUE(window);
    QObject* root = window->rootObject();
    EXPECT_EQ(root->property("rows").toInt(), 2);
    EXPECT_EQ(root->property("texts").toString(), QStringLiteral("Open,Quit"));
    EXPECT_EQ(root->property("firstByRole").toString(), QStringLiteral("Open"));
    EXPECT_EQ(root->property("separatorKind").toInt(), 2);
    model.addMenuItem(model.createItem(QStringLiteral("New")), 0);
    EXPECT_EQ(root->property("rows").toInt(), 3);
    EXPECT_EQ(root->property("texts").toString(), QStringLiteral("New,Open,Quit"));
    EXPECT_EQ(root->property("firstByRole").toString(), QStringLiteral("New"));
}

TEST_F(KelvaneModuleTest, AQmlBindingVotesThroughAnItemsVoter) {
    MenuItem item(QStringLiteral("Hold"), nullptr, WindowContext::EMainWindow);
    QObject context;
    Utils::AggregationVoter* voter = item.getCreateVoter(&context);
    auto window = load("Item {\n"
                       "  property bool callHeld: false\n"
                       "  Binding { target: testVoter; property: 'visible'; value: callHeld }\n"
                       "  Binding { target: testVoter; property: 'enabled'; value: callHeld }\n"
                       "  property bool shown: testItem.visible\n"
                       "}\n",
                       QString(), [&](QML::Window& w) {
                           w.setContextProperty("testVoter", voter);
                           w.setContextProperty("testItem", &item);
                       });
    ASSERT_TRUE(window);
    QObject* root = window->rootObject();
    EXPECT_FALSE(item.isVisible());
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(root->property("shown").toBool());
    root->setProperty("callHeld", true);
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(root->property("shown").toBool());
}

}  // namespace
