#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/JoinReply.h"
#include "meshtide/bvsession/JoinRequest.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionChannelDispatcher.h"
#include "meshtide/bvsession/SessionDispatch.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/TransportTiming.h"
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ReedSolomon.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <QTimer>
#include <QUdpSocket>

using namespace TTransportTiming;

namespace {

const QString kContext = QStringLiteral("Transport");


constexpr int kUdpConnectDefault = 10000;
constexpr int kUdpConnectMin = 1000;
constexpr int kUdpConnectMax = 30000;

// The session manager's role values as the "pwr" item sends them.
QString roleText(TSessionConfig::ERoles role) {
    switch (role) {
    case TSessionConfig::kRoleLeader: return QStringLiteral("l");
    case TSessionConfig::kRoleAssistant: return QStringLiteral("a");
    default: return QStringLiteral("p");
    }
}

}  // namespace

int TSessionTransport::fgReceiveRetryCount = 0;
QDateTime TSessionTransport::fgLastRetryTime;

QMutex* TSessionTransport::RetryStatisticsLock() {
    static QMutex lock;
    return &lock;
}

TSessionTransport::TSessionTransport(QObject* parent, TSessionMgr* manager)
    : QObject(parent),
      fManager(manager),
      fProbeQueue(MakeProbes()),
      fKeepAliveMsg(TSessionMsg::kCmd_KeepAlive, 128),
      fChannelLock(new QRecursiveMutex),
      fVariableLock(new QMutex),
      fSharedDispatcher(new TSessionChannelDispatcher(this, true)),
      fLastConnectionTime(Now()) {
    fSharedDispatcher->start();
    fSendQueueTimer = MakeTimer(kSendQueueTimer.Interval(), true, &TSessionTransport::OnSendQueueTimer);
    fRecvConnTimer = MakeTimer(kRecvConnTimer.Interval(), true, &TSessionTransport::OnRecvConnTimer);
    fPollConnTimer = MakeTimer(kPollConnTimer.Interval(), true, &TSessionTransport::OnPollConnTimer);
    fPollConnCloseTimer =
        MakeTimer(kPollConnCloseTimer.Interval(), true, &TSessionTransport::OnPollConnCloseTimer);
    fRecvConnLostTimer = MakeTimer(kRecvConnLostTimer.Interval(), true, &TSessionTransport::OnRecvConnLostTimer);
    fSendTimeoutTimer = MakeTimer(kSendTimeoutTimer.Interval(), true, &TSessionTransport::OnSendTimeoutTimer);
    fKeepAliveTimer = MakeTimer(kKeepAliveTimer.Interval(), false, &TSessionTransport::OnKeepAliveTimer);
    fRetrySendTimer = MakeTimer(kRetrySendTimer.Interval(), true, &TSessionTransport::OnRetrySendTimer);
    fNetMonTimer = MakeTimer(kNetMonTimer.Interval(), false, &TSessionTransport::OnNetMonTimer);

    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksUDP);
    const int udpTimeout =
        qBound(kUdpConnectMin, settings.GetValue(TSettings::ksTimeout, kUdpConnectDefault).toInt(),
               kUdpConnectMax);
    settings.EndGroup();
    fUdpConnTimer = MakeTimer(int(TTiming::Scaled(udpTimeout)), true, &TSessionTransport::OnUdpConnTimer);
    fForcedPolling = settings.GetValue(TSettings::ksHTTPCompatibilityMode, 0).toInt() != 0;

    connect(this, &TSessionTransport::sigInternalSendMessage, this,
            &TSessionTransport::OnInternalSendMessage);
}

TSessionTransport::~TSessionTransport() {
    for (TSessionChannel* channel : fPendingChannels) channel->DeleteWhenDone();
    fPendingChannels.clear();
    // The open channels too, so that none outlives its transport; their own
    // dispatchers deliver what waits first, while the transport is whole.
    for (TSessionChannel* channel : fChannels) {
        TSessionChannelDispatcher* own = channel ? channel->Dispatcher() : nullptr;
        if (!own || own->IsShared()) continue;
        own->Shutdown();
        own->wait();
    }
    {
        // The shared dispatcher may still be delivering, and it looks the
        // channels up under this lock.
        TMutexLocker lock(fChannelLock);
        for (TSessionChannel*& channel : fChannels) {
            if (channel) channel->DeleteWhenDone();
            channel = nullptr;
        }
    }
    // Deleted at once rather than later: the thread's loop may have ended,
    // and nothing of them runs any more.
    for (THttpRequest* request : {fSendRequest, fReceiveRequest, fJoinRequest}) {
        if (request) request->Shutdown();
        delete request;
    }
    fSharedDispatcher->Shutdown();
    fSharedDispatcher->wait();
    delete fSharedDispatcher;
    delete fChannelLock;
    delete fVariableLock;
    for (QUdpSocket* socket : fUdpProbeSockets) delete socket;
    for (TUdpSlot& slot : fUdpSlots) delete slot.fSocket;
}

