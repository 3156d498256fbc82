// Screen capture over X11, each case on an X server of its own: a window's
// known pattern captured in both modes equals the same area of the server's
// own dump (xwd -root), and the scraper reports a moving window.
#include <QApplication>
#include <QCursor>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "meshtide/bvStudio/CursorSnapshot.h"
#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "tests/meshtide/support/recording_app_share.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/meshtide/support/flat_colour_window.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

namespace {

// Red moves by 7 for a step in x and green by 13 for a step in y; both are odd, so they repeat
// only after 256 pixels. A picture shifted by one column or row thus differs in at least two
// channels. For example, (39, 29) gives red 17, green 121 and blue 97.
QRgb patternAt(int x, int y) { return qRgb((x * 7) % 256, (y * 13) % 256, (x + 2 * y) % 256); }

// A frameless window, placed by itself, that paints the pattern.
class PatternWindow : public QWidget {
public:
    // Bypassing the window manager keeps the geometry exact, without a frame or a placement of its
    // choice. WA_OpaquePaintEvent tells Qt not to clear the background first, which holds because
    // paintEvent covers the whole window.
    explicit PatternWindow(const QRect& geometry) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
        // Drawn once in the window's own coordinates, so the pattern moves along with the window
        // and a repaint is a single copy.
        m_Pattern = QImage(geometry.size(), QImage::Format_RGB32);
        for (int y = 0; y < geometry.height(); ++y)
            for (int x = 0; x < geometry.width(); ++x) m_Pattern.setPixel(x, y, patternAt(x, y));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_Pattern);
    }

private:
    QImage m_Pattern;
};

// The root window as xwd dumps it: a big-endian header, the window name,
// the colour map and ZPixmap rows.
class XwdDump {
public:
    // Takes the whole output of xwd and answers false for a short, cut off or unsupported dump.
    // The other methods are meant for use after it has answered true.
    bool read(const QByteArray& bytes) {
        if (bytes.size() < 100) return false;
        // The header is an array of 32-bit words; putting the bytes together by hand gives the
        // same value on a host of either byte order. The highest index read is 19, which ends at
        // byte 80, inside the 100 bytes checked above.
        auto field = [&bytes](int index) {
            const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + 4 * index;
            return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        };
        const quint32 headerSize = field(0);
        // xwd writes 24-bit pixels in rows of 32-bit ones when another client
        // holds a 24-bit visual; both come as ZPixmap rows.
        m_BytesPerPixel = static_cast<int>(field(11)) / 8;
        if (field(2) != 2 /* ZPixmap */ || (m_BytesPerPixel != 3 && m_BytesPerPixel != 4)) return false;
        m_Width = static_cast<int>(field(4));
        m_Height = static_cast<int>(field(5));
        // This is the byte order of the pixels, which follows the server and is independent of the
        // header's big-endian words.
        m_MsbFirst = field(7) == 1;
        m_BytesPerLine = static_cast<int>(field(12));
        m_Masks[0] = field(14);
        m_Masks[1] = field(15);
        m_Masks[2] = field(16);
        // The header size already includes the window name. Field 19 counts the colour map entries
        // of 12 bytes each, and the pixels follow them. The sums are done in 64 bits so that large
        // header values cannot overflow before the length check.
        const qint64 start = qint64(headerSize) + 12 * qint64(field(19));
        if (bytes.size() < start + qint64(m_BytesPerLine) * m_Height) return false;
        m_Pixels = bytes.mid(static_cast<int>(start));
        return true;
    }
    QSize size() const { return QSize(m_Width, m_Height); }
    // Doesn't check its arguments, so the point must lie within size(). Rows are stepped by the
    // dump's own line length, which may include padding.
    QRgb pixel(int x, int y) const {
        const auto* p =
            reinterpret_cast<const uchar*>(m_Pixels.constData()) + y * m_BytesPerLine + m_BytesPerPixel * x;
        quint32 v = 0;
        // Builds the pixel value from its bytes in the dump's order. With 4 bytes, the first one
        // is shifted by 24 if the most significant byte comes first, otherwise by 0.
        for (int i = 0; i < m_BytesPerPixel; ++i)
            v |= quint32(p[i]) << (8 * (m_MsbFirst ? m_BytesPerPixel - 1 - i : i));
        return qRgb(channel(v, m_Masks[0]), channel(v, m_Masks[1]), channel(v, m_Masks[2]));
    }

private:
    // Shifts the masked bits down to bit 0: the mask 0xFF0000 has its lowest bit at 16, so
    // 0x112233 gives 0x11. The result isn't scaled, so it is a full 0 to 255 channel for masks of
    // 8 bits.
    static int channel(quint32 value, quint32 mask) {
        // An empty mask has no lowest bit, and the loop below would not find an end.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return static_cast<int>((value & mask) >> shift);
    }

