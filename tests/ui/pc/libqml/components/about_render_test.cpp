// The About window as it shows on the suite's Xvfb.
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/libqml/components/about.h"

namespace {

TEST(AboutRenderTest, ShowsProductVersionAndAnEnabledOk) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
    QPointer<QML::About> about = new QML::About(false);
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));
    EXPECT_EQ(about->size(), QSize(490, 300));
    QQuickItem* root = about->rootObject();
    ASSERT_TRUE(root);
    const struct {
        const char* name;
        QString text;
    } texts[] = {{"productName", QStringLiteral("Pondrel")},
                 {"versionInfo", QStringLiteral("Version: " PONDREL_VERSION)},
                 {"okButton", QStringLiteral("OK")}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(t.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->property("text").toString(), t.text);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
        EXPECT_GT(item->width(), 0);
        const QRectF shown = item->mapRectToScene(item->boundingRect());
        EXPECT_TRUE(QRectF(0, 0, about->width(), about->height()).contains(shown));
    }
    // Something is drawn where the product name stands on the white page.
    auto* name = root->findChild<QQuickItem*>(QStringLiteral("productName"));
    const QRect area = name->mapRectToScene(name->boundingRect()).toRect();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const QImage grab = about->grabWindow().copy(area);
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (grab.pixelColor(x, y) != QColor(Qt::white)) return true;
        return false;
    }));
    delete about.data();
}

}  // namespace
