#include "meshtide/bvsession/SessionScope.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/Logger.h"

#include <stdexcept>

namespace {

TSessionScope Param(quint32 param) { return TSessionScope::FromScopeParam(param, nullptr); }

const TSessionGroupMgr* GroupsOf(const TSessionMgr* manager) { return manager ? manager->fGroupMgr : nullptr; }

}  // namespace

const TSessionScope TSessionScope::Global = Param(0xC000000Fu);
const TSessionScope TSessionScope::Local(nullptr, kUserScopeLocal, 0);
const TSessionScope TSessionScope::Main = Param(0x8000000Fu);
const TSessionScope TSessionScope::PVR = Param(0xBFFFFFF0u);
const TSessionScope TSessionScope::NDC = Param(0xFFFFFFFDu);

TSessionScope::TSessionScope(TSessionMgr* mgr, QFlags<EUserScope> flags, int groupId) : fManager(mgr) {
    const int value = int(flags);
    if (value == kUserScopePVR) {
        fParam = 0xBFFFFFF0u;
    } else if (value == kUserScopeLocal) {
        fLocal = -1;
    } else if (groupId == -1) {
        fParam = quint32(value) | kUserScopeForm | kAllGroups;
    } else if (IsGroupID(groupId)) {
        fParam = quint32(value) | kUserScopeForm | (quint32(groupId) << 4);
    } else {
        throw std::out_of_range("invalid group ID");
    }
}

bool TSessionScope::IsGroupID(int groupId) { return groupId >= -1 && groupId <= 4095; }

std::optional<TSessionScope> TSessionScope::ForGroup(TSessionMgr* mgr, QFlags<EUserScope> flags, int groupId,
                                                     const QString& operation) {
    const int value = int(flags);
    if (value == kUserScopeLocal || value == kUserScopePVR || IsGroupID(groupId))
        return TSessionScope(mgr, flags, groupId);
    TLogger::instance()->log(eLogError, QStringLiteral("%1 no scope for group %2").arg(operation).arg(groupId),
                             QString(), QVariant());
    return std::nullopt;
}

bool TSessionScope::IsParticipantID(long fcid) { return fcid > 0 && fcid <= long(~kUserScopeForm); }

TSessionScope TSessionScope::FromFCID(long fcid) {
    if (!IsParticipantID(fcid)) throw std::out_of_range("invalid floor control ID");
    return Param(quint32(fcid));
}

TSessionScope TSessionScope::FromScopeParam(quint32 param, TSessionMgr* manager) {
    TSessionScope scope;
    scope.SetScopeParam(param, manager);
    return scope;
}

void TSessionScope::SetScopeParam(quint32 param) {
    fParam = param;
    fLocal = 0;
}

void TSessionScope::SetScopeParam(quint32 param, TSessionMgr* manager) {
    SetScopeParam(param);
    fManager = manager;
}

quint32 TSessionScope::GetScopeParam() const {
    if (!IsLocal()) return fParam;
    const TSessionGroupMgr* groups = GroupsOf(fManager);
    if (groups && groups->fMyFCID != 0) return quint32(groups->fMyFCID) & ~kUserScopeForm;
    return kLocalWithoutUser;
}

int TSessionScope::GetGroupID() const {
    if (IsLocal() || (!IsOneParticipant() && (fParam & kAllGroups))) return -1;
    if (!IsOneParticipant()) return int((fParam >> 4) & 0x3FFFFFFu);
    const TSessionGroupMgr* groups = GroupsOf(fManager);
    if (!groups) return 0;
    return groups->At(-1).GetUser(long(fParam)).GetGroupID();
}

TSessionGroup TSessionScope::GetGroup() const {
    const TSessionGroupMgr* groups = GroupsOf(fManager);
    return groups ? groups->At(GetGroupID()) : TSessionGroup();
}

bool TSessionScope::IsUserInScope(const TSessionUser& user) const {
    if (user.IsEmpty() || user.GetFCID() == 0) return false;
    if (IsLocal()) return user.IsMe();
    if (IsOneParticipant()) return long(fParam) == user.GetFCID();
    if (user.IsMe()) return fParam & kUserScopeSelf;
    // Nobody is in the PVR scope's group here.
    const int group = GetGroupID();
    if (group != -1 && group != user.GetGroupID()) return false;
    switch (user.GetRole()) {
    case TSessionConfig::kRoleLeader: return fParam & kUserScopeLeaders;
    case TSessionConfig::kRoleAssistant: return fParam & kUserScopeAssistants;
    default: return fParam & kUserScopeParticipants;
    }
}

bool TSessionScope::IsUserInScope(long fcid) const {
    // One participant is judged by its id alone, with or without a roster.
    if (IsOneParticipant()) return fcid != 0 && long(fParam) == fcid;
    const TSessionGroupMgr* groups = GroupsOf(fManager);
    if (!groups) return false;
    return IsUserInScope(groups->At(-1).GetUser(fcid));
}
