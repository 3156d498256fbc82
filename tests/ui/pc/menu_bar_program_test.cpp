// The built program as a new user starts it, on an X server of the case's
// own: menus and pop-ups opened with real clicks (the login window's File
// menu; in a call, the call window's Communication menu and its options)
// show their drawing in the server's pixels, which is what a screen or a
// VNC viewer shows (not what the program thinks it drew).
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>

#include <functional>
#include <iostream>
#include <memory>

#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/private_x_server.h"
#include "tests/support/xtest_input.h"
#include "tests/ui/pc/support/openbox.h"
#include "tests/ui/pc/support/program_environment.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/keysym.h>

namespace {

// The X server's own view of its top-level windows and pixels.
class ServerView {
public:
    explicit ServerView(const QString& display)
        : m_Connection(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_Connection)).data;
        m_Root = screen->root;
        m_ScreenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    }
    ~ServerView() { xcb_disconnect(m_Connection); }
    ServerView(const ServerView&) = delete;
    ServerView& operator=(const ServerView&) = delete;

    struct Shown {
        QRect area;
        QString title;
        bool overrideRedirect = false;
    };
    // The mapped children of the root, bottom to top.
    QList<Shown> shownWindows() const {
        QList<Shown> shown;
        auto* tree =
            xcb_query_tree_reply(m_Connection, xcb_query_tree(m_Connection, m_Root), nullptr);
        if (!tree) return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(
                    m_Connection, xcb_get_window_attributes(m_Connection, children[i]), nullptr),
                &free);
            const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
                xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, children[i]),
                                       nullptr),
                &free);
            if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            Shown window{QRect(geometry->x, geometry->y, geometry->width, geometry->height),
                         title(children[i]), attributes->override_redirect != 0};
            // A window manager's frame holds the program's window, titled.
            if (window.title.isEmpty() && !window.overrideRedirect) {
                const xcb_window_t client = titledWithin(children[i], 2);
                if (client) window = Shown{areaOnScreen(client), title(client), false};
            }
            shown << window;
        }
        free(tree);
        return shown;
    }
    QSize screenSize() const { return m_ScreenSize; }
    // The root's pixels there, as the screen shows them.
    QImage pixels(const QRect& area) const {
        auto* reply =
            xcb_get_image_reply(m_Connection,
                                xcb_get_image(m_Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_Root,
                                              area.x(), area.y(), area.width(), area.height(), ~0u),
                                nullptr);
        if (!reply) return QImage();
        QImage image(area.size(), QImage::Format_RGB32);
        if (reply->depth == 24 &&
            xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
            memcpy(image.bits(), xcb_get_image_data(reply),
                   size_t(area.width()) * area.height() * 4);
        else
            image = QImage();
        free(reply);
        return image;
    }

private:
    // The first window with a title among those in that window, that many
    // levels down; 0 when none.
    xcb_window_t titledWithin(xcb_window_t window, int levels) const {
        auto* tree =
            xcb_query_tree_reply(m_Connection, xcb_query_tree(m_Connection, window), nullptr);
        if (!tree) return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = !title(children[i]).isEmpty() ? children[i]
                    : levels > 1                   ? titledWithin(children[i], levels - 1)
                                                   : 0;
        free(tree);
        return found;
    }
    QRect areaOnScreen(xcb_window_t window) const {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, window), nullptr),
            &free);
        const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
            xcb_translate_coordinates_reply(
                m_Connection, xcb_translate_coordinates(m_Connection, window, m_Root, 0, 0), nullptr),
            &free);
        if (!geometry || !origin) return QRect();
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    QString title(xcb_window_t window) const {
        auto* reply = xcb_get_property_reply(
            m_Connection,
            xcb_get_property(m_Connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr);
        if (!reply) return QString();
        const QString text =
            QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
        free(reply);
        return text;
    }

    xcb_connection_t* m_Connection;
    xcb_window_t m_Root = 0;
    QSize m_ScreenSize;
};