    int m_Width = 0;
    int m_Height = 0;
    int m_BytesPerLine = 0;
    int m_BytesPerPixel = 4;
    bool m_MsbFirst = false;
    quint32 m_Masks[3] = {};
    QByteArray m_Pixels;
};

// Gives a case its own X server, application and VScreen, and helpers that compare captures with a
// known picture. The order of the members and of TearDown matters, since windows, captures and the
// application all depend on the server.
class X11ScreenCaptureTest : public ::testing::Test {
protected:
    // The cases count on this desktop being 1024 x 768 and black where no window stands.
    static TestSupport::PrivateXServer::Options serverOptions() { return TestSupport::PrivateXServer::FlatDesktop(); }

    void SetUp() override {
        // The missing tools are reported by name, so that a machine without them fails with the
        // package to install rather than with a timeout later.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            << "Xvfb is missing: install the Debian package xvfb";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty())
            << "xwd is missing: install the Debian package x11-apps";
        ASSERT_TRUE(m_Server.isRunning()) << "the private Xvfb did not start";
        // Has to come before the QApplication, which connects to its display while it is
        // constructed.
        m_Server.useForQt();
        m_App = std::make_unique<QApplication>(m_Argc, m_Argv);
        VScreen::Initialize();
        m_Capture = std::make_unique<VScreen>(nullptr);
    }
    void TearDown() override {
        // Runs also when SetUp stopped at an assertion, so the pointers may still be null; reset()
        // accepts that.
        m_Capture.reset();
        m_Window.reset();
        // The quiet session was built on a reference to the session, so it goes first. The global
        // pointer is cleared before the object it points to is deleted.
        m_Quiet.reset();
        if (m_Session) TSessionMgr::fgSession = nullptr;
        m_Session.reset();
    }

    // The process-wide session, of the case's own, joined to a fake server
    // that answers nothing: what the registry sends arrives there.
    bool joinQuietServer() {
        // The global pointer is set before connecting, so code that looks up the process-wide
        // session finds this one from the start.
        m_Session = std::make_unique<TSessionMgr>(nullptr);
        TSessionMgr::fgSession = m_Session.get();
        m_Quiet = std::make_unique<Meshtide::Test::QuietSession>(*m_Session);
        return m_Quiet->connect();
    }
    // Valid once joinQuietServer has created the quiet session; before that m_Quiet is null.
    Meshtide::Test::ServerInbox& inbox() { return m_Quiet->inbox(); }

    void showPattern(const QRect& geometry) {
        m_Window = std::make_unique<PatternWindow>(geometry);
        m_Window->show();
        ASSERT_TRUE(TestSupport::spinUntil([this] { return m_Window->windowHandle()->isExposed(); }, 10000));
        // Painted once the pattern's first pixel reaches the screen.
        const QPoint origin = geometry.topLeft();
        // The mode stays at 102 for the caller when this helper returns.
        TLowCapture::sCaptureMode = 102;
        ASSERT_TRUE(TestSupport::spinUntil(
            [&] { return m_Capture->capture(QRect(origin, QSize(1, 1)), false).pixel(0, 0) == patternAt(0, 0); },
            10000));
    }

