// Screen capture over displays held in memory: assembling a rectangle from
// the screens it touches, the frame-buffer conversions, the capture mode and
// rebuilds of the screen records while another thread captures.
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/ScreenList.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"

namespace {

// A colour that tells its screen and position apart.
QRgb patternAt(int screen, int x, int y) { return qRgb(screen * 100 + 20, x % 256, y % 256); }

// Red is 20 for screen 0 and 120 for screen 1, so a pixel taken from the wrong screen fails in
// red, and a wrong offset fails in green or blue unless it is a multiple of 256. Red is not 0 on
// either screen, so black in a capture means that nothing was copied there.
QImage patternScreen(int screen, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, patternAt(screen, x, y));
    return image;
}

// Puts a memory layer in the place of the process-wide display layer for the length of a test. A
// test first calls setScreens, then capture(), so that the VScreen starts with the displays
// already known.
class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        TDisplayLayer::setInstance(&m_Layer);
    }
    // The VScreen goes first, while the layer it was built on is still installed. The layer itself
    // is a member and outlives both steps.
    void TearDown() override {
        m_Capture.reset();
        TDisplayLayer::setInstance(nullptr);
    }

    // The screens in the screen list and as displays of the memory layer.
    void setScreens(const QList<QRect>& geometries) {
        // The displays are in the layer before the list changes, so whatever reacts to the new
        // list already finds them there.
        m_Layer.clear();
        for (int i = 0; i < geometries.size(); ++i)
            m_Layer.addDisplay(geometries.at(i), patternScreen(i, geometries.at(i).size()));
        TScreenList::instance()->setScreens(geometries);
    }
    // Built on first use rather than in SetUp, since the screens have to be set before it. Later
    // calls in the same test return the same object, also after the screen list has changed.
    VScreen& capture() {
        if (!m_Capture) m_Capture = std::make_unique<VScreen>(nullptr);
        return *m_Capture;
    }

    TMemoryDisplayLayer m_Layer;
    std::unique_ptr<VScreen> m_Capture;
};

