#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/quiet_session.h"

namespace Meshtide {
namespace Test {

// A session manager joined to a fake server that answers nothing, and its
// share registry.
class ShareRegistryTest : public SessionMgrHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TSharingMgr& registry() { return *fManager->fSharingMgr; }
    // An own share of the registry over a 100 x 100 area.
    QString ownShare(TSessionConfig::EColorDepth depth = TSessionConfig::kColorDepthFull);
    // A share as received, filed in the registry.
    TSharingMgr::TShare receivedShare(const QString& shareId, const QString& contentId = QStringLiteral("c1"));
    struct TSent {
        TSessionMsg msg;
        int priority;
    };
    // What the server received so far, in order (a priority only for what
    // was sent while held, else -1); clearSent forgets it.
    QList<TSent> sent();
    void clearSent();
    // What is sent next waits in the manager's queues until sent().
    bool holdSends() { return fServer->inbox().hold(); }

    std::unique_ptr<TSessionMgr> fManager;
    std::unique_ptr<QuietSession> fServer;
};

// A 232 as a peer sends it: content "c1" over (0, 0, side, side), with
// region bytes as given (the stream's own bytes).
TSessionMsg InfoWithRegions(const QString& shareId, int side, const QByteArray& regions);

// A frame of 100 x 100 with a colour per 10 x 10 cell, changed where asked.
QImage CellFrame(int seed);

}  // namespace Test
}  // namespace Meshtide
