#include "meshtide/bvsession/SessionGroupMgr.h"

#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvutils/System.h"

#include <QSet>

TSessionGroupMgr::TSessionGroupMgr(TSessionMgr* mgr) : QObject(mgr), fSessionMgr(mgr) {
    qRegisterMetaType<TContentItem>();
    qRegisterMetaType<TSessionGroup>();
    qRegisterMetaType<TSessionUser>();
    CreateStandardGroups();
}

void TSessionGroupMgr::CreateStandardGroups() {
    fGroups.insert(-1, TSessionGroup(fSessionMgr, -1, 0));
    fGroups.insert(0, TSessionGroup(fSessionMgr, 0, 0));
}

void TSessionGroupMgr::HandleSessionLeave() {
    fGroups.clear();
    CreateStandardGroups();
    fMyFCID = 0;
}

TSessionGroupMgr::~TSessionGroupMgr() = default;

TSessionGroup TSessionGroupMgr::At(int id) const {
    return fGroups.value(id == -3 ? fCurrentGroupID : id);
}

TSessionGroup& TSessionGroupMgr::group(int id) {
    auto it = fGroups.find(id);
    if (it == fGroups.end()) it = fGroups.insert(id, TSessionGroup(fSessionMgr, id, 0));
    return it.value();
}

TSessionUser TSessionGroupMgr::ValidUser(long userID) const {
    const TSessionUser user = fGroups.value(-1).GetUser(userID);
    return user.GetID() != 0 ? user : TSessionUser();
}

void TSessionGroupMgr::HandleAddUser(long userID, QString name, QString phone, long databaseID,
                                     unsigned short groupID, unsigned char roleFlags) {
    // An id that names no participant would make messages meant for it reach
    // a group, everyone or somebody else.
    if (!fGroups.contains(-1) || !TSessionScope::IsParticipantID(userID)) return;
    const TSessionConfig::ERoles role = RoleFromFlags(roleFlags);
    const bool floorExcluded = FloorExcludedFromFlags(roleFlags);
    TSessionUser user = ValidUser(userID);
    const bool isNew = user.IsEmpty();
    if (isNew) {
        user = TSessionUser(fSessionMgr, userID, name, phone, databaseID, groupID, role, floorExcluded);
        group(-1).HandleAddUser(user);
        group(groupID).HandleAddUser(user);
    }
    TSessionUserImpl* impl = user.Impl();
    impl->fReceivedName = name;
    user.SetPhoneNumber(phone);
    if (!isNew && impl->fDatabaseID != databaseID && fSessionMgr) fSessionMgr->fSeenUserIndexStale = true;
    impl->fDatabaseID = databaseID;
    impl->fRole = role;
    impl->fFloorExcluded = floorExcluded;
    if (isNew) {
        emit sigUserJoined(user);
        if (databaseID == 0) emit sigBridgeOnlyUsersChanged();
    }
    if (fSessionMgr) fSessionMgr->AddUserToSeenList(user);
}

void TSessionGroupMgr::HandleRemoveUser(long userID) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) RemoveUser(user);
}

void TSessionGroupMgr::RemoveUser(TSessionUser user) {
    const int groupId = user.GetGroupID();
    auto own = fGroups.find(groupId);
    if (own != fGroups.end()) own->HandleRemoveUser(user);
    group(-1).HandleRemoveUser(user);
    if (user.GetID() == fMyFCID) fMyFCID = 0;
    emit sigUserLeft(user);
    user.Impl()->emitUserLeft();
    user.Impl()->fPresent = false;
    own = fGroups.find(groupId);
    if (groupId > 0 && own != fGroups.end() && own->GetCount(TSessionGroup::kUserTypeAll) == 0) fGroups.erase(own);
    if (user.GetDatabaseID() == 0) emit sigBridgeOnlyUsersChanged();
}

