#pragma once

#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/BandwidthMeter.h"
#include "meshtide/bvsession/ReceiveBuffer.h"
#include "meshtide/bvsession/ReusableBuffers.h"
#include "meshtide/bvsession/SendQueues.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvsession/SessionVariableStore.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/WebAddress.h"
#include "meshtide/bvutils/qhttp.h"

#include <QBitArray>
#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

class QMutex;
class QRecursiveMutex;
class QRegExp;
class QTimer;
class QUdpSocket;
class TAesCipher;
class THttpRequest;
class TReedSolomon;
class TSessionChannelDispatcher;
class TSessionMgr;

// The client's connection to one collaboration session, living on the
// session manager's transport thread: the join, the receive side, the send
// queues, channels, variables and the UDP path. Its signals are connected by
// name to the session manager's slots of the same names.
class TSessionTransport : public QObject {
    Q_OBJECT

public:
    enum EDisconnectReason { eLost = 0, eLockedOut = 1, eOldServer = 2, eOldSharingProtocol = 3 };

    TSessionTransport(QObject* parent, TSessionMgr* manager);
    ~TSessionTransport() override;

    bool Initialize(QUrl url, TWebAddress proxy, int bundleSize);
    bool Join(QString userName, QString userId, QString fullName, QString phone, QString email,
              QString pathPrefix, QString sessionId, QString sessionName, unsigned long sessionNumber,
              QString description, TSessionConfig::ERoles role, QString extra,
              const QList<TContentType>& contentTypes, const QList<TAgendaItem>& agendaItems,
              bool secure);

    // Every received message, one at a time, in arrival order.
    void HandleIncomingMessage(TSessionMsg msg);

    // The receive side: a streaming GET, or polling when that cannot stand.
    void ContinueAfterJoinAccepted();
    void TryPolledMode();
    void HandleReceiveFailed(EDisconnectReason reason);
    // Any thread: sends the leave message; false while not connected.
    bool Leave();

    // The send path (any thread): encrypts, offers to the UDP path, queues by
    // priority; true when the message went out or was queued.
    bool SendSessionMsg(TSessionMsg msg, TSessionMsg::EPriorities priority);
    void ForceBandwidthThrottling(bool on);
    void DontForceBandwidthThrottling();
    bool IsOutgoingDataQueued() const;
    // Walks every queued message.
    qint64 GetOutgoingDataSize() const;
    bool IsChannelDataQueued(uchar channel) const;
    bool ShouldThrottleShareData() const;
    bool IsLowPrioShareBaseQueued() const;
    void StopTryingToReconnect();
    // Hands the connection to the connection-lost handling.
    void HandleDisconnect(EDisconnectReason reason);

    // Data channels (any thread): asked for by name, answered through the
    // sink; data to a scope, split into parts of the channel's packet size.
    bool AddChannel(VChannelNotification* sink, bool shared, QString name, TSessionMsg::EPriorities priority,
                    TSessionChannel::ESocketType socketType, unsigned short packetSize);
    bool RemoveChannel(QString name);
    bool RemoveChannel(uchar channel);
    bool RemoveChannel(VChannelNotification* sink);
    bool RemoveAllChannels();
    bool SendData(uchar channel, QString name, QByteArray data, TSessionScope scope);
    bool SendData(uchar channel, QByteArray data, TSessionScope scope);
    bool SendData(uchar channel, QString name, QString text, TSessionScope scope);
    bool SetChannelSourceValid(uchar channel, long fcid, bool valid);
    bool ResetChannelSources(uchar channel);
    // The channel in a slot, and the lock that guards the slots; the
    // dispatchers use both.
    TSessionChannel* GetChannel(uchar number) const;
    QRecursiveMutex* ChannelLock() const;