QTimer* TSessionTransport::MakeTimer(int intervalMs, bool singleShot, void (TSessionTransport::*slot)()) {
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    connect(timer, &QTimer::timeout, this, slot, Qt::QueuedConnection);
    return timer;
}

quint32 TSessionTransport::Now() { return quint32(TSystem::GetTicks()); }

void TSessionTransport::DiscardRequest(THttpRequest*& request) {
    if (!request) return;
    request->Shutdown();
    request->deleteLater();
    request = nullptr;
}

int TSessionTransport::GetUdpConnectInterval() const { return fUdpConnTimer->interval(); }

void TSessionTransport::Log(int type, const QString& text) {
    TLogger::instance()->log(ELogType(type), text, kContext, QVariant());
}

bool TSessionTransport::Initialize(QUrl url, TWebAddress proxy, int bundleSize) {
    const bool accepted = fConnectionState == 0 && !url.isEmpty() && url.isValid() && !url.isRelative();
    if (accepted) {
        fServerUrl = url;
        fProxy = proxy;
        fBundleSize = qBound(1024, bundleSize, 1048576);
    }
    connect(this, &TSessionTransport::sigStopTimersInCorrectThread, this,
            &TSessionTransport::onStopTimersInCorrectThread, Qt::QueuedConnection);
    connect(this, &TSessionTransport::sigStartConCloseTimer, this,
            &TSessionTransport::onStartConCloseTimer, Qt::QueuedConnection);
    if (!accepted) return false;

    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksUDP);
    if (settings.GetValue(TSettings::ksEnabled, 1).toInt() == 0) return true;
    const QHostInfo local = THostLookup::Lookup(THostLookup::LocalHostName());
    for (const QHostAddress& address : local.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
        auto* socket = new QUdpSocket;
        socket->moveToThread(thread());
        connect(socket, &QUdpSocket::readyRead, this, &TSessionTransport::OnReceiveUdp);
        if (socket->bind(address, 0)) {
            fUdpProbeSockets << socket;
        } else {
            socket->close();
            socket->deleteLater();
        }
    }
    if (!fUdpProbeSockets.isEmpty()) fReedSolomon = new TReedSolomon(this);
    return true;
}

bool TSessionTransport::Join(QString userName, QString userId, QString fullName, QString phone,
                             QString email, QString pathPrefix, QString sessionId,
                             QString sessionName, unsigned long sessionNumber, QString description,
                             TSessionConfig::ERoles role, QString extra,
                             const QList<TContentType>& contentTypes,
                             const QList<TAgendaItem>& agendaItems, bool secure) {
    if (fConnectionState != 0) return false;
    Log(eLogInfo, QStringLiteral("TSessionTransport::Join(user=%1 session=%2 secure=%3)")
                      .arg(userName)
                      .arg(sessionNumber)
                      .arg(secure ? 1 : 0));
    fLastServerStamp = 0;
    fLastReportedStamp = 0;
    fFirstConnection = true;
    fDisconnectReason = eLost;
    fSecure = secure;
    fPathPrefix = pathPrefix;

    TJoinRequest::TQueryItems items;
    if (sessionNumber != 0) items.append({QStringLiteral("id"), QString::number(sessionNumber)});
    items << qMakePair(QStringLiteral("cn"), sessionId) << qMakePair(QStringLiteral("cfn"), sessionName)
          << qMakePair(QStringLiteral("uid"), userId) << qMakePair(QStringLiteral("dn"), userName)
          << qMakePair(QStringLiteral("fn"), fullName) << qMakePair(QStringLiteral("ph"), phone)
          << qMakePair(QStringLiteral("em"), email) << qMakePair(QStringLiteral("pwr"), roleText(role))
          << qMakePair(QStringLiteral("z"), extra) << qMakePair(QStringLiteral("d"), description);

    DiscardRequest(fJoinRequest);
    fJoinRequest = new THttpRequest;
    connect(fJoinRequest, &THttpRequest::sigDone, this, &TSessionTransport::OnInitialDone);
    if (!fJoinRequest->Initialize(fProxy) ||
        !fJoinRequest->SetUrl(TJoinRequest::Url(fServerUrl, fPathPrefix, items), THttpRequest::ePost)) {
        return false;
    }
    fReceiveMode = 1;
    fJoinRequest->AddRequestData(TJoinRequest::Body(contentTypes, agendaItems));
    if (!fJoinRequest->SubmitRequest(QString())) {
        Log(eLogError, QStringLiteral("TSessionTransport::Join() initial request failed!!!"));
        fReceiveMode = 0;
        return false;
    }
    return true;
}

