// The receive side of the session transport: the streaming GET, the polling
// fallback, the supervision of a standing connection, the retry decision,
// the teardown of a lost connection and the leave.
#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionUrl.h"
#include "meshtide/bvsession/TransportTiming.h"
#include "meshtide/bvsession/UdpDatagram.h"
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QTimer>

using namespace TTransportTiming;

namespace {

constexpr int kRenewedRetryAllowance = 14;
constexpr int kPollingRetryAllowance = 2;
constexpr int kFastReconnectionCount = 4;

// "older than" tests on tick differences: strictly more than the threshold.
bool olderThan(quint32 since, const TTiming::TInterval& threshold) {
    return qint64(quint32(quint32(TSystem::GetTicks()) - since)) > threshold.Milliseconds();
}

}  // namespace

QUrl TSessionTransport::ReceiveUrl(const QString& method) const {
    TSessionUrl::TQueryItems items{{QStringLiteral("c"), fClassIdText}, {QStringLiteral("guid"), fSessionGuid}};
    if (fLastServerStamp != 0) items.append({QStringLiteral("lsn"), QString::number(fLastServerStamp)});
    return TSessionUrl::Make(fServerUrl, fPathPrefix, method, items);
}

bool TSessionTransport::IsKeepAliveRunning() const { return fKeepAliveTimer->isActive(); }

void TSessionTransport::ContinueAfterJoinAccepted() {
    Log(eLogInfo, QStringLiteral("TSessionTransport::ContinueAfterJoinAccepted()"));
    if (fForcedPolling) {
        TryPolledMode();
        return;
    }
    fStreamingActive = true;
    fSendUrl.clear();
    fReceiveBuffer.Clear();
    const QUrl url = ReceiveUrl(QStringLiteral("r"));
    fReceiveMode = 2;
    fReceiveModeTick = Now();
    DiscardRequest(fReceiveRequest);
    fReceiveRequest = new THttpRequest;
    connect(fReceiveRequest, &THttpRequest::sigResponseHeaderReceived, this, &TSessionTransport::OnReceiveResponse);
    connect(fReceiveRequest, &THttpRequest::sigReadyRead, this, &TSessionTransport::OnReceiveData);
    connect(fReceiveRequest, &THttpRequest::sigDone, this, &TSessionTransport::OnReceiveDone);
    if (!fReceiveRequest->Initialize(fProxy) || !fReceiveRequest->SetUrl(url, THttpRequest::eGet) ||
        !fReceiveRequest->SubmitRequest(QString())) {
        Log(eLogWarning,
            QStringLiteral("TSessionTransport::ContinueAfterJoinAccepted() receive request failed, trying polling"));
        fReceiveMode = 0;
        TryPolledMode();
        return;
    }
    fRecvConnTimer->start();
}

void TSessionTransport::OnReceiveResponse(QHttpResponseHeader resp) {
    if (resp.statusCode() == 200 && !resp.hasContentLength()) {
        // Only command 1 stops the receive-connect timer: a live response
        // that never confirms the connection still falls back to polling.
        fReceiveMode = 3;
        fReceiveModeTick = Now();
        return;
    }
    Log(eLogError, QStringLiteral("TSessionTransport::OnReceiveResponse(ERROR) statusCode=%1 contentLength=%2")
                       .arg(resp.statusCode())
                       .arg(resp.hasContentLength() ? resp.contentLength() : 0));
    if (fStreamingActive) HandleReceiveFailed(eLost);
}

void TSessionTransport::OnReceiveData(QHttpResponseHeader) {
    if (!fReceiveRequest) return;
    fReceiveBuffer.Append(fReceiveRequest->GetResponseData());
    THttpRequest* const request = fReceiveRequest;
    TSessionMsg message;
    for (;;) {
        switch (fReceiveBuffer.Next(message)) {
        case TReceiveBuffer::eWait:
            return;
        case TReceiveBuffer::eOutOfSync:
            Log(eLogError, QStringLiteral("TSessionTransport::OnReceiveData() messages out of sync, failing!!!"));
            HandleReceiveFailed(eLost);
            return;
        case TReceiveBuffer::eMessage:
            HandleIncomingMessage(message);
            // A message may end this stream (a retry opens a new one, which
            // starts from an empty buffer).
            if (fReceiveRequest != request) return;
            break;
        }
    }
}

void TSessionTransport::OnReceiveDone(bool error) {
    Log(eLogInfo, QStringLiteral("TSessionTransport::OnReceiveDone(error=%1)").arg(error ? 1 : 0));
    if (!error && fConnectionState != 3) {
        Log(eLogInfo, QStringLiteral("TSessionTransport::OnReceiveDone() status != closing!!!"));
    }
    if (!fStreamingActive) return;
    fStreamingActive = false;
    if (error) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnReceiveDone() receive failed!!!"));
        HandleReceiveFailed(eLost);
    } else {
        Log(eLogInfo, QStringLiteral("TSessionTransport::OnReceiveDone() disconnected"));
        HandleDisconnect(eLost);
    }
}

