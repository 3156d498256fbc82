#pragma once

#include "meshtide/bvsession/SessionMgr.h"

// The process-wide session manager the sharing classes work with, created
// (without a parent) when nobody has yet.
inline TSessionMgr* SharingSession() {
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr(nullptr);
    return TSessionMgr::fgSession;
}
