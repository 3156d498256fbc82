#pragma once

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QList>
#include <QMutex>
#include <QObject>

class TSessionGroupMgr;

// The collaboration session manager, owner of the session transport.
// Completed with the session manager; so far what the transport asks of it
// (its configuration, the server-version check and the loss of a
// connection) and what the share views read: the process-wide instance, the
// roster and the floor holder's activation flag.
class TSessionMgr : public QObject {
    Q_OBJECT

public:
    explicit TSessionMgr(QObject* parent = nullptr);

    // The process-wide manager: null until someone creates it, never deleted.
    static TSessionMgr* fgSession;

    const TSessionConfig& GetConfig() const { return fConfig; }
    TSessionConfig& Config() { return fConfig; }

    // True when the server's version is known and not lower than version.
    bool CheckServerVersion(const TFileVersion& version) {
        TMutexLocker lock(&fLock);
        return fServerVersionKnown && !(fServerVersion < version);
    }
    void SetServerVersion(const TFileVersion& version) {
        TMutexLocker lock(&fLock);
        fServerVersion = version;
        fServerVersionKnown = true;
    }

    int ConnectionLosses() const { return fConnectionLosses; }

    // No transport is joined yet: the message is dropped (false). The dropped
    // messages stay readable until the send path comes with the join.
    bool SendMsg(TSessionMsg msg, TSessionMsg::EPriorities priority);
    QList<TSessionMsg> DroppedMessages() const;

    // Owned; read directly by the share views.
    TSessionGroupMgr* fGroupMgr;
    // Lets the floor holder make content active for everyone; nothing in the
    // library changes it.
    bool fFloorHolderActivatesContent = true;

public slots:
    void OnConnectionLost() { ++fConnectionLosses; }

private:
    mutable QMutex fLock;
    TSessionConfig fConfig;
    TFileVersion fServerVersion;
    bool fServerVersionKnown = false;
    int fConnectionLosses = 0;
    QList<TSessionMsg> fDropped;
};
