// What a QML window draws, on the suite's Xvfb.
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace {

// Loads a rectangle bound to a style colour and reads the pixel in its middle, before and after
// the colour changes.
TEST(QmlWindowRenderTest, TheStylesColourIsDrawnAndFollowsItsChange) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    TestSupport::EnsureGuiApplication();
    // Engine and style are declared before the window, so they are destroyed after it and the
    // binding never outlives what it reads.
    Utils::SharedQmlEngineHelper engine;
    QML::Style style;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Coloured.qml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick 2.0\n"
               "Rectangle { width: 120; height: 90; color: vorqStyle.activeBackground }\n");
    file.close();

    auto window = std::make_unique<QML::Window>(false, false, true);
    ASSERT_TRUE(window->loadQML(path, true));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The middle of the 120 by 90 rectangle is (60, 45). Each call grabs a new image, so polling
    // sees later frames.
    const auto centre = [&window] { return window->grabWindow().pixelColor(60, 45); };
    EXPECT_TRUE(TestSupport::spinUntil([&] { return centre() == QColor(0xD9, 0xA6, 0x40); }))
        << centre().name().toStdString();
    // The QML is not loaded again: the new pixel shows that the binding noticed the change and the
    // window repainted by itself.
    style.setColor(QStringLiteral("activeBackground"), QStringLiteral("#2659bf"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return centre() == QColor(0x26, 0x59, 0xbf); }))
        << centre().name().toStdString();
}

}  // namespace
