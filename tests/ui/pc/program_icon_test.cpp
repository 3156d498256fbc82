#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <vector>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"

namespace {

// The program's icon as the resources hold it, one image per drawn size.
std::vector<QImage> programIconImages() {
    std::vector<QImage> images;
    QImageReader reader(QStringLiteral(":/app_icon.ico"));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        images.push_back(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

QImage imageOf(const QIcon& icon, int side) {
    return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The sizes of the icon images the X server holds for a window (_NET_WM_ICON:
// width, height and pixels, one image after another).
std::vector<int> netWmIconSides(WId window) {
    std::vector<int> sides;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return sides;
    }
    const char name[] = "_NET_WM_ICON";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr);
    if (atom) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), atom->atom,
                             XCB_ATOM_CARDINAL, 0, 1 << 20),
            nullptr);
        if (property) {
            const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(property));
            const size_t count = static_cast<size_t>(xcb_get_property_value_length(property)) / 4;
            for (size_t at = 0; at + 2 <= count;) {
                sides.push_back(static_cast<int>(words[at]));
                at += 2 + static_cast<size_t>(words[at]) * words[at + 1];
            }
            free(property);
        }
        free(atom);
    }
    xcb_disconnect(connection);
    return sides;
}

class ProgramIconTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplay()); }
};

TEST_F(ProgramIconTest, TheTrayAndEveryWindowShowTheProgramIcon) {
    ASSERT_TRUE(start());
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::vector<QImage> drawn = programIconImages();
    ASSERT_EQ(drawn.size(), 7u);
    const QImage& largest = drawn.front();
    ASSERT_EQ(largest.size(), QSize(256, 256));

    // The tray shows the icon file's first (largest) image.
    ASSERT_NE(PondrelTest::TrayIcon::icon(), nullptr);
    const QIcon trayIcon = PondrelTest::TrayIcon::icon()->icon();
    ASSERT_FALSE(trayIcon.isNull());
    EXPECT_EQ(imageOf(trayIcon, 256), largest);

    // The application's window icon holds every drawn size.
    const QIcon windowIcon = QGuiApplication::windowIcon();
    ASSERT_FALSE(windowIcon.isNull());
    EXPECT_EQ(windowIcon.availableSizes().size(), 7);
    for (const QImage& image : drawn)
        EXPECT_EQ(imageOf(windowIcon, image.width()), image) << image.width();

    // A window on the display carries it, down to the X server's property.
    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([login] { return login->isExposed(); }));
    EXPECT_EQ(imageOf(login->icon(), 32), imageOf(windowIcon, 32));
    std::vector<int> sides = netWmIconSides(login->winId());
    EXPECT_FALSE(sides.empty());
    for (int side : sides) EXPECT_TRUE(side == 16 || side == 24 || side == 32 || side == 48 ||
                                       side == 64 || side == 128 || side == 256)
                               << side;
}

}  // namespace
