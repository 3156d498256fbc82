/*
 * Keeps a fixed table of process groups that a fatal signal or a sanitizer's death callback can
 * kill without a lock or an allocation. add() installs the handlers on its first call and takes a
 * slot, remove() frees it, and killAll() walks the table. bindToParent() and becomePeer() run in
 * the forked child and cover the ends that no handler sees, such as SIGKILL.
 */
#include "tests/support/peer_groups.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace TestSupport {

namespace {

constexpr int kMaxGroups = 256;
// Zero marks a free slot, which static storage gives from the start.
std::atomic<pid_t> gGroups[kMaxGroups];

constexpr int kSignals[] = {SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction gPrevious[sizeof(kSignals) / sizeof(kSignals[0])];

// Ends the groups, then lets the signal do what it did before: the
// sanitizers' and gtest's handlers still report.
void onFatalSignal(int signal, siginfo_t* info, void* context) {
    PeerGroups::killAll();
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        if (kSignals[i] != signal) continue;
        const struct sigaction& previous = gPrevious[i];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
            return;
        }
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        ::sigaction(signal, &previous, nullptr);
        ::raise(signal);
        // The signal is blocked while its own handler runs, so the raised one arrives on this
        // return and meets the restored action.
        return;
    }
}

void installOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
            struct sigaction action {};
            action.sa_sigaction = onFatalSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            ::sigaction(kSignals[i], &action, &gPrevious[i]);
        }
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(PeerGroups::killAll);
    });
}

}  // namespace

void PeerGroups::bindToParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the call.
    if (::getppid() != parent) _exit(125);
}

void PeerGroups::becomePeer(pid_t parent) {
    ::setsid();
    // The death signal outlasts exec but is not inherited by what the peer forks; those processes
    // are reached through the group.
    bindToParent(parent);
}

void PeerGroups::add(pid_t group) {
    installOnce();
    for (std::atomic<pid_t>& slot : gGroups) {
        // A failed exchange overwrites this with the slot's value, so it starts at 0 again for
        // each slot.
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void PeerGroups::remove(pid_t group) {
    for (std::atomic<pid_t>& slot : gGroups) {
        pid_t expected = group;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

void PeerGroups::killAll() {
    for (std::atomic<pid_t>& slot : gGroups) {
        const pid_t group = slot.load();
        if (group > 0) ::killpg(group, SIGKILL);
    }
}

}  // namespace TestSupport
