#pragma once

#include "meshtide/bvsession/Markup.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/LockedValue.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QRegExp>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>

#include "meshtide/bvsession/SessionVariable.h"

class QTemporaryFile;
class TContentItem;
class THttpRequest;
class TLogin;
class VHttpRequestAuthenticationHandler;
class TMarkupMgr;
class TSessionGroupMgr;
class TSessionMgr_XportThread;
class TSessionPictureCache;
class TSessionTransport;
class TSharingMgr;

// The collaboration session manager: it owns a session's description,
// roster, picture cache, markup and share registries and its login client,
// finds the servers, logs in, runs the transport on a thread of its own and
// is the one way to send to the session.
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

    // One share of the block-grid sharing protocol (SessionMgr_SharingInfo.h).
    class TSharingInfo;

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
    // The local participant holds its group's floor; false while unknown.
    bool IsFloorHolder() const;
    // Captions (SessionMgr_Captions.cpp): the watched captioner is the one
    // picked, or the default one while none is; empty while not watching.
    TSessionUser GetDefaultCaptioner() const;
    TSessionUser GetWatchedCaptioner() const;
    // False (and 0 stored: follow the default) for one without captions.
    bool SetWatchedCaptioner(TSessionUser user);
    TSessionUser WatchCaptions(bool watch);
    // The style; each saves its setting on the server and signals.
    void SetCaptionForeground(QColor const& color);
    void SetCaptionBackground(QColor const& color);
    void SetCaptionFont(QFont const& font);
    // Command 152; false without an own id.
    bool SaveUserSetting(QString name, QString value);
    // Kept across joins.
    QFont fCaptionFont{QStringLiteral("Arial"), 14};
    QColor fCaptionForeground;
    QColor fCaptionBackground;
    long fDefaultCaptioner = 0;
    long fWatchedCaptioner = 0;
    bool fCaptionWatching = false;

    // The phone bridge, the conference recorder, the PVR and streaming
    // audio (SessionMgr_Bridge.cpp): each sends one command and answers the
    // send, or false when the recorder's caps lack its mask.
    bool DialOut(QString first, QString second, QString third);
    bool RecDial(QString first, QString second, QString third, bool flag1, bool flag2);
    bool CancelRecDial();
    bool Record(bool start, QString text);
    bool PauseRecord(bool pause);
    bool DebugKillSocket();
    bool StartStreamingAudio();
    bool StopStreamingAudio();
    // The pin goes as given; nothing keeps it.
    bool DialPin(QString pin);
    bool StartVoIPListenOnly();
    bool StartPvr();
    bool StopPvr(QString text, bool discard);
    bool PausePvr(bool flag);
    bool ResumePvr(bool flag);
    bool ForwardPvrPollingEvent(TContentItem item, QString text, TSessionMsg::EPvrPollEvent event);
    bool SetPvrAudioConnecting();
    bool CancelPvrAudioConnecting();
    // 0 stopped, 1 running, 2 paused, 3 audio connecting; as the last PVR
    // event said, kept across a lost connection.
    int fPvrState = 0;
    TSessionUser fPvrUser;

    // Participants seen during the session, one per database id (never 0).
    // An entry whose participant is no longer present is replaced.
    void AddUserToSeenList(TSessionUser user);
    // The seen entry of this very object becomes a detached copy; the live
    // object turns bridge-only.
    void MakeSeenUserBridgeOnly(TSessionUser user);
    // Participants online on the phone bridge.
    bool IsAnyOnLine() const;
    bool IsLeaderOnLine() const;
    bool IsAnyBridgeOnly() const;
    // Command 121 at priority 3.
    bool BreakoutStart(uint value);
    bool BreakoutStop();
    bool BreakoutChangeTime(uint value);
    bool BreakoutTime();
    void AdjustParticipationScore(EParticipationScoreType type);
    // The score in hundreds, 0 to 15.
    quint8 GetParticipationScore() const;

    const TSessionConfig& GetConfig() const { return fConfig; }
    TSessionConfig& Config() { return fConfig; }

    // Queries on the live connection: each answers from a connected
    // transport, under the transport lock, or gives its neutral value.
    bool IsThrottlingEnabled() const;
    bool HasAes() const;
    bool HasUdp() const;
    bool IsPolled() const;
    void GetServerVersion(TFileVersion& version) const;
    QString GetServerVersion() const;
    // True when the server's version is not lower than version.
    bool CheckServerVersion(const TFileVersion& version) const;
    long GetCookie() const;
    bool IsLowPrioShareBaseQueued() const;
    bool ShouldThrottleShareData() const;
    bool IsChannelDataQueued(uchar channel) const;
    bool ShouldThrottleChannel(uchar channel) const;
    int GetOutgoingDataSize() const;
    bool IsOutgoingDataQueued() const;
    // "OK", or the retry statistics once there were retries.
    QString GetConnectionHealth() const;
    // For tests: the server version CheckServerVersion answers from while no
    // transport exists.
    void SetServerVersion(const TFileVersion& version);

    int ConnectionLosses() const { return fConnectionLosses; }

    // Asks the session for the shape data the markup is still missing; with
    // none missing the markup manager reports the data complete at once.
    void RequestMarkupData(TMarkup markup);
    void RequestMarkupData(QUuid const& uuid);

    // Any thread: queues the message on a connected transport (true), or
    // drops it (false).
    bool SendMsg(TSessionMsg msg, TSessionMsg::EPriorities priority);

    // The alert sound of a session event: 0 a participant joined, 1 left,
    // 2 raised a hand, 3 a chat message arrived.
    void TPlaySound(int event);
    // Plays a sound file. For tests (no sound device there); an empty player
    // brings back the platform's.
    using TSoundPlayer = std::function<void(const QString& path)>;
    static void SetSoundPlayer(TSoundPlayer player);
    bool LockSession(bool lock);
    bool DontDropHttpAudio(long id);
    bool SendPollingPartChange(QString id, QString action);
    bool SendPollingLeadCheck(QString id, QString action);
    bool SendMediaAction(QString id, QString action);
    bool AddNewH264Usage(QString usage);

    // Session variables, forwarded to the transport under its lock from any
    // thread; without a transport false, the list untouched or an empty
    // variable of the global scope.
    bool SetVariable(TSessionVariable const& var, bool flag);
    bool SetVariable(QString name, QString value, TSessionScope scope, bool flag);
    bool AddVariable(TSessionVariable const& var, bool flag);
    bool AddVariable(QString name, QString value, TSessionScope scope, bool flag);
    bool RemoveVariable(TSessionVariable const& var);
    bool RemoveVariable(QString name, TSessionScope scope);
    bool RemoveAllVariables(TSessionScope scope);
    bool RemoveAllVariables(QString name);
    void GetAllVariables(QList<TSessionVariable>& out, QRegExp pattern, TSessionScope scope) const;
    void GetAllVariables(QList<TSessionVariable>& out, QRegExp pattern) const;
    void GetAllVariables(QList<TSessionVariable>& out, QString name) const;
    void GetAllVariables(QList<TSessionVariable>& out, TSessionScope scope) const;
    TSessionVariable GetVariable(QString name, TSessionScope scope) const;
    // In the current group's scope of every user class; an empty variable or
    // false (with a log line) when that group cannot be a scope.
    TSessionVariable GetVariable(QString name);
    bool RemoveVariable(QString name);

    // On the manager's thread. The newest registration of a key is called
    // first; unregistering removes every entry of the sink.
    void RegisterVariableNotification(TSessionScope scope, VSessionMgrVariableNotificationSink* sink);
    void RegisterVariableNotification(QString name, VSessionMgrVariableNotificationSink* sink);
    void UnregisterVariableNotification(VSessionMgrVariableNotificationSink* sink);

    // Data channels. Adding and removing need the transport only (it refuses
    // a channel until connected); the others need the connection.
    bool AddChannel(VChannelNotification* sink, bool flag, QString name, TSessionMsg::EPriorities priority,
                    TSessionChannel::ESocketType socket, ushort size);
    bool RemoveChannel(QString name);
    bool RemoveChannel(uchar channel);
    bool RemoveChannel(VChannelNotification* sink);
    bool RemoveAllChannels();
    bool ResetChannelSources(uchar channel);
    bool SetChannelSourceValid(uchar channel, long source, bool valid);
    bool SendData(uchar channel, QString name, QByteArray data, TSessionScope scope);
    bool SendData(uchar channel, QString name, QString text, TSessionScope scope);
    bool SendData(uchar channel, QByteArray data, TSessionScope scope);

    // Keys of the manager's caption settings.
    static const QString ksSetting_CaptionEnabled;
    static const QString ksSetting_CaptionFont;
    static const QString ksSetting_CaptionFGColor;
    static const QString ksSetting_CaptionBGColor;
    // The description's phone-bridge id of the bridge the connection brings in.
    static const QString ksPhoneBridgeID;

    // The agenda (SessionMgr_Agenda.cpp): requests queue and go to the
    // server one at a time; the local agenda changes only with the server's
    // answers. Each refuses (false) without a transport thread or content
    // server; the four changes answer whether the description knows the item.
    enum EAgendaCmds {
        kAgendaAdd = 0,
        kAgendaRemove = 1,
        kAgendaMoveUp = 2,
        kAgendaMoveDown = 3,
        kAgendaMoveFirst = 4,
        kAgendaMoveLast = 5
    };
    bool AddAgenda(TAgendaItem item, QString path);
    bool RemoveAgenda(TAgendaItem item);
    bool MoveAgendaUp(TAgendaItem item);
    bool MoveAgendaDown(TAgendaItem item);
    bool MoveAgendaFirst(TAgendaItem item);
    bool MoveAgendaLast(TAgendaItem item);
    // The front entry is the request in progress until it ends.
    QList<QPair<TAgendaItem, EAgendaCmds>> fAgendaCmds;
    // 0 idle; an addition 1 checking, 2 uploading, 3 creating, 4 waiting for
    // the server; 5 a removal and 6 a move waiting for the server.
    int fAgendaState = 0;
    // The content server's requests of additions, made on first use.
    THttpRequest* fAgendaRequest = nullptr;
    QTemporaryFile* fAgendaUploadBody = nullptr;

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
    // Read by the picture cache on any thread.
    TLockedValue<QUrl> fContentServerURL;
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
    bool fSessionLocked = false;
    bool fDismissed = false;
    QString fSessionGUID;
    // The whiteboard synchronisation counter.
    quint32 fMarkupStateSync = 0;
    // One shape's data arriving in pieces.
    struct TMarkupShapeData {
        QByteArray fData;
        int fReceived = 0;
        long fDataSetterID = 0;
        quint16 fDataSetterSeq = 0;
    };
    // Shapes whose new data was announced but has not arrived: the state
    // number of the announcement.
    QMap<QUuid, unsigned long> fPendingShapeData;
    // Owned.
    QMap<QUuid, TMarkupShapeData*> fShapeDataTransfers;
    // The transfers' shapes, oldest first: dropped in this order when the
    // transfers together would pass their bound.
    QList<QUuid> fShapeDataTransferOrder;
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
    // Position in fSeenUsers by database id, so a join does not walk the list;
    // the front-most entry of an id wins, as a search from the front would.
    QHash<long, int> fSeenUserIndex;
    // Set when a seen participant's database id changed under its entry.
    bool fSeenUserIndexStale = false;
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

    // Asks the server again for the whiteboard changes since the counter.
    void OnConnectionRestored();
    void OnSessionLocked(bool isLocked);
    void OnDismissed();

    // The roster, content, breakout and bridge events the transport decodes.
    void OnUserJoined(long userID, long userDatabaseID, QString userDisplayName, QString userName,
                      QString userPhone, ushort groupId, uchar roleFlags);
    // Kept outside the roster, in the seen list only.
    void OnUserWasInSession(long userID, long userDatabaseID, QString userDisplayName, QString userName,
                            QString userPhone, ushort groupId, uchar roleFlags);
    void OnUserLeft(long userID);
    void OnUserSetStatus(long userID, uint status);
    void OnUserAnsweredFeedback(long userID, ushort newAnswer);
    void OnConfUserStatusChanged(long userID, uint confStatus);
    void OnNetMonStatus(bool isConnected, ulong roundTripTime);
    void OnUserGroupChange(long userID, ushort newGroup);
    // Ignored when it ends before the flag byte.
    void OnGroupStatus(TSessionMsg msg);
    void OnBreakoutStart(uint value);
    void OnBreakoutEnd();
    void OnBreakoutTimeChange(uint value);
    void OnBreakoutTime(uint value);
    // The type and agenda item as the description has them, empty ones too.
    void OnContentOpened(signed char status, QString id, QString name, int type, int agendaID, short groupID,
                         long creatorFCID, long autoCloseFCID, QString context);
    void OnContentMoved(QString id, short groupID);
    void OnContentClosed(QString id);
    void OnContentActivated(QString id, short groupID);
    void OnContentSetContext(QString id, QString context);
    void OnContentSetName(QString id, QString name);
    void OnContentSetStatus(QString id, signed char status);
    void OnContentSetAutoClose(QString id, long autoCloseFCID);
    void OnBridgeCaps(uint caps, QString identCode);
    void OnBridgeRecCaps(uint caps);
    void OnBridgeRecDialStatus(long userID, QString confID, QString status);
    void OnBridgeRecDialResult(long userID, QString confID);
    void OnBridgeRecordingAvail(long userID, QString confID);
    void OnBridgeRecordResult(long userID, bool start);
    void OnBridgePauseRecordResult(long userID);
    void OnBridgeReceivingAudio(bool isReceivingAudio);
    void OnBridgeRecordingEnd();
    void OnBridgeLeaderArrived(bool hasArrived);
    void OnBridgeDialOutFailed(long userID);
    void OnBridgeMergeUserFailed(long firstID, long secondID);
    void OnBridgeRenameUser(long userID, QString name);

    // The participant-id list and the whiteboard's messages.
    void OnOtherMsgReceived(TSessionMsg msg);
    void OnPollPartChange(QString id, QString action);
    void OnPollLeadCheck(QString id, QString action);
    void OnMediaAction(QString id, QString action);

    // The signal, then the sinks of the name, then those of the scope.
    void OnVariableSet(TSessionVariable var);
    void OnVariableRemoved(TSessionVariable var);

    // The captions' events; about participants not present they do nothing.
    void OnCaptionModified(long userID, int start, int end, QString caption);
    void OnCaptionPositionChanged(long userID, uint pos);
    void OnCaptionEnabled(long userID, bool enabled);
    void OnCaptionSetName(long userID, QString name);
    void OnCaptionSetDefault(long userID);
    void OnCaptionShowClicked();

    // The server's agenda answers: successes from anyone change the agenda;
    // an answer ends the request in progress only when it matches it.
    void OnAgendaAdded(int agendaID, int resourceID, qlonglong pvrInstanceID, int type, QString name,
                       QString description, QStringList attributeNames, QStringList attributeValues, bool visible,
                       bool autoStart);
    void OnAgendaAddFailed(int resourceID);
    void OnAgendaRemoved(int agendaID);
    void OnAgendaRemoveFailed(int instanceID);
    void OnAgendaOrder(QList<qint32> agendaIDs);
    void OnAgendaMoveFailed(int instanceID);

    // The PVR's state and participant, then the signal.
    void OnPvrStarted(long userID);
    void OnPvrStopped(long userID, bool discard);
    void OnPvrPaused(long userID);
    void OnPvrResumed(long userID);
    void OnPvrAudioConnecting(long userID, bool connecting);

    // Other participants' block-grid shares (SessionMgr_Sharing.cpp): each
    // applies to a received share only and signals what changed.
    void OnSharingInfo(QString shareID, QString contentID, QRect screenRect, QSize blockSize, QRegion screenRegion,
                       QRegion clipRegion);
    void OnSharingDelta(QString shareID, int index, QByteArray data, bool isPng);
    void OnSharingDeltaList(QString shareID, QList<int> indices);
    void OnSharingCursorImage(QString shareID, QByteArray data, QPoint hotSpot);
    void OnSharingCursorPos(QString shareID, QPoint position);
    void OnSharingCursorVisible(QString shareID, bool visible);
    // Handed to the share registry; what it answers is dropped.
    void OnShareMsgReceived(TSessionMsg msg);
    // The agenda's worker, run queued from sigAgendaTrigger(), and the HTTP
    // leg of an addition (SessionMgr_AgendaUpload.cpp).
    void OnAgendaTrigger();
    void OnAgendaTriggerUpload();
    void OnAgendaRequestProgress(int bytesSent, int totalBytes);
    void OnAgendaRequestDone(bool error);

    void OnCheckingProxy(TProxySettings::EProxyCheck proxy, QString proxyInfo);
    void OnLoggedIn(int errorCode);
    void OnLoggedOut(int errorCode);

    // Local whiteboard edits out as markup commands 96-102 and 104.
    void OnSyncMarkupAdded(TMarkup markup);
    void OnSyncMarkupRemoved(TMarkup markup);
    void OnSyncMarkupAttributeChanged(TMarkup markup);
    void OnSyncMarkupOrderChanged(TMarkup markup);
    // Its data follows at once when the command was taken.
    void OnSyncShapeAdded(TMarkup markup, TShape shape);
    void OnSyncShapeRemoved(TMarkup markup, TShape shape);
    void OnSyncShapeAttributeChanged(TMarkup markup, TShape shape);
    // The encoded data in pieces of at most 32768 bytes.
    void OnSyncShapeDataChanged(TMarkup markup, TShape shape);

