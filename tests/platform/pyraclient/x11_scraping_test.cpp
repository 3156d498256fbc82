// The scraping library on an X server of the case's own: the screens and the
// windows of another program (a flat-colour window in a process of its own),
// their names, places and pixels, synchronous and through futures, and the
// windows a share must never show left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <memory>

#include "platform/pyraclient/scraping_object_manager.h"
#include "platform/pyraclient/x11_desktop.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/staged_image_source.h"
#include "tests/platform/own_desktop_fixture.h"

namespace {

using PyraClient::ImageFuture;
using PyraClient::ScrapingObject;
using PyraClient::ScrapingObjectManager;
using PyraClient::WindowInformationObject;
using TestSupport::spinUntil;

const QRect kPlace(100, 50, 200, 120);
const QColor kRed(220, 20, 30);

bool AllOf(const QImage& image, const QColor& colour) {
    if (image.isNull()) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() != colour.rgb()) return false;
    return true;
}

class X11Scraping : public OwnDesktopTest {
protected:
    // Pictures staged by a case stand in for the X server's.
    TestSupport::StagedImageSource m_Staged;

    // The other program's window, shown.
    bool startOther() {
        fOther = std::make_unique<TestSupport::PeerProcess>(QStringLiteral("flat_window"));
        return showFlatWindow(*fOther, QStringLiteral("Flat red"), kRed, kPlace);
    }
    const WindowInformationObject* othersWindow(const QList<WindowInformationObject*>& windows) const {
        for (const WindowInformationObject* window : windows)
            if (window->getTitle() == QLatin1String("Flat red")) return window;
        return nullptr;
    }

    std::unique_ptr<TestSupport::PeerProcess> fOther;
    QObject fParent;
};

TEST_F(X11Scraping, AnotherProgramsWindowIsListedWithItsNamePlaceAndPixels) {
    ASSERT_TRUE(startOther()) << fOther->report().toStdString();
    const QList<WindowInformationObject*> windows = ScrapingObjectManager::windows({}, &fParent);
    const WindowInformationObject* window = othersWindow(windows);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPid(), fOther->pid());
    EXPECT_EQ(window->getGeometry(), kPlace);
    EXPECT_EQ(window->parent(), &fParent);

    const QImage shown = ScrapingObjectManager::getWindowImage(window->getWindowId());
    EXPECT_EQ(shown.size(), kPlace.size());
    EXPECT_TRUE(AllOf(shown, kRed));
    const ImageFuture future = ScrapingObjectManager::asyncGetWindowImage(window->getWindowId());
    ASSERT_TRUE(spinUntil([&] { return future->state() == PyraClient::FutureBase::Succeeded; }, 10000));
    EXPECT_TRUE(AllOf(future->result(), kRed));

    // The application: its process, its title, its windows' pixels.
    const QList<ScrapingObject*> applications = ScrapingObjectManager::applicationScrapers({}, &fParent);
    ASSERT_EQ(applications.size(), 1);
    EXPECT_EQ(applications[0]->getType(), ScrapingObject::Application);
    EXPECT_EQ(applications[0]->getScrapingTarget(), fOther->pid());
    EXPECT_EQ(applications[0]->getName(), QStringLiteral("Flat red"));
    const ImageFuture scrape = applications[0]->getScrape();
    ASSERT_EQ(scrape->state(), PyraClient::FutureBase::Succeeded);
    EXPECT_TRUE(AllOf(scrape->result(), kRed));
    EXPECT_TRUE(AllOf(ScrapingObjectManager::getApplicationImage(fOther->pid()), kRed));

    // The screen shows it at its place on the black root.
    const QList<ScrapingObject*> displays = ScrapingObjectManager::displayScrapers(&fParent);
    ASSERT_EQ(displays.size(), 1);
    // Numbered: the selector labels it "Display 1".
    EXPECT_EQ(displays[0]->getName(), QStringLiteral("1"));
    EXPECT_TRUE(displays[0]->useStaticName());
    const QImage screen = ScrapingObjectManager::getDisplayImage(0);
    ASSERT_EQ(screen.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(QColor(screen.pixel(kPlace.center())).rgb(), kRed.rgb());
    EXPECT_EQ(QColor(screen.pixel(10, 10)).rgb(), QColor(Qt::black).rgb());
    EXPECT_TRUE(ScrapingObjectManager::getDisplayImage(1).isNull());
}

