#pragma once

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

// The process-wide session manager the sharing classes work with, created
// (without a parent) when nobody has yet.
inline TSessionMgr* SharingSession() {
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr(nullptr);
    return TSessionMgr::fgSession;
}

// The local user's floor-control id; 0 while no session or group exists
// (asking never makes a session).
inline long SharingLocalUserId() {
    const TSessionMgr* session = TSessionMgr::fgSession;
    return session && session->fGroupMgr ? session->fGroupMgr->fMyFCID : 0;
}