void TSessionGroupMgr::HandleUserIDList(TSessionMsg msg) {
    QSet<long> listed;
    int offset = TSessionMsg::kHeaderSize;
    for (unsigned int id = 0; msg.ParseData(offset, id);) listed.insert(long(qint32(id)));
    QList<TSessionUser> everyone;
    fGroups.value(-1).GetUsers(everyone, TSessionGroup::kUserTypeAll);
    for (const TSessionUser& user : qAsConst(everyone)) {
        // An earlier removal's signal handler may have removed it already.
        if (!listed.contains(user.GetID()) && !ValidUser(user.GetID()).IsEmpty()) RemoveUser(user);
    }
}

void TSessionGroupMgr::HandleRenameUser(long userID, QString name) {
    TSessionUser user = ValidUser(userID);
    if (user.IsEmpty() || user.GetReceivedName() == name) return;
    user.Impl()->fReceivedName = name;
    user.UpdateDisplayName();
    emit sigRenameUser(user);
    user.Impl()->emitRenameUser();
}

void TSessionGroupMgr::HandleUserSetStatus(long userID, int status) {
    const TSessionUser user = ValidUser(userID);
    if (user.IsEmpty()) return;
    const ESessionUserStatus value =
        status >= int(kStatusRaisedHand) && status <= int(kStatusThumbsDown) ? ESessionUserStatus(status) : kStatusNone;
    TSessionUserImpl* impl = user.Impl();
    if (impl->fStatus == value) return;
    impl->fStatus = value;
    impl->fStatusTime = value == kStatusNone ? 0 : quint32(TSystem::GetTicks());
    for (TSessionGroup* target : {&group(-1), &group(user.GetGroupID())}) {
        auto& list = target->fImpl->fUsers[TSessionGroup::kUserTypeStatusOne];
        if (value == kStatusRaisedHand)
            list.insert(userID, user);
        else
            list.remove(userID);
    }
    if (user.IsMe()) CheckStatusActions(value);
    emit sigUserStatus(user);
    impl->emitStatus();
}

// The status actions 56 to 60 follow the statuses 1 to 5.
void TSessionGroupMgr::CheckStatusActions(ESessionUserStatus status) {
    constexpr int kFirstStatusAction = 56;
    if (status == kStatusNone)
        TMetaAction::SetGroupUnchecked(TMetaAction::GetInfo(kFirstStatusAction).group());
    else
        TMetaAction::SetChecked(kFirstStatusAction + int(status) - 1, true, false);
}

void TSessionGroupMgr::HandleSetConfUserStatus(long userID, unsigned long status) {
    const TSessionUser user = ValidUser(userID);
    if (user.IsEmpty() || user.GetConfStatus() == quint32(status)) return;
    user.Impl()->fPrevConfStatus = user.Impl()->fConfStatus;
    user.Impl()->fConfStatus = quint32(status);
    emit sigConfUserStatus(user);
    user.Impl()->emitConfUserStatus();
}

void TSessionGroupMgr::HandleUserGroupChange(long userID, unsigned short groupID) {
    const TSessionUser user = ValidUser(userID);
    if (user.IsEmpty()) return;
    const int oldId = user.GetGroupID();
    const TSessionGroup newGroup = group(groupID);
    if (oldId == int(groupID)) return;
    const TSessionGroup oldGroup = fGroups.value(oldId);
    if (!oldGroup.IsEmpty()) group(oldId).HandleRemoveUser(user);
    user.Impl()->fGroupID = groupID;
    const bool isMe = user.IsMe();
    if (isMe) fCurrentGroupID = groupID;
    group(groupID).HandleAddUser(user);
    emit sigUserChangedGroup(user, newGroup, oldGroup);
    user.Impl()->emitUserChangedGroup();
    if (!isMe) return;
    emit sigFloorHolder(newGroup.GetFloorHolder());
    user.Impl()->emitFloorHolder();
    emit sigFeedbackQuestion(newGroup.GetFeedbackAsker(), newGroup.GetFeedbackQuestion());
    emit sigFeedbackCounts();
    emit sigFeedbackShared(newGroup.IsFeedbackShared());
}

