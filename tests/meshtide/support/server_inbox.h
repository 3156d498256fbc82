#pragma once

#include <QList>
#include <QStringList>

class TSessionMgr;
class TSessionMsg;

namespace Meshtide {
namespace Test {

class FakeConferenceServer;

// What the case's fake server received from a joined manager over its
// connection, each message as "command:params in hex" (Wire::entry), in
// the order it arrived; the transport's own commands (probes, keep-alives,
// channels, UDP) aside.
//
// Sending is asynchronous: received() first sends a marker, one message the
// server drops, at the lowest priority, and waits until the server has it,
// so everything the manager sent before has arrived too. While sends are
// held, the manager's queues keep what it sends in the meantime; received()
// then queues one marker at each priority before letting them go: the queues
// hand out the highest priority first, so each message's priority is that
// of the marker arriving next after it.
class ServerInbox {
public:
    ServerInbox(TSessionMgr& manager, FakeConferenceServer& server);

    // What arrived so far is forgotten, once everything sent before has.
    bool clear();
    // Everything received since the last clear(); waits for it.
    QStringList received();
    // Until count messages arrived since the last clear(), for what the
    // manager sends later of itself; no marker.
    bool waitFor(int count);
    // The priorities of received()'s messages sent while held; -1 for the
    // others.
    QList<int> priorities();

    // received() as messages, for a peer's registry to take in as if the
    // server had relayed them; forgotten (clear()) once taken.
    QList<TSessionMsg> takeMessages();
    // One entry of received() as the message it was.
    static TSessionMsg message(const QString& entry);

    // What the manager sends from now on stays in its queues, until
    // received(), priorities() or clear() lets it go.
    bool hold();
    // Held, the manager's queues filled up to their bound but for between
    // least and most bytes: a longer message is refused. What fills them
    // is dropped by the server.
    bool leaveRoomInQueues(qint64 least, qint64 most);

private:
    bool settle();
    void collect();
    bool sendMarker(int priority, bool namesPriority);

    TSessionMgr& fManager;
    FakeConferenceServer& fServer;
    size_t fSettledTo = 0;
    bool fHeld = false;
    quint32 fNextMarker = 1;
    QStringList fReceived;
    QList<int> fPriorities;
};

}  // namespace Test
}  // namespace Meshtide
