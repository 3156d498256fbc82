#include "meshtide/bvsession/SessionPictureCache.h"

#include "meshtide/bvsession/SessionMgr.h"

TSessionPictureCache::TSessionPictureCache(TSessionMgr* manager) : QObject(manager), fSessionMgr(manager) {}

TSessionPicture TSessionPictureCache::At(const QString&) const { return TSessionPicture(); }
