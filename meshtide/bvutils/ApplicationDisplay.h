#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QX11Info>

extern "C" char* XDisplayString(Display* display);

// The name of the X display the program's windows are on, for the
// connections of its own that capture, list windows or post input: the
// display its Qt connection names; DISPLAY where it has none. DISPLAY alone
// may have changed since the program connected, or name another server than
// its -display argument.
inline QByteArray ApplicationX11Display() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QX11Info::isPlatformX11())
        if (Display* display = QX11Info::display()) return QByteArray(XDisplayString(display));
    return qgetenv("DISPLAY");
}
