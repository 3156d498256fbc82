#pragma once

#include <QPointer>
#include <QProcess>

#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
}  // namespace Corlen

namespace Utils {
class ConferenceRoomSizeHelper;
}

namespace QML {

// The meeting room's small window that uploads the program's logs with a
// description of the problem, through the upload script beside the
// program. A close only hides it; an upload goes on meanwhile.
class LogsUploaderDialog : public Window {
    Q_OBJECT
    Q_PROPERTY(bool isProcessRunning READ isProcessRunning NOTIFY processStateChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { None = 0, Success = 1, Failure = 2 };
    Q_ENUM(State)

    static const char* const kScriptName;
    static const char* const kUriKey;
    static const char* const kUserKey;

    explicit LogsUploaderDialog(QWindow* parent);

    // Titles, loads and centres the window, then shows it.
    void init(Utils::ConferenceRoomSizeHelper* sizeHelper);
    // Where the upload password is kept (entry kind LogUpload); not owned.
    void setCredentialsManager(Corlen::Utils::Credentials::CredentialsManager* manager);

    bool isProcessRunning() const { return m_Process.state() != QProcess::NotRunning; }
    State state() const { return m_State; }

    Q_INVOKABLE void uploadLogs(QString description);

    bool handleClose() override;

    // Seam for tests: the folder the script is looked for in (empty: the
    // program's folder).
    static void setScriptFolderForTests(const QString& folder);

signals:
    void processStateChanged();
    void stateChanged();

protected:
    bool event(QEvent* event) override;

private slots:
    void onProcessError(QProcess::ProcessError error);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void startProcess();
    void setState(State state);
    QString password() const;

    QProcess m_Process;
    State m_State = None;
    QPointer<Corlen::Utils::Credentials::CredentialsManager> m_Credentials;
};

}  // namespace QML
