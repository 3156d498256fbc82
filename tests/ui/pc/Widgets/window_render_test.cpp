// What the widget windows draw, on the suite's Xvfb.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "ui/pc/Widgets/window.h"

namespace {

TEST(WindowRenderTest, APopupShowsItsContentsInsideTheSideMargins) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplay());
    TestSupport::EnsureGuiApplication();
    QTemporaryDir dir;
    Corlen::Settings::setPath(Corlen::Settings::User, dir.path());
    const QColor colour(0x20, 0xa0, 0x60);
    auto* contents = new QWidget;
    contents->setAutoFillBackground(true);
    QPalette palette = contents->palette();
    palette.setColor(QPalette::Window, colour);
    contents->setPalette(palette);
    contents->setMinimumSize(120, 80);

    auto* popup = new PopupWindow(QStringLiteral("Coloured"), contents, false);
    popup->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QImage image = popup->grab().toImage();
    ASSERT_EQ(image.size(), popup->size() * popup->devicePixelRatioF());

    const QRect inside = contents->geometry();
    EXPECT_EQ(inside.left(), 5);
    EXPECT_EQ(popup->width() - 1 - inside.right(), 5);
    const int middle = inside.center().y();
    EXPECT_EQ(image.pixelColor(inside.center()), colour);
    for (int x : {0, 4, popup->width() - 5, popup->width() - 1}) {
        SCOPED_TRACE(x);
        EXPECT_NE(image.pixelColor(x, middle), colour);
    }
    delete popup;
}

}  // namespace
