#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QQuickView>

#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/Utils/windowmanager.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog")

namespace QML {
namespace {
QString gScriptFolder;
}  // namespace

const char* const LogsUploaderDialog::kScriptName = "ZipAndSendLogs.sh";
const char* const LogsUploaderDialog::kUriKey = "logUpload/uri";
const char* const LogsUploaderDialog::kUserKey = "logUpload/user";

LogsUploaderDialog::LogsUploaderDialog(QWindow* parent) : Window(true, false, true, parent) {}

void LogsUploaderDialog::setScriptFolderForTests(const QString& folder) { gScriptFolder = folder; }

void LogsUploaderDialog::setCredentialsManager(
    Corlen::Utils::Credentials::CredentialsManager* manager) {
    m_Credentials = manager;
}

void LogsUploaderDialog::init(Utils::ConferenceRoomSizeHelper* sizeHelper) {
    setTitle(tr("Upload logs"));
    setFlags(flags() | Qt::FramelessWindowHint);
    setResizeMode(QQuickView::SizeViewToRootObject);
    setContextProperty(QStringLiteral("sizeHelper"), sizeHelper);
    loadQML(QStringLiteral("qrc:/windows/ConferenceRoom/LogsUploaderDialog.qml"), true);
    Utils::WindowManager::positionWindowToActiveScreen(this);
    showAndActivate();
}

void LogsUploaderDialog::uploadLogs(QString description) {
    QFile file(Corlen::Utils::Path::writableDataPath() + QStringLiteral("/logs/Description.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        file.write(description.toUtf8());
        file.close();
    }
    startProcess();
}

QString LogsUploaderDialog::password() const {
    if (!m_Credentials) return QString();
    using Corlen::Utils::Credentials::LogUpload;
    for (const auto& credentials : m_Credentials->getAllCredentials())
        if (credentials.has(LogUpload)) return credentials.getCredentials(LogUpload).getPassword();
    return QString();
}

void LogsUploaderDialog::startProcess() {
    if (isProcessRunning()) {
        OVRA_INFO << "Process is already started/running";
        return;
    }
    disconnect(&m_Process, nullptr, this, nullptr);
    connect(&m_Process, &QProcess::stateChanged, this, &LogsUploaderDialog::processStateChanged);
    connect(&m_Process, &QProcess::errorOccurred, this, &LogsUploaderDialog::onProcessError);
    connect(&m_Process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &LogsUploaderDialog::onProcessFinished);
    // Started or not, the answer comes through the event loop: the window
    // never waits for the script.
    connect(&m_Process, &QProcess::started, this, [this] {
        m_Process.write(password().toUtf8() + '\n');
        m_Process.closeWriteChannel();
    });
    // The password goes through the script's input, never its command line.
    m_Process.setInputChannelMode(QProcess::ManagedInputChannel);
    m_Process.setProcessChannelMode(QProcess::ForwardedChannels);

    const QString folder =
        gScriptFolder.isEmpty() ? QCoreApplication::applicationDirPath() : gScriptFolder;
    const QString script = folder + QLatin1Char('/') + QLatin1String(kScriptName);
    Corlen::Settings settings(Corlen::Settings::ConferenceRoom);
    const QStringList arguments{QStringLiteral("-FtpUri"),
                                settings.value(QLatin1String(kUriKey)).toString(),
                                QStringLiteral("-FtpUser"),
                                settings.value(QLatin1String(kUserKey)).toString()};
    OVRA_INFO << "Command: " << script << " " << arguments.join(QLatin1Char(' '));
    m_Process.start(script, arguments, QIODevice::ReadWrite);
}

void LogsUploaderDialog::onProcessError(QProcess::ProcessError error) {
    OVRA_INFO << "Process error: " << static_cast<int>(error);
}

void LogsUploaderDialog::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    OVRA_INFO << "exitCode: " << exitCode << " exitStatus: " << static_cast<int>(exitStatus);
    setState(exitCode == 0 ? Success : Failure);
}

void LogsUploaderDialog::setState(State state) {
    if (state == m_State) return;
    m_State = state;
    emit stateChanged();
}

bool LogsUploaderDialog::handleClose() {
    if (!isProcessRunning() && m_State != None) setState(None);
    hide();
    return false;
}

bool LogsUploaderDialog::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setTitle(tr("Upload logs"));
    return Window::event(event);
}

}  // namespace QML
