#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionMgr_TransportAccess.h"
#include "meshtide/bvsession/SessionTransport.h"

#include <QDateTime>

namespace {

// Codes the server takes from us but never sends back, so they have no name.
const auto kCmdLeaderJoined = TSessionMsg::ECommands(80);
const auto kCmdAssistantJoined = TSessionMsg::ECommands(81);
const auto kCmdParticipantJoined = TSessionMsg::ECommands(82);
const auto kCmdSlatewellFreeMovement = TSessionMsg::ECommands(95);
const auto kCmdBridgeJoin = TSessionMsg::ECommands(162);
const auto kCmdRecorderJoin = TSessionMsg::ECommands(175);

// VoIP muted (0x4000) and the participant's mute control blocked (0x4000000).
constexpr quint32 kMutedOnEntry = 0x04004000;

QString FlagText(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

TSessionTransport* TSessionMgr::CurrentTransport() const {
    return fXportThread ? fXportThread->transport : nullptr;
}

TSessionTransport* TSessionMgr::ConnectedTransport() const {
    TSessionTransport* transport = CurrentTransport();
    return transport && transport->GetConnectionState() == 2 ? transport : nullptr;
}

QString TSessionMgr::BridgePassCode() const {
    if (!fConfig.fBridgeUniquePasscode.isEmpty() || fConfig.fBridgeID != ksPhoneBridgeID)
        return fConfig.fBridgeUniquePasscode;
    return fConfig.fBridgeModeratorCode.isEmpty() ? fConfig.fBridgePasscode : fConfig.fBridgeModeratorCode;
}

void TSessionMgr::AnnounceConnection() {
    TMutexLocker lock(fXportMutex);
    TSessionTransport* transport = CurrentTransport();
    if (!transport) return;
    const quint32 ownId = quint32(transport->GetUserID());

    TSessionMsg role(fConfig.fRole == TSessionConfig::kRoleLeader      ? kCmdLeaderJoined
                     : fConfig.fRole == TSessionConfig::kRoleAssistant ? kCmdAssistantJoined
                                                                       : kCmdParticipantJoined,
                     128);
    SendBuilt(role, role.AddParam(ownId));

    fGroupMgr->fMyFCID = long(ownId);
    fSessionGUID = transport->GetSessionGUID();
    fMarkupMgr->fOwnUserID = long(ownId);
    fMarkupMgr->fOwnUserName = fConfig.fUserFullName;
    fBridgeCaps.caps = 0;
    fRecorderCaps.caps = 0;

    const TSessionConfig& c = fConfig;
    const QString passCode = BridgePassCode();
    if (!c.fBridgeID.isEmpty()) {
        fBridgeCaps.caps = 1;
        fBridgeCaps.identCode.clear();
        TSessionMsg bridge(kCmdBridgeJoin, 128);
        bool built = bridge.AddParam(ownId);
        for (const QString& text :
             {c.fBridgeID, c.fConferenceRecorder, c.fBridgeConfID, c.fBridgeModeratorCode, c.fBridgePasscode,
              passCode, c.fBridgePrePasscodePause, c.fBridgePostPasscodePause, FlagText(c.fVoipListenOnly),
              FlagText(c.fForceVoipListenOnly), FlagText(c.fMuteParticipantOnEntry), c.fBridgeNumber,
              c.fBridgeAccountID})
            built = built && bridge.AddParam(text);
        SendBuilt(bridge, built);
    }
    if (!c.fConferenceRecorder.isEmpty()) {
        fRecorderCaps.caps = 1;
        TSessionMsg recorder(kCmdRecorderJoin, 128);
        bool built = recorder.AddParam(ownId);
        for (const QString& text :
             {c.fConferenceRecorder, c.fBridgeConfID, c.fBridgeModeratorCode, c.fBridgePasscode, passCode,
              c.fBridgePrePasscodePause, c.fBridgePostPasscodePause, FlagText(c.fVoipListenOnly),
              FlagText(c.fForceVoipListenOnly), FlagText(c.fMuteParticipantOnEntry), c.fBridgeNumber})
            built = built && recorder.AddParam(text);
        SendBuilt(recorder, built);
    }
    if (c.fBridgeID.isEmpty() && c.fConferenceRecorder.isEmpty() && c.fRole == TSessionConfig::kRoleParticipant &&
        c.fMuteParticipantOnEntry) {
        TSessionMsg mute(TSessionMsg::kCmd_SetUserMediaState, 128);
        SendBuilt(mute, mute.AddParam(ownId) && mute.AddParam(kMutedOnEntry) && mute.AddParam(0u));
    }

    // The markup manager's lock comes before the transport lock (its
    // announcements send while holding it): never take it under this one.
    lock.unlock();
    fMarkupStateSync = 0;
    fMarkupMgr->ResetLocal();
    RequestMarkupSync();

    TSessionMsg freeMovement(kCmdSlatewellFreeMovement, 128);
    SendBuilt(freeMovement,
              freeMovement.AddParam(c.CheckFlagOption(TSessionConfig::kOptionAllowSlatewellFreeMovement) ? 1u : 0u));

    const QString captionStream = c.GetOption(TSessionConfig::kOptionCaptionStreamName);
    if (!captionStream.isEmpty()) {
        TSessionMsg caption(TSessionMsg::kCmd_CaptionSetName, 128);
        SendBuilt(caption,
                  caption.AddParam(ownId) && caption.AddParam((unsigned char)0) && caption.AddParam(captionStream));
    }
}

void TSessionMgr::OnConnectionRestored() { RequestMarkupSync(); }

void TSessionMgr::RequestMarkupSync() {
    TSessionMsg sync(TSessionMsg::kCmd_RequestMarkupSync, 128);
    SendBuilt(sync, sync.AddParam(quint32(fMarkupStateSync)));
}

void TSessionMgr::OnSessionLocked(bool isLocked) {
    fSessionLocked = isLocked;
    emit sigSessionLocked(isLocked);
}

void TSessionMgr::OnDismissed() {
    fDismissed = true;
    emit sigDismissed();
}

bool TSessionMgr::IsThrottlingEnabled() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.IsThrottlingActive(); });
}

