// What the collaboration share view shows, on the suite's Xvfb.
#include <gtest/gtest.h>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/libqml/items/share_fixture.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/items/view_share.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace {

using namespace ShareTest;

// Four times 100 by 50 is 400 by 200, and centring that in 1000 by 1000 gives x = (1000 - 400) / 2
// = 300 and y = (1000 - 200) / 2 = 400, so the picture covers columns 300 to 699 and rows 400 to
// 599.
TEST(ViewShareRenderTest, SmallFrameIsEnlargedFourTimesAndCentredOverLightGrey) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    TestSupport::EnsureGuiApplication();
    // Must come before the QML text is loaded, which imports Kelvane 2.0 and names ViewShare.
    qmlRegisterType<QML::ViewShare>("Kelvane", 2, 0, "ViewShare");
    Utils::SharedQmlEngineHelper engine;
    QML::Style style;
    Session session;
    session.openForController(QStringLiteral("c1"), kOther, QStringLiteral("S1"), kOther);

    QTemporaryDir dir;
    auto window =
        PondrelTest::loadQmlText(dir, QStringLiteral("ShareArea.qml"),
                                 "import QtQuick 2.0\nimport Kelvane 2.0\n"
                                 "Rectangle { width: 1000; height: 1000; color: 'white'\n"
                                 "  ViewShare { objectName: 'share'; anchors.fill: parent } }\n");
    ASSERT_TRUE(window);
    auto* view = window->rootObject()->findChild<QML::ViewShare*>("share");
    ASSERT_TRUE(view);
    // The share does not exist until the view's queued lookup has run, so the event loop has to
    // turn before the frame buffer can be reached.
    ASSERT_TRUE(
        TestSupport::spinUntil([&] { return session.shares().share(QStringLiteral("S1")); }));
    session.shares()
        .share(QStringLiteral("S1"))
        ->fFrameBuffer->drawShareImage(filledFrame(100, 50, Qt::red));

    window->resize(1000, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->size() == QSizeF(1000, 1000); }))
        << view->width() << " x " << view->height();
    // Grabs the window afresh on each call, so that the polling below sees later renderings too.
    const auto at = [&window](int x, int y) { return window->grabWindow().pixelColor(x, y); };
    ASSERT_TRUE(TestSupport::spinUntil([&] { return at(500, 500) == QColor(Qt::red); }))
        << at(500, 500).name().toStdString();
    const QImage grab = window->grabWindow();
    ASSERT_GE(grab.width(), 1000);
    ASSERT_GE(grab.height(), 1000);
    // The first and last covered pixels, followed by their neighbours one pixel outside each edge.
    EXPECT_EQ(grab.pixelColor(300, 400), QColor(Qt::red));
    EXPECT_EQ(grab.pixelColor(699, 599), QColor(Qt::red));
    EXPECT_EQ(grab.pixelColor(299, 400), QColor(Qt::lightGray));
    EXPECT_EQ(grab.pixelColor(300, 399), QColor(Qt::lightGray));
    EXPECT_EQ(grab.pixelColor(700, 599), QColor(Qt::lightGray));
    EXPECT_EQ(grab.pixelColor(699, 600), QColor(Qt::lightGray));
    // The rectangle behind is white, so grey near the corner shows that the view fills its own
    // margins.
    EXPECT_EQ(grab.pixelColor(10, 10), QColor(Qt::lightGray));
}

}  // namespace
