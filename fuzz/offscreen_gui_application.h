#pragma once

#include <QGuiApplication>
#include <QtGlobal>

// The offscreen application that picture code needs, made once per process.
inline void ensureOffscreenGuiApplication() {
    static int argc = 1;
    static char name[] = "meshtide_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);
}
