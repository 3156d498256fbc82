// What the video item shows, on the suite's Xvfb.
#include <gtest/gtest.h>
#include <QImage>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

#include "platform/corlen/media_engine/video_renderer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/items/video_item.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace {

QImage frameOf(QSize size, Qt::GlobalColor colour) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

TEST(VideoItemRenderTest, ShowsTheRenderersFrameStretchedAndFollowsNewFrames) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    TestSupport::EnsureGuiApplication();
    qmlRegisterType<QML::VideoItem>("Kelvane", 2, 0, "Video");
    Utils::SharedQmlEngineHelper engine;
    QML::Style style;
    // Declared after the engine helper and the style and before the window, so the window is
    // destroyed first and the directory next.
    QTemporaryDir dir;
    auto window =
        PondrelTest::loadQmlText(dir, QStringLiteral("VideoArea.qml"),
                                 "import QtQuick 2.0\nimport Kelvane 2.0\n"
                                 "Rectangle { width: 200; height: 100; color: 'white'\n"
                                 "  Video { objectName: 'video'; anchors.fill: parent } }\n");
    ASSERT_TRUE(window);
    auto* video = window->rootObject()->findChild<QML::VideoItem*>("video");
    ASSERT_TRUE(video);
    auto* renderer = qobject_cast<Corlen::MediaEngine::IVideoRenderer*>(video->getRenderer());
    ASSERT_TRUE(renderer);

    QSignalSpy ratio(video, &QML::VideoItem::videoAspectRatioChanged);
    renderer->setFrame(frameOf({40, 10}, Qt::red));
    ASSERT_EQ(ratio.count(), 1);
    EXPECT_FLOAT_EQ(ratio.at(0).at(0).toFloat(), 4.0f);
    EXPECT_FLOAT_EQ(video->videoAspectRatio(), 4.0f);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Grabs anew at each call, so a spinUntil() condition sees the current picture.
    const auto at = [&window](int x, int y) { return window->grabWindow().pixelColor(x, y); };
    EXPECT_TRUE(TestSupport::spinUntil([&] { return at(100, 50) == QColor(Qt::red); }))
        << at(100, 50).name().toStdString();
    // Stretched to the whole item, not kept at the frame's own size.
    const QImage grab = window->grabWindow();
    // Kept in proportion, the 40 by 10 frame would fill only 200 by 50 of the 200 by 100 item and
    // leave white above and below, so red near both corners proves the stretch.
    ASSERT_GT(grab.width(), 100);
    EXPECT_EQ(grab.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(grab.pixelColor(int(video->width()) - 3, int(video->height()) - 3), QColor(Qt::red));
    EXPECT_EQ(video->size(), window->rootObject()->size());

    // Hands over a frame from another thread. After join() setFrame() has returned, but the new
    // picture still needs this thread's event loop, hence the wait.
    std::thread([renderer] { renderer->setFrame(frameOf({40, 10}, Qt::green)); }).join();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return at(100, 50) == QColor(Qt::green); }))
        << at(100, 50).name().toStdString();
    // The second frame is again 40 by 10, so the ratio stays 4 and is not signalled anew. Checked
    // after the event loop has run, so that a late signal would be counted too.
    EXPECT_EQ(ratio.count(), 1);
}

}  // namespace
