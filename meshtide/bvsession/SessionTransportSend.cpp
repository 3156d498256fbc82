// The send path of the session transport: every outgoing message is queued
// by priority and drained into one POST at a time; failed POSTs are sent
// again from the kept body; the POSTs also measure the bandwidth, and the
// net monitor reports the round-trip time of echoed channel data.
#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionUrl.h"
#include "meshtide/bvsession/TransportTiming.h"
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/Random.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QRecursiveMutex>
#include <QTimer>

using namespace TTransportTiming;

namespace {

constexpr int kSendRetries = 7;
constexpr int kProbeCount = 10;
constexpr int kLargestProbeFiller = 64000;

bool sendsPosts(int receiveMode) { return receiveMode == 3 || receiveMode == 5; }

}  // namespace

int TSessionTransport::fgSendRetryCount = 0;

bool TSessionTransport::IsChannelData(int command) {
    switch (command) {
    case TSessionMsg::kCmd_ChannelData:
    case TSessionMsg::kCmd_EncryptedChannelData:
    case TSessionMsg::kCmd_ChannelText:
    case TSessionMsg::kCmd_EncryptedChannelText:
    case TSessionMsg::kCmd_NamedChannelData:
    case TSessionMsg::kCmd_EncryptedNamedChannelData:
        return true;
    default:
        return false;
    }
}

// The ten bandwidth probes, smallest first: keep-alive messages with 125 to
// 64000 filler bytes; each smaller filler folds the next larger one in half.
std::deque<TSessionMsg> TSessionTransport::MakeProbes() {
    TRandom random{static_cast<unsigned long>(Now())};
    QByteArray filler(kLargestProbeFiller, '\0');
    for (int i = 0; i < filler.size(); ++i) filler[i] = char(random.GetUlong());
    std::deque<TSessionMsg> probes;
    for (int n = 0; n < kProbeCount; ++n) {
        TSessionMsg probe(TSessionMsg::kCmd_KeepAlive, filler.size() + TSessionMsg::kHeaderSize);
        probe.AddParam(filler);
        probes.push_front(probe);
        const int half = filler.size() / 2;
        for (int i = 0; i < half; ++i) filler[i] = char(quint8(filler[i]) + quint8(filler[i + half]));
        filler.truncate(half);
    }
    return probes;
}

TSessionChannel* TSessionTransport::ChannelOf(const TSessionMsg& msg, TSessionScope& scope, bool& readable) const {
    int offset = 0;
    unsigned char channel = 0;
    unsigned int param = 0;
    readable = msg.ParseData(offset, channel) && msg.ParseData(offset, param);
    if (!readable) return nullptr;
    scope.SetScopeParam(param, fManager);
    return fChannels[channel];
}

bool TSessionTransport::SendSessionMsg(TSessionMsg msg, TSessionMsg::EPriorities priority) {
    TMutexLocker lock(fChannelLock);
    // Under the lock: the connection-lost handling forgets the cipher under it.
    if (fCipher) msg.Encrypt(fCipher);
    if (fConnectionState != 2 || msg.GetLength() < TSessionMsg::kHeaderSize || msg.GetCommand() == 0) return false;
    if (TryToSendUnreliableMessage(msg)) return true;

    int queue = priority;
    bool echoTracked = false;
    TSessionScope scope;
    const int command = msg.GetCommand();
    // The leave always goes, so that a full queue can still end the session.
    if (command != TSessionMsg::kCmd_LeaveSession && !fSendQueues.Fits(msg.GetLength())) {
        Log(eLogError, QStringLiteral("TSessionTransport::SendSessionMsg() command %1 refused: %2 bytes wait to be sent")
                           .arg(command)
                           .arg(fSendQueues.OutgoingDataSize()));
        return false;
    }
    if (command == TSessionMsg::kCmd_LeaveSession) {
        fConnectionState = 3;
    } else if (IsChannelData(command)) {
        bool readable = false;
        if (TSessionChannel* channel = ChannelOf(msg, scope, readable)) {
            channel->AddQueuedMessages(1);
            queue = channel->GetPriority();
            echoTracked = channel->GetSocketType() == TSessionChannel::eNoSocket && channel->IsOwnSource();
        }
    } else if (command == TSessionMsg::kCmd_EchoProbe && fOwnUserId > 0) {
        scope = TSessionScope::FromFCID(fOwnUserId);
        echoTracked = true;
    }
    fSendQueues.Append(msg, queue);
    if (echoTracked && scope.IsUserInScope(fOwnUserId)) fEchoPending.append(qMakePair(msg, Now()));
    emit sigInternalSendMessage();
    return true;
}

