#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QVector>

struct xcb_connection_t;

namespace PyraClient {

// One top-level window of a program as the X server describes it.
struct DesktopWindow {
    qlonglong windowId = 0;
    QString title;
    // The program's class name (WM_CLASS), else empty.
    QString application;
    // The process (_NET_WM_PID), 0 when the window does not say.
    qlonglong pid = 0;
    // In root coordinates.
    QRect geometry;
    // From _NET_WM_ICON: the largest icon of at most kMaxIconSide a side.
    QImage icon;
};

// The icon a window's _NET_WM_ICON property holds (words of width, height
// and ARGB pixels, icon after icon, as another X client wrote them): the
// largest of at most X11Desktop::kMaxIconSide a side; null when none is,
// or when a size runs past the words given.
QImage IconFromProperty(const QVector<quint32>& words);

// The desktop of the X server in DISPLAY, over a connection of its own:
// its top-level windows and the pixels of a window or of a root area.
// Inert (nothing listed, null pictures) without an X server. Any thread.
class X11Desktop {
public:
    static constexpr int kMaxIconSide = 256;

    static X11Desktop& instance();
    ~X11Desktop();

    bool isConnected();
    // Viewable top-level windows with a title, bottom to top: the window
    // manager's client list, or the root's children without one.
    QList<DesktopWindow> windows();
    // The window's pixels as shown (what covers it included); null for an
    // unknown or unmapped window.
    QImage windowImage(qlonglong windowId);
    // The root window's pixels of an area, clipped to the root.
    QImage rootImage(const QRect& area);

private:
    X11Desktop() = default;
    void connect();
    QImage fetch(quint32 drawable, const QRect& area);

    QMutex fLock;
    bool fTried = false;
    xcb_connection_t* fConnection = nullptr;
    quint32 fRoot = 0;
    QRect fRootRect;
};

}  // namespace PyraClient
