// The future image and the full-screen voice-mail window, offscreen.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>

#include <memory>
#include <thread>

#include "platform/corlen/models/timeline_entry_voice_mail.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "tests/support/counting_scraper.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/staged_image_source.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/filled_image.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/items/full_screen_video.h"
#include "ui/pc/libqml/items/future_image.h"
#include "ui/pc/libqml/style.h"

namespace {

using PyraClient::ScrapingObjectManager;

using PondrelTest::filledImage;

QImage filled(QSize size, Qt::GlobalColor colour) {
    return filledImage(size, colour);
}

class FutureImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Image = std::make_unique<FutureImage>();
    }
    // Names of the item's signals as this test's own slots hear them: the
    // item's own signal-to-signal connections run first, so a success is
    // heard after the change it brings about.
    QStringList record() {
        QStringList* order = &m_Order;
        QObject::connect(m_Image.get(), &FutureImage::loadingSuccess,
                         [order] { *order << "success"; });
        QObject::connect(m_Image.get(), &FutureImage::loadingFailed,
                         [order] { *order << "failed"; });
        QObject::connect(m_Image.get(), &FutureImage::imageLoadedChanged,
                         [order] { *order << "loadedChanged"; });
        return m_Order;
    }
    PyraClient::ImageFuture lastFuture() const { return m_Staged.futures().last(); }

    TestSupport::StagedImageSource m_Staged;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<FutureImage> m_Image;
    QStringList m_Order;
};

TEST_F(FutureImageTest, ReloadWithoutASourceOnlyLogs) {
    m_Image->reload();
    EXPECT_TRUE(
        m_Log.contains("m_ImageSource.type != ImageSource::Unavailable failed. Returning "
                       "from failed assertion"));
    EXPECT_EQ(m_Staged.requestCount(), 0);
    EXPECT_FALSE(m_Image->imageLoaded());
}

TEST_F(FutureImageTest, ASucceededFutureShowsAtOnce) {
    m_Staged.setImage(ScrapingObjectManager::Window, 7, filled({4, 4}, Qt::red));
    record();
    m_Image->loadWindowImage(7);
    EXPECT_EQ(m_Order, (QStringList{"loadedChanged", "success", "loadedChanged"}));
    EXPECT_TRUE(m_Image->imageLoaded());
    EXPECT_EQ(m_Staged.requestCount(ScrapingObjectManager::Window, 7), 1);
}

TEST_F(FutureImageTest, EachKindAsksItsOwnPicture) {
    m_Image->loadApplicationImage(42);
    m_Image->loadDisplayImage(0);
    EXPECT_EQ(m_Staged.requestCount(ScrapingObjectManager::Application, 42), 1);
    EXPECT_EQ(m_Staged.requestCount(ScrapingObjectManager::Display, 0), 1);
    EXPECT_FALSE(m_Image->imageLoaded());
}

TEST_F(FutureImageTest, ReloadsThatLongAfterEachSuccess) {
    m_Staged.setImage(ScrapingObjectManager::Window, 1, filled({4, 4}, Qt::red));
    QSignalSpy interval(m_Image.get(), &FutureImage::reloadIntervalChanged);
    m_Image->setReloadInterval(400);
    m_Image->setReloadInterval(400);
    EXPECT_EQ(interval.count(), 1);

    QElapsedTimer clock;
    clock.start();
    m_Image->loadWindowImage(1);
    const auto requests = [this] {
        return m_Staged.requestCount(ScrapingObjectManager::Window, 1);
    };
    ASSERT_TRUE(TestSupport::spinUntil([&] { return requests() == 2; }, 10000));
    EXPECT_GE(clock.elapsed(), 360);  // a coarse timer may fire up to 5 % early
    clock.restart();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return requests() == 3; }, 10000));
    EXPECT_GE(clock.elapsed(), 360);  // a coarse timer may fire up to 5 % early

    m_Image->setReloadInterval(0);
    const int before = requests();
    TestSupport::spinFor(600);
    EXPECT_LE(requests(), before + 1);
    const int settled = requests();
    TestSupport::spinFor(600);
    EXPECT_EQ(requests(), settled);
}

TEST_F(FutureImageTest, AFailureStopsTheCycle) {
    m_Image->setReloadInterval(50);
    m_Image->loadWindowImage(3);
    record();
    lastFuture()->fail();
    EXPECT_EQ(m_Order, (QStringList{"loadedChanged", "failed"}));
    EXPECT_FALSE(m_Image->imageLoaded());
    TestSupport::spinFor(200);
    EXPECT_EQ(m_Staged.requestCount(ScrapingObjectManager::Window, 3), 1);
}

TEST_F(FutureImageTest, AbandonedFuturesNoLongerReachTheItem) {
    m_Image->loadWindowImage(1);
    const PyraClient::ImageFuture abandoned = lastFuture();
    m_Image->loadWindowImage(2);
    const PyraClient::ImageFuture current = lastFuture();
    QThread* main = QThread::currentThread();
    QThread* seenOn = nullptr;
    int successes = 0;
    QObject::connect(m_Image.get(), &FutureImage::loadingSuccess, [&] {
        ++successes;
        seenOn = QThread::currentThread();
    });

    std::thread([&] { abandoned->complete(filled({2, 2}, Qt::red)); }).join();
    TestSupport::spinFor(100);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(m_Image->imageLoaded());

    std::thread([&] { current->complete(filled({2, 2}, Qt::green)); }).join();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return successes == 1; }));
    EXPECT_EQ(seenOn, main);
    EXPECT_TRUE(m_Image->imageLoaded());
}

