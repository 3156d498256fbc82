// The phone bridge's dial-out, the conference recorder, the PVR and
// streaming audio: one command each, and the PVR's events.
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

namespace {

// The recorder's capability masks.
constexpr quint32 kRecordCaps = 0x107;
constexpr quint32 kPauseRecordCaps = 0x207;
constexpr quint32 kCancelRecDialCaps = 0x4007;

unsigned char Flag(bool value) { return value ? 1 : 0; }

}  // namespace

bool TSessionMgr::SendOwnCommand(TSessionMsg::ECommands command, const std::function<bool(TSessionMsg&)>& tail) {
    TSessionMsg msg(command, 128);
    const bool built = msg.AddParam((unsigned int)fGroupMgr->fMyFCID) && (!tail || tail(msg));
    return SendBuilt(msg, built);
}

bool TSessionMgr::DialOut(QString first, QString second, QString third) {
    return SendOwnCommand(TSessionMsg::kCmd_DialOut, [&](TSessionMsg& msg) {
        return msg.AddParam((unsigned int)0) && msg.AddParam(first) && msg.AddParam(second) && msg.AddParam(third);
    });
}

bool TSessionMgr::RecDial(QString first, QString second, QString third, bool flag1, bool flag2) {
    if (!HasRecorderCaps(kRecordCaps) || third.isEmpty()) return false;
    TSessionMsg msg(TSessionMsg::kCmd_RecDial, 128);
    return SendBuilt(msg, msg.AddParam(first) && msg.AddParam(second) && msg.AddParam(Flag(flag1)) &&
                              msg.AddParam(Flag(flag2)) && msg.AddParam(third));
}

bool TSessionMgr::CancelRecDial() {
    if (!HasRecorderCaps(kCancelRecDialCaps)) return false;
    return SendBuilt(TSessionMsg(TSessionMsg::kCmd_CancelRecDial, 128), true);
}

bool TSessionMgr::Record(bool start, QString text) {
    if (!HasRecorderCaps(kRecordCaps)) return false;
    return SendOwnCommand(TSessionMsg::kCmd_Record,
                          [&](TSessionMsg& msg) { return msg.AddParam(Flag(start)) && msg.AddParam(text); });
}

bool TSessionMgr::PauseRecord(bool pause) {
    if (!HasRecorderCaps(kPauseRecordCaps)) return false;
    return SendOwnCommand(TSessionMsg::kCmd_PauseRecord, [&](TSessionMsg& msg) { return msg.AddParam(Flag(pause)); });
}

bool TSessionMgr::DebugKillSocket() { return SendOwnCommand(TSessionMsg::kCmd_DebugKillSocket, {}); }

bool TSessionMgr::StartStreamingAudio() {
    return HasRecorderCaps(kRecordCaps) && SendOwnCommand(TSessionMsg::kCmd_StartStreamingAudio, {});
}

bool TSessionMgr::StopStreamingAudio() {
    return HasRecorderCaps(kRecordCaps) && SendOwnCommand(TSessionMsg::kCmd_StopStreamingAudio, {});
}

bool TSessionMgr::DialPin(QString pin) {
    TSessionMsg msg(TSessionMsg::kCmd_DialPin, 128);
    return SendBuilt(msg, msg.AddParam(pin));
}

bool TSessionMgr::StartVoIPListenOnly() {
    const bool host = fConfig.fRole == TSessionConfig::kRoleAssistant || fConfig.fRole == TSessionConfig::kRoleLeader;
    if (!fConfig.fVoipListenOnly || !host) return false;
    return SendBuilt(TSessionMsg(TSessionMsg::kCmd_StartVoIPListenOnly, 128), true);
}

bool TSessionMgr::StartPvr() { return SendOwnCommand(TSessionMsg::kCmd_PvrStarted, {}); }

bool TSessionMgr::StopPvr(QString text, bool discard) {
    return SendOwnCommand(TSessionMsg::kCmd_PvrStopped, [&](TSessionMsg& msg) {
        return msg.AddParam(Flag(discard)) && (text.isEmpty() || msg.AddParam(text));
    });
}

bool TSessionMgr::PausePvr(bool flag) {
    return SendOwnCommand(TSessionMsg::kCmd_PvrPaused, [&](TSessionMsg& msg) { return msg.AddParam(Flag(flag)); });
}

bool TSessionMgr::ResumePvr(bool flag) {
    return SendOwnCommand(TSessionMsg::kCmd_PvrResumed, [&](TSessionMsg& msg) { return msg.AddParam(Flag(flag)); });
}

bool TSessionMgr::ForwardPvrPollingEvent(TContentItem item, QString text, TSessionMsg::EPvrPollEvent event) {
    TSessionMsg msg(TSessionMsg::kCmd_PvrPollingEvent, 128);
    return SendBuilt(msg, msg.AddParam(item.id()) && msg.AddParam((unsigned char)event) && msg.AddParam(text));
}

bool TSessionMgr::SetPvrAudioConnecting() {
    return SendOwnCommand(TSessionMsg::kCmd_PvrAudioConnecting, [](TSessionMsg& msg) { return msg.AddParam(Flag(true)); });
}

bool TSessionMgr::CancelPvrAudioConnecting() {
    return SendOwnCommand(TSessionMsg::kCmd_PvrAudioConnecting, [](TSessionMsg& msg) { return msg.AddParam(Flag(false)); });
}

// --- The PVR's events ----------------------------------------------------------------

void TSessionMgr::SetPvrState(int state, long userID) {
    fPvrState = state;
    fPvrUser = fGroupMgr->At(-1).GetUser(userID);
}

void TSessionMgr::OnPvrStarted(long userID) {
    SetPvrState(1, userID);
    emit sigPvrStarted(fPvrUser);
}

void TSessionMgr::OnPvrResumed(long userID) {
    SetPvrState(1, userID);
    emit sigPvrResumed(fPvrUser);
}

void TSessionMgr::OnPvrPaused(long userID) {
    SetPvrState(2, userID);
    emit sigPvrPaused(fPvrUser);
}

void TSessionMgr::OnPvrStopped(long userID, bool discard) {
    SetPvrState(0, userID);
    emit sigPvrStopped(fPvrUser, discard);
}

void TSessionMgr::OnPvrAudioConnecting(long userID, bool connecting) {
    SetPvrState(connecting ? 3 : 0, userID);
    emit sigPvrAudioConnecting(fPvrUser, connecting);
}