    // The first pixel, in either capture mode, where the capture of the
    // area differs from what expected gives for its desktop point or is not
    // opaque; empty when there is none.
    std::string firstMismatch(const QRect& area, const std::function<QRgb(const QPoint&)>& expected) {
        // When nothing differs the loop ends with the mode at 100, so a caller that needs 102
        // afterwards sets it again.
        for (int mode : {102, 100}) {
            TLowCapture::sCaptureMode = mode;
            const QImage image = m_Capture->capture(area, false);
            // Checked first, so the pixel loops below stay inside the image.
            if (image.size() != area.size()) return "mode " + std::to_string(mode) + ": another size";
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    // The colour is compared without the top byte, which has a check of its own:
                    // it must be 0xFF whatever the expected value carries there.
                    const QRgb shown = image.pixel(x, y);
                    if ((shown & 0xFFFFFF) != (expected(area.topLeft() + QPoint(x, y)) & 0xFFFFFF) || shown >> 24 != 0xFF)
                        return "mode " + std::to_string(mode) + " at " + std::to_string(x) + "," + std::to_string(y);
                }
        }
        return std::string();
    }

    // The pattern where the window stands, black around it.
    static std::function<QRgb(const QPoint&)> patternOnBlack(const QRect& window) {
        // Holds the rectangle by value, so the returned function stays usable after the argument
        // is gone.
        return [window](const QPoint& desktop) {
            return window.contains(desktop) ? patternAt(desktop.x() - window.left(), desktop.y() - window.top())
                                            : qRgb(0, 0, 0);
        };
    }

    XwdDump dumpRoot() {
        QProcess xwd;
        // xwd is a client of its own, so its picture doesn't depend on the code under test.
        xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
        EXPECT_TRUE(xwd.waitForFinished(10000));
        XwdDump dump;
        // Read after the process has finished, when its output is complete. A dump that can't be
        // parsed is reported with its length and what xwd wrote to its error output.
        const QByteArray bytes = xwd.readAllStandardOutput();
        EXPECT_TRUE(dump.read(bytes)) << bytes.size() << " bytes, " << xwd.readAllStandardError().toStdString();
        return dump;
    }

    // Declared first and so destroyed last, after the application and whatever else still talks to
    // the server.
    TestSupport::PrivateXServer m_Server{serverOptions()};
    // QApplication keeps referring to argc and argv for as long as it lives, so they are members
    // declared before it and not locals of SetUp. The second entry of m_Argv is the closing null.
    int m_Argc = 1;
    char m_Name[24] = "screen_capture_x11_test";
    char* m_Argv[2] = {m_Name, nullptr};
    std::unique_ptr<QApplication> m_App;
    Meshtide::Test::TempUserHome m_Home;
    std::unique_ptr<TSessionMgr> m_Session;
    std::unique_ptr<Meshtide::Test::QuietSession> m_Quiet;
    std::unique_ptr<VScreen> m_Capture;
    std::unique_ptr<PatternWindow> m_Window;
};

TEST_F(X11ScreenCaptureTest, WindowIsCapturedPixelForPixelInBothModesAsXwdSeesIt) {
    const QRect window(120, 90, 300, 200);
    showPattern(window);
    const XwdDump dump = dumpRoot();
    ASSERT_EQ(dump.size(), QSize(1024, 768));
    // Ten pixels of desktop around the window are included, so a capture shifted or cut at the
    // window's edges fails too.
    const QRect area = window.adjusted(-10, -10, 10, 10);
    // The dump shows that the capture agrees with the server; the pattern in the next check shows
    // that the picture is the intended one, so two equally wrong pictures don't pass.
    EXPECT_EQ(firstMismatch(area, [&](const QPoint& desktop) { return dump.pixel(desktop.x(), desktop.y()); }), "");
    EXPECT_EQ(firstMismatch(area, patternOnBlack(window)), "");
}

