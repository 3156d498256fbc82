#pragma once

// The one way the session manager's own files reach the transport.
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/ThreadLocks.h"

template <typename TResult, typename TOperation>
TResult TSessionMgr::WithTransport(bool needsConnection, TResult neutral, TOperation operation) const {
    TMutexLocker lock(fXportMutex);
    TSessionTransport* transport = needsConnection ? ConnectedTransport() : CurrentTransport();
    return transport ? operation(*transport) : neutral;
}