    // Session variables (any thread). A local-scope change happens at once
    // and signals on the caller's thread; a shared-scope change only asks
    // the server, whose 144 or 145 changes the store on the transport
    // thread. The changers answer whether a request went out (never for a
    // local change). Readers clear the list first.
    TSessionVariable GetVariable(QString name, TSessionScope scope) const;
    void GetAllVariables(QList<TSessionVariable>& list, TSessionScope scope) const;
    void GetAllVariables(QList<TSessionVariable>& list, QString name) const;
    void GetAllVariables(QList<TSessionVariable>& list, QRegExp expression, TSessionScope scope) const;
    void GetAllVariables(QList<TSessionVariable>& list, QRegExp expression) const;
    bool SetVariable(QString name, QString value, TSessionScope scope, bool flag);
    bool SetVariable(TSessionVariable var, bool flag);
    bool AddVariable(QString name, QString value, TSessionScope scope, bool flag);
    bool AddVariable(TSessionVariable var, bool flag);
    bool RemoveVariable(QString name, TSessionScope scope);
    bool RemoveVariable(TSessionVariable var);
    bool RemoveAllVariables(TSessionScope scope);
    bool RemoveAllVariables(QString name);
    // Whether the store's two indexes hold the same variables; for the tests.
    bool VariableIndexesAgree() const;

    // The UDP path. Channel data of a channel bound to an open UDP socket
    // slot leaves as one coded datagram; true when it was written whole.
    // Called with the channel lock held.
    bool TryToSendUnreliableMessage(const TSessionMsg& msg);
    // Without a UDP socket, tells the server (at most every 2000 ms) which
    // UDP-capable channel data came over HTTP: flagged slots, eighth first.
    void SendHttpFeedback();
    // Sockets of the kinds 1 and 2 are never opened: false.
    bool OpenMulticastSocket(TSessionChannel::ESocketType type, TWebAddress address);

    // State the session manager and the tests read.
    // Under the channel lock, as the transport's thread writes it.
    int GetConnectionState() const;
    int GetReceiveMode() const { return fReceiveMode; }
    long GetClassID() const { return fClassId; }
    QString GetClassIDText() const { return fClassIdText; }
    long GetUserID() const { return fOwnUserId; }
    QString GetSessionGUID() const { return fSessionGuid; }
    TFileVersion GetServerVersion() const { return fServerVersion; }
    QUrl GetServerUrl() const { return fServerUrl; }
    int GetBundleSize() const { return fBundleSize; }
    int GetUdpConnectInterval() const;
    bool IsForcedPolling() const { return fForcedPolling; }
    int GetReceiveRetryAllowance() const { return fReceiveRetryAllowance; }
    quint32 GetReceiveModeTick() const { return fReceiveModeTick; }
    quint32 GetLastReceiveTime() const { return fLastReceiveTime; }
    quint16 GetConnectionID() const { return fConnectionId; }
    int GetConnectionCount() const { return fConnectionCount; }
    quint32 GetConnectionInterval() const { return fConnectionInterval; }
    bool IsFirstConnection() const { return fFirstConnection; }
    quint32 GetLastServerStamp() const { return fLastServerStamp; }
    TAesCipher* GetCipher() const { return fCipher; }
    const QList<QUdpSocket*>& GetUdpProbeSockets() const { return fUdpProbeSockets; }
    bool HasReedSolomon() const { return fReedSolomon != nullptr; }
    const QList<QHostAddress>& GetUdpServerList() const { return fUdpServers; }
    quint16 GetUdpServerPort() const { return fUdpServerPort; }
    int GetUdpProbeCount() const { return fUdpRetryCount; }
    // The socket of a UDP slot (0 to 2) and its peer.
    QUdpSocket* GetUdpSocket(int slot) const { return fUdpSlots[slot].fSocket; }
    QHostAddress GetUdpPeerAddress(int slot) const { return fUdpSlots[slot].fPeerAddress; }
    quint16 GetUdpPeerPort(int slot) const { return fUdpSlots[slot].fPeerPort; }
    // What the current window of the UDP report counted.
    struct TUdpSendStats {
        bool fWindowOpen = false;
        quint32 fWindowStart = 0;
        qint64 fBytes = 0;
        qint64 fPackets = 0;
        qint64 fLargest = 0;
    };
    TUdpSendStats GetUdpSendStats() const;
    quint32 GetSlot0LastSendTick() const;
    int GetUdpBudgetBytes() const;