// A whole screen comes in parts; each lands in its own rows. The window
// crosses the parts' borders.
TEST_F(X11ScreenCaptureTest, WholeScreenIsCapturedPixelForPixelAsXwdSeesIt) {
    // The window reaches from row 150 to row 649, so a part put into the wrong rows moves a piece
    // of the pattern.
    const QRect window(100, 150, 300, 500);
    showPattern(window);
    const XwdDump dump = dumpRoot();
    ASSERT_EQ(dump.size(), QSize(1024, 768));
    const QRect screen(0, 0, 1024, 768);
    EXPECT_EQ(firstMismatch(screen, [&](const QPoint& desktop) { return dump.pixel(desktop.x(), desktop.y()); }), "");
    EXPECT_EQ(firstMismatch(screen, patternOnBlack(window)), "");
}

// The server leaves the spare byte of its pixels as it likes; every word of a
// capture is opaque, to the last pixel of a row of any width.
TEST_F(X11ScreenCaptureTest, EveryCapturedWordIsOpaque) {
    showPattern(QRect(120, 90, 300, 200));
    TLowCapture::sCaptureMode = 102;
    // The widths 1, 3, 5 and 321 are odd, so they end in pixels that a fill working on several at
    // once could miss. The third area straddles the window's corner at (120, 90), and the last one
    // is the whole screen.
    for (const QRect& area : {QRect(100, 80, 1, 1), QRect(101, 85, 3, 7), QRect(119, 89, 5, 2), QRect(100, 80, 321, 33),
                              QRect(0, 0, 1024, 768)}) {
        SCOPED_TRACE(area.width());
        const QImage image = m_Capture->capture(area, false);
        ASSERT_EQ(image.size(), area.size());
        for (int y = 0; y < image.height(); ++y) {
            // Reads the stored words, because pixel() reports an opaque colour for a format
            // without alpha whatever the top byte holds.
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) ASSERT_EQ(row[x] >> 24, 0xFFu) << x << "," << y;
        }
    }
}

// Also where the memory of the capture held another picture just before.
TEST_F(X11ScreenCaptureTest, CaptureReachingPastTheScreenIsBlackOutsideIt) {
    // The window fills the bottom right corner of the screen, x 984 to 1023 and y 738 to 767.
    const QRect window(1024 - 40, 768 - 30, 40, 30);
    showPattern(window);
    for (int mode : {102, 100}) {
        SCOPED_TRACE(mode);
        // The earlier picture is taken in mode 102 for both rounds; the mode under test is set
        // after it.
        TLowCapture::sCaptureMode = 102;
        {
            // Its memory goes back to be used again by the capture below.
            const QImage before = m_Capture->capture(QRect(1024 - 100, 768 - 80, 100, 80), false);
            // Shows that the earlier picture really held colours. Its pixel (99, 79) is desktop
            // (1023, 767), which is (39, 29) in the window.
            ASSERT_EQ(before.pixel(99, 79) & 0xFFFFFF, patternAt(39, 29) & 0xFFFFFF);
        }
        TLowCapture::sCaptureMode = mode;
        // Has the same 100 x 80 size as the picture just released, but starts at the window's
        // corner. Just its first 40 columns and 30 rows lie on the screen; leftover colours in the
        // rest would show.
        const QImage image = m_Capture->capture(QRect(1024 - 40, 768 - 30, 100, 80), false);
        ASSERT_EQ(image.size(), QSize(100, 80));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb expected = x < 40 && y < 30 ? patternAt(x, y) : qRgb(0, 0, 0);
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
            }
    }
}

