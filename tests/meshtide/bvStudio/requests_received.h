#pragma once

#include <QList>

#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/support/event_loop_runner.h"

namespace Meshtide {
namespace Test {

// The sharing requests the peer received, once count of them are there (or
// the wait ran out).
inline QList<TStudioMsg> RequestsReceived(ChannelPeer& peer, int count) {
    TestSupport::spinUntil(
        [&] { return peer.received(TAppShareMgr::requestChannel()).size() >= count; }, 20000);
    QList<TStudioMsg> msgs;
    for (const QByteArray& bytes : peer.received(TAppShareMgr::requestChannel())) {
        TStudioMsg msg{QString()};
        msg.fromByteArray(bytes);
        msgs << msg;
    }
    return msgs;
}

}  // namespace Test
}  // namespace Meshtide
