#pragma once

#include <sys/types.h>

namespace TestSupport {

// The process groups of the peers a case's process started, ended with that
// process however it ends: each peer is killed by the kernel when the
// process dies (PR_SET_PDEATHSIG), and the groups (what the peers started
// too) are killed when it aborts, is told to end or the sanitizers stop it.
class PeerGroups {
public:
    // In the forked child, before it becomes the peer: it dies with parent.
    static void bindToParent(pid_t parent);
    // The same in a session and group of its own, so what the peer starts
    // ends with its group.
    static void becomePeer(pid_t parent);
    // A peer's group, a session of its own, from its start to its end.
    static void add(pid_t group);
    static void remove(pid_t group);
    // Kills every group added and not removed; safe in a signal handler.
    static void killAll();
};

}  // namespace TestSupport