// An application share's window shows its own pixels where another window
// covers it, in both modes; without a shared window the capture shows the
// desktop, the cover too.
TEST_F(X11ScreenCaptureTest, ASharedWindowShowsItsOwnPixelsUnderAWindowCoveringIt) {
    const QRect window(120, 90, 300, 200);
    showPattern(window);
    // The cover lies wholly inside the window, so while the window is shared no red is expected in
    // the area.
    const QRect covered(200, 150, 150, 100);
    const QRgb red = qRgb(255, 0, 0);
    TestSupport::FlatColourWindow cover(covered, QColor(red), {});
    cover.show();
    const QPoint inside = covered.center();
    // Captures one pixel in whatever mode is set at the time of the call, which keeps the polling
    // below cheap.
    const auto shownAt = [this](const QPoint& point) {
        return m_Capture->capture(QRect(point, QSize(1, 1)), false).pixel(0, 0) & 0xFFFFFF;
    };
    TLowCapture::sCaptureMode = 102;
    // The cover has to be seen on the screen first; otherwise the later check could pass without
    // anything covering the window.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shownAt(inside) == (red & 0xFFFFFF); }, 10000));

    TDisplayLayer::instance()->setSharedWindows({static_cast<quint32>(m_Window->winId())});
    // Redirected, the window paints itself again.
    const QRgb own = patternAt(inside.x() - window.left(), inside.y() - window.top()) & 0xFFFFFF;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shownAt(inside) == own; }, 10000)) << "the cover is captured";
    EXPECT_EQ(firstMismatch(window.adjusted(-10, -10, 10, 10),
                            [&](const QPoint& desktop) {
                                return window.contains(desktop)
                                           ? patternAt(desktop.x() - window.left(), desktop.y() - window.top())
                                           : covered.contains(desktop) ? red : qRgb(0, 0, 0);
                            }),
              "");

    // An empty list ends the sharing, and the capture goes back to the desktop with the cover on
    // top. firstMismatch left the mode at 100, so it is set again.
    TDisplayLayer::instance()->setSharedWindows({});
    TLowCapture::sCaptureMode = 102;
    EXPECT_EQ(shownAt(inside), red & 0xFFFFFF);
}

// The clock that two tests below hand to TSystem. It is atomic because another thread may read it
// while a test moves it on, and it is not set back between tests, so time only goes forward.
std::atomic<quint64> gTick{10000};

// Every pixel that differs between two frames.
QRegion changedPixels(const QImage& before, const QImage& after) {
    // Expects two frames of 32-bit pixels and equal size; neither is checked. Neighbouring
    // differences in a row are joined into one rectangle, which keeps the region small.
    QRegion changed;
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            // The top byte is left out, so a difference there alone is no change of the picture.
            if (!((a[x] ^ b[x]) & 0xFFFFFF)) continue;
            int end = x;
            while (end + 1 < after.width() && ((a[end + 1] ^ b[end + 1]) & 0xFFFFFF)) ++end;
            changed += QRect(x, y, end - x + 1, 1);
            // The loop's own step then goes on after the run. Differences at x 3, 4 and 5 give one
            // rectangle of width 3, and the search continues at 6.
            x = end;
        }
    }
    return changed;
}