    int GetReceiveBufferSize() const { return fReceiveBuffer.Size(); }
    bool IsStreamingActive() const { return fStreamingActive; }
    EDisconnectReason GetDisconnectReason() const { return fDisconnectReason; }
    QString GetPathPrefix() const { return fPathPrefix; }
    // Whether the receive side's supervision runs (the keep-alive timer).
    bool IsKeepAliveRunning() const;

    // Receive retries of every transport, and the time of the last retry
    // of either side, for the connection-health report.
    static int fgReceiveRetryCount;
    static QDateTime fgLastRetryTime;
    // Guards the retry statistics: every transport's thread counts there.
    static QMutex* RetryStatisticsLock();

    int GetBandwidthEstimate() const;
    bool IsThrottlingActive() const { return fThrottleActive; }
    quint32 GetShortestSendLatency() const;
    int GetSendRetriesLeft() const { return fSendRetriesLeft; }
    bool IsSendInProgress() const { return fSendInProgress; }
    QUrl GetSendUrl() const { return fSendUrl; }
    int GetEchoPendingCount() const;
    quint32 GetSmoothedRoundTrip() const { return fSmoothedRoundTrip; }
    // The counter the next channel message takes.
    quint16 GetChannelMessageCounter() const { return fChannelMsgCounter; }
    quint32 GetLastEchoTime() const { return fLastEchoTime; }
    int GetPendingChannelCount() const { return fPendingChannels.size(); }
    int GetSplitMessageCount() const { return int(fSplitMessages.size()); }
    qint64 GetSplitMessageBytes() const { return fSplitBytes; }
    // One of the eight feedback slots: its flag, sender and counter.
    struct TFeedbackSlot {
        bool fFlag = false;
        quint32 fUserId = 0;
        quint32 fCounter = 0;
    };
    static constexpr int kFeedbackSlots = 8;
    TFeedbackSlot GetFeedbackSlot(int index) const { return fFeedbackSlots[index]; }
    // For tests: the incoming dispatch fills the slots in order of arrival.
    void SetFeedbackSlot(int index, const TFeedbackSlot& slot);
    quint32 GetLastFeedbackTick() const { return fLastFeedbackTick; }