bool TSessionMgr::HasAes() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.GetCipher() != nullptr; });
}

bool TSessionMgr::HasUdp() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.GetUdpSocket(0) != nullptr; });
}

bool TSessionMgr::IsPolled() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.GetReceiveMode() == 5; });
}

void TSessionMgr::GetServerVersion(TFileVersion& version) const {
    WithTransport(true, false, [&](const TSessionTransport& t) {
        version = t.GetServerVersion();
        return true;
    });
}

QString TSessionMgr::GetServerVersion() const {
    return WithTransport(true, QString(), [](const TSessionTransport& t) { return t.GetServerVersion().GetString(); });
}

bool TSessionMgr::CheckServerVersion(const TFileVersion& version) const {
    TMutexLocker lock(fXportMutex);
    if (const TSessionTransport* transport = ConnectedTransport()) return !(transport->GetServerVersion() < version);
    // The tests' version stands in only while no transport exists.
    return !CurrentTransport() && fServerVersionKnown && !(fServerVersion < version);
}

void TSessionMgr::SetServerVersion(const TFileVersion& version) {
    TMutexLocker lock(fXportMutex);
    fServerVersion = version;
    fServerVersionKnown = true;
}

long TSessionMgr::GetCookie() const {
    return WithTransport(true, -1L, [](const TSessionTransport& t) { return t.GetClassID(); });
}

bool TSessionMgr::IsLowPrioShareBaseQueued() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.IsLowPrioShareBaseQueued(); });
}

bool TSessionMgr::ShouldThrottleShareData() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.ShouldThrottleShareData(); });
}

bool TSessionMgr::IsChannelDataQueued(uchar channel) const {
    return WithTransport(true, false, [&](const TSessionTransport& t) { return t.IsChannelDataQueued(channel); });
}

bool TSessionMgr::ShouldThrottleChannel(uchar channel) const {
    return WithTransport(true, false, [&](const TSessionTransport& t) {
        return t.IsThrottlingActive() && t.IsChannelDataQueued(channel);
    });
}

int TSessionMgr::GetOutgoingDataSize() const {
    return WithTransport(true, 0, [](const TSessionTransport& t) { return int(t.GetOutgoingDataSize()); });
}

bool TSessionMgr::IsOutgoingDataQueued() const {
    return WithTransport(true, false, [](const TSessionTransport& t) { return t.IsOutgoingDataQueued(); });
}

QString TSessionMgr::GetConnectionHealth() const {
    const QString ok = tr("OK");
    return WithTransport(true, ok, [&](const TSessionTransport&) {
        TMutexLocker statistics(TSessionTransport::RetryStatisticsLock());
        const int sent = TSessionTransport::fgSendRetryCount;
        const int received = TSessionTransport::fgReceiveRetryCount;
        if (sent == 0 && received == 0) return ok;
        const QTime last = TSessionTransport::fgLastRetryTime.time();
        return QStringLiteral("%1/%2,%3,%4:%5")
            .arg(0)
            .arg(sent)
            .arg(received)
            .arg(last.hour(), 2, 10, QLatin1Char('0'))
            .arg(last.minute(), 2, 10, QLatin1Char('0'));
    });
}
