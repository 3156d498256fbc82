// The module's Window with its in-window menu bar, on the suite's Xvfb.
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace {

void collectTitles(QQuickItem* from, QList<QQuickItem*>* found) {
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == QLatin1String("menuTitle")) found->append(child);
        collectTitles(child, found);
    }
}

TEST(KelvaneWindowRenderTest, MenuBarIsAStripAboveTheContentWithBothTitles) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    const auto context = Utils::MenuBar::WindowContext::EMainWindow;
    Utils::Menu::MenuModel bar(nullptr, context);
    for (const char* title : {"&File", "&Help"}) {
        Utils::Menu::MenuItem* menu = bar.createItem(QString::fromLatin1(title));
        auto* entries = new Utils::Menu::MenuModel(menu, context);
        entries->addMenuItem(entries->createItem(QStringLiteral("Entry")), -1);
        menu->setMenuModel(entries);
        bar.addMenuItem(menu, -1);
    }
    QTemporaryDir dir;
    auto window = PondrelTest::loadQmlText(
        dir, QStringLiteral("MenuWindow.qml"),
        "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
        "Window { width: 320; height: 200; color: 'white'; menuModel: testMenus }\n",
        [&bar](QML::Window& w) { w.setContextProperty("testMenus", &bar); });
    ASSERT_TRUE(window);
    window->resize(320, 200);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QList<QQuickItem*> titles;
    collectTitles(window->rootObject(), &titles);
    ASSERT_EQ(titles.size(), 2);
    for (const QQuickItem* title : titles) {
        EXPECT_GT(title->width(), 0);
        EXPECT_GT(title->height(), 0);
    }
    const QColor content(Qt::white);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window->grabWindow().pixelColor(160, 150) == content; }))
        << window->grabWindow().pixelColor(160, 150).name().toStdString() << " " << window->width() << "x"
        << window->height() << " " << window->grabWindow().width();
    const QImage grab = window->grabWindow();
    // Beside the titles, so the strip's own colour shows.
    EXPECT_NE(grab.pixelColor(310, 5), content);
    EXPECT_NE(grab.pixelColor(310, 5), grab.pixelColor(310, 100));
    EXPECT_EQ(grab.pixelColor(310, 100), content);
}

}  // namespace