TEST_F(FutureImageTest, PaintsCentredOverTheBackground) {
    m_Staged.setImage(ScrapingObjectManager::Display, 0, filled({100, 100}, Qt::red));
    m_Image->setSize({300, 200});
    m_Image->setBackgroundColor(Qt::blue);
    m_Image->loadDisplayImage(0);
    QImage canvas(300, 200, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    m_Image->paint(&painter);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(49, 100), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(50, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(249, 199), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(250, 100), QColor(Qt::blue));
}

TEST_F(FutureImageTest, ScrapersAreHeldGuardedAndAddressesNeverTrusted) {
    auto* scraper = new TestSupport::CountingScraper;
    scraper->setImage(filled({2, 2}, Qt::red));
    m_Image->loadFromScraper(scraper);
    EXPECT_TRUE(m_Image->imageLoaded());
    EXPECT_EQ(scraper->scrapeCount(), 1);

    FutureImage::ImageSource same;
    same.type = FutureImage::ImageSource::Scraper;
    same.id = static_cast<qlonglong>(reinterpret_cast<quintptr>(scraper));
    m_Image->loadFromSource(same);
    EXPECT_EQ(scraper->scrapeCount(), 2);

    FutureImage::ImageSource other = same;
    other.id = same.id + 64;
    m_Image->loadFromSource(other);
    EXPECT_EQ(scraper->scrapeCount(), 2);
    EXPECT_EQ(m_Log.count("scraper failed. Returning from failed assertion"), 1u);

    m_Image->loadFromSource(same);
    delete scraper;
    m_Image->reload();
    EXPECT_EQ(m_Log.count("scraper failed. Returning from failed assertion"), 2u);

    QObject notAScraper;
    m_Image->loadFromScraper(&notAScraper);
    EXPECT_EQ(m_Log.count("scraper failed. Returning from failed assertion"), 3u);
}

// The full-screen voice-mail window on the shared engine.
class FullScreenVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Engine = std::make_unique<Utils::SharedQmlEngineHelper>();
        m_Video = std::make_unique<QML::FullScreenVideo>();
        m_Entry.setMediaPath("/tmp/voicemail-7.mp4");
        m_Entry.setMediaPosition(1234);
    }

    QML::Style m_Style;
    std::unique_ptr<Utils::SharedQmlEngineHelper> m_Engine;
    std::unique_ptr<QML::FullScreenVideo> m_Video;
    Corlen::Models::TimelineEntryVoiceMail m_Entry;
};

TEST_F(FullScreenVideoTest, EntryAcceptsOnlyVoiceMails) {
    QSignalSpy changed(m_Video.get(), &QML::FullScreenVideo::entryChanged);
    m_Video->setEntry(&m_Entry);
    m_Video->setEntry(&m_Entry);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_Video->getEntry(), &m_Entry);
    QObject other;
    m_Video->setEntry(&other);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QObject*>(), nullptr);
    EXPECT_EQ(m_Video->getEntry(), nullptr);
}

TEST_F(FullScreenVideoTest, EnteringShowsTheEntryAndPlaysOnlyWhenAsked) {
    m_Video->setEntry(&m_Entry);
    QML::FullScreenVideoWindow* window = m_Video->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->minimumSize(), QSize(300, 200));
    EXPECT_FALSE(window->isVisible());
    QSignalSpy play(window, &QML::FullScreenVideoWindow::playMedia);
    QSignalSpy source(window, &QML::FullScreenVideoWindow::mediaSourceChanged);
    QSignalSpy position(window, &QML::FullScreenVideoWindow::mediaPositionChanged);

    emit m_Video->enterFullScreen(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowStates() & Qt::WindowFullScreen);
    ASSERT_EQ(source.count(), 1);
    EXPECT_EQ(source.at(0).at(0).toUrl(), QUrl::fromLocalFile("/tmp/voicemail-7.mp4"));
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(position.at(0).at(0).toLongLong(), 1234);
    TestSupport::spinFor(120);
    EXPECT_EQ(play.count(), 0);

    QElapsedTimer clock;
    clock.start();
    emit m_Video->enterFullScreen(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return play.count() == 1; }));
    EXPECT_GE(clock.elapsed(), 45);  // a coarse timer may fire up to 5 % early
    TestSupport::spinFor(120);
    EXPECT_EQ(play.count(), 1);

    QSignalSpy exited(m_Video.get(), &QML::FullScreenVideo::exitFullScreen);
    window->setMediaPosition(99);
    window->exitFullScreenAndHide(true, false);
    EXPECT_EQ(m_Entry.getMediaPosition(), 99);
    ASSERT_EQ(exited.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FullScreenVideoTest, WithoutAnEntryTheSourceIsEmpty) {
    QML::FullScreenVideoWindow* window = m_Video->window();
    QSignalSpy source(window, &QML::FullScreenVideoWindow::mediaSourceChanged);
    QSignalSpy position(window, &QML::FullScreenVideoWindow::mediaPositionChanged);
    emit m_Video->enterFullScreen(false);
    ASSERT_EQ(source.count(), 1);
    EXPECT_TRUE(source.at(0).at(0).toUrl().isEmpty());
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(position.at(0).at(0).toLongLong(), 0);
}

TEST_F(FullScreenVideoTest, AClosedWindowLeavesTheItemWithoutOne) {
    m_Video->setEntry(&m_Entry);
    QPointer<QML::FullScreenVideoWindow> window = m_Video->window();
    emit m_Video->enterFullScreen(false);
    window->close();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    EXPECT_EQ(m_Video->getEntry(), nullptr);
    QSignalSpy changed(m_Video.get(), &QML::FullScreenVideo::entryChanged);
    Corlen::Models::TimelineEntryVoiceMail other;
    m_Video->setEntry(&other);
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