void TSessionTransport::OnInternalSendMessage() {
    if (!fSendQueueTimer->isActive()) fSendQueueTimer->start(kSendAfterQueued.Interval());
}

void TSessionTransport::OnSendQueueTimer() {
    TMutexLocker lock(fChannelLock);
    SendHttpFeedback();
    if (fSendQueues.IsEmpty() && fReceiveMode != 5 && fProbeQueue.empty()) return;
    if (fSendInProgress || !sendsPosts(fReceiveMode)) {
        fSendQueueTimer->start(kSendQueueTimer.Interval());
        return;
    }
    fSendBody.clear();
    int limit = fBundleSize;
    const bool throttled = fThrottleActive && fBandwidth.Estimate() != 0;
    if (throttled) limit = TBandwidthMeter::ThrottledLimit(fBandwidth.Estimate());
    bool echoTracked = false;
    if (!fProbeQueue.empty()) {
        fSendBody = fProbeQueue.front().GetBytes();
        fProbeQueue.pop_front();
    } else {
        FillBundle(limit, throttled, echoTracked);
    }
    if (!fSendBody.isEmpty()) {
        PostSendBody(false, echoTracked);
    } else if (fReceiveMode == 5 && !PostSendBody(true, false)) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnSendQueueTimer() send failed!!!"));
    }
}

void TSessionTransport::FillBundle(int limit, bool throttled, bool& echoTracked) {
    TSessionMsg message;
    bool last = false;
    while (fSendQueues.NextForBundle(fSendBody.size(), limit, message, last)) {
        TSessionScope scope;
        bool readable = false;
        TSessionChannel* channel =
            IsChannelData(message.GetCommand()) ? ChannelOf(message, scope, readable) : nullptr;
        if (channel) channel->AddQueuedMessages(-1);
        const bool sentByUdp = TryToSendUnreliableMessage(message);
        if (throttled) {
            limit = TBandwidthMeter::LimitAfterUdp(limit, fUdpBudgetBytes);
            fUdpBudgetBytes = 0;
        }
        if (!sentByUdp) {
            if ((readable && scope.IsUserInScope(fOwnUserId)) ||
                message.GetCommand() == TSessionMsg::kCmd_EchoProbe) {
                echoTracked = true;
            }
            fSendBody.append(message.GetBytes());
        }
        if (last) return;
    }
}

bool TSessionTransport::MakeSendRequest() {
    fSendRequest = new THttpRequest(this);
    connect(fSendRequest, &THttpRequest::sigResponseHeaderReceived, this, &TSessionTransport::OnSendResponse);
    connect(fSendRequest, &THttpRequest::sigDone, this, &TSessionTransport::OnSendDone);
    // The transport's proxy, as for every request of the transport.
    return fSendRequest->Initialize(fProxy);
}

bool TSessionTransport::PostSendBody(bool poll, bool echoTracked) {
    if (!fSendRequest) MakeSendRequest();
    fSendRetriesLeft = kSendRetries;
    fSendInProgress = true;
    fSendKind = poll ? 3 : 1;
    if (fSendUrl.isEmpty()) SetupSendUrl();
    bool submitted = fSendUrl.isValid() && fSendRequest->SetUrl(fSendUrl, THttpRequest::ePost);
    if (submitted) {
        if (!poll) fSendRequest->SetRequestData(fSendBody);
        fBandwidth.Submitted(poll ? 0 : fSendBody.size(), Now());
        submitted = fSendRequest->SubmitRequest(QString());
    }
    if (!submitted) {
        fSendKind = 0;
        fSendInProgress = false;
        HandleDisconnect(eLost);
        return false;
    }
    if (!poll) {
        fLastSubmitTick = Now();
        if (echoTracked) fLastEchoTrackedSubmitTick = fLastSubmitTick;
    }
    fSendTimeoutTimer->start();
    return true;
}

void TSessionTransport::SetupSendUrl() {
    fSendUrl.clear();
    TSessionUrl::TQueryItems items{{QStringLiteral("c"), fClassIdText}};
    if (fReceiveMode == 3) {
        fSendUrl = TSessionUrl::Make(fServerUrl, fPathPrefix, QStringLiteral("s"), items);
    } else if (fReceiveMode == 5) {
        items.append({QStringLiteral("id"), QString::number(fConnectionId)});
        fSendUrl = TSessionUrl::Make(fServerUrl, fPathPrefix, QStringLiteral("t"), items);
    }
}

