/*
 * Routes Qt's messages into the application's log or drops them, and looks after the log folder.
 * Stored switches decide which: enableBasicLogging combines the caller's wish with the stored
 * value and then swaps the message handler together with starting or stopping the logger, so the
 * two stay in step. The other methods prepare, open and clear the files on disk; the enabling and
 * clearing calls end by emitting a signal.
 */
#include <QDesktopServices>
#include <QDir>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

#include "ovra/core/log.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/items/qml_logger.h"

OVRA_LOG_SOURCE("ui/pc/application")

namespace {

constexpr char kLoggingEnabled[] = "settings/loggingenabled";
constexpr char kXmppLoggingEnabled[] = "settings/xmpploggingenabled";

bool storedSwitch(const char* key, bool fallback) {
    return Corlen::Settings(Corlen::Settings::Application)
        .value(QLatin1String(key), fallback)
        .toBool();
}

QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// The switch has no default, so a compiler can warn about a message type that is left out. A value
// outside the enum falls through to LevelTrace.
unsigned short levelOf(QtMsgType type) {
    using namespace Ovra::Core::Logging;
    switch (type) {
        case QtDebugMsg: return LevelDebug;
        case QtWarningMsg: return LevelWarning;
        case QtCriticalMsg: return LevelError;
        case QtFatalMsg: return LevelFatal;
        case QtInfoMsg: return LevelInfo;
    }
    return LevelTrace;
}

}  // namespace

void Application::noDebugMsgOutput(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) std::abort();
}

void Application::log4cxxDebugMsgOutput(QtMsgType type, const QMessageLogContext& context,
                                        const QString& text) {
    // The QML logger gets the first chance. Only when it returns false does the text go to the
    // general log, with file, line and function taken from Qt's context.
    if (!QML::Logger::log(text, &context)) {
        Ovra::Core::Logging::ApacheLogger(context.file, context.line, context.function,
                                          levelOf(type), "QtLogger")
                .makeReference()
            << text;
    }
    if (type == QtFatalMsg) std::abort();
}

void Application::copyLog4cxxConfiguration(const QString& path) {
    const QString resources = withSlash(applicationDirPath()) + QStringLiteral("../Resources/");
    const QString target = withSlash(path);
    // mkpath also creates missing parents, so path itself exists before setCurrent needs it. For
    // path "/data" the folder made is "/data/logs".
    QDir().mkpath(target + QStringLiteral("logs"));
    QDir::setCurrent(path);
    Ovra::Core::Logging::ApacheLogger::CopyLogConfiguration(resources, target);
}

void Application::initializeLogging() { enableBasicLogging(storedSwitch(kLoggingEnabled, true)); }

void Application::enableBasicLogging(bool enable) {
    // Both the request and the stored switch must be true: enable = true with the switch stored as
    // false takes the Stop() branch. The dropping handler is installed only when Stop() returns
    // true.
    if (enable && storedSwitch(kLoggingEnabled, true)) {
        Ovra::Core::Logging::ApacheLogger::ReStart();
        qInstallMessageHandler(&Application::log4cxxDebugMsgOutput);
    } else if (Ovra::Core::Logging::ApacheLogger::Stop()) {
        qInstallMessageHandler(&Application::noDebugMsgOutput);
    }
    emit basicLoggingEnabled(enable);
}

void Application::enableAdvancedLogging(bool enable) { emit advancedLoggingEnabled(enable); }

void Application::openLogFolder() {
    const QString folder = Corlen::Utils::Path::writableDataPath() + QStringLiteral("/logs");
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + folder, QUrl::TolerantMode)))
        OVRA_ERROR << "Failed to open url " << folder;
}

void Application::deleteLogFiles() {
    const QString folder = Corlen::Utils::Path::writableDataPath();
    if (!folder.isEmpty()) {
        if (!QDir(folder).exists()) {
            OVRA_ERROR << "Failed to locate directory " << folder;
        } else {
            QDir::setCurrent(folder);
            // One switch that is on is enough to restart the logger after clearing. With nothing
            // stored, the fallbacks true and false give restart = true.
            const bool restart = storedSwitch(kLoggingEnabled, true) ||
                                 storedSwitch(kXmppLoggingEnabled, false);
            Ovra::Core::Logging::ApacheLogger::clearLogs(restart);
            if (m_ConnectorController) m_ConnectorController->clearLogs();
            OVRA_INFO << "Log files removed. Starting over!!!";
        }
    }
    emit clearLogs();
}

void Application::log_SSL_TLS_SupportedCiphers() {
    QStringList names;
    for (const QSslCipher& cipher : QSslConfiguration::supportedCiphers()) names << cipher.name();
    OVRA_INFO << "Current system supports the following ciphers: \n"
              << names.join(QLatin1Char('\n'));
}
