#include "tests/meshtide/support/desktop_sharer_part.h"

#include <xcb/xcb.h>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionMgr.h"

namespace TestSupport {

namespace {

// Fills the whole root window of $DISPLAY with the colour (a 24-bit
// TrueColor pixel is the RGB value).
bool paintRoot(quint32 rgb) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t values[] = {rgb, 0};
    xcb_create_gc(connection, gc, screen->root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    const xcb_void_cookie_t filled = xcb_poly_fill_rectangle_checked(connection, screen->root, gc, 1, &all);
    xcb_generic_error_t* error = xcb_request_check(connection, filled);
    xcb_free_gc(connection, gc);
    xcb_flush(connection);
    const bool done = error == nullptr;
    free(error);
    xcb_disconnect(connection);
    return done;
}

}  // namespace

DesktopSharerPart::DesktopSharerPart(ParticipantContext& context) : fContext(context) {
    if (!VScreen::fsCapture) fCapture = std::make_unique<VScreen>(nullptr);
}

DesktopSharerPart::~DesktopSharerPart() = default;

QString DesktopSharerPart::run(const QString& line) {
    if (line.startsWith(QLatin1String("share "))) return share(line.mid(6));
    if (line != QLatin1String("unshare")) return QString();
    fContext.sharing.Stop(true);
    return QStringLiteral("unshared");
}

QString DesktopSharerPart::share(const QString& colour) {
    bool numeric = false;
    const quint32 rgb = colour.toUInt(&numeric, 16);
    if (!numeric || colour.size() != 6) return QStringLiteral("error share: not a colour");
    if (!paintRoot(rgb)) return QStringLiteral("error share: no X server to paint");
    fContext.sharing.fSharerId = fContext.session.GetMe().GetID();
    fContext.sharing.fShareMode = TAppShare::kModeDesktop;
    fContext.sharing.Start(false);
    if (!fContext.sharing.running()) return QStringLiteral("error share: not running");
    if (fContext.sharing.fShareId.isEmpty()) return QStringLiteral("error share: no share");
    return QStringLiteral("sharing ") + fContext.sharing.fShareId;
}

}  // namespace TestSupport
