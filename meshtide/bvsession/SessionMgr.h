#pragma once

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ProxySettings.h"

#include <QDomDocument>
#include <QList>
#include <QMutex>
#include <QObject>

class TLogin;
class TMarkupMgr;
class TSessionGroupMgr;
class TSessionPictureCache;
class TSharingMgr;

// The collaboration session manager: it owns a session's description,
// roster, picture cache, markup and share registries and its login client.
// Completed with the session manager's join; so far its creation (the
// process-wide instance and the numbered ones of the factory), the reading
// of a description, the participation score, what the transport asks of it
// (its configuration, the server-version check, the loss of a connection)
// and what the share views read.
class TSessionMgr : public QObject {
    Q_OBJECT

public:
    // The kinds of server the discovery probes.
    enum EServers { kWebServerHttp = 0, kWebServerHttps = 1, kContentServer = 2, kRevoVarazuServer = 3 };
    // Named after the change each makes to the participation score.
    enum EParticipationScoreType {
        kScoreLess500 = 0,
        kScoreMore500 = 1,
        kScoreMore100 = 2,
        kScoreMore150 = 3,
        kScoreLess50 = 4,
        kScoreMore50 = 5
    };

    // The process-wide kind, session id 0.
    explicit TSessionMgr(QObject* parent = nullptr);
    TSessionMgr(long id, QObject* parent);
    ~TSessionMgr() override;

    // The process-wide manager: null until someone creates it, never deleted.
    static TSessionMgr* fgSession;
    // A further manager, numbered from 1; never touches fgSession.
    static TSessionMgr* TSessionFactory();
    static void FreeSession(TSessionMgr* manager);

    // Read the description; the sharing limits go to the share registry
    // whatever the reading gave.
    bool Initialize(QString path, QString& error);
    bool Initialize(QDomDocument doc, QString& error, bool flag);

    bool Rejoin() { return false; }
    static void SetRestoreSessionOnReboot() {}
    bool SaveAttendeesList(QString) { return false; }
    void MarkVideoStream(int, long, bool) {}

    // The local participant; empty until the connection named it.
    TSessionUser GetMe() const;
    void AdjustParticipationScore(EParticipationScoreType type);
    // The score in hundreds, 0 to 15.
    quint8 GetParticipationScore() const;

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

    // No transport is joined yet: the message is dropped (false). The dropped
    // messages stay readable until the send path comes with the join.
    bool SendMsg(TSessionMsg msg, TSessionMsg::EPriorities priority);
    QList<TSessionMsg> DroppedMessages() const;

    const long fSessionID;
    TLogin* fLogin;
    // Owned; read directly by the share views.
    TSessionGroupMgr* fGroupMgr;
    TSessionPictureCache* fPictureCache;
    TMarkupMgr* fMarkupMgr;
    TSharingMgr* fSharingMgr;

    // The phone bridge's and the conference recorder's state.
    struct TCaps {
        quint32 caps = 0;
        QString identCode;
    };
    TCaps fBridgeCaps;
    TCaps fRecorderCaps;
    QList<TSessionUser> fSeenUsers;
    qint16 fParticipationScore = 1500;
    // Lets the floor holder make content active for everyone; nothing in the
    // library changes it.
    bool fFloorHolderActivatesContent = true;

public slots:
    void OnConnectionLost() { ++fConnectionLosses; }

    // Completed with the login and server discovery.
    void OnCheckingProxy(TProxySettings::EProxyCheck, QString) {}
    void OnLoggedIn(int) {}
    void OnLoggedOut(int) {}

    // Completed with the whiteboard messages.
    void OnSyncMarkupAdded(TMarkup) {}
    void OnSyncMarkupRemoved(TMarkup) {}
    void OnSyncMarkupAttributeChanged(TMarkup) {}
    void OnSyncMarkupOrderChanged(TMarkup) {}
    void OnSyncShapeAdded(TMarkup, TShape) {}
    void OnSyncShapeRemoved(TMarkup, TShape) {}
    void OnSyncShapeAttributeChanged(TMarkup, TShape) {}
    void OnSyncShapeDataChanged(TMarkup, TShape) {}

private:
    // After the description was read, whatever the reading gave.
    void HandOverShareLimits();

    mutable QMutex fLock;
    TSessionConfig fConfig;
    TFileVersion fServerVersion;
    bool fServerVersionKnown = false;
    int fConnectionLosses = 0;
    QList<TSessionMsg> fDropped;
};