TEST_F(X11ScreenCaptureTest, ScraperReportsAMovingWindow) {
    TSystem::SetTickSource([] { return gTick.load(); });
    // The reports are appended in the scraper's callback while this thread counts them, so both
    // take the lock.
    QMutex lock;
    QList<QPair<QRegion, QImage>> reports;
    auto reportCount = [&] {
        TMutexLocker locked(&lock);
        return reports.size();
    };
    Meshtide::Test::RecordingAppShare share(QStringLiteral("d"), kAppShareOutgoing, [&](const TScraperReport& report) {
        TMutexLocker locked(&lock);
        // copy() gives the report pixels of its own, so a later scrape can't alter a frame that is
        // compared afterwards.
        reports.append({report.fRegion, report.screen(report.fRect).copy()});
    });
    share.onDesktopMode();
    share.Start();
    // Declared after the share, the reports and the lock, and so destroyed before them.
    TScraperThread scraper(nullptr);
    scraper.start();
    scraper.addClient(&share);
    QRect place(100, 100, 64, 64);
    showPattern(place);
    TLowCapture::sCaptureMode = 102;
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        if (step > 0) {
            const QRect old = place;
            // The move is larger than the window's 64 pixels, so the old and the new place don't
            // overlap and both count as changed. After four moves the window stands at (700, 380),
            // still wholly on the screen.
            place.translate(150, 70);
            m_Window->move(place.topLeft());
            // Settled once both places show what they should.
            ASSERT_TRUE(TestSupport::spinUntil([&] {
                return m_Capture->capture(QRect(place.topLeft(), QSize(1, 1)), false).pixel(0, 0) ==
                           patternAt(0, 0) &&
                       m_Capture->capture(QRect(old.topLeft(), QSize(1, 1)), false).pixel(0, 0) == qRgb(0, 0, 0);
            }, 10000));
        }
        // The injected clock stands still apart from this line, so the time between two scrapes
        // doesn't depend on how fast the test runs.
        gTick += 2000;
        // Read before the scrape is requested, so a report that arrives at once is counted as
        // well.
        const int before = reportCount();
        scraper.scrapeNow(&share, true);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return reportCount() > before; }));
    }
    scraper.removeClient(&share);
    // From here on the list is read without the lock, which relies on no callback coming after
    // removeClient.
    ASSERT_EQ(reports.size(), 5);
    // The first scrape has no earlier frame to compare with and so reports the whole screen.
    EXPECT_EQ(reports.at(0).first, QRegion(0, 0, 1024, 768));
    for (int i = 1; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        // Finds the changes anew from the two stored frames, so the reported region is checked
        // against the pixels themselves.
        const QRegion changed = changedPixels(reports.at(i - 1).second, reports.at(i).second);
        const QRegion region = reports.at(i).first;
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_TRUE((changed - region).isEmpty()) << "a changed pixel outside the report";
        // Per 200 x 200 block, the smallest rectangle around its changes.
        QRegion blocks;
        QRegion expected;
        for (int y = 0; y < 768; y += 200)
            for (int x = 0; x < 1024; x += 200) {
                // For the first move the old place, 100 to 163 both ways, lies in one block. The
                // new one, x 250 to 313 and y 170 to 233, crosses row 200 and gives two
                // rectangles, of rows 170 to 199 and 200 to 233.
                const QRegion inBlock = changed & QRect(x, y, 200, 200);
                if (inBlock.isEmpty()) continue;
                blocks += QRect(x, y, 200, 200);
                expected += inBlock.boundingRect();
            }
        // The equality below covers this check and the one for missed pixels too; they are kept
        // apart so that a failure tells whether the report was too large or too small.
        EXPECT_TRUE((region - blocks).isEmpty()) << "a report outside the changed blocks";
        EXPECT_EQ(region, expected);
    }
    // The last frame is the screen, as the server dumps it.
    const XwdDump dump = dumpRoot();
    const QImage last = reports.last().second;
    ASSERT_EQ(last.size(), dump.size());
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            ASSERT_EQ(last.pixel(x, y) & 0xFFFFFF, dump.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    // The source is process-wide, so it is taken back for the tests that run afterwards.
    TSystem::SetTickSource(nullptr);
}

// The pointer, moved by xdotool on the case's own server, seen by Qt.
bool movePointer(const QPoint& to) {
    // Answers true once Qt itself sees the pointer at the target. Waiting for xdotool alone would
    // not show that, since it is a separate client of the server.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return false;
    return TestSupport::spinUntil([&] { return QCursor::pos() == to; }, 10000);
}

// The commands the server received since the last call.
QStringList commandsSent(Meshtide::Test::ServerInbox& inbox) {
    // Keeps the part of a message before its first colon and empties the inbox, so the next call
    // starts from here and two checks in a row don't see the same command twice.
    QStringList commands;
    for (const QString& sent : inbox.received()) commands << sent.section(':', 0, 0);
    inbox.clear();
    return commands;
}

