#pragma once

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvutils/FileUtils.h"

#include <QMutex>
#include <QObject>

// The collaboration session manager, owner of the session transport.
// Completed with the session manager; so far what the transport asks of it:
// its configuration, the server-version check and the loss of a connection.
class TSessionMgr : public QObject {
    Q_OBJECT

public:
    explicit TSessionMgr(QObject* parent = nullptr);

    const TSessionConfig& GetConfig() const { return fConfig; }
    TSessionConfig& Config() { return fConfig; }

    // True when the server's version is known and not lower than version.
    bool CheckServerVersion(const TFileVersion& version) {
        QMutexLocker lock(&fLock);
        return fServerVersionKnown && !(fServerVersion < version);
    }
    void SetServerVersion(const TFileVersion& version) {
        QMutexLocker lock(&fLock);
        fServerVersion = version;
        fServerVersionKnown = true;
    }

    int ConnectionLosses() const { return fConnectionLosses; }

public slots:
    void OnConnectionLost() { ++fConnectionLosses; }

private:
    QMutex fLock;
    TSessionConfig fConfig;
    TFileVersion fServerVersion;
    bool fServerVersionKnown = false;
    int fConnectionLosses = 0;
};
