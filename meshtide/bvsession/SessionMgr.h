#pragma once

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ProxySettings.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRecursiveMutex>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include "meshtide/bvsession/SessionVariable.h"

class TLogin;
class VHttpRequestAuthenticationHandler;
class TMarkupMgr;
class TSessionGroupMgr;
class TSessionMgr_XportThread;
class TSessionPictureCache;
class TSessionTransport;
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

    // Starts the transport thread once logged in; false (and a log line)
    // without a user handle or while a thread exists.
    bool Join();
    // Asks a connected transport to leave; its end of the connection is then
    // reported as sigLeave().
    bool Leave();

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

    // Keys of the manager's caption settings.
    static const QString ksSetting_CaptionEnabled;
    static const QString ksSetting_CaptionFont;
    static const QString ksSetting_CaptionFGColor;
    static const QString ksSetting_CaptionBGColor;
    // The description's phone-bridge id of the bridge the connection brings in.
    static const QString ksPhoneBridgeID;

    const long fSessionID;
    // Server discovery: its status, when a route to every server was found,
    // the session's proxy choice, and the login against the web server found.
    bool FindServer(VHttpRequestAuthenticationHandler* handler, QString const& proxy,
                    TProxySettings::EProxySettingType type);
    void setSiteProxy(QString const& proxy);
    void setDirectConnection();
    bool Login();
    bool Logout();

    // What the server discovery found; the session uses the web server.
    bool fUseSecure = false;
    EServers fCheckingServer = kWebServerHttp;
    QString fCheckingHost;
    QUrl fWebServerURL;
    QUrl fContentServerURL;
    QUrl fRevoVarazuURL;
    TWebAddress fHttpServerAddress;
    TWebAddress fSecureServerAddress;
    TWebAddress fWebServerAddress;
    TWebAddress fContentServerAddress;
    TWebAddress fRevoVarazuAddress;
    TLogin* fLogin;
    // Sent with the join; empty unless a caller sets it.
    QString fJoinExtra;

    // Guards every use of the transport.
    QRecursiveMutex* fXportMutex;
    TSessionMgr_XportThread* fXportThread = nullptr;
    bool fJoined = false;
    bool fLeaving = false;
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

signals:
    void sigCheckingServer(TSessionMgr::EServers server, QString address, QString proxyStatus);
    void sigServersFound(bool success);
    void sigLogin(bool success);
    void sigLogout();
    void sigJoin(bool success);
    void sigLeave();
    void sigConnectionLost();
    void sigConnectionLockedOut();
    void sigConnectionOldServer();
    void sigConnectionOldSharingProtocol();
    void sigDismissed();
    void sigSessionLocked(bool locked);
    void sigBridgeCapsReceived();
    void sigBridgeRecCapsReceived();
    void sigNetMonStatus(bool isConnected, ulong roundTripTime);
    void sigVariableSet(TSessionVariable var);
    void sigVariableRemoved(TSessionVariable var);
    void sigSlatewellOpenSucceeded(long resourceID, int width, int height, bool stretchToFit, int markupCount,
                                   QList<QUuid> markupUuids, QString id);
    void sigSlatewellOpenFailed(ulong errorCode, QString id);
    void sigSlatewellNewDocument(QString id);
    void sigSlatewellGotoMarkup(QUuid markupId, QString id);
    void sigSlatewellSynchronizeState(uint view, uint persmision, QString id);
    void sigSlatewellSynchronizeMarkupList(QList<QUuid> markupList, QString id);
    void sigCaptionModified(TSessionUser user);
    void sigCaptionModified(TSessionUser user, long start, long end, QString text);
    void sigCaptionMoved(TSessionUser user);
    void sigCaptionEnabled(TSessionUser user, bool enabled);
    void sigCaptionRenamed(TSessionUser user);
    void sigCaptionDefault(TSessionUser user);
    void sigCaptionWatching(bool watching, TSessionUser user);
    void sigCaptionFontChanged();
    void sigCaptionForegroundChanged();
    void sigCaptionBackgroundChanged();
    void sigAgendaUploadProgress(TAgendaItem item, int bytesSent, int totalBytes);
    void sigAgendaAddFailed(TAgendaItem item, int error);
    void sigAgendaAdded(TAgendaItem item);
    void sigAgendaRemoveFailed(TAgendaItem item, int error);
    void sigAgendaRemoved(TAgendaItem item);
    void sigAgendaOrderFailed(TAgendaItem item, int error);
    void sigAgendaOrder();
    void sigAgendaTrigger();
    void sigAgendaTriggerUpload();
    void sigPvrStarted(TSessionUser user);
    void sigPvrStopped(TSessionUser user, bool discard);
    void sigPvrPaused(TSessionUser user);
    void sigPvrResumed(TSessionUser user);
    void sigPvrAudioConnecting(TSessionUser user, bool connecting);
    void sigPollPartChange(QString id, QString action);
    void sigPollLeadCheck(QString id, QString action);
    void sigMediaAction(QString id, QString action);
    void sigShareCreated(QString shareID);
    void sigShareDestroyed(QString shareID);
    void sigShareImageChanged(QString shareID, int index);
    void sigShareImagesChanged(QString shareID, QList<int> indices);
    void sigShareCursorChanged(QString shareID);
    void sigShareCursorPosChanged(QString shareID);