// The share of the pixels that meet the test.
double shareOf(const QImage& image, const std::function<bool(int x, int y)>& test) {
    if (image.isNull()) return 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += test(x, y);
    return double(count) / (qint64(image.width()) * image.height());
}
// Whether the pixels show a drawing: mostly not black, and more than one colour.
bool isDrawn(const QImage& image) {
    QSet<QRgb> colours;
    const double black = shareOf(image, [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y) & 0xffffff;
        colours << pixel;
        return pixel == 0;
    });
    return !image.isNull() && black < 0.5 && colours.size() > 1;
}
// Whether the pixels differ from the earlier ones in more than that share
// (a window mapped without a frame yet leaves the screen's pixels as they
// were; one drawn over a window of the same light background changes less).
bool isNewDrawing(const QImage& image, const QImage& before, double changed = 0.5) {
    return isDrawn(image) && image.size() == before.size() &&
           shareOf(image, [&](int x, int y) {
               return ((image.pixel(x, y) ^ before.pixel(x, y)) & 0xffffff) != 0;
           }) > changed;
}

// The middle of the first entry below that many separator lines of a
// menu's pixels (a line: a row mostly of one colour other than the
// menu's, below a row of the menu's); -1 when there are fewer lines.
int firstEntryBelowLine(const QImage& menu, int lines) {
    const auto colour = [&](int x, int y) { return menu.pixel(x, y) & 0xffffff; };
    const QRgb background = colour(1, menu.height() / 2);
    const int middle = menu.width() / 2;
    for (int y = 1; y < menu.height(); ++y) {
        const QRgb line = colour(middle, y);
        if (line == background || colour(middle, y - 1) != background) continue;
        const double share = shareOf(menu.copy(0, y, menu.width(), 1),
                                     [&](int x, int) { return colour(x, y) == line; });
        if (share > 0.8 && --lines == 0) return y + 12;
    }
    return -1;
}

class MenuBarProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Display.isRunning());
        // The process object needs an event loop to follow the program.
        if (!QCoreApplication::instance())
            m_App = std::make_unique<QCoreApplication>(m_Argc, m_Argv);
        m_View = std::make_unique<ServerView>(m_Display.display());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_Display.display());
        // The program draws as it does for a user, with its usual back end.
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No sound card here: GStreamer's automatic choice falls on its
        // test source and sink, as no device would serve.
        environment.insert(QStringLiteral("GST_PLUGIN_FEATURE_RANK"),
                           QStringLiteral("pulsesrc:0,pulsesink:0,alsasrc:0,alsasink:0,"
                                          "audiotestsrc:256,fakeaudiosink:256"));
        m_Program.setProcessEnvironment(environment);
        m_Program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_Program.start(QStringLiteral(PONDREL_PROGRAM), {QStringLiteral("--disable-breakpad")});
        ASSERT_TRUE(m_Program.waitForStarted(10000));
    }
    void TearDown() override {
        if (HasFailure()) {
            saveShot(m_View->pixels(screenArea()),
                     (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "_failed.png")
                         .c_str());
            std::cerr << "program "
                      << (m_Program.state() == QProcess::Running ? "running" : "ended")
                      << ", exit code " << m_Program.exitCode() << '\n';
            for (const ServerView::Shown& shown : m_View->shownWindows())
                std::cerr << "shown: " << shown.title.toStdString()
                          << (shown.overrideRedirect ? " (pop-up)" : "") << ' '
                          << shown.area.width() << 'x' << shown.area.height() << '+'
                          << shown.area.x() << '+' << shown.area.y() << '\n';
        }
        m_Program.terminate();
        if (!m_Program.waitForFinished(10000)) m_Program.kill();
        m_Program.waitForFinished(5000);
    }

    // The shown window with that title, once there.
    QRect waitForWindow(const QString& title, int timeoutMs = 60000) {
        QRect found;
        TestSupport::spinUntil(
            [&] {
                for (const ServerView::Shown& shown : m_View->shownWindows())
                    if (shown.title == title && !shown.overrideRedirect) found = shown.area;
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    // The shown window whose title starts so, once there.
    QRect waitForWindowTitled(const QString& start, int timeoutMs) {
        QRect found;
        TestSupport::spinUntil(
            [&] {
                for (const ServerView::Shown& shown : m_View->shownWindows())
                    if (shown.title.startsWith(start) && !shown.overrideRedirect) found = shown.area;
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
    // The topmost shown pop-up (override-redirect, bigger than a pixel).
    QRect shownPopup() const {
        QRect found;
        for (const ServerView::Shown& shown : m_View->shownWindows())
            if (shown.overrideRedirect && shown.area.width() > 1 && shown.area.height() > 1)
                found = shown.area;
        return found;
    }
    QRect waitForPopup() {
        QRect found;
        TestSupport::spinUntil([&] { return !(found = shownPopup()).isEmpty(); }, 5000);
        return found;
    }
    QRect screenArea() const { return QRect(QPoint(0, 0), m_View->screenSize()); }

    // The agreement accepted with two Returns, once it listens to keys; the
    // login window then shown, or an empty area.
    QRect acceptAgreement() {
        if (waitForWindow(QStringLiteral("End User License Agreement")).isEmpty()) return QRect();
        QRect login;
        TestSupport::spinUntil(
            [&] {
                if (!TestSupport::typeKeyThroughXTest(m_Display.display(), XK_Return)) return false;
                login = waitForWindow(QStringLiteral("Pondrel"), 1000);
                return !login.isEmpty();
            },
            10000);
        return login;
    }
    // The screen once the window just shown there is drawn over what was
    // there before (changing more than that share of it) and settled; null
    // when it does not.
    QImage settledScreen(const QRect& window, double changed = 0.5) {
        const QImage leftOver = m_View->pixels(screenArea()).copy(window);
        QImage screen;
        const bool settled = TestSupport::spinUntil(
            [&] {
                const QImage previous = screen;
                screen = m_View->pixels(screenArea());
                return screen == previous && isNewDrawing(screen.copy(window), leftOver, changed);
            },
            20000);
        return settled ? screen : QImage();
    }
    // The screen once the window there shows a drawing and the screen has
    // settled (a window manager may show the window only once drawn, so
    // nothing earlier is left to compare with); null when it does not.
    QImage drawnScreen(const QRect& window) {
        QImage screen;
        const bool settled = TestSupport::spinUntil(
            [&] {
                const QImage previous = screen;
                screen = m_View->pixels(screenArea());
                return screen == previous && isDrawn(screen.copy(window));
            },
            20000);
        return settled ? screen : QImage();
    }
    // A window manager places a window it frames after it is first seen:
    // where the window found so rests once the screen settles.
    QRect restingArea(const std::function<QRect()>& find) {
        QImage screen;
        QRect area = find();
        TestSupport::spinUntil(
            [&] {
                const QImage previous = screen;
                const QRect previousArea = area;
                screen = m_View->pixels(screenArea());
                area = find();
                return area == previousArea && screen == previous;
            },
            20000);
        return area;
    }
    static void saveShot(const QImage& image, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        image.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1").arg(QLatin1String(name)));
    }
    // A click there opens a pop-up whose pixels on the screen are a drawing
    // over what the screen showed before (changing more than that share of
    // it); saved as shot.
    void expectPopupDrawn(const QPoint& at, const QImage& screenBefore, const char* what, const char* shot,
                          double changed = 0.5) {
        QRect popup;
        // The first click may land before the window is laid out.
        TestSupport::spinUntil(
            [&] {
                if (!TestSupport::clickThroughXTest(m_Display.display(), at)) return false;
                popup = waitForPopup();
                return !popup.isEmpty();
            },
            20000);
        ASSERT_FALSE(popup.isEmpty()) << "no pop-up opens for " << what;
        QImage shown;
        const bool drawn = TestSupport::spinUntil(
            [&] {
                shown = m_View->pixels(popup);
                return isNewDrawing(shown, screenBefore.copy(popup), changed);
            },
            10000);
        saveShot(shown, shot);
        EXPECT_TRUE(drawn) << what << "'s " << popup.width() << "x" << popup.height()
                           << " pop-up shows black or one colour on the screen";
    }

    // Signed in to the kamailio as its first user, the user dials the
    // second, baresip, from the dial pad by the keyboard; the call window
    // then shown, or an empty area.
    QRect callFromTheDialPad(Interop::OwnKamailio& kamailio, const TestSupport::PeerProcess& baresip) {
        const QString display = m_Display.display();
        const QRect login = acceptAgreement().isEmpty()
                                ? QRect()
                                : restingArea([&] { return waitForWindow(QStringLiteral("Pondrel"), 1000); });
        if (login.isEmpty() || drawnScreen(login).isNull()) {
            ADD_FAILURE() << "no login window drawn";
            return QRect();
        }
        // A first start's form takes the address first, then the user and
        // the password.
        const auto& alice = kamailio.state.users.at(0);
        TestSupport::typeTextThroughXTest(
            display, QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort));
        TestSupport::typeKeyThroughXTest(display, XK_Tab);
        TestSupport::typeTextThroughXTest(
            display, QString::fromStdString(alice.first + "@" + kamailio.state.domain));
        TestSupport::typeKeyThroughXTest(display, XK_Tab);
        TestSupport::typeTextThroughXTest(display, QString::fromStdString(alice.second));
        TestSupport::typeKeyThroughXTest(display, XK_Return);
        if (!TestSupport::spinUntil(
                [&] {
                    return kamailio.state.kamcmd({"ul.dump"}).find(alice.first + "@") !=
                           std::string::npos;
                },
                30000)) {
            ADD_FAILURE() << "not registered: " << kamailio.state.logTail();
            return QRect();
        }
        // The dial pad by its shortcut; its field takes the number, Return
        // calls.
        const QString number = QString::fromStdString(kamailio.state.users.at(1).first);
        QRect call;
        TestSupport::spinUntil(
            [&] {
                TestSupport::typeChordThroughXTest(display, {XK_Control_L, XK_Shift_L}, XK_d);
                TestSupport::typeTextThroughXTest(display, number);
                TestSupport::typeKeyThroughXTest(display, XK_Return);
                call = waitForWindowTitled(number, 10000);
                return !call.isEmpty();
            },
            30000);
        if (call.isEmpty())
            ADD_FAILURE() << "no call window: " << kamailio.state.logTail()
                          << baresip.report().toStdString();
        return restingArea([&] { return waitForWindowTitled(number, 1000); });
    }

    int m_Argc = 1;
    char m_Name[16] = "menu_bar_tests";
    char* m_Argv[2] = {m_Name, nullptr};
    std::unique_ptr<QCoreApplication> m_App;
    PondrelTest::ProgramEnvironment m_Environment;
    TestSupport::PrivateXServer m_Display;
    std::unique_ptr<ServerView> m_View;
    QProcess m_Program;
};

TEST_F(MenuBarProgramTest, TheLoginWindowsFileMenuShowsItsDrawingOnTheScreen) {
    const QRect login = acceptAgreement();
    ASSERT_FALSE(login.isEmpty());
    const QImage screenBefore = settledScreen(login);
    ASSERT_FALSE(screenBefore.isNull());
    // The menu bar's first title, File, sits at the window's top-left.
    expectPopupDrawn(login.topLeft() + QPoint(14, 11), screenBefore, "the File menu",
                     "login_file_menu_on_screen.png");
}

// In a call with baresip, the call window's Communication menu and its
// options button open pop-ups the screen shows drawn.
TEST_F(MenuBarProgramTest, TheCallWindowsMenuAndOptionsShowTheirDrawingOnTheScreen) {
    // Baresip's account is a number, as a dial pad dials.
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {}, {"alice", "2002"});
    ASSERT_TRUE(kamailio.state.loaded);
    TestSupport::PeerProcess baresip("baresip");
    ASSERT_TRUE(Interop::startBaresipAccount(baresip, kamailio.state, 1, {}));
    const QString display = m_Display.display();
    const QRect call = callFromTheDialPad(kamailio, baresip);
    ASSERT_FALSE(call.isEmpty());
    // Drawn over the main window, both light.
    const QImage screenBefore = settledScreen(call, 0.2);
    ASSERT_FALSE(screenBefore.isNull());
    // The menu bar's first title, Communication, at the window's top-left.
    // Light menus over the light call window change less of the screen.
    const double changed = 0.05;
    expectPopupDrawn(call.topLeft() + QPoint(24, 11), screenBefore, "the Communication menu",
                     "call_communication_menu_on_screen.png", changed);
    ASSERT_TRUE(TestSupport::typeKeyThroughXTest(display, XK_Escape));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shownPopup().isEmpty(); }, 5000));
    // The options button: the footer's last, at its right end.
    expectPopupDrawn(call.bottomRight() - QPoint(4 + 16, 35 / 2), m_View->pixels(screenArea()),
                     "the options pop-up", "call_options_on_screen.png", changed);
}