void TSessionTransport::OnSendResponse(QHttpResponseHeader) { fBandwidth.Answered(Now()); }

void TSessionTransport::HandlePolledBody(const QByteArray& body, bool& received) {
    TReceiveBuffer reply;
    reply.Append(body);
    TSessionMsg message;
    // A part that is no message ends the reading; the rest is dropped.
    while (reply.Next(message) == TReceiveBuffer::eMessage) {
        HandleIncomingMessage(message);
        received = true;
    }
}

void TSessionTransport::OnSendDone(bool error) {
    TMutexLocker lock(fChannelLock);
    fSendTimeoutTimer->stop();
    if (error && fSendRequest) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnSendDone(ERROR) response error=%1")
                           .arg(fSendRequest->GetResponseError()));
    }
    int status = 0;
    if (fSendRequest) {
        bool succeeded = false;
        if (!error) {
            const QHttpResponseHeader header = fSendRequest->GetResponseHeaders();
            succeeded = header.isValid() && header.statusCode() == 200;
            if (!succeeded) {
                status = header.isValid() ? header.statusCode() : 0;
                Log(eLogError, QStringLiteral("TSessionTransport::OnSendDone(ERROR) headers.statusCode()=%1")
                                   .arg(status));
            }
        }
        if (succeeded) {
            const QByteArray body = fSendRequest->GetResponseData();
            bool received = false;
            if (fReceiveMode == 5) {
                fRetrying = fSendInProgress = false;
                fSendKind = 0;
                HandlePolledBody(body, received);
            }
            if (!sendsPosts(fReceiveMode)) return;
            fRetrying = fSendInProgress = false;
            fSendKind = 0;
            if (fConnectionState == 3 && fSendQueues.IsEmpty()) {
                Log(eLogInfo, QStringLiteral("TSessionTransport::OnSendDone() all data sent, disconnecting"));
                HandleDisconnect(eLost);
            } else if (received || !fSendQueues.IsEmpty()) {
                fSendQueueTimer->start(kSendAfterPost.Interval());
            } else if (fReceiveMode == 5) {
                fSendQueueTimer->start(kSendQueueTimer.Interval());
            }
            return;
        }
    } else {
        Log(eLogError, QStringLiteral("TSessionTransport::OnSendDone(ERROR) no send request!!!"));
    }
    if (fConnectionState != 2 || !sendsPosts(fReceiveMode)) return;
    // The network back-end reports a 400 as a failed request (status 0), so
    // a 400 on a poll is retried like any failed POST.
    if (fReceiveMode == 5 && status == 400) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnSendDone(ERROR) polling timed out!!!"));
        HandleDisconnect(eLost);
        return;
    }
    fRetrySendTimer->start();
}

void TSessionTransport::OnSendTimeoutTimer() {
    Log(eLogError, QStringLiteral("TSessionTransport::OnSendTimeoutTimer() send timed out!!!"));
    DiscardRequest(fSendRequest);
    OnSendDone(true);
}

void TSessionTransport::OnRetrySendTimer() {
    TMutexLocker lock(fChannelLock);
    fRetrying = true;
    if (fSendUrl.isEmpty()) SetupSendUrl();
    if (fSendUrl.isEmpty() || !fSendUrl.isValid() || !sendsPosts(fReceiveMode)) {
        fRetrySendTimer->start();
        return;
    }
    const auto setupFailed = [this] {
        Log(eLogError, QStringLiteral("TSessionTransport::OnRetrySendTimer() send setup failed!!! (retries=%1)")
                           .arg(fSendRetriesLeft));
        HandleDisconnect(eLost);
    };
    if (fSendKind == 0 || --fSendRetriesLeft <= 0) {
        setupFailed();
        return;
    }
    DiscardRequest(fSendRequest);
    if (!MakeSendRequest() || !fSendRequest->SetUrl(fSendUrl, THttpRequest::ePost)) {
        setupFailed();
        return;
    }
    int bytes = 0;
    if (fSendKind == 1 && !fSendBody.isEmpty()) {
        fSendRequest->SetRequestData(fSendBody);
        bytes = fSendBody.size();
    }
    fBandwidth.Submitted(bytes, Now());
    if (!fSendRequest->SubmitRequest(QString())) {
        Log(eLogError, QStringLiteral("TSessionTransport::OnRetrySendTimer() send failed!!!"));
        HandleDisconnect(eLost);
        return;
    }
    {
        TMutexLocker statistics(RetryStatisticsLock());
        ++fgSendRetryCount;
        fgLastRetryTime = QDateTime::currentDateTime();
    }
    fSendTimeoutTimer->start();
}