    // Resubmits that succeeded, of every transport.
    static int fgSendRetryCount;

signals:
    void sigConnectionSuccessful(bool success);
    void sigConnectionLost();
    void sigConnectionLockedOut();
    void sigConnectionOldServer();
    void sigConnectionOldSharingProtocol();
    void sigConnectionRestored();
    void sigSessionLocked(bool isLocked);
    void sigDismissed();
    void sigUserJoined(long userID, long userDatabaseID, QString userDisplayName, QString userName,
                       QString userPhone, ushort groupId, uchar roleFlags);
    void sigUserWasInSession(long userID, long userDatabaseID, QString userDisplayName,
                             QString userName, QString userPhone, ushort groupId, uchar roleFlags);
    void sigUserLeft(long userID);
    void sigUserSetStatus(long userID, uint status);
    void sigUserAnsweredFeedback(long userID, ushort newAnswer);
    void sigCaptionModified(long userID, int start, int end, QString text);
    void sigCaptionPositionChanged(long userID, uint pos);
    void sigCaptionEnabled(long userID, bool enabled);
    void sigCaptionSetName(long userID, QString name);
    void sigCaptionSetDefault(long defaultUserID);
    void sigConfUserStatusChanged(long userID, uint confStatus);
    void sigOtherMsgReceived(TSessionMsg);
    void sigNetMonStatus(bool isConnected, ulong roundTripTime);
    void sigInternalSendMessage();
    void sigVariableSet(TSessionVariable var);
    void sigVariableRemoved(TSessionVariable var);
    void sigBridgeCaps(uint caps, QString identCode);
    void sigBridgeRecCaps(uint caps);
    void sigBridgeRecDialStatus(long userFCID, QString confID, QString status);
    void sigBridgeRecDialResult(long userFCID, QString confID);
    void sigBridgeRecordingAvail(long userFCID, QString confID);
    void sigBridgeRecordResult(long userFCID, bool start);
    void sigBridgePauseRecordResult(long userFCID);
    void sigBridgeDialOutFailed(long userID);
    void sigBridgeMergeUserFailed(long firstID, long secondID);
    void sigBridgeRenameUser(long userID, QString name);
    void sigBridgeReceivingAudio(bool isReceivingAudio);
    void sigBridgeRecordingEnd();
    void sigBridgeLeaderArrived(bool hasArrived);
    void sigContentOpened(signed char status, QString id, QString name, int type, int agendaID,
                          short groupID, long creatorFCID, long autoCloseFCID, QString context);
    void sigContentMoved(QString id, short groupID);
    void sigContentClosed(QString id);
    void sigContentActivated(QString id, short groupID);
    void sigContentSetContext(QString id, QString context);
    void sigContentSetName(QString id, QString name);
    void sigContentSetStatus(QString id, signed char status);
    void sigContentSetAutoClose(QString id, long autoCloseFCID);
    void sigAgendaAdded(int agendaID, int resourceID, qlonglong pvrInstanceID, int type,
                        QString name, QString description, QStringList attributeNames,
                        QStringList attributeValues, bool visible, bool autoStart);
    void sigAgendaAddFailed(int resourceID);
    void sigAgendaRemoved(int agendaID);
    void sigAgendaRemoveFailed(int instanceID);
    void sigAgendaOrder(QList<qint32> agendaIDs);
    void sigAgendaMoveFailed(int instanceID);
    void sigUserGroupChange(long userId, ushort newGroup);
    void sigGroupStatus(TSessionMsg msg);
    void sigPollPartChange(QString id, QString action);
    void sigPollLeadCheck(QString id, QString action);
    void sigMediaAction(QString id, QString action);
    void sigBreakoutStart(uint time);
    void sigBreakoutEnd();
    void sigBreakoutTimeChange(uint deltaTime);
    void sigBreakoutTime(uint time);
    void sigStopTimersInCorrectThread();
    void sigStartConCloseTimer();
    void sigPvrStarted(long userID);
    void sigPvrStopped(long userID, bool discard);
    void sigPvrPaused(long userID);
    void sigPvrResumed(long userID);
    void sigPvrAudioConnecting(long userID, bool connecting);
    void sigSharingInfo(QString shareID, QString contentID, QRect screenRect, QSize blockSize,
                        QRegion screenRegion, QRegion clipRegion);
    void sigSharingDelta(QString shareID, int index, QByteArray compressed, bool isPng);
    void sigSharingDeltaList(QString shareID, QList<int> deltas);
    void sigSharingCursorImage(QString shareID, QByteArray cursor, QPoint hotspot);
    void sigSharingCursorPos(QString shareID, QPoint pos);
    void sigSharingCursorVisible(QString shareID, bool visible);
    void sigShareMsgReceived(TSessionMsg msg);

private slots:
    void OnInitialDone(bool error);
    void OnSendResponse(QHttpResponseHeader resp);
    void OnSendDone(bool error);
    void OnReceiveResponse(QHttpResponseHeader resp);
    void OnReceiveData(QHttpResponseHeader resp);
    void OnReceiveDone(bool error);
    void OnReceiveUdp();
    void onStopTimersInCorrectThread();
    void onStartConCloseTimer();
    void OnSendQueueTimer();
    void OnRecvConnTimer();
    void OnPollConnTimer();
    void OnPollConnCloseTimer();
    void OnRecvConnLostTimer();
    void OnSendTimeoutTimer();
    void OnKeepAliveTimer();
    void OnRetrySendTimer();
    void OnRetryAfterConnect();
    void OnNetMonTimer();
    void OnUdpConnTimer();
    void OnInternalSendMessage();

private:
    // One of the three UDP socket slots and its server; only slot 0 is
    // ever filled, by the first probe socket a listed server answers.
    struct TUdpSlot {
        QUdpSocket* fSocket = nullptr;
        QHostAddress fPeerAddress;
        quint16 fPeerPort = 0;
    };
    static constexpr int kChannelSlots = 256;