void TSessionTransport::FailJoin(EDisconnectReason reason) {
    Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(FAILING!!!)"));
    HandleReceiveFailed(reason);
}

void TSessionTransport::OnInitialDone(bool error) {
    if (error && fJoinRequest) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(ERROR) response error=%1")
                           .arg(fJoinRequest->GetResponseError()));
    }
    if (!fJoinRequest) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(ERROR) no request"));
        FailJoin(eLost);
        return;
    }
    if (error) {
        FailJoin(eLost);
        return;
    }
    const QHttpResponseHeader header = fJoinRequest->GetResponseHeaders();
    if (!header.isValid() || header.statusCode() != 200) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(ERROR) headers.statusCode()=%1")
                           .arg(header.statusCode()));
        FailJoin(eLost);
        return;
    }
    const QByteArray body = fJoinRequest->GetResponseData();
    Log(eLogInfo, QStringLiteral("TSessionTransport::OnInitialDone() response=<%1>")
                      .arg(TJoinReply::MaskedText(body)));
    if (body.isEmpty()) {
        FailJoin(eLost);
        return;
    }
    if (fReceiveMode == 1) {
        HandleJoinReply(body);
    } else if (fReceiveMode == 4) {
        HandleCreateConnectionReply(body);
    }
}

void TSessionTransport::HandleJoinReply(const QByteArray& body) {
    TJoinReply reply;
    reply.Read(body, fServerVersion, [this](const QString& key) {
        // Senders on other threads encrypt with the cipher under this lock.
        TMutexLocker lock(fChannelLock);
        if (fCipher) fCipher->deleteLater();
        fCipher = new TAesCipher(this);
        if (fCipher->SetKey(key)) return true;
        fCipher->deleteLater();
        fCipher = nullptr;
        return false;
    });
    for (const QString& line : reply.fErrors) Log(eLogError, line);
    fClassId = reply.fClassId;
    if (reply.fGotSessionId) fClassIdText = reply.fClassIdText;
    if (reply.fGotUserId) fOwnUserId = reply.fUserId;
    if (!reply.fGuid.isNull()) fSessionGuid = reply.fGuid;

    const bool failed = reply.fError || reply.fLockedOut || reply.fOldServer || reply.fOldSharing ||
                        !reply.fGotSessionId || !reply.fGotUserId || (fSecure && !fCipher);
    if (failed) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(ERROR) combined: error=%1 "
                                      "lockedOut=%2 oldServer=%3 oldSharing = %8 gotSessionID=%4 "
                                      "gotUserID=%5 fAesRequired=%6 fAes=%7")
                           .arg(int(reply.fError))
                           .arg(int(reply.fLockedOut))
                           .arg(int(reply.fOldServer))
                           .arg(int(reply.fGotSessionId))
                           .arg(int(reply.fGotUserId))
                           .arg(int(fSecure))
                           .arg(int(fCipher != nullptr))
                           .arg(int(reply.fOldSharing)));
        FailJoin(reply.fLockedOut ? eLockedOut
                 : reply.fOldServer ? eOldServer
                 : reply.fOldSharing ? eOldSharingProtocol
                                     : eLost);
        return;
    }
    fReceiveRetryAllowance = 4;
    fReceiveModeTick = Now();
    // The probes need not wait for a first queued message.
    fSendQueueTimer->start(kSendAfterPost.Interval());
    ContinueAfterJoinAccepted();
}

// --- Incoming dispatch ------------------------------------------------------------