public slots:
    // The ends of a connection: each stops the transport thread.
    void OnConnectionSuccessful(bool success);
    void OnConnectionLost();
    void OnConnectionLockedOut();
    void OnConnectionOldServer();
    void OnConnectionOldSharingProtocol();

    // Completed with the connection state.
    void OnConnectionRestored() {}
    void OnSessionLocked(bool) {}
    void OnDismissed() {}

    // Completed with the roster, content, breakout and bridge slots.
    void OnUserJoined(long, long, QString, QString, QString, ushort, uchar) {}
    void OnUserWasInSession(long, long, QString, QString, QString, ushort, uchar) {}
    void OnUserLeft(long) {}
    void OnUserSetStatus(long, uint) {}
    void OnUserAnsweredFeedback(long, ushort) {}
    void OnConfUserStatusChanged(long, uint) {}
    void OnNetMonStatus(bool, ulong) {}
    void OnUserGroupChange(long, ushort) {}
    void OnGroupStatus(TSessionMsg) {}
    void OnBreakoutStart(uint) {}
    void OnBreakoutEnd() {}
    void OnBreakoutTimeChange(uint) {}
    void OnBreakoutTime(uint) {}
    void OnContentOpened(signed char, QString, QString, int, int, short, long, long, QString) {}
    void OnContentMoved(QString, short) {}
    void OnContentClosed(QString) {}
    void OnContentActivated(QString, short) {}
    void OnContentSetContext(QString, QString) {}
    void OnContentSetName(QString, QString) {}
    void OnContentSetStatus(QString, signed char) {}
    void OnContentSetAutoClose(QString, long) {}
    void OnBridgeCaps(uint, QString) {}
    void OnBridgeRecCaps(uint) {}
    void OnBridgeRecDialStatus(long, QString, QString) {}
    void OnBridgeRecDialResult(long, QString) {}
    void OnBridgeRecordingAvail(long, QString) {}
    void OnBridgeRecordResult(long, bool) {}
    void OnBridgePauseRecordResult(long) {}
    void OnBridgeReceivingAudio(bool) {}
    void OnBridgeRecordingEnd() {}
    void OnBridgeLeaderArrived(bool) {}
    void OnBridgeDialOutFailed(long) {}
    void OnBridgeMergeUserFailed(long, long) {}
    void OnBridgeRenameUser(long, QString) {}

    // Completed with the send API.
    void OnOtherMsgReceived(TSessionMsg) {}
    void OnPollPartChange(QString, QString) {}
    void OnPollLeadCheck(QString, QString) {}
    void OnMediaAction(QString, QString) {}

    // Completed with the session variables.
    void OnVariableSet(TSessionVariable) {}
    void OnVariableRemoved(TSessionVariable) {}

    // Completed with the captions.
    void OnCaptionModified(long, int, int, QString) {}
    void OnCaptionPositionChanged(long, uint) {}
    void OnCaptionEnabled(long, bool) {}
    void OnCaptionSetName(long, QString) {}
    void OnCaptionSetDefault(long) {}

    // Completed with the agenda.
    void OnAgendaAdded(int, int, qlonglong, int, QString, QString, QStringList, QStringList, bool, bool) {}
    void OnAgendaAddFailed(int) {}
    void OnAgendaRemoved(int) {}
    void OnAgendaRemoveFailed(int) {}
    void OnAgendaOrder(QList<qint32>) {}
    void OnAgendaMoveFailed(int) {}

    // Completed with the recording commands.
    void OnPvrStarted(long) {}
    void OnPvrStopped(long, bool) {}
    void OnPvrPaused(long) {}
    void OnPvrResumed(long) {}
    void OnPvrAudioConnecting(long, bool) {}

    // Completed with application sharing.
    void OnSharingInfo(QString, QString, QRect, QSize, QRegion, QRegion) {}
    void OnSharingDelta(QString, int, QByteArray, bool) {}
    void OnSharingDeltaList(QString, QList<int>) {}
    void OnSharingCursorImage(QString, QByteArray, QPoint) {}
    void OnSharingCursorPos(QString, QPoint) {}
    void OnSharingCursorVisible(QString, bool) {}
    void OnShareMsgReceived(TSessionMsg) {}
    // Completed with the agenda.
    void OnAgendaTrigger() {}
    void OnAgendaTriggerUpload() {}

    void OnCheckingProxy(TProxySettings::EProxyCheck proxy, QString proxyInfo);
    void OnLoggedIn(int errorCode);
    void OnLoggedOut(int errorCode);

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
    // The end of a connection: its signal (sigLeave() after a requested
    // leave), the roster forgets the session, the thread is stopped.
    void EndConnection(void (TSessionMgr::*signal)());
    void StopTransportThread();

    mutable QMutex fLock;
    TSessionConfig fConfig;
    TFileVersion fServerVersion;
    bool fServerVersionKnown = false;
    int fConnectionLosses = 0;
    QList<TSessionMsg> fDropped;
};