TEST_F(X11Scraping, SuppressedWindowsAndTheProgramsOwnAreLeftOut) {
    ASSERT_TRUE(startOther()) << fOther->report().toStdString();
    QWidget own;
    own.setWindowTitle(QStringLiteral("Own window"));
    own.setGeometry(400, 300, 50, 50);
    own.show();
    ASSERT_TRUE(spinUntil([&] { return own.isVisible() && own.windowHandle()->isExposed(); }, 10000));
    const QList<WindowInformationObject*> all = ScrapingObjectManager::windows({}, &fParent);
    const WindowInformationObject* other = othersWindow(all);
    ASSERT_NE(other, nullptr);
    for (const WindowInformationObject* window : all) EXPECT_NE(window->getTitle(), QStringLiteral("Own window"));

    const QSet<qint64> suppressed{other->getWindowId()};
    EXPECT_EQ(othersWindow(ScrapingObjectManager::windows(suppressed, &fParent)), nullptr);
    EXPECT_TRUE(ScrapingObjectManager::applicationScrapers(suppressed, &fParent).isEmpty());
}

// What the control face sets wins over the server; a target that shows
// nothing leaves its future pending.
TEST_F(X11Scraping, SetPicturesWinAndUnknownTargetsStayPending) {
    QImage set(4, 4, QImage::Format_RGB32);
    set.fill(Qt::green);
    m_Staged.setImage(ScrapingObjectManager::Display, 0, set);
    EXPECT_EQ(ScrapingObjectManager::getDisplayImage(0), set);
    const ImageFuture unknown = ScrapingObjectManager::asyncGetWindowImage(0x7ffffff0);
    EXPECT_EQ(unknown->state(), PyraClient::FutureBase::Pending);
    EXPECT_TRUE(ScrapingObjectManager::getApplicationImage(999999).isNull());
}

// Icons as other X clients write them: the largest within the bound, and
// nothing from sizes that run past the words given.
TEST(WindowIconProperty, TheLargestIconWithinTheBoundAndNothingFromBadSizes) {
    const auto icon = [](quint32 width, quint32 height, quint32 pixel) {
        QVector<quint32> words{width, height};
        for (quint32 i = 0; i < width * height; ++i) words << pixel;
        return words;
    };
    const struct {
        const char* what;
        QVector<quint32> words;
        QSize size;
        QRgb pixel;
    } cases[] = {
        {"two icons", icon(2, 2, 0xff0000ff) + icon(4, 3, 0xff00ff00), {4, 3}, 0xff00ff00},
        {"one past the bound", icon(300, 1, 0xffffffff) + icon(1, 1, 0xff123456), {1, 1}, 0xff123456},
        {"truncated", QVector<quint32>{16, 16, 1, 2, 3}, {}, 0},
        {"a huge size", QVector<quint32>{0xffffffffu, 0xffffffffu}, {}, 0},
        {"a zero side", QVector<quint32>{0, 5} + icon(1, 1, 0xff000001), {}, 0},
        {"nothing", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage found = PyraClient::IconFromProperty(c.words);
        if (!c.size.isValid()) {
            EXPECT_TRUE(found.isNull());
            continue;
        }
        ASSERT_EQ(found.size(), c.size);
        EXPECT_EQ(found.pixel(0, 0), c.pixel);
    }
}

// The entry points on the X server alone: a future handed out belongs to the
// caller, so a share asking every second does not pile them up.
using X11ScrapingOnItsOwn = OwnDesktopTest;

TEST_F(X11ScrapingOnItsOwn, AFutureHandedOutIsNotKeptBehind) {
    QWeakPointer<PyraClient::Future<QImage>> pending;
    QWeakPointer<PyraClient::Future<QImage>> shown;
    {
        const ImageFuture unknown = ScrapingObjectManager::asyncGetWindowImage(0x7fffffff);
        const ImageFuture screen = ScrapingObjectManager::asyncGetDisplayImage(0);
        ASSERT_FALSE(screen->result().isNull());
        pending = unknown;
        shown = screen;
    }
    EXPECT_TRUE(pending.isNull());
    EXPECT_TRUE(shown.isNull());
}

}  // namespace