void TSessionGroupMgr::HandleGroupStatus(unsigned short groupID, long floorHolderID, long askerID, short question,
                                         const QList<long>& answerCounts, bool shared) {
    TSessionGroup& target = group(groupID);
    TSessionGroupImpl* impl = target.fImpl.data();
    TSessionUser oldHolder, newHolder;
    const bool floorChanged = impl->fFloorHolder != floorHolderID;
    if (floorChanged) {
        oldHolder = target.GetFloorHolder();
        newHolder = target.GetUser(floorHolderID);
        impl->fFloorHolder = floorHolderID;
    }
    const bool questionChanged =
        impl->fFeedbackAsker.GetID() != askerID || impl->fFeedbackQuestion != question;
    if (questionChanged) {
        impl->fFeedbackAsker = fGroups.value(-1).GetUser(askerID);
        impl->fFeedbackQuestion = question;
    }
    const bool countsChanged = impl->fFeedbackAnswerCounts != answerCounts;
    if (countsChanged) impl->fFeedbackAnswerCounts = answerCounts;
    const bool sharedChanged = impl->fFeedbackShared != shared;
    if (sharedChanged) impl->fFeedbackShared = shared;
    if (int(groupID) != fCurrentGroupID) return;
    const TSessionGroup current = target;
    if (floorChanged) {
        emit sigFloorHolder(current.GetFloorHolder());
        if (!oldHolder.IsEmpty()) oldHolder.Impl()->emitFloorHolder();
        if (!newHolder.IsEmpty()) newHolder.Impl()->emitFloorHolder();
    }
    if (questionChanged) emit sigFeedbackQuestion(current.GetFeedbackAsker(), current.GetFeedbackQuestion());
    if (countsChanged) emit sigFeedbackCounts();
    if (sharedChanged) emit sigFeedbackShared(current.IsFeedbackShared());
}

void TSessionGroupMgr::HandleAnswerFeedback(long userID, unsigned short answer) {
    const TSessionUser user = ValidUser(userID);
    if (user.IsEmpty() || quint16(user.GetFeedbackAnswer()) == answer) return;
    user.Impl()->fFeedbackAnswer = answer;
    emit sigFeedback(user);
    user.Impl()->emitFeedback();
}

// --- Bridge relays -------------------------------------------------------------------------

void TSessionGroupMgr::HandleMergeUserFailed(long firstID, long secondID) {
    const TSessionUser first = ValidUser(firstID), second = ValidUser(secondID);
    if (!first.IsEmpty() && !second.IsEmpty()) emit sigMergeUserFailed(first, second);
}

void TSessionGroupMgr::HandleDialOutFailed(long userID) {
    if (fGroups.contains(-1)) emit sigDialOutFailed(ValidUser(userID));
}

void TSessionGroupMgr::HandleBridgePauseRecordResult(long userID) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) emit sigBridgePauseRecordResult(user);
}

void TSessionGroupMgr::HandleBridgeRecordResult(long userID, bool start) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) emit sigBridgeRecordResult(user, start);
}

void TSessionGroupMgr::HandleBridgeRecordingAvail(long userID, QString confID) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) emit sigBridgeRecordingAvail(user, confID);
}

void TSessionGroupMgr::HandleBridgeRecDialStatus(long userID, QString confID, QString status) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) emit sigBridgeRecDialStatus(user, confID, status);
}

void TSessionGroupMgr::HandleBridgeRecDialResult(long userID, QString confID) {
    const TSessionUser user = ValidUser(userID);
    if (!user.IsEmpty()) emit sigBridgeRecDialResult(user, confID);
}

void TSessionGroupMgr::HandleBridgeRecordingEnd() {
    if (fGroups.contains(-1)) emit sigBridgeRecordingEnd();
}

void TSessionGroupMgr::HandleBridgeReceivingAudio(bool on) {
    if (fGroups.contains(-1)) emit sigBridgeReceivingAudio(on);
}

void TSessionGroupMgr::HandleBridgeLeaderArrived(bool arrived) { emit sigBridgeLeaderArrived(arrived); }