public:
    // The local user's block-grid shares (SessionMgr_Sharing.cpp), from any
    // thread. CreateShare answers an empty id for a grid it cannot form.
    QString CreateShare(QString contentID, QRect screenRect, QSize blockSize, QRegion screenRegion, QRegion clipRegion,
                        TSessionScope destination);
    // Sends the blocks that differ from screen, a picture of the whole share.
    void UpdateShare(QString shareID, QImage screen, unsigned int& bytesSent);
    void DestroyShare(QString shareID);
    void SetShareCursorVisible(QString shareID, bool visible);
    void SetShareCursorPos(QString shareID, QPoint position);
    void SetShareCursorImage(QString shareID, QImage image, QPoint hotSpot);
    // Any share, own or received; neutral answers for a missing one.
    QSize GetShareBlockSize(QString shareID) const;
    QRect GetShareScreenRect(QString shareID) const;
    QString GetShareContentID(QString shareID) const;
    // False, the outputs untouched, for a missing share.
    bool GetShareCursorInfo(QString shareID, bool& visible, QPoint& position, QImage& image, QPoint& hotSpot) const;
    QImage GetShareImage(QString shareID, int index) const;
    QImage GetShareImage(QString shareID) const;
    QRegion GetShareClipRegion(QString shareID) const;
    QRegion GetShareScreenRegion(QString shareID) const;
    QString GetShareIDForContentID(QString contentID) const;
    QString FindMatchingShareIDForSharingContent(QString sharingContext) const;

    // The whiteboard's incoming messages: the documents' results and state,
    // and the markup commands, applied with the markup manager's silent
    // operations. Anything that cannot be read whole is dropped.
    void HandleSlatewellOpenResult(TSessionMsg msg);
    void HandleSlatewellSynchronizeState(TSessionMsg msg);
    void HandleSlatewellSynchronizeMarkupList(TSessionMsg msg);
    void HandleSlatewellNewDocument(TSessionMsg msg);
    void HandleSlatewellGotoMarkup(TSessionMsg msg);
    void HandleMarkupMsg(TSessionMsg msg);

    // The whiteboard documents' commands; each answers what SendMsg did.
    bool SlatewellRequestGotoMarkup(QString id);
    bool SlatewellRequestState(QString id);
    bool SlatewellRequestMarkupList(QString id);
    bool SlatewellAddInstance(QString id);
    bool SlatewellRemoveInstance(QString id);
    bool OpenSlatewellResource(long resourceID);
    bool SlatewellSynchronizeState(unsigned int view, unsigned int permission, QString id);
    // An empty list is not sent.
    bool SlatewellSynchronizeMarkupList(QString id, QList<QUuid> const& list);
    bool SlatewellNewDocument(QString id);
    bool SlatewellGotoMarkup(QString id, QUuid markup);

