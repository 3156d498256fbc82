#include "platform/pyraclient/x11_desktop.h"

#include <QByteArray>
#include <QMutexLocker>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "meshtide/bvutils/ApplicationDisplay.h"

namespace PyraClient {
namespace {

constexpr int kMaxSide = 16384;
// What one property read may bring back, in 32-bit units.
constexpr uint32_t kMaxPropertyWords = 1u << 20;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) return QByteArray();
    const auto reply = own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, kMaxPropertyWords), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QVector<quint32> words(const QByteArray& bytes) {
    QVector<quint32> values(bytes.size() / 4);
    if (!values.isEmpty()) std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * 4);
    return values;
}

}  // namespace

QImage IconFromProperty(const QVector<quint32>& data) {
    QImage best;
    int at = 0;
    while (at + 2 <= data.size()) {
        const quint32 width = data[at];
        const quint32 height = data[at + 1];
        if (width == 0 || height == 0 || width > quint32(kMaxSide) || height > quint32(kMaxSide)) break;
        const qint64 pixels = qint64(width) * height;
        if (pixels > data.size() - at - 2) break;
        if (width <= quint32(X11Desktop::kMaxIconSide) && height <= quint32(X11Desktop::kMaxIconSide) &&
            int(width) > best.width()) {
            QImage icon(int(width), int(height), QImage::Format_ARGB32);
            std::memcpy(icon.bits(), data.constData() + at + 2, size_t(pixels) * 4);
            best = icon;
        }
        at += 2 + int(pixels);
    }
    return best;
}

X11Desktop& X11Desktop::instance() {
    static X11Desktop desktop;
    return desktop;
}

X11Desktop::~X11Desktop() {
    if (fConnection) xcb_disconnect(fConnection);
}

void X11Desktop::connect() {
    if (fTried) return;
    fTried = true;
    const QByteArray display = ApplicationX11Display();
    if (display.isEmpty()) return;
    fConnection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(fConnection)) {
        xcb_disconnect(fConnection);
        fConnection = nullptr;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
    if (!screen || (screen->root_depth != 24 && screen->root_depth != 32)) {
        xcb_disconnect(fConnection);
        fConnection = nullptr;
        return;
    }
    fRoot = screen->root;
    fRootRect = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

bool X11Desktop::isConnected() {
    QMutexLocker lock(&fLock);
    connect();
    return fConnection != nullptr;
}

QList<DesktopWindow> X11Desktop::windows() {
    QMutexLocker lock(&fLock);
    connect();
    QList<DesktopWindow> found;
    if (!fConnection) return found;
    const xcb_atom_t utf8 = atom(fConnection, "UTF8_STRING");
    const xcb_atom_t netName = atom(fConnection, "_NET_WM_NAME");
    const xcb_atom_t netPid = atom(fConnection, "_NET_WM_PID");
    const xcb_atom_t netIcon = atom(fConnection, "_NET_WM_ICON");
    QVector<quint32> candidates =
        words(property(fConnection, fRoot, atom(fConnection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
    if (candidates.isEmpty()) {
        const auto tree = own(xcb_query_tree_reply(fConnection, xcb_query_tree(fConnection, fRoot), nullptr));
        if (!tree) return found;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) candidates << children[i];
    }
    for (const quint32 window : qAsConst(candidates)) {
        const auto attributes = own(
            xcb_get_window_attributes_reply(fConnection, xcb_get_window_attributes(fConnection, window), nullptr));
        if (!attributes || attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        DesktopWindow entry;
        entry.windowId = window;
        entry.title = QString::fromUtf8(property(fConnection, window, netName, utf8));
        if (entry.title.isEmpty())
            entry.title = QString::fromLocal8Bit(property(fConnection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        if (entry.title.isEmpty()) continue;
        // WM_CLASS: the instance name, then the class name, each ending in zero.
        const QList<QByteArray> classNames =
            property(fConnection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (classNames.size() >= 2) entry.application = QString::fromLocal8Bit(classNames.at(1));
        const QVector<quint32> pid = words(property(fConnection, window, netPid, XCB_ATOM_CARDINAL));
        if (!pid.isEmpty()) entry.pid = pid.first();
        const auto geometry =
            own(xcb_get_geometry_reply(fConnection, xcb_get_geometry(fConnection, window), nullptr));
        const auto origin = own(xcb_translate_coordinates_reply(
            fConnection, xcb_translate_coordinates(fConnection, window, fRoot, 0, 0), nullptr));
        if (!geometry || !origin) continue;
        entry.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        entry.icon = IconFromProperty(words(property(fConnection, window, netIcon, XCB_ATOM_CARDINAL)));
        found << entry;
    }
    return found;
}

QImage X11Desktop::windowImage(qlonglong windowId) {
    QMutexLocker lock(&fLock);
    connect();
    if (!fConnection || windowId <= 0 || windowId > 0xFFFFFFFFll) return QImage();
    const xcb_window_t window = xcb_window_t(windowId);
    const auto attributes =
        own(xcb_get_window_attributes_reply(fConnection, xcb_get_window_attributes(fConnection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return QImage();
    const auto geometry = own(xcb_get_geometry_reply(fConnection, xcb_get_geometry(fConnection, window), nullptr));
    const auto origin = own(xcb_translate_coordinates_reply(
        fConnection, xcb_translate_coordinates(fConnection, window, fRoot, 0, 0), nullptr));
    if (!geometry || !origin) return QImage();
    // From the root: a window's own drawable may have another depth and
    // leaves out what its children and other windows show on it.
    return fetch(fRoot, QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height) & fRootRect);
}

QImage X11Desktop::rootImage(const QRect& area) {
    QMutexLocker lock(&fLock);
    connect();
    if (!fConnection) return QImage();
    return fetch(fRoot, area & fRootRect);
}

QImage X11Desktop::fetch(quint32 drawable, const QRect& area) {
    if (area.isEmpty() || area.width() > kMaxSide || area.height() > kMaxSide) return QImage();
    const auto reply = own(xcb_get_image_reply(
        fConnection,
        xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(area.left()), int16_t(area.top()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    if (!reply) return QImage();
    const size_t rowBytes = size_t(area.width()) * 4;
    if (size_t(xcb_get_image_data_length(reply.get())) < rowBytes * size_t(area.height())) return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    const uchar* pixels = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y) std::memcpy(image.scanLine(y), pixels + size_t(y) * rowBytes, rowBytes);
    return image;
}

}  // namespace PyraClient
