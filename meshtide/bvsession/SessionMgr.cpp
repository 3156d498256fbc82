#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/ThreadLocks.h"

TSessionMgr* TSessionMgr::fgSession = nullptr;

TSessionMgr::TSessionMgr(QObject* parent)
    : QObject(parent), fGroupMgr(new TSessionGroupMgr(this)), fConfig(this) {}

bool TSessionMgr::SendMsg(TSessionMsg msg, TSessionMsg::EPriorities) {
    TMutexLocker lock(&fLock);
    fDropped.append(msg);
    return false;
}

QList<TSessionMsg> TSessionMgr::DroppedMessages() const {
    TMutexLocker lock(&fLock);
    return fDropped;
}