// Under openbox, as a user's desktop runs it, the call window's
// Communication menu shows its entries on the screen, and the one chosen
// acts.
TEST_F(MenuBarProgramTest, UnderOpenboxTheCallWindowsCommunicationMenuShowsItsEntriesAndActs) {
    PondrelTest::Openbox openbox;
    ASSERT_TRUE(openbox.start(m_Display.display())) << openbox.output().toStdString();
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {}, {"alice", "2002"});
    ASSERT_TRUE(kamailio.state.loaded);
    TestSupport::PeerProcess baresip("baresip");
    ASSERT_TRUE(Interop::startBaresipAccount(baresip, kamailio.state, 1, {}));
    const QRect call = callFromTheDialPad(kamailio, baresip);
    ASSERT_FALSE(call.isEmpty());
    const QImage screenBefore = drawnScreen(call);
    ASSERT_FALSE(screenBefore.isNull());
    // Light menus over the light call window change less of the screen.
    expectPopupDrawn(call.topLeft() + QPoint(24, 11), screenBefore, "the Communication menu",
                     "call_communication_menu_under_openbox.png", 0.05);
    // Below the title it opens over (whose hover alone changes it), the
    // entries' texts replace what the screen showed there.
    const QRect popup = shownPopup().adjusted(0, 24, 0, 0);
    QImage entries;
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] {
            entries = m_View->pixels(popup);
            return isNewDrawing(entries, screenBefore.copy(popup), 0.02);
        },
        10000))
        << "the Communication menu shows what was under it, not its entries";
    // The menu fills its entries in as the call's actions come: their
    // places once they rest.
    QRect resting = popup;
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] {
            const QImage previous = entries;
            const QRect previousArea = resting;
            resting = shownPopup().adjusted(0, 24, 0, 0);
            entries = m_View->pixels(resting);
            return resting == previousArea && entries == previous;
        },
        10000));
    saveShot(entries, "call_communication_menu_entries_under_openbox.png");
    // This account's call has its hold and transfer entries greyed out
    // of the first group, then the window's group, then "End Call".
    const int endCall = firstEntryBelowLine(entries, 2);
    ASSERT_GT(endCall, 0) << "no second line in the menu";
    // Chosen, it ends the call (placing no second one to the same
    // number), and the call's window goes.
    ASSERT_TRUE(TestSupport::clickThroughXTest(m_Display.display(),
                                               resting.topLeft() + QPoint(40, endCall)));
    const QString number = QString::fromStdString(kamailio.state.users.at(1).first);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return waitForWindowTitled(number, 100).isEmpty(); }, 20000))
        << "a window of a call to " << number.toStdString() << " stays after End Call";
    saveShot(m_View->pixels(screenArea()), "call_ended_from_the_menu_under_openbox.png");
}

}  // namespace