private:
    // After the description was read, whatever the reading gave.
    void HandOverShareLimits();
    // The commands after command 1: role, bridge, recorder, whiteboard and
    // caption settings.
    void AnnounceConnection();
    QString BridgePassCode() const;
    void RequestMarkupSync();
    // The markup commands that need more than a row of reads.
    void HandleMarkupOrder(const TSessionMsg& msg, quint32 state);
    void HandleShapeAttributes(const TSessionMsg& msg, quint32 state);
    void HandleShapeDataPiece(const TSessionMsg& msg, quint32 state);
    void DropShapeDataTransfer(const QUuid& shape);
    // Room for a transfer of total bytes within the transfers' bound, the
    // oldest ones dropped; false when one transfer may not be that large.
    bool MakeRoomForShapeData(const QUuid& shape, qint64 total);
    void SendMarkupAttributes(TSessionMsg::ECommands command, const TMarkup& markup);
    bool SendShapeAttributes(TSessionMsg::ECommands command, const TMarkup& markup, const TShape& shape);
    bool SendDocumentId(TSessionMsg::ECommands command, const QString& id);
    // Both registries' sinks of the variable, called while still registered.
    void DispatchVariable(const TSessionVariable& var, void (VSessionMgrVariableNotificationSink::*call)(TSessionVariable const&));
    bool IsVariableSinkRegistered(VSessionMgrVariableNotificationSink* sink) const;
    // The current group's scope of every user class, if it can be built.
    bool CurrentGroupScope(TSessionScope& scope, const char* operation, const QString& name);
    // Sends at priority 3 what could be built whole.
    bool SendBuilt(const TSessionMsg& msg, bool built);
    bool SendTwoTexts(TSessionMsg::ECommands command, const QString& first, const QString& second);
    // Under the transport lock: the thread's transport, and that transport
    // only while connected.
    TSessionTransport* CurrentTransport() const;
    TSessionTransport* ConnectedTransport() const;
    // Under the transport lock: the operation on the transport (a connected
    // one when needsConnection), else neutral.
    template <typename TResult, typename TOperation>
    TResult WithTransport(bool needsConnection, TResult neutral, TOperation operation) const;
    // The end of a connection: its signal (sigLeave() after a requested
    // leave), the roster forgets the session, the thread is stopped.
    void EndConnection(void (TSessionMgr::*signal)());
    void StopTransportThread();
    // In a slot: the call is a queued signal of a transport that ended.
    bool FromEndedTransport() const;
    // From the end of a transport until the signals it had queued for this
    // object have arrived: they come without a sender and are dropped.
    bool fDrainingEndedTransport = false;
    // A participant of the all-users group; the empty one when not present.
    TSessionUser PresentUser(long userID) const;
    void SetPvrState(int state, long userID);
    // The own id's command with the given tail; sent when built whole.
    bool SendOwnCommand(TSessionMsg::ECommands command, const std::function<bool(TSessionMsg&)>& tail);
    bool HasRecorderCaps(quint32 mask) const { return (fRecorderCaps.caps & mask) == mask; }
    // Checks the action of ids first..last whose colour data is color.
    void CheckColourAction(const QString& group, int first, int last, const QColor& color);
    // The agenda's requests.
    bool QueueAgendaChange(const TAgendaItem& item, EAgendaCmds kind);
    // The front entry goes, the state returns to 0, the next one is triggered.
    void EndAgendaRequest();
    // The same, after the failure signal of the front entry's kind.
    void FailAgendaRequest(int error);
    // Every queued request fails with 500 (the connection ended).
    void AbandonAgendaRequests();
    bool EnsureAgendaRequest(const TAgendaItem& item);
    void StartAgendaAddition(const TAgendaItem& item);
    // Sends the front addition's 128; false when it could not go.
    bool SendAgendaAdd(const TAgendaItem& item);
    // The content server's path of an addition's method.
    QString AgendaServicePath(const QString& method) const;
    void DeleteAgendaUploadBody();

    // The block-grid shares' record of id, copied out under the shared lock;
    // false for a missing share.
    bool FindShare(const QString& shareID, TSharingInfo& record) const;
    // Runs change on the record under the exclusive lock when the share
    // exists and is own (or received) as asked; false otherwise.
    bool ChangeShare(const QString& shareID, bool own, const std::function<bool(TSharingInfo&)>& change);
    // Removes the record when it is one of ours (own) or a peer's; hands
    // back where an own share was announced.
    bool RemoveShare(const QString& shareID, bool own, TSessionScope* destination = nullptr);

    TSessionConfig fConfig;
    // Own and received block-grid shares by id. Never held while sending,
    // signalling or logging, so never together with the transport lock.
    QMap<QString, TSharingInfo> fShares;
    mutable QReadWriteLock fShareLock;
    int fShareCounter = 0;
    TFileVersion fServerVersion;
    bool fServerVersionKnown = false;
    int fConnectionLosses = 0;
    QMultiMap<QString, VSessionMgrVariableNotificationSink*> fVariableSinksByName;
    QMultiMap<TSessionScope, VSessionMgrVariableNotificationSink*> fVariableSinksByScope;
};
