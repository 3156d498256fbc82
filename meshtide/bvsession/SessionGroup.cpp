#include "meshtide/bvsession/SessionGroup.h"

#include "meshtide/bvsession/RosterRecords.h"

TSessionGroup::TSessionGroup(TSessionMgr* mgr, int id, long floorHolder)
    : fImpl(QSharedPointer<TImpl>::create()) {
    fImpl->fSessionMgr = mgr;
    fImpl->fID = id;
    fImpl->fFloorHolder = floorHolder;
}

int TSessionGroup::GetID() const { return fImpl ? fImpl->fID : -2; }

TSessionUser TSessionGroup::GetUser(long id) const {
    return fImpl ? fImpl->fUsers.value(id) : TSessionUser();
}

long TSessionGroup::GetFloorHolderFCID() const { return fImpl ? fImpl->fFloorHolder : 0; }

TContentItem TSessionGroup::GetActiveContent() const {
    if (!fImpl || fImpl->fActiveContentID.isEmpty()) return TContentItem();
    return fImpl->fContent.value(fImpl->fActiveContentID);
}

TContentItem TSessionGroup::GetContent(const QString& id) const {
    return fImpl ? fImpl->fContent.value(id) : TContentItem();
}
