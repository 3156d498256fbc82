// The session manager's roster side: the event slots that feed the group
// manager, the seen list, the bridge queries and the breakout commands.
#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionGroupMgr.h"

namespace {

// The capability bits the client adds to whatever the server announced.
constexpr quint32 kCapsReceivedBits = 0x3;

enum EBreakoutCommand : quint16 { kBreakoutStart = 0, kBreakoutStop = 1, kBreakoutChangeTime = 2, kBreakoutTime = 3 };

}  // namespace

// --- Roster events ---------------------------------------------------------------------

void TSessionMgr::OnUserJoined(long userID, long userDatabaseID, QString userDisplayName, QString,
                               QString userPhone, ushort groupId, uchar roleFlags) {
    fGroupMgr->HandleAddUser(userID, userDisplayName, userPhone, userDatabaseID, groupId, roleFlags);
}

void TSessionMgr::OnUserWasInSession(long userID, long userDatabaseID, QString userDisplayName, QString,
                                     QString userPhone, ushort groupId, uchar roleFlags) {
    TSessionUser user(this, userID, userDisplayName, userPhone, userDatabaseID, groupId, RoleFromFlags(roleFlags),
                      FloorExcludedFromFlags(roleFlags));
    user.Impl()->fPresent = false;
    AddUserToSeenList(user);
}

void TSessionMgr::OnUserLeft(long userID) {
    if (fCaptionWatching && userID == fWatchedCaptioner) {
        fWatchedCaptioner = 0;
        emit sigCaptionWatching(fDefaultCaptioner > 0, GetWatchedCaptioner());
    }
    fGroupMgr->HandleRemoveUser(userID);
}

void TSessionMgr::OnUserSetStatus(long userID, uint status) {
    // Anything beyond an int is outside 1..5 as well.
    fGroupMgr->HandleUserSetStatus(userID, status > 5 ? 0 : int(status));
}

void TSessionMgr::OnUserAnsweredFeedback(long userID, ushort newAnswer) {
    fGroupMgr->HandleAnswerFeedback(userID, newAnswer);
}

void TSessionMgr::OnConfUserStatusChanged(long userID, uint confStatus) {
    fGroupMgr->HandleSetConfUserStatus(userID, confStatus);
}

void TSessionMgr::OnNetMonStatus(bool isConnected, ulong roundTripTime) {
    emit sigNetMonStatus(isConnected, roundTripTime);
}

void TSessionMgr::OnUserGroupChange(long userID, ushort newGroup) { fGroupMgr->HandleUserGroupChange(userID, newGroup); }

void TSessionMgr::OnGroupStatus(TSessionMsg msg) {
    int offset = TSessionMsg::kHeaderSize;
    unsigned short groupId = 0, question = 0;
    unsigned int floorHolder = 0, asker = 0;
    unsigned char shared = 0;
    if (!msg.ParseData(offset, groupId) || !msg.ParseData(offset, floorHolder) || !msg.ParseData(offset, asker) ||
        !msg.ParseData(offset, question) || !msg.ParseData(offset, shared))
        return;
    QList<long> values;
    for (unsigned int value = 0; msg.ParseData(offset, value);) values.append(long(value));
    fGroupMgr->HandleGroupStatus(groupId, long(floorHolder), long(asker), short(question), values, shared != 0);
}

void TSessionMgr::OnBreakoutStart(uint value) { fGroupMgr->HandleBreakoutStart(value); }
void TSessionMgr::OnBreakoutEnd() { fGroupMgr->HandleBreakoutEnd(); }
void TSessionMgr::OnBreakoutTimeChange(uint value) { fGroupMgr->HandleBreakoutTimeChange(value); }
void TSessionMgr::OnBreakoutTime(uint value) { fGroupMgr->HandleBreakoutTime(value); }

// --- Content events --------------------------------------------------------------------

void TSessionMgr::OnContentOpened(signed char status, QString id, QString name, int type, int agendaID,
                                  short groupID, long creatorFCID, long autoCloseFCID, QString context) {
    fGroupMgr->HandleContentOpened(TContentItem::EStatus(status), id, name, fConfig.GetContentType(type),
                                   fConfig.GetAgendaItem(agendaID), groupID, creatorFCID, autoCloseFCID, context);
}

void TSessionMgr::OnContentClosed(QString id) { fGroupMgr->HandleContentClosed(id); }

void TSessionMgr::OnContentActivated(QString id, short groupID) { fGroupMgr->HandleContentActivated(id, groupID); }

void TSessionMgr::OnContentMoved(QString id, short groupID) { fGroupMgr->HandleContentMoved(id, groupID); }

void TSessionMgr::OnContentSetContext(QString id, QString context) { fGroupMgr->HandleContentSetContext(id, context); }

void TSessionMgr::OnContentSetName(QString id, QString name) { fGroupMgr->HandleContentSetName(id, name); }

void TSessionMgr::OnContentSetStatus(QString id, signed char status) {
    fGroupMgr->HandleContentSetStatus(id, TContentItem::EStatus(status));
}

void TSessionMgr::OnContentSetAutoClose(QString id, long autoCloseFCID) {
    fGroupMgr->HandleContentSetAutoClose(id, autoCloseFCID);
}

// --- Bridge events ---------------------------------------------------------------------

void TSessionMgr::OnBridgeCaps(uint caps, QString identCode) {
    fBridgeCaps.caps = caps | kCapsReceivedBits;
    fBridgeCaps.identCode = identCode;
    emit sigBridgeCapsReceived();
}

