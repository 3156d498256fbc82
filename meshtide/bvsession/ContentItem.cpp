#include "meshtide/bvsession/ContentItem.h"

#include "meshtide/bvsession/RosterRecords.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMsg.h"

TContentItem::TContentItem() : fImpl(QSharedPointer<TImpl>::create()) {}

TContentItem::TContentItem(TSessionMgr* mgr, const QString& id, const TContentType& type,
                           EStatus status, const QString& context)
    : TContentItem() {
    fImpl->fSessionMgr = mgr;
    fImpl->fID = id;
    fImpl->fContentType = type;
    fImpl->fName = type.GetName();
    fImpl->fStatus = status;
    fImpl->fContext = context;
}

QString TContentItem::id() const { return fImpl->fID; }
QString TContentItem::name() const { return fImpl->fName; }
QString TContentItem::context() const { return fImpl->fContext; }
int TContentItem::status() const { return fImpl->fStatus; }
TContentType TContentItem::type() const { return fImpl->fContentType; }
int TContentItem::groupID() const { return fImpl->fGroupID; }
long TContentItem::creatorID() const { return fImpl->fCreatorID; }

TSessionUser TContentItem::creator() const {
    TSessionMgr* mgr = fImpl->fSessionMgr;
    if (!mgr || !mgr->fGroupMgr) return TSessionUser();
    return mgr->fGroupMgr->At(-1).GetUser(fImpl->fCreatorID);
}

bool TContentItem::setActive() const {
    if (fImpl->fID.isEmpty() || fImpl->fGroupID < 0 || fImpl->fStatus != kContentShared ||
        !fImpl->fSessionMgr)
        return false;
    TSessionMsg msg(TSessionMsg::kCmd_ContentActivated, 128);
    msg.AddParam(fImpl->fID);
    msg.AddParam(static_cast<unsigned short>(fImpl->fGroupID));
    return fImpl->fSessionMgr->SendMsg(msg, TSessionMsg::ePriority3);
}