// Adds to the X11 fixture a session on the fake server and a share in its registry, whose id the
// cursor commands can carry.
class X11CursorTest : public X11ScreenCaptureTest {
protected:
    void SetUp() override {
        X11ScreenCaptureTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing: install the Debian package xdotool";
        ASSERT_TRUE(joinQuietServer());
        m_ShareId = SharingSession()->fSharingMgr->createShare(
            QStringLiteral("c"), QRect(0, 0, 1024, 768), QRegion(0, 0, 1024, 768), QRegion(), 60, 60,
            TSessionConfig::kColorDepthFull, TSessionScope::FromFCID(7));
        // Drops what creating the share has sent, so a test's first check sees just the commands
        // of its own steps.
        commandsSent(inbox());
    }

    QString m_ShareId;
};

TEST_F(X11CursorTest, RegionSharePointerInsideAndOutside) {
    ASSERT_TRUE(movePointer(QPoint(50, 50)));
    TAppShare share(QStringLiteral("r"), kAppShareOutgoing, nullptr);
    ASSERT_TRUE(share.Initialize(false, 0));
    share.onRegionMode();
    // The region covers x 100 to 299 and y 100 to 199; the pointer starts outside it at (50, 50).
    share.setGrabRegion(QRegion(100, 100, 200, 100));
    share.Start();
    // Set by hand to the share made in SetUp, as nothing is scraped here. In the test with another
    // registry the share gets this id itself after a scrape.
    share.fRegistryShareID = m_ShareId;
    share.onSnapCursor();
    EXPECT_EQ(commandsSent(inbox()), QStringList({"236", "237"})) << "the first check reports wherever it is";
    ASSERT_TRUE(movePointer(QPoint(150, 150)));
    share.onSnapCursor();
    // The check before this one already sent both commands, so a move inside now sends 236 alone.
    EXPECT_EQ(commandsSent(inbox()), QStringList({"236"}));
    // Column 100 is the first one of the region, and the pointer on it is still treated as having
    // left.
    ASSERT_TRUE(movePointer(QPoint(100, 150)));
    share.onSnapCursor();
    EXPECT_EQ(commandsSent(inbox()), QStringList({"237"})) << "the border counts as outside";
    ASSERT_TRUE(movePointer(QPoint(160, 160)));
    share.onSnapCursor();
    // The previous check sent 237 alone for leaving, so coming back inside sends both commands
    // again, unlike the first move inside.
    EXPECT_EQ(commandsSent(inbox()), QStringList({"236", "237"}));
    // While paused, a move inside the region must stay silent.
    share.stealthPause();
    ASSERT_TRUE(movePointer(QPoint(170, 160)));
    share.onSnapCursor();
    EXPECT_TRUE(commandsSent(inbox()).isEmpty());
}

TEST_F(X11CursorTest, SnapshotReportsOnlyMoves) {
    ASSERT_TRUE(movePointer(QPoint(0, 0)));
    TCursor cursor;
    // Nothing is sent although the answer is true, so the answer doesn't tell whether a command
    // went out.
    EXPECT_TRUE(cursor.send(m_ShareId, TSessionScope()));
    EXPECT_TRUE(commandsSent(inbox()).isEmpty()) << "the first send at (0, 0)";
    ASSERT_TRUE(movePointer(QPoint(30, 30)));
    cursor.send(m_ShareId, TSessionScope());
    // The second call follows without a move in between and must add nothing to the two commands
    // of the first.
    cursor.send(m_ShareId, TSessionScope());
    EXPECT_EQ(commandsSent(inbox()), QStringList({"236", "237"}));
    cursor.sendErase(m_ShareId, TSessionScope());
    EXPECT_EQ(commandsSent(inbox()), QStringList({"237"}));
    // Erasing doesn't make the cursor forget its last position, so a pointer that rests is not
    // sent again until it moves.
    cursor.send(m_ShareId, TSessionScope());
    EXPECT_TRUE(commandsSent(inbox()).isEmpty()) << "no move, not shown again";
    ASSERT_TRUE(movePointer(QPoint(40, 40)));
    cursor.send(m_ShareId, TSessionScope());
    EXPECT_EQ(commandsSent(inbox()), QStringList({"236", "237"}));
}

