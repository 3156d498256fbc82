#pragma once

#include "tests/meshtide/support/server_inbox.h"
#include "tests/meshtide/support/session_harness.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

class TSessionMgr;

namespace Meshtide {
namespace Test {

// A manager joined to a fake server of its own that answers nothing it
// sends (the connection's own commands aside), for cases that drive the
// manager's handlers directly and check what reaches the server: its inbox
// starts empty after the manager's announcements, and the local participant
// the case set before (ids, whiteboard name) stays. Connecting sets the
// case's loopback host name and transport timing; the end restores them.
class QuietSession {
public:
    explicit QuietSession(TSessionMgr& manager);
    ~QuietSession();

    // scenario: over the quiet one.
    bool connect(QJsonObject scenario = QJsonObject());
    // The connection ends as a loss: what the manager sends next is refused.
    bool dropConnection();

    ServerInbox& inbox() { return *fInbox; }
    FakeConferenceServer& server() { return fHarness.server(); }
    SessionHarness& harness() { return fHarness; }

private:
    TSessionMgr& fManager;
    QTemporaryDir fFolder;
    SessionHarness fHarness;
    std::unique_ptr<ServerInbox> fInbox;
    bool fConnected = false;
};

}  // namespace Test
}  // namespace Meshtide