void TSessionTransport::OnRecvConnTimer() {
    Log(eLogWarning,
        QStringLiteral("TSessionTransport::OnRecvConnTimer() receive connection timed out, trying polled mode"));
    DiscardRequest(fReceiveRequest);
    fReceiveMode = 0;
    TryPolledMode();
}

void TSessionTransport::TryPolledMode() {
    Log(eLogInfo, QStringLiteral("TSessionTransport::TryPolledMode()"));
    fStreamingActive = false;
    DiscardRequest(fReceiveRequest);
    fForcedPolling = true;
    fReceiveMode = 4;
    fReceiveModeTick = Now();
    fSendUrl.clear();
    const QUrl url = ReceiveUrl(QStringLiteral("CreateConnection"));
    if (!fJoinRequest || !fJoinRequest->SetUrl(url, THttpRequest::eGet) || !fJoinRequest->SubmitRequest(QString())) {
        Log(eLogError, QStringLiteral("TSessionTransport::TryPolledMode() can't send request!!!"));
        fReceiveMode = 0;
        HandleReceiveFailed(eLost);
        return;
    }
    fPollConnTimer->start();
}

void TSessionTransport::HandleCreateConnectionReply(const QByteArray& body) {
    fRecvConnTimer->stop();
    const bool postOutstanding = fSendKind != 0;
    fReceiveMode = 5;
    TReceiveBuffer reply;
    reply.Append(body);
    bool handed = false;
    TSessionMsg message;
    // A part that is not a whole message ends the reply.
    while (reply.Next(message) == TReceiveBuffer::eMessage) {
        HandleIncomingMessage(message);
        handed = true;
    }
    if (!handed) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnInitialDone(ERROR) createconn nodata!!!"));
        FailJoin(eLost);
        return;
    }
    if (postOutstanding) {
        fRetrySendTimer->start();
    } else {
        fSendQueueTimer->start(kSendAfterPost.Interval());
    }
}

void TSessionTransport::OnPollConnTimer() {
    DiscardRequest(fJoinRequest);
    fJoinRequest = new THttpRequest;
    connect(fJoinRequest, &THttpRequest::sigDone, this, &TSessionTransport::OnInitialDone);
    if (!fJoinRequest->Initialize(fProxy)) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnPollConnTimer() init failure, disconnecting!!!"));
        HandleDisconnect(eLost);
        return;
    }
    Log(eLogError, QStringLiteral("TSessionTransport::OnPollConnTimer() polled connection failed, trying to reconnect"));
    HandleReceiveFailed(eLost);
}

void TSessionTransport::OnKeepAliveTimer() {
    if (fReceiveMode != 5) {
        if (olderThan(fLastReceiveTime, kServerSilence)) {
            Log(eLogError, QStringLiteral("TSessionTransport::OnKeepAliveTimer() no data from server!!!"));
            HandleReceiveFailed(eLost);
        } else {
            SendHttpFeedback();
            if (olderThan(fLastSubmitTick, kKeepAliveMessageAfter)) {
                SendSessionMsg(fKeepAliveMsg.Duplicate(), TSessionMsg::ePriority3);
                fLastSubmitTick = Now();
            }
        }
    }
    TMutexLocker lock(fChannelLock);
    const TUdpSlot& slot = fUdpSlots[0];
    if (slot.fSocket && fReedSolomon && olderThan(fSlot0LastSendTick, kKeepAliveMessageAfter) &&
        WriteDatagram(slot.fSocket, TUdpDatagram::Code(*fReedSolomon, fKeepAliveMsg), slot.fPeerAddress,
                      slot.fPeerPort)) {
        fSlot0LastSendTick = Now();
    }
}

void TSessionTransport::HandleReceiveFailed(EDisconnectReason reason) {
    Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() reason=%1").arg(int(reason)));
    fRecvConnTimer->stop();
    fPollConnTimer->stop();
    if (fReceiveMode == 1) {
        switch (reason) {
        case eLockedOut:
            Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() disconnecting on lockout"));
            HandleDisconnect(reason);
            return;
        case eOldServer:
            Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() disconnecting on old server"));
            HandleDisconnect(reason);
            return;
        case eOldSharingProtocol:
            Log(eLogError,
                QStringLiteral("TSessionTransport::HandleReceiveFailed() disconnecting on pre-12.0.5 server"));
            HandleDisconnect(reason);
            return;
        case eLost:
            SetConnectionState(0);
            Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() connection failed!!!"));
            emit sigConnectionSuccessful(false);
            return;
        }
    }
    const bool retry = fReceiveMode == 2 || fReceiveMode == 3 || fReceiveMode == 5 ||
                       (fReceiveMode == 4 && fLastServerStamp != 0);
    if (!retry) {
        SetConnectionState(0);
        Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() connection failed!!! (other)"));
        emit sigConnectionSuccessful(false);
        return;
    }
    RetryReceive();
}

