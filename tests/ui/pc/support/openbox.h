#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// openbox managing the windows of an X display, with a configuration folder
// of its own (a user's settings never apply); stopped with the object.
class Openbox {
public:
    // Starts it; true once it manages the display.
    bool start(const QString& display) {
        m_Display = display;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_Config.path());
        m_Process.setProcessEnvironment(environment);
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
        m_Process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_Process.waitForStarted(10000)) return false;
        return TestSupport::spinUntil([&] { return rootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK"))
                                                       .contains(QLatin1String("window id")); },
                                      20000);
    }
    ~Openbox() {
        if (m_Process.state() == QProcess::NotRunning) return;
        m_Process.terminate();
        if (!m_Process.waitForFinished(5000)) m_Process.kill();
        m_Process.waitForFinished(5000);
    }

    // xprop's line for the property of the window (an X window id), or of
    // the root window; empty when xprop did not answer.
    QString windowProperty(unsigned long window, const QString& name) const {
        return xprop({QStringLiteral("-id"), QString::number(window), name});
    }
    QString rootProperty(const QString& name) const { return xprop({QStringLiteral("-root"), name}); }
    // What the display shows, the window manager's frames too.
    static bool saveScreen(const QString& path) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(path);
    }
    QString output() { return QString::fromLocal8Bit(m_Process.readAll()); }

private:
    QString xprop(QStringList arguments) const {
        QProcess process;
        arguments.prepend(m_Display);
        arguments.prepend(QStringLiteral("-display"));
        process.start(QStringLiteral("xprop"), arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0) return QString();
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }

    QString m_Display;
    QTemporaryDir m_Config;
    QProcess m_Process;
};

}  // namespace PondrelTest