    void Log(int type, const QString& text);
    void FailJoin(EDisconnectReason reason);
    void HandleJoinReply(const QByteArray& body);
    void HandleCreateConnectionReply(const QByteArray& body);
    void HandleReceiveConnectionId(const TSessionMsg& msg);
    void SetConnectionState(int state);
    void HandleUdpServerList(const TSessionMsg& msg);
    // The participant, caption, content, agenda, bridge, recording, variable
    // and sharing commands.
    void HandleSessionCommand(TSessionMsg msg);
    void HandleVariableSet(const TSessionMsg& msg);
    void HandleVariableRemove(const TSessionMsg& msg);
    // Stores the variable (unless only adding and it exists), then signals it.
    void StoreVariable(const TSessionVariable& variable, bool replace);
    // Removes the variable when it is there, then signals it; true if it was.
    bool TakeVariable(const QString& name, const TSessionScope& scope);
    // A set (144) or add (149): in the store at once for the local scope,
    // otherwise a request of scope, name, value and flag to the server.
    bool ChangeVariable(TSessionMsg::ECommands command, const QString& name, const QString& value,
                        const TSessionScope& scope, bool flag);
    // Closes a probe or slot socket, forgets it and deletes it later.
    void DiscardUdpSocket(QUdpSocket* socket);
    void DiscardUdpProbeSockets();
    // A probe socket's answer: it becomes slot 0 when it is the first and
    // can register its address with the server.
    void AdoptUdpSocket(QUdpSocket* socket, const TSessionMsg& reply);
    // Writes one coded datagram whole; false otherwise.
    bool WriteDatagram(QUdpSocket* socket, const QByteArray& datagram, const QHostAddress& address,
                       quint16 port) const;
    void RetryReceive();
    // The receive-connect, poll-connect, connection-lost, keep-alive,
    // net-monitor and UDP-connect timers; the send path's keep running.
    void StopConnectionTimers();
    // One send pass's body from the queues, highest priority first.
    void FillBundle(int limit, bool throttled, bool& echoTracked);
    // Posts the send body (or an empty poll); false when it could not be set up.
    bool PostSendBody(bool poll, bool echoTracked);
    void SetupSendUrl();
    static std::deque<TSessionMsg> MakeProbes();
    // The commands of channel data (plain and encrypted, with and without a name, text).
    static bool IsChannelData(int command);
    // One multi-part message being put together.
    struct TSplitMessageInfo {
        quint32 fSender = 0;
        quint16 fCounter = 0;
        QString fName;
        QByteArray fBuffer;
        int fPacketSize = 0;
        int fBytesReceived = 0;
        quint16 fPartCount = 0;
        quint16 fPartsReceived = 0;
        // Which parts came: a repeated part is not counted twice, and the
        // buffer is not zero-filled, so every byte handed on was written.
        QBitArray fPartsSeen;
    };
    quint16 DefaultPacketSize() const;
    bool CloseChannelSlot(uchar number);
    bool SendParts(uchar number, int command, const QString& name, const QByteArray& payload,
                   const TSessionScope& scope);
    void HandleChannelCommand(TSessionMsg msg);
    void HandleChannelGrant(TSessionMsg msg);
    void HandleChannelRefusal(TSessionMsg msg);
    // Replaces an echo by the kept message it answers; false when none.
    bool TakeEchoedMessage(TSessionMsg& msg);
    void HandleChannelData(TSessionMsg msg);
    void RecordFeedback(quint32 sender, quint16 counter);
    // True with the whole message once its last part arrived.
    bool Reassemble(const TSessionMsg& msg, int offset, quint32 sender, quint16 counter, quint16 part,
                    quint16 parts, int packetSize, bool named, QString& name, QByteArray& bytes);
    bool MakeSendRequest();
    void HandlePolledBody(const QByteArray& body, bool& received);
    // The channel of a channel-data message and its scope, when readable.
    TSessionChannel* ChannelOf(const TSessionMsg& msg, TSessionScope& scope, bool& readable) const;
    void ResetAfterConnectionLost();
    // The receive URL of a method ("r" or "CreateConnection").
    QUrl ReceiveUrl(const QString& method) const;
    // The low 32 bits of the tick count; differences are taken modulo 2^32.
    static quint32 Now();
    // Shuts the request down, deletes it later and forgets it; safe inside
    // one of its own signals.
    static void DiscardRequest(THttpRequest*& request);
    QTimer* MakeTimer(int intervalMs, bool singleShot, void (TSessionTransport::*slot)());