void TSessionTransport::RetryReceive() {
    Log(eLogError, QStringLiteral("TSessionTransport::HandleReceiveFailed() disconnected!!! wait state=%1")
                       .arg(fReceiveMode));
    fKeepAliveTimer->stop();
    fRetrySendTimer->stop();
    fReceiveMode = 2;
    if (fSendRequest) fSendRequest->CancelRequest();
    if (olderThan(fReceiveModeTick, kRetryAllowanceRenewal)) {
        fReceiveRetryAllowance = kRenewedRetryAllowance;
    } else if (--fReceiveRetryAllowance <= 0) {
        SetConnectionState(0);
        HandleDisconnect(eLost);
        return;
    }
    if (fFirstConnection || fReceiveRetryAllowance <= kPollingRetryAllowance ||
        (fConnectionCount >= kFastReconnectionCount && qint64(fConnectionInterval) < kFastReconnection.Milliseconds())) {
        fForcedPolling = true;
    }
    Log(eLogInfo, QStringLiteral("TSessionTransport::HandleReceiveFailed() retrying receive (polled=%1)")
                      .arg(fForcedPolling ? 1 : 0));
    {
        TMutexLocker statistics(RetryStatisticsLock());
        ++fgReceiveRetryCount;
        fgLastRetryTime = QDateTime::currentDateTime();
    }
    ContinueAfterJoinAccepted();
}

void TSessionTransport::StopConnectionTimers() {
    for (QTimer* timer : {fRecvConnTimer, fPollConnTimer, fRecvConnLostTimer, fKeepAliveTimer, fNetMonTimer,
                          fUdpConnTimer}) {
        timer->stop();
    }
}

void TSessionTransport::OnRecvConnLostTimer() {
    StopConnectionTimers();
    ResetAfterConnectionLost();
    switch (fDisconnectReason) {
    case eOldSharingProtocol:
        Log(eLogError, QStringLiteral("TSessionTransport::OnRecvConnLostTimer() connection to pre-12.0.5 server"));
        emit sigConnectionOldSharingProtocol();
        break;
    case eOldServer:
        Log(eLogError, QStringLiteral("TSessionTransport::OnRecvConnLostTimer() connection to old server"));
        emit sigConnectionOldServer();
        break;
    case eLockedOut:
        Log(eLogError, QStringLiteral("TSessionTransport::OnRecvConnLostTimer() connection locked out"));
        emit sigConnectionLockedOut();
        break;
    default:
        Log(eLogError, QStringLiteral("TSessionTransport::OnRecvConnLostTimer() connection lost!!!"));
        emit sigConnectionLost();
        break;
    }
}

// The disconnect reason, the forced-polling flag, the connection count,
// time and interval, the receive buffer, the server version, the GUID and
// the path prefix survive.
void TSessionTransport::ResetAfterConnectionLost() {
    SetConnectionState(0);
    fReceiveMode = 0;
    fLastSubmitTick = 0;
    fLastEchoTrackedSubmitTick = 0;
    fSlot0LastSendTick = 0;
    fLastReceiveTime = 0;
    fLastEchoTime = 0;
    fSmoothedRoundTrip = 0;
    fLastServerStamp = 0;
    fLastReportedStamp = 0;
    fSendUrl.clear();
    fSendKind = 0;
    fReceiveRetryAllowance = 0;
    fReceiveModeTick = 0;
    fSendRetriesLeft = 7;
    fClassId = -1;
    fClassIdText.clear();
    fOwnUserId = -1;
    fFirstConnection = true;
    fConnectionId = 0;
    fLastFeedbackTick = 0;
    fChannelMsgCounter = 0;
    fRetrying = false;
    fSendInProgress = false;
    fStreamingActive = !fForcedPolling;

    {
        TMutexLocker lock(fChannelLock);
        for (TSessionChannel*& channel : fChannels) {
            if (!channel) continue;
            channel->DeleteWhenDone();
            channel = nullptr;
        }
        for (TSessionChannel* channel : fPendingChannels) channel->DeleteWhenDone();
        fPendingChannels.clear();
        fSendQueues.Clear();
        fEchoPending.clear();
        for (TFeedbackSlot& slot : fFeedbackSlots) slot.fFlag = false;
        if (fCipher) fCipher->deleteLater();
        fCipher = nullptr;
    }
    DiscardRequest(fJoinRequest);
    DiscardRequest(fSendRequest);
    DiscardRequest(fReceiveRequest);
}

bool TSessionTransport::Leave() {
    if (fConnectionState != 2) return false;
    emit sigStopTimersInCorrectThread();
    TSessionMsg leave(TSessionMsg::kCmd_LeaveSession, 128);
    leave.AddParam(quint32(fOwnUserId));
    SendSessionMsg(leave, TSessionMsg::ePriority3);
    emit sigStartConCloseTimer();
    return true;
}
