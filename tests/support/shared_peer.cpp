#include "tests/support/shared_peer.h"

#include "tests/support/peer_recipes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

namespace TestSupport {

namespace {

QString peerDirectory() {
    const QByteArray configured = qgetenv("PONDREL_PEER_DIR");
    return configured.isEmpty() ? QStringLiteral(PONDREL_PEER_DIR_DEFAULT)
                                : QString::fromLocal8Bit(configured);
}

QString sharedFolder(const QString& executable, const QString& name) {
    return QDir(peerDirectory()).filePath(executable + QLatin1Char('.') + name);
}

bool readState(const QString& path, SharedPeer::TState& state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    state.port = quint16(object.value(QStringLiteral("port")).toInt());
    state.pid = qint64(object.value(QStringLiteral("pid")).toDouble());
    state.wrapperPid = qint64(object.value(QStringLiteral("wrapper_pid")).toDouble());
    state.folder = object.value(QStringLiteral("folder")).toString();
    return state.port != 0 && state.pid > 0;
}

bool writeState(const QString& path, const SharedPeer::TState& state) {
    QJsonObject object;
    object.insert(QStringLiteral("port"), int(state.port));
    object.insert(QStringLiteral("pid"), double(state.pid));
    object.insert(QStringLiteral("wrapper_pid"), double(state.wrapperPid));
    object.insert(QStringLiteral("folder"), state.folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(object).toJson());
    return file.commit();
}

// Processes whose command line names the folder: a peer of this run.
QList<qint64> processesUsing(const QString& folder) {
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().contains(QDir(folder).filePath(QString()).toUtf8() + '/') &&
            PeerProcess::isAlive(pid)) {
            found << pid;
        }
    }
    return found;
}

}  // namespace

QString SharedPeer::StateFile(const QString& executable, const QString& name) {
    return sharedFolder(executable, name) + QStringLiteral(".json");
}

QString SharedPeer::CurrentExecutable() {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
}

bool SharedPeer::Launch(const QString& name, const QString& folder, int lifetimeSeconds,
                        PeerProcess& process, QString& error) {
    // A free port is only free when asked: on a busy machine another
    // process's connection can take it before the peer binds it, so a peer
    // that does not come up is tried again on a fresh port.
    constexpr int kAttempts = 3;
    QStringList failures;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        PeerProcess::TLaunch launch;
        if (!MakePeerLaunch(name, folder, PeerProcess::freeLoopbackPort(), launch, error)) return false;
        launch.lifetimeSeconds = lifetimeSeconds;
        if (process.start(launch)) return true;
        failures << QStringLiteral("attempt %1 on port %2: %3")
                        .arg(attempt)
                        .arg(launch.port)
                        .arg(process.error());
    }
    error = failures.join(QLatin1Char('\n'));
    return false;
}

SharedPeer::SharedPeer(const QString& name) {
    if (readState(StateFile(CurrentExecutable(), name), m_state)) {
        m_ready = PeerProcess::isAlive(m_state.pid);
        if (!m_ready) m_error = QStringLiteral("the fixture's ") + name + QStringLiteral(" is gone");
        return;
    }
    m_ownFolder = std::make_unique<QTemporaryDir>();
    m_own = std::make_unique<PeerProcess>();
    if (!m_ownFolder->isValid() || !Launch(name, m_ownFolder->path(), 0, *m_own, m_error)) return;
    m_state = TState{m_own->port(), m_own->pid(), m_own->wrapperPid(), m_ownFolder->path()};
    m_ready = true;
}

SharedPeer::~SharedPeer() = default;

bool SharedPeer::Setup(const QString& executable, const QString& name, int lifetimeSeconds,
                       QString& error) {
    const QString folder = sharedFolder(executable, name);
    QDir(folder).removeRecursively();
    QFile::remove(StateFile(executable, name));
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    PeerProcess process;
    if (!Launch(name, folder, lifetimeSeconds, process, error)) return false;
    if (!writeState(StateFile(executable, name),
                    TState{process.port(), process.pid(), process.wrapperPid(), folder})) {
        error = QStringLiteral("cannot write the state file");
        return false;
    }
    process.release();
    return true;
}

bool SharedPeer::Cleanup(const QString& executable, const QString& name, QString& error) {
    TState state;
    const QString path = StateFile(executable, name);
    if (!readState(path, state)) {
        error = QStringLiteral("no state file ") + path;
        return false;
    }
    PeerProcess::stopPid(state.pid);
    PeerProcess::stopPid(state.wrapperPid);
    QFile::remove(path);
    // A peer's own children can outlive it for a moment on a loaded machine:
    // stop them the same way before calling anything left over.
    for (const qint64 pid : processesUsing(state.folder)) PeerProcess::stopPid(pid);
    const QList<qint64> left = processesUsing(state.folder);
    if (!left.isEmpty()) {
        error = QStringLiteral("%1 process(es) of the peer are left, the first %2")
                    .arg(left.size())
                    .arg(left.first());
        return false;
    }
    return true;
}

}  // namespace TestSupport
