#include "meshtide/bvsession/SessionUser.h"

#include "meshtide/bvsession/RosterRecords.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"

TSessionUser::TSessionUser(TSessionGroupMgr* mgr, long userID, const QString& name, int groupID)
    : fImpl(QSharedPointer<TImpl>::create()) {
    fImpl->fGroupMgr = mgr;
    fImpl->fID = userID;
    fImpl->fName = name;
    fImpl->fGroupID = groupID;
}

long TSessionUser::GetID() const { return fImpl ? fImpl->fID : 0; }

long TSessionUser::GetFCID() const { return GetID(); }

QString TSessionUser::GetName() const { return fImpl ? fImpl->fName : QString(); }

int TSessionUser::GetGroupID() const { return fImpl ? fImpl->fGroupID : -2; }

bool TSessionUser::IsMe() const {
    return fImpl && fImpl->fGroupMgr && fImpl->fID == fImpl->fGroupMgr->fMyFCID;
}

bool TSessionUser::IsFloorHolder() const {
    if (!fImpl || !fImpl->fGroupMgr) return false;
    const TSessionGroup group = fImpl->fGroupMgr->At(fImpl->fGroupID);
    return !group.IsEmpty() && GetFCID() == group.GetFloorHolderFCID();
}