    TSessionMgr* fManager;
    THttpRequest* fJoinRequest = nullptr;
    THttpRequest* fReceiveRequest = nullptr;
    THttpRequest* fSendRequest = nullptr;
    TReceiveBuffer fReceiveBuffer;
    TSendQueues fSendQueues;
    std::deque<TSessionMsg> fProbeQueue;
    QByteArray fSendBody;
    TBandwidthMeter fBandwidth;
    int fUdpBudgetBytes = 0;
    bool fThrottleAutomatic = false;
    bool fThrottleActive = false;
    bool fThrottleForcedOff = false;
    QList<QPair<TSessionMsg, quint32>> fEchoPending;
    QUrl fSendUrl;
    int fSendKind = 0;
    bool fRetrying = false;
    bool fStreamingActive = false;
    TSessionMsg fKeepAliveMsg;
    TUdpSlot fUdpSlots[3];
    quint32 fLastEchoTime = 0;
    quint32 fSmoothedRoundTrip = 0;
    quint32 fLastFeedbackTick = 0;
    quint16 fChannelMsgCounter = 0;
    QRecursiveMutex* fChannelLock;
    QMutex* fVariableLock;
    TSessionVariableStore fVariables;
    TSessionChannel* fChannels[kChannelSlots] = {};
    QList<TSessionChannel*> fPendingChannels;
    TSessionChannelDispatcher* fSharedDispatcher;
    TFeedbackSlot fFeedbackSlots[kFeedbackSlots];
    // The parts of split messages are copied into place under a lock of
    // their own, so the dispatcher's deliveries do not wait on the copies.
    QMutex fSplitLock;
    std::deque<std::unique_ptr<TSplitMessageInfo>> fSplitMessages;
    qint64 fSplitBytes = 0;
    // Buffers of reassembled messages, reused once their readers are done.
    TReusableBuffers fReassemblyBuffers{4 * 1024 * 1024};
    QList<QUdpSocket*> fUdpProbeSockets;
    TReedSolomon* fReedSolomon = nullptr;
    QList<QHostAddress> fUdpServers;
    quint16 fUdpServerPort = 0;
    int fUdpRetryCount = 0;
    TUdpSendStats fUdpStats;
    QUrl fServerUrl;
    TWebAddress fProxy;
    int fConnectionState = 0;
    int fReceiveMode = 0;
    quint32 fLastSubmitTick = 0;
    quint32 fLastEchoTrackedSubmitTick = 0;
    quint32 fSlot0LastSendTick = 0;
    quint32 fLastReceiveTime = 0;
    quint32 fLastServerStamp = 0;
    quint32 fLastReportedStamp = 0;
    int fConnectionCount = 0;
    quint32 fLastConnectionTime = 0;
    quint32 fConnectionInterval = 0;
    int fReceiveRetryAllowance = 4;
    quint32 fReceiveModeTick = 0;
    int fSendRetriesLeft = 7;
    int fBundleSize = 65536;
    TFileVersion fServerVersion;
    QString fPathPrefix;
    QString fSessionGuid;
    QString fClassIdText;
    long fClassId = -1;
    long fOwnUserId = -1;
    bool fFirstConnection = true;
    EDisconnectReason fDisconnectReason = eLost;
    bool fSecure = false;
    quint16 fConnectionId = 0;
    bool fSendInProgress = false;
    bool fForcedPolling = false;
    TAesCipher* fCipher = nullptr;

    QTimer* fSendQueueTimer;
    QTimer* fRecvConnTimer;
    QTimer* fPollConnTimer;
    QTimer* fPollConnCloseTimer;
    QTimer* fRecvConnLostTimer;
    QTimer* fSendTimeoutTimer;
    QTimer* fKeepAliveTimer;
    QTimer* fRetrySendTimer;
    QTimer* fNetMonTimer;
    QTimer* fUdpConnTimer;
};
