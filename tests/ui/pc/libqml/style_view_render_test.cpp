// The style view as it shows on the suite's Xvfb: the first row's swatch in
// its colour and the buttons inside the window.
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/shortcut_handler.h"
#include "ui/pc/libqml/style_view.h"

namespace {

using PondrelTest::collectItems;

TEST(StyleViewRenderTest, FirstSwatchShowsItsColourAndTheButtonsFitTheWindow) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    Corlen::Configuration::Config config;
    Utils::ShortcutHandler handler(&config, nullptr);
    handler.showStyleView();
    QML::StyleView* view = QML::StyleView::instance();
    ASSERT_TRUE(view && view->rootObject());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

    QList<QQuickItem*> swatches;
    collectItems(view->rootObject(), QStringLiteral("swatch"), &swatches);
    ASSERT_FALSE(swatches.isEmpty());
    QQuickItem* first = swatches.first();
    // The item tree does not promise row order, so the swatch with the smallest y in the scene is
    // taken as the one in the first row.
    for (QQuickItem* swatch : swatches) {
        if (swatch->mapToScene(QPointF()).y() < first->mapToScene(QPointF()).y()) first = swatch;
    }
    const QPoint centre = first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint();
    const QColor expected(QStringLiteral("#D9A640"));
    // A frame can arrive some time after the window is exposed, so each poll grabs a fresh image
    // and reads the pixel at the swatch's middle. If the wait runs out, the message names the
    // colour that was there instead.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->grabWindow().pixelColor(centre) == expected; }))
        << view->grabWindow().pixelColor(centre).name().toStdString();

    QList<QQuickItem*> labels;
    collectItems(view->rootObject(), QStringLiteral("colorLabel"), &labels);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QQuickItem* label) {
        return label->property("text").toString() == QLatin1String("activeBackground");
    }));

    QList<QQuickItem*> buttons;
    collectItems(view->rootObject(), QStringLiteral("buttons"), &buttons);
    ASSERT_EQ(buttons.size(), 1);
    // The row's rectangle is mapped to scene coordinates, because only there can its edges be
    // compared with the window's width and height, whatever items it is nested in.
    const QRectF row = buttons.first()->mapRectToScene(buttons.first()->boundingRect());
    EXPECT_EQ(buttons.first()->childItems().size(), 5);
    EXPECT_GE(row.left(), 0);
    EXPECT_LE(row.right(), view->width());
    EXPECT_LE(row.bottom(), view->height());
    EXPECT_GT(row.width(), 0);
    // The view outlives the call that showed it, so the test deletes it here, while program,
    // config and handler, all declared earlier, still exist.
    delete view;
}

}  // namespace
