#include "meshtide/bvsession/SessionGroupMgr.h"

#include "meshtide/bvsession/RosterRecords.h"
#include "meshtide/bvsession/SessionMgr.h"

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

// The role byte is read with the roster.
void TSessionGroupMgr::HandleAddUser(long userID, QString name, QString phone, long databaseID,
                                     unsigned short groupID, unsigned char) {
    if (userID == 0 || !fGroups.value(-1).GetUser(userID).IsEmpty()) return;
    const int groupId = static_cast<short>(groupID);
    const TSessionUser user(fSessionMgr, userID, name, phone, databaseID, groupId, TSessionConfig::kRoleParticipant,
                            false);
    group(-1).HandleAddUser(user);
    group(groupId).HandleAddUser(user);
}

void TSessionGroupMgr::HandleGroupStatus(unsigned short groupID, long floorHolderID, long, short,
                                         const QList<long>&, bool) {
    group(groupID).fImpl->fFloorHolder = floorHolderID;
}

void TSessionGroupMgr::HandleContentOpened(TContentItem::EStatus status, QString id, QString name,
                                           const TContentType& type, const TAgendaItem&,
                                           short groupID, long creatorID, long, QString context) {
    TSessionGroup& target = group(groupID);
    TContentItem item;
    item.fImpl->fSessionMgr = fSessionMgr;
    item.fImpl->fStatus = status;
    item.fImpl->fID = id;
    item.fImpl->fName = name;
    item.fImpl->fContentType = type;
    item.fImpl->fCreatorID = creatorID;
    item.fImpl->fContext = context;
    item.fImpl->fGroupID = target.GetID();
    target.fImpl->fContent.insert(id, item);
    if (!fContent.contains(id)) fContent.insert(id, item);
    emit sigContentOpened(item);
}

void TSessionGroupMgr::HandleContentActivated(QString id, short groupID) {
    auto it = fGroups.find(groupID);
    if (it == fGroups.end()) return;
    if (id.isEmpty()) {
        it->fImpl->fActiveContentID.clear();
        emit sigContentActivated(TContentItem(), *it);
        return;
    }
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd() || found->groupID() != groupID) return;
    it->fImpl->fActiveContentID = id;
    emit sigContentActivated(*found, *it);
}

void TSessionGroupMgr::HandleContentClosed(QString id) {
    const auto found = fContent.constFind(id);
    if (found == fContent.constEnd()) return;
    const TContentItem item = *found;
    auto groupIt = fGroups.find(item.groupID());
    if (groupIt != fGroups.end()) {
        groupIt->fImpl->fContent.remove(id);
        if (groupIt->fImpl->fActiveContentID == id) groupIt->fImpl->fActiveContentID.clear();
    }
    fContent.remove(id);
    emit sigContentClosed(item);
}