TEST_F(ScreenCaptureTest, RectangleOverTwoScreensTakesEachPartFromItsScreen) {
    // The rectangle spans desktop x 700 to 899 and y 50 to 149. Its columns 0 to 99 lie on the
    // first screen and 100 to 199 on the second, whose left edge is at 800.
    setScreens({QRect(0, 0, 800, 600), QRect(800, 100, 640, 480)});
    for (int mode : {100, 102}) {
        SCOPED_TRACE(mode);
        // Built before the mode is set, because the constructor of a capturer can choose
        // sCaptureMode itself, as the test of the system version shows for mode 0.
        capture();
        TLowCapture::sCaptureMode = mode;
        const QImage image = capture().capture(QRect(700, 50, 200, 100), false);
        ASSERT_EQ(image.size(), QSize(200, 100));
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) ASSERT_EQ(image.pixel(x, y), patternAt(0, 700 + x, 50 + y));
            // The second screen starts at desktop row 100, rectangle row 50.
            for (int x = 100; x < 200; ++x) {
                // Rectangle rows 0 to 49 are desktop rows 50 to 99, above the second screen, and
                // must come out black. Rectangle pixel (100, 50) is the second screen's own (0,
                // 0).
                const QRgb expected = y < 50 ? qRgb(0, 0, 0) : patternAt(1, x - 100, y - 50);
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
    // A rectangle that touches no screen still gives an image of the requested size, so callers
    // can read it without a check for null.
    const QImage nowhere = capture().capture(QRect(3000, 3000, 20, 10), false);
    EXPECT_EQ(nowhere.size(), QSize(20, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(nowhere.pixel(x, y), qRgb(0, 0, 0));
}

TEST_F(ScreenCaptureTest, RecordGrabsIntoItsOwnScreenImage) {
    setScreens({QRect(0, 0, 800, 600), QRect(800, 100, 640, 480)});
    TLowCapture::sCaptureMode = 102;
    EXPECT_TRUE(!capture().grab(QRect(790, 150, 20, 10)));  // mode 102 answers false
    const QImage second = capture().screens().at(1).image();
    // The part on screen 1 covers desktop x 800 to 809 and y 150 to 159, which is 0 to 9 and 50 to
    // 59 on that screen. So (9, 59) is the last grabbed pixel and (10, 55) lies one column past
    // it, still black.
    EXPECT_EQ(second.pixel(5, 55), patternAt(1, 5, 55));
    EXPECT_EQ(second.pixel(9, 59), patternAt(1, 9, 59));
    EXPECT_EQ(second.pixel(10, 55), qRgb(0, 0, 0));
    TLowCapture::sCaptureMode = 100;
    EXPECT_TRUE(capture().grab(QRect(790, 150, 20, 10)));
    // No screen is touched here, so the answer is false even in mode 100.
    EXPECT_FALSE(capture().grab(QRect(5000, 0, 10, 10)));
}

// The answer and the pixels are checked apart, because they don't go together: the 1-5-5-5 cases
// and mode 102 write the destination and still answer false.
struct TConversionCase {
    const char* name;
    int mode;
    QImage::Format format;
    quint32 sourcePixel;  // 16 bits for the 16-bit formats, 8 for Indexed8
    bool answer;
    quint32 expected;  // what the destination pixel holds afterwards
};

TEST_F(ScreenCaptureTest, FrameBufferConversionsAndModes) {
    // Fills the destination beforehand, so a pixel that was not written can be told from one
    // written as black.
    constexpr quint32 kUntouched = 0x12345678;
    // In the 1-5-5-5 cases a 5-bit channel is shifted left by 3 without filling the low bits: 31
    // gives 0xF8, and 1, 2, 3 give 0x08, 0x10, 0x18. The top bit becomes a top byte of 0xF8 when
    // set and 0x00 when clear.
    const TConversionCase cases[] = {
        {"32-bit words unchanged", 100, QImage::Format_ARGB32, 0x80A1B2C3, true, 0x80A1B2C3},
        {"1-5-5-5 with the top bit", 100, QImage::Format_RGB555, 0xFFFF, false, 0xF8F8F8F8},
        {"1-5-5-5 without it", 100, QImage::Format_RGB555, 0x7FFF, false, 0x00F8F8F8},
        {"1-5-5-5 channels", 100, QImage::Format_RGB555, 0x8000 | (1 << 10) | (2 << 5) | 3, false,
         0xF8081018},
        {"8 bits per pixel copies nothing", 100, QImage::Format_Indexed8, 7, false, kUntouched},
        {"display image, pixels in place", 102, QImage::Format_ARGB32, 0xFF102030, false, 0xFF102030},
        {"an unknown mode changes nothing", 101, QImage::Format_ARGB32, 0xFF102030, false, kUntouched},
    };
    for (const TConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage screen(4, 3, c.format);
        // An 8-bit image holds indices, so it needs a colour table in which the fill value 7 is a
        // valid index.
        if (c.format == QImage::Format_Indexed8) {
            screen.setColorCount(256);
            screen.fill(c.sourcePixel);
        } else if (screen.depth() == 16) {
            // The words are written straight into the rows, because the top bit belongs to none of
            // the three colour channels and would be lost on the way through a colour.
            for (int y = 0; y < screen.height(); ++y) {
                auto* row = reinterpret_cast<quint16*>(screen.scanLine(y));
                for (int x = 0; x < screen.width(); ++x) row[x] = static_cast<quint16>(c.sourcePixel);
            }
        } else {
            screen.fill(c.sourcePixel);
        }
        m_Layer.clear();
        m_Layer.addDisplay(QRect(0, 0, 4, 3), screen);
        TLowCapture capturer(QRect(0, 0, 4, 3));
        TLowCapture::sCaptureMode = c.mode;
        QImage destination(6, 5, QImage::Format_ARGB32);
        destination.fill(kUntouched);
        // Source and destination offsets differ, so mixing them up shows. The 2 x 2 target runs
        // from (3, 2) to (4, 3); its neighbours (2, 2) and (5, 4) must keep the fill.
        EXPECT_EQ(capturer.grab(QRect(1, 1, 2, 2), QRect(3, 2, 2, 2), &destination), c.answer);
        EXPECT_EQ(destination.pixel(3, 2), c.expected);
        EXPECT_EQ(destination.pixel(4, 3), c.expected);
        EXPECT_EQ(destination.pixel(2, 2), kUntouched);
        EXPECT_EQ(destination.pixel(5, 4), kUntouched);
    }
}

TEST_F(ScreenCaptureTest, CaptureModeFollowsTheSystemVersion) {
    // The change from 100 to 102 lies between 0x1060 and 0x1070, and an unknown version, 0, falls
    // on the side of 100.
    const std::pair<quint32, int> rules[] = {{0, 100}, {0x1060, 100}, {0x1070, 102}, {0x10F0, 102}};
    for (const auto& [version, mode] : rules) EXPECT_EQ(TLowCapture::CaptureModeForVersion(version), mode) << version;
    setScreens({QRect(0, 0, 10, 10)});
    // With 0 in sCaptureMode the constructor picks a mode itself. The variable is static and keeps
    // its value from test to test, so it is cleared here explicitly.
    TLowCapture::sCaptureMode = 0;
    TLowCapture rebuilt(QRect(0, 0, 10, 10));
    EXPECT_EQ(TLowCapture::sCaptureMode, 102);
}

TEST_F(ScreenCaptureTest, FailedDisplayLookupIsReportedOnStandardError) {
    // The failure is switched on before the capturer is built, as the constructor is what looks
    // the display up. It neither throws nor aborts: it prints the line and leaves fDisplay at 0.
    m_Layer.setLookupFails(true);
    testing::internal::CaptureStderr();
    TLowCapture capturer(QRect(0, 0, 10, 10));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error with CGGetDisplaysWithRect\n");
    EXPECT_EQ(capturer.fDisplay, 0u);
}

TEST_F(ScreenCaptureTest, AddedScreenIsServedByANewRecordWithItsOwnCapturer) {
    setScreens({QRect(0, 0, 800, 600)});
    const QList<VScreenRecord> before = capture().screens();
    ASSERT_EQ(before.size(), 1);

    m_Layer.addDisplay(QRect(800, 0, 400, 300), patternScreen(1, QSize(400, 300)));
    TScreenList::instance()->setScreens({QRect(0, 0, 800, 600), QRect(800, 0, 400, 300)});
    const QList<VScreenRecord> after = capture().screens();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(1).geometry(), QRect(800, 0, 400, 300));
    // Even the first screen, whose geometry did not change, gets a new capturer. A capture()
    // pointer taken before a change of the list is therefore not the current one afterwards.
    EXPECT_NE(after.at(0).capture(), before.at(0).capture());
    EXPECT_NE(after.at(1).capture(), after.at(0).capture());
    EXPECT_EQ(after.at(1).capture()->fDisplay, 2u);

    TLowCapture::sCaptureMode = 102;
    // Marks how many requests the layer has seen so far, so that those of the next capture can be
    // looked at alone.
    const int asked = m_Layer.requests().size();
    const QImage image = capture().capture(QRect(900, 10, 5, 5), false);
    EXPECT_EQ(image.pixel(0, 0), patternAt(1, 100, 10));
    const QList<TMemoryDisplayLayer::TRequest> requests = m_Layer.requests().mid(asked);
    // A rectangle on one screen must lead to one request, sent to that display in its own
    // coordinates: desktop x 900 less the screen's left edge 800 is 100.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).display, 2u);
    EXPECT_EQ(requests.at(0).rect, QRect(100, 10, 5, 5));
}

TEST_F(ScreenCaptureTest, CaptureKeepsAndRestoresTheTransparentFlag) {
    setScreens({QRect(0, 0, 80, 60)});
    TLowCapture* capturer = capture().screens().at(0).capture();
    // In both halves the argument is the opposite of the stored flag, so a capture that left its
    // own value behind would be noticed whichever way it went.
    capturer->fTransparent = false;
    capture().capture(QRect(0, 0, 8, 6), true);
    EXPECT_FALSE(capturer->fTransparent);
    capturer->fTransparent = true;
    capture().capture(QRect(0, 0, 8, 6), false);
    EXPECT_TRUE(capturer->fTransparent);
}

TEST_F(ScreenCaptureTest, DesktopChangesArriveOnTheMainThread) {
    setScreens({QRect(0, 0, 80, 60)});
    TScreenList* list = TScreenList::instance();
    EXPECT_EQ(list->thread(), QCoreApplication::instance()->thread());
    std::atomic<int> offMain{0};
    int counts = 0;
    // The list is also the context object, so the lambda runs on the list's thread even when the
    // signal is emitted on another one.
    QObject::connect(list, &TScreenList::screenCountChanged, list, [&] {
        ++counts;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offMain;
    });
    QThread* other = QThread::create([list] { list->setScreens({QRect(0, 0, 80, 60), QRect(80, 0, 10, 10)}); });
    other->start();
    other->wait();
    delete other;
    // The main thread was blocked in wait(), so anything queued for it is handled only now, by
    // spinning its event loop.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return counts == 1; }));
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(capture().screens().size(), 2);
}

TEST_F(ScreenCaptureTest, CapturingOnAnotherThreadWhileScreensComeAndGo) {
    setScreens({QRect(0, 0, 64, 48), QRect(64, 0, 64, 48)});
    // Built here on the main thread, because the worker below goes straight to VScreen::fsCapture
    // and needs it to be set.
    capture();
    TLowCapture::sCaptureMode = 100;
    std::atomic<bool> stop{false};
    std::atomic<int> captures{0};
    std::atomic<int> wrong{0};
    QThread* scraper = QThread::create([&] {
        while (!stop.load()) {
            // The rectangle lies on the first screen, which is in both layouts, so the right pixel
            // is the same whichever list the capture meets. Black or a pixel of the other screen
            // counts as wrong.
            const QImage image = VScreen::fsCapture->capture(QRect(0, 0, 32, 16), false);
            if (image.pixel(3, 4) != patternAt(0, 3, 4)) ++wrong;
            ++captures;
        }
    });
    scraper->start();
    // Odd rounds leave one screen and even rounds two. The displays in the memory layer stay as
    // they are; just the list, and the records made from it, change.
    for (int round = 0; round < 40; ++round) {
        TScreenList::instance()->setScreens(round % 2 ? QList<QRect>{QRect(0, 0, 64, 48)}
                                                      : QList<QRect>{QRect(0, 0, 64, 48), QRect(64, 0, 64, 48)});
        // The count is read once, when the lambda is made, so the layout stays until at least one
        // more capture has finished, within the limit of spinUntil.
        TestSupport::spinUntil([&, seen = captures.load()] { return captures.load() > seen; });
    }
    // The thread works on locals by reference, so it has to end before they go out of scope and
    // before the final counts are read.
    stop = true;
    scraper->wait();
    delete scraper;
    EXPECT_GT(captures.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

// With no windowing system the real layer stays inert: one log line, black
// captures.
TEST(ScreenCaptureWithoutDisplay, LogsOnceAndCapturesBlack) {
    // A plain TEST without the fixture, so no memory layer is installed.
    TestSupport::EnsureGuiApplication();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Starts collecting before Initialize, so the warning is caught whether setting up or the
    // first capture logs it.
    TestSupport::QtMessageCapture messages;
    VScreen::Initialize();
    VScreen capture(nullptr);
    TLowCapture::sCaptureMode = 102;
    const QImage first = capture.capture(QRect(0, 0, 16, 8), false);
    TLowCapture::sCaptureMode = 100;
    const QImage second = capture.capture(QRect(0, 0, 16, 8), false);
    for (const QImage& image : {first, second}) {
        ASSERT_EQ(image.size(), QSize(16, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
    }
    // Initialize and two captures in different modes have run by now, and together they may log
    // the warning once.
    const QStringList warnings =
        messages.texts(QtWarningMsg).filter(QStringLiteral("Screen capture over X11 is off"));
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
}

}  // namespace
