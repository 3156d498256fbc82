// What a tool tip draws, on the suite's Xvfb.
#include <gtest/gtest.h>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/items/qml_tool_tip.h"
#include "ui/pc/libqml/style.h"

namespace {

int brightness(const QColor& colour) {
    return colour.red() + colour.green() + colour.blue();
}

TEST(ToolTipRenderTest, DarkPlateWithLightTextTheTextsSizePlusItsMargins) {
    // Comes before the application object, since Qt picks its platform when that is made.
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    TestSupport::EnsureGuiApplication();
    Utils::SharedQmlEngineHelper engine;
    QML::Style style;
    QML::QmlToolTip tip;
    tip.showToolTip(QStringLiteral("Rendered tool tip"), 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return tip.view()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip.view()));

    const auto* label = tip.view()->rootObject()->findChild<QQuickItem*>("toolTipText");
    ASSERT_TRUE(label);
    ASSERT_GT(label->width(), 0);
    EXPECT_EQ(tip.view()->size(), QSize(int(label->width()) + 10, int(label->height()) + 4));

    QImage grab;
    // A grab can be null or differ in size from the view, so it is repeated until both agree.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        grab = tip.view()->grabWindow();
        return !grab.isNull() && grab.size() == tip.view()->size();
    }));
    // The point (1, 1) lies in the margin around the text, 5 pixels at the sides and 2 above and
    // below, so it gives the plate's colour. The channel sum runs to 765: the plate must stay
    // under 384, about half, and some pixel inside the margins must be more than 200 above it.
    const int rim = brightness(grab.pixelColor(1, 1));
    int brightest = 0;
    for (int x = 5; x < grab.width() - 5; ++x)
        for (int y = 2; y < grab.height() - 2; ++y)
            brightest = qMax(brightest, brightness(grab.pixelColor(x, y)));
    EXPECT_LT(rim, 3 * 128) << grab.pixelColor(1, 1).name().toStdString();
    EXPECT_GT(brightest, rim + 200);
}

}  // namespace