// A POST that completed meanwhile needs no resubmit: the retry would find
// no send kind and end the connection.
void TSessionTransport::OnRetryAfterConnect() {
    if (fSendInProgress && fSendKind != 0) OnRetrySendTimer();
}

void TSessionTransport::OnNetMonTimer() {
    TMutexLocker lock(fChannelLock);
    const quint32 now = Now();
    if (fLastEchoTime != 0) {
        const qint32 silence = qint32(fLastEchoTrackedSubmitTick - fLastEchoTime);
        if (silence > kEchoSilence.Milliseconds()) fSmoothedRoundTrip = quint32(silence);
    }
    for (const auto& pending : fEchoPending) {
        const quint32 age = now - pending.second;
        if (age > fSmoothedRoundTrip) fSmoothedRoundTrip = age;
    }
    emit sigNetMonStatus(!fRetrying && sendsPosts(fReceiveMode), ulong(2) * fSmoothedRoundTrip);
    if (fConnectionState == 2 && fLastServerStamp != fLastReportedStamp) {
        TSessionMsg report(TSessionMsg::kCmd_NetMonitor, 128);
        report.AddParam(quint32(fLastServerStamp));
        if (SendSessionMsg(report, TSessionMsg::ePriority3)) fLastReportedStamp = fLastServerStamp;
    }
}

// --- Throttling and queries -----------------------------------------------------------

void TSessionTransport::ForceBandwidthThrottling(bool on) {
    TMutexLocker lock(fChannelLock);
    fThrottleActive = on;
    fThrottleForcedOff = !on;
}

void TSessionTransport::DontForceBandwidthThrottling() {
    TMutexLocker lock(fChannelLock);
    fThrottleActive = fThrottleAutomatic;
    fThrottleForcedOff = false;
}

bool TSessionTransport::IsOutgoingDataQueued() const {
    TMutexLocker lock(fChannelLock);
    return !fSendQueues.IsEmpty();
}

qint64 TSessionTransport::GetOutgoingDataSize() const {
    TMutexLocker lock(fChannelLock);
    return fSendQueues.OutgoingDataSize();
}

bool TSessionTransport::IsChannelDataQueued(uchar channel) const {
    TMutexLocker lock(fChannelLock);
    return fChannels[channel] && fChannels[channel]->GetQueuedMessageCount() != 0;
}

bool TSessionTransport::ShouldThrottleShareData() const {
    TMutexLocker lock(fChannelLock);
    return fSendQueues.Holds(TSessionMsg::ePriority3,
                             {TSessionMsg::kCmd_SharingDelta, TSessionMsg::kCmd_SharingDeltaPng, 233, 234});
}

bool TSessionTransport::IsLowPrioShareBaseQueued() const {
    TMutexLocker lock(fChannelLock);
    return fSendQueues.Holds(TSessionMsg::ePriority1, {233});
}

int TSessionTransport::GetBandwidthEstimate() const {
    TMutexLocker lock(fChannelLock);
    return fBandwidth.Estimate();
}

quint32 TSessionTransport::GetShortestSendLatency() const {
    TMutexLocker lock(fChannelLock);
    return fBandwidth.ShortestLatency();
}

int TSessionTransport::GetEchoPendingCount() const {
    TMutexLocker lock(fChannelLock);
    return fEchoPending.size();
}

void TSessionTransport::StopTryingToReconnect() {
    fReceiveRetryAllowance = 0;
    fSendRetriesLeft = 0;
    for (THttpRequest* request : {fJoinRequest, fSendRequest, fReceiveRequest}) {
        if (request) request->CancelRequest();
    }
}

// --- Disconnecting ----------------------------------------------------------------------

void TSessionTransport::HandleDisconnect(EDisconnectReason reason) {
    fDisconnectReason = reason;
    fUdpConnTimer->stop();
    fPollConnCloseTimer->stop();
    fRecvConnLostTimer->start();
}

void TSessionTransport::onStopTimersInCorrectThread() { StopConnectionTimers(); }

void TSessionTransport::onStartConCloseTimer() { fPollConnCloseTimer->start(); }

void TSessionTransport::OnPollConnCloseTimer() {
    Log(eLogWarning,
        QStringLiteral("TSessionTransport::OnPollConnCloseTimer() polling shutdown timed out, forcing shutdown"));
    HandleDisconnect(eLost);
}