void TSessionTransport::HandleIncomingMessage(TSessionMsg msg) {
    fLastReceiveTime = Now();
    if (msg.GetLength() < TSessionMsg::kHeaderSize) return;
    const int command = msg.GetCommand();
    switch (TSessionDispatch::FamilyOf(command)) {
    case TSessionDispatch::eConnection:
        break;
    case TSessionDispatch::eOtherMessage:
        emit sigOtherMsgReceived(msg);
        return;
    case TSessionDispatch::eChannel:
        HandleChannelCommand(msg);
        return;
    case TSessionDispatch::eParticipant:
    case TSessionDispatch::eBridge:
    case TSessionDispatch::eVariable:
        HandleSessionCommand(msg);
        return;
    default:
        // Every other code is ignored on receipt.
        return;
    }
    int offset = 0;
    switch (command) {
    case TSessionMsg::kCmd_ReceiveConnectionID:
        HandleReceiveConnectionId(msg);
        break;
    case TSessionMsg::kCmd_LockSession: {
        unsigned char locked = 0;
        if (msg.ParseData(offset, locked)) emit sigSessionLocked(locked != 0);
        break;
    }
    case TSessionMsg::kCmd_DismissUser: {
        unsigned int user = 0;
        if (msg.ParseData(offset, user) && long(qint32(user)) == fOwnUserId) emit sigDismissed();
        break;
    }
    case TSessionMsg::kCmd_UdpServerList:
        HandleUdpServerList(msg);
        break;
    }
}

int TSessionTransport::GetConnectionState() const {
    TMutexLocker lock(fChannelLock);
    return fConnectionState;
}

// Senders on other threads read the state under the channel lock.
void TSessionTransport::SetConnectionState(int state) {
    TMutexLocker lock(fChannelLock);
    fConnectionState = state;
}

void TSessionTransport::HandleReceiveConnectionId(const TSessionMsg& msg) {
    int offset = 0;
    unsigned short connectionId = 0;
    if (!msg.ParseData(offset, connectionId)) return;
    fConnectionId = connectionId;
    fRecvConnTimer->stop();
    fPollConnTimer->stop();
    SetConnectionState(2);
    ++fConnectionCount;
    const quint32 tick = Now();
    fConnectionInterval = tick - fLastConnectionTime;
    fLastConnectionTime = tick;
    if (fLastServerStamp == 0) {
        Log(eLogInfo, QStringLiteral("TSessionMsg::kCmd_ReceiveConnectionID successful connection"));
        emit sigConnectionSuccessful(true);
        if (!fUdpProbeSockets.isEmpty() &&
            !SendSessionMsg(TSessionMsg(TSessionMsg::kCmd_UdpAvailable, 128), TSessionMsg::ePriority3)) {
            DiscardUdpProbeSockets();
        }
    }
    if (fLastServerStamp != 0) {
        Log(eLogInfo, QStringLiteral("TSessionMsg::kCmd_ReceiveConnectionID connection restored"));
        emit sigConnectionRestored();
    }
    if (fFirstConnection) {
        fReceiveRetryAllowance = 15;
        fFirstConnection = false;
    }
    const quint32 fresh = Now();
    fLastSubmitTick = fresh;
    fLastEchoTrackedSubmitTick = fresh;
    fSlot0LastSendTick = fresh;
    fLastReceiveTime = fresh;
    fKeepAliveTimer->start();
    fNetMonTimer->start();
    fSendRetriesLeft = 7;
    if (fReceiveMode != 5 && fSendInProgress) {
        QTimer::singleShot(kRetrySendAfterConnect.Interval(), this, &TSessionTransport::OnRetryAfterConnect);
    }
}

void TSessionTransport::HandleUdpServerList(const TSessionMsg& msg) {
    fUdpServers.clear();
    if (msg.GetLength() < 11) return;
    int offset = 0;
    unsigned short port = 0;
    if (msg.ParseData(offset, port)) {
        fUdpServerPort = port;
        unsigned int address = 0;
        while (msg.ParseData(offset, address)) fUdpServers << QHostAddress(quint32(address));
    }
    // The server's own host counts too, even when the message's addresses
    // could not be read.
    const QString host = fServerUrl.host();
    if (!host.isEmpty()) {
        TWebAddress server(host, 0);
        for (int i = 0; i < server.GetResolvedAddressCount(); ++i) {
            const QHostAddress address = server.GetResolvedAddress(i);
            if (!fUdpServers.contains(address)) fUdpServers << address;
        }
    }
    if (fUdpServers.isEmpty()) return;
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksUDP);
    fUdpRetryCount = settings.GetValue(TSettings::ksRetries, 12).toInt();
    OnUdpConnTimer();
}