// A window of a few flat colours, which colour reduction and PNG keep.
class FlatWindow : public TestSupport::FlatColourWindow {
public:
    // Both patches start away from the top left corner, which stays red. The test below probes
    // that pixel to learn when the window has arrived at a place.
    explicit FlatWindow(const QRect& geometry)
        : FlatColourWindow(geometry, QColor(255, 0, 0),
                           {{QRect(10, 10, 40, 30), QColor(0, 0, 255)},
                            {QRect(60, 20, 20, 50), QColor(255, 255, 255)}}) {}
};

TEST_F(X11ScreenCaptureTest, OutgoingShareRebuildsTheScreenInAnotherRegistry) {
    TSystem::SetTickSource([] { return gTick.load(); });
    ASSERT_TRUE(joinQuietServer());
    TSessionMgr* session = SharingSession();
    // What the server received, handed to another registry as it would be
    // relayed.
    TSharingMgr viewer(nullptr);
    // Takes the messages out of the inbox, so each is processed once, in the order in which the
    // inbox hands them over.
    auto deliver = [&] {
        QStringList log;
        for (const TSessionMsg& msg : inbox().takeMessages()) viewer.processShareMsg(msg, log);
    };
    // The content item is opened under the id c1 before the share that names it in fContentID is
    // started.
    session->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, QStringLiteral("c1"), "share",
                                            TContentType(TContentType::kTypeSharing, "T"), TAgendaItem(), -1, 0, 0,
                                            QStringLiteral("s,0,-1,full,1"));
    auto flat = std::make_unique<FlatWindow>(QRect(200, 150, 100, 80));
    flat->show();
    TLowCapture::sCaptureMode = 102;
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Capture->capture(QRect(200, 150, 1, 1), false).pixel(0, 0) == qRgb(255, 0, 0); }, 10000));

    TAppShare share(QStringLiteral("s"), kAppShareOutgoing, nullptr);
    share.fContentID = QStringLiteral("c1");
    share.onDesktopMode();
    share.Start();
    // The viewer's picture is compared with the screen pixel by pixel, so the share is set to full
    // colour depth.
    share.fColorDepth = TSessionConfig::kColorDepthFull;
    TScraperThread scraper(nullptr);
    scraper.start();
    scraper.addClient(&share);
    // Polled by spinUntil, so each call first hands over what has arrived since the last one. The
    // size check comes before the pixel loops, as the viewer may not have a picture of this size
    // yet.
    auto screenEqualsViewer = [&] {
        deliver();
        const QImage shown = viewer.shareImage(share.fRegistryShareID);
        if (shown.size() != QSize(1024, 768)) return false;
        const QImage screen = m_Capture->capture(QRect(0, 0, 1024, 768), false);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != (screen.pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    };
    gTick += 2000;
    scraper.scrapeNow(&share, true);
    // The id is empty until the first scrape has been handled, and the comparison needs it to find
    // the share in the viewer.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !share.fRegistryShareID.isEmpty(); }));
    EXPECT_TRUE(TestSupport::spinUntil(screenEqualsViewer, 10000)) << "the base";

    flat->move(500, 400);
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Capture->capture(QRect(500, 400, 1, 1), false).pixel(0, 0) == qRgb(255, 0, 0); }, 10000));
    // Remembered before the second scrape, to show that a change inside the same bounds updates
    // the share and doesn't open a new one.
    const QString id = share.fRegistryShareID;
    gTick += 2000;
    scraper.scrapeNow(&share, true);
    EXPECT_TRUE(TestSupport::spinUntil(screenEqualsViewer, 10000)) << "the strips";
    EXPECT_EQ(share.fRegistryShareID, id) << "same bounds, same share";
    // The share is taken off the scraper before the clock is given back, and before either object
    // is destroyed.
    scraper.removeClient(&share);
    TSystem::SetTickSource(nullptr);
}

}  // namespace
