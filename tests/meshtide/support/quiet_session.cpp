#include "tests/meshtide/support/quiet_session.h"

#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/loopback_session.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

namespace Meshtide {
namespace Test {

QuietSession::QuietSession(TSessionMgr& manager) : fManager(manager), fHarness(manager) {}

QuietSession::~QuietSession() {
    if (!fConnected) return;
    fInbox.reset();
    // Left, the manager may join again (a process-wide one in the next case).
    if (fHarness.connectionState() >= 0 && fManager.Leave()) fHarness.waitForEnd(5000);
    fHarness.server().stop();
    restoreTransportTiming();
    forgetLocalHostName();
}

bool QuietSession::connect(QJsonObject scenario) {
    // The join names the local participant: the case's own stays.
    const long me = fManager.fGroupMgr->fMyFCID;
    const long whiteboardMe = fManager.fMarkupMgr->fOwnUserID;
    const QString whiteboardName = fManager.fMarkupMgr->fOwnUserName;
    nameLocalHostForLoopback();
    useCaseTransport();
    fConnected = true;
    scenario.insert("quiet", true);
    if (!fHarness.startServer(scenario)) return false;
    if (!fHarness.connect(SessionHarness::webServerOnly(), fFolder.path())) return false;
    // The announcements follow command 1 on the manager's thread.
    if (!TestSupport::spinUntil([&] { return !fManager.fSessionGUID.isEmpty(); }, 20000)) {
        ADD_FAILURE() << "the manager did not announce itself";
        return false;
    }
    fManager.fGroupMgr->fMyFCID = me;
    fManager.fMarkupMgr->fOwnUserID = whiteboardMe;
    fManager.fMarkupMgr->fOwnUserName = whiteboardName;
    fInbox = std::make_unique<ServerInbox>(fManager, fHarness.server());
    return fInbox->clear();
}

bool QuietSession::dropConnection() {
    const int client = fHarness.client();
    if (!fHarness.server().control(QJsonObject{{"cmd", "end_stream"}, {"client", client}, {"error", true}}))
        return false;
    return TestSupport::spinUntil([&] { return fHarness.connectionState() != 2; }, 20000);
}

}  // namespace Test
}  // namespace Meshtide
