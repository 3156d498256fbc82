#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionMgr_TransportAccess.h"
#include "meshtide/bvsession/SessionTransport.h"

namespace {

const auto kCmdH264Usage = TSessionMsg::ECommands(250);

// A message the transport can take: a whole header and a command.
bool IsSendable(const TSessionMsg& msg) { return msg.GetLength() >= TSessionMsg::kHeaderSize && msg.GetCommand() != 0; }

}  // namespace

bool TSessionMgr::SendMsg(TSessionMsg msg, TSessionMsg::EPriorities priority) {
    TMutexLocker lock(fXportMutex);
    if (IsSendable(msg)) {
        if (TSessionTransport* transport = ConnectedTransport()) return transport->SendSessionMsg(msg, priority);
    }
    return false;
}

bool TSessionMgr::SendBuilt(const TSessionMsg& msg, bool built) {
    return built && SendMsg(msg, TSessionMsg::ePriority3);
}

bool TSessionMgr::LockSession(bool lock) {
    TSessionMsg msg(TSessionMsg::kCmd_LockSession, 128);
    return SendBuilt(msg, msg.AddParam((unsigned char)(lock ? 1 : 0)));
}

bool TSessionMgr::DontDropHttpAudio(long id) {
    TSessionMsg msg(TSessionMsg::kCmd_DontDropHttpAudio, 128);
    return SendBuilt(msg, msg.AddParam(quint32(id)));
}

bool TSessionMgr::SendTwoTexts(TSessionMsg::ECommands command, const QString& first, const QString& second) {
    TSessionMsg msg(command, 128);
    return SendBuilt(msg, msg.AddParam(first) && msg.AddParam(second));
}

bool TSessionMgr::SendPollingPartChange(QString id, QString action) {
    return SendTwoTexts(TSessionMsg::kCmd_PollPartChange, id, action);
}

bool TSessionMgr::SendPollingLeadCheck(QString id, QString action) {
    return SendTwoTexts(TSessionMsg::kCmd_PollLeadCheck, id, action);
}

bool TSessionMgr::SendMediaAction(QString id, QString action) {
    return SendTwoTexts(TSessionMsg::kCmd_MediaAction, id, action);
}

bool TSessionMgr::AddNewH264Usage(QString usage) {
    TSessionMsg msg(kCmdH264Usage, 128);
    return SendBuilt(msg, msg.AddParam(usage));
}

// --- Data channels -----------------------------------------------------------------

bool TSessionMgr::AddChannel(VChannelNotification* sink, bool flag, QString name,
                             TSessionMsg::EPriorities priority, TSessionChannel::ESocketType socket, ushort size) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.AddChannel(sink, flag, name, priority, socket, size); });
}

bool TSessionMgr::RemoveChannel(QString name) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveChannel(name); });
}

bool TSessionMgr::RemoveChannel(uchar channel) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveChannel(channel); });
}

bool TSessionMgr::RemoveChannel(VChannelNotification* sink) {
    return WithTransport(false, false, [&](TSessionTransport& t) { return t.RemoveChannel(sink); });
}

bool TSessionMgr::RemoveAllChannels() {
    return WithTransport(false, false, [](TSessionTransport& t) { return t.RemoveAllChannels(); });
}

bool TSessionMgr::ResetChannelSources(uchar channel) {
    return WithTransport(true, false, [&](TSessionTransport& t) { return t.ResetChannelSources(channel); });
}

bool TSessionMgr::SetChannelSourceValid(uchar channel, long source, bool valid) {
    return WithTransport(true, false, [&](TSessionTransport& t) { return t.SetChannelSourceValid(channel, source, valid); });
}

bool TSessionMgr::SendData(uchar channel, QString name, QByteArray data, TSessionScope scope) {
    if (name.isEmpty() || data.isEmpty()) return false;
    return WithTransport(true, false, [&](TSessionTransport& t) { return t.SendData(channel, name, data, scope); });
}

bool TSessionMgr::SendData(uchar channel, QString name, QString text, TSessionScope scope) {
    if (name.isEmpty() || text.isEmpty()) return false;
    return WithTransport(true, false, [&](TSessionTransport& t) { return t.SendData(channel, name, text, scope); });
}

bool TSessionMgr::SendData(uchar channel, QByteArray data, TSessionScope scope) {
    if (data.isEmpty()) return false;
    return WithTransport(true, false, [&](TSessionTransport& t) { return t.SendData(channel, data, scope); });
}

// --- Incoming ----------------------------------------------------------------------

void TSessionMgr::OnOtherMsgReceived(TSessionMsg msg) {
    if (msg.GetLength() < TSessionMsg::kHeaderSize) return;
    const int command = msg.GetCommand();
    switch (command) {
    case TSessionMsg::kCmd_UserIDList:
        fGroupMgr->HandleUserIDList(msg);
        if (!fJoined) {
            fJoined = true;
            emit sigJoin(true);
        }
        return;
    case TSessionMsg::kCmd_SlatewellOpenSucceeded:
    case TSessionMsg::kCmd_SlatewellOpenFailed: HandleSlatewellOpenResult(msg); return;
    case TSessionMsg::kCmd_SlatewellSynchronizeState: HandleSlatewellSynchronizeState(msg); return;
    case TSessionMsg::kCmd_SlatewellSynchronizeMarkupList: HandleSlatewellSynchronizeMarkupList(msg); return;
    case TSessionMsg::kCmd_SlatewellNewDocument: HandleSlatewellNewDocument(msg); return;
    case TSessionMsg::kCmd_SlatewellGotoMarkup: HandleSlatewellGotoMarkup(msg); return;
    default: break;
    }
    const bool markup = (command >= TSessionMsg::kCmd_CreateMarkup && command <= TSessionMsg::kCmd_UpdateShapeData) ||
                        command == TSessionMsg::kCmd_MarkupSyncDataComplete;
    if (markup) HandleMarkupMsg(msg);
}

void TSessionMgr::OnPollPartChange(QString id, QString action) { emit sigPollPartChange(id, action); }
void TSessionMgr::OnPollLeadCheck(QString id, QString action) { emit sigPollLeadCheck(id, action); }
void TSessionMgr::OnMediaAction(QString id, QString action) { emit sigMediaAction(id, action); }