void TSessionMgr::OnBridgeRecCaps(uint caps) {
    fRecorderCaps.caps = caps | kCapsReceivedBits;
    emit sigBridgeRecCapsReceived();
}

void TSessionMgr::OnBridgeRecDialStatus(long userID, QString confID, QString status) {
    fGroupMgr->HandleBridgeRecDialStatus(userID, confID, status);
}

void TSessionMgr::OnBridgeRecDialResult(long userID, QString confID) {
    fGroupMgr->HandleBridgeRecDialResult(userID, confID);
}

void TSessionMgr::OnBridgeRecordingAvail(long userID, QString confID) {
    fGroupMgr->HandleBridgeRecordingAvail(userID, confID);
}

void TSessionMgr::OnBridgeRecordResult(long userID, bool start) { fGroupMgr->HandleBridgeRecordResult(userID, start); }
void TSessionMgr::OnBridgePauseRecordResult(long userID) { fGroupMgr->HandleBridgePauseRecordResult(userID); }
void TSessionMgr::OnBridgeReceivingAudio(bool isReceivingAudio) {
    fGroupMgr->HandleBridgeReceivingAudio(isReceivingAudio);
}
void TSessionMgr::OnBridgeRecordingEnd() { fGroupMgr->HandleBridgeRecordingEnd(); }
void TSessionMgr::OnBridgeLeaderArrived(bool hasArrived) { fGroupMgr->HandleBridgeLeaderArrived(hasArrived); }
void TSessionMgr::OnBridgeDialOutFailed(long userID) { fGroupMgr->HandleDialOutFailed(userID); }
void TSessionMgr::OnBridgeMergeUserFailed(long firstID, long secondID) {
    fGroupMgr->HandleMergeUserFailed(firstID, secondID);
}
void TSessionMgr::OnBridgeRenameUser(long userID, QString name) { fGroupMgr->HandleRenameUser(userID, name); }

// --- Seen participants -----------------------------------------------------------------

void TSessionMgr::AddUserToSeenList(TSessionUser user) {
    const long databaseId = user.GetDatabaseID();
    if (databaseId == 0) return;
    if (fSeenUserIndexStale) {
        fSeenUserIndexStale = false;
        fSeenUserIndex.clear();
        for (int at = 0; at < fSeenUsers.size(); ++at)
            if (!fSeenUserIndex.contains(fSeenUsers.at(at).GetDatabaseID()))
                fSeenUserIndex.insert(fSeenUsers.at(at).GetDatabaseID(), at);
    }
    const auto found = fSeenUserIndex.constFind(databaseId);
    if (found == fSeenUserIndex.constEnd()) {
        fSeenUserIndex.insert(databaseId, fSeenUsers.size());
        fSeenUsers.append(user);
    } else if (!fSeenUsers.at(*found).IsPresent()) {
        fSeenUsers[*found] = user;
    }
}

void TSessionMgr::MakeSeenUserBridgeOnly(TSessionUser user) {
    TSessionUserImpl* live = user.Impl();
    if (!live) return;
    for (TSessionUser& entry : fSeenUsers) {
        if (entry.Impl() != live) continue;
        TSessionUser copy(this, live->fUserID, live->fReceivedName, live->fPhone, live->fDatabaseID,
                          live->fGroupID, live->fRole, live->fFloorExcluded);
        copy.Impl()->fPhoneDigits = live->fPhoneDigits;
        copy.Impl()->fCreationTime = live->fCreationTime;
        copy.Impl()->fPresent = false;
        entry = copy;
        break;
    }
    live->fDatabaseID = 0;
}


// --- Bridge queries --------------------------------------------------------------------

namespace {

template <typename Pred>
bool AnyBridgeOnline(const TSessionGroupMgr& roster, Pred pred) {
    QList<TSessionUser> users;
    roster.At(-1).GetUsers(users, TSessionGroup::kUserTypeAll);
    for (const TSessionUser& user : qAsConst(users))
        if (user.IsBridgeOnline() && pred(user)) return true;
    return false;
}

}  // namespace

bool TSessionMgr::IsAnyOnLine() const {
    return AnyBridgeOnline(*fGroupMgr, [](const TSessionUser&) { return true; });
}

bool TSessionMgr::IsLeaderOnLine() const {
    return AnyBridgeOnline(*fGroupMgr, [](const TSessionUser& u) { return u.GetRole() == TSessionConfig::kRoleLeader; });
}

bool TSessionMgr::IsAnyBridgeOnly() const {
    return AnyBridgeOnline(*fGroupMgr, [](const TSessionUser& u) { return u.IsBridgeOnly(); });
}

// --- Breakout commands -----------------------------------------------------------------

namespace {

// Start and change-time carry a value, stop and time none.
bool SendBreakout(TSessionMgr& mgr, quint16 subCommand, const uint* value = nullptr) {
    TSessionMsg msg(TSessionMsg::kCmd_Breakout, 128);
    const bool built = msg.AddParam(subCommand) && (!value || msg.AddParam(quint32(*value)));
    return built && mgr.SendMsg(msg, TSessionMsg::ePriority3);
}

}  // namespace

bool TSessionMgr::BreakoutStart(uint value) { return SendBreakout(*this, kBreakoutStart, &value); }
bool TSessionMgr::BreakoutStop() { return SendBreakout(*this, kBreakoutStop); }
bool TSessionMgr::BreakoutChangeTime(uint value) { return SendBreakout(*this, kBreakoutChangeTime, &value); }
bool TSessionMgr::BreakoutTime() { return SendBreakout(*this, kBreakoutTime); }
