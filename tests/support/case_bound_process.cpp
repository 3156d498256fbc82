#include "tests/support/case_bound_process.h"

#include "tests/support/peer_groups.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <unistd.h>

namespace TestSupport {

CaseBoundProcess::CaseBoundProcess(QObject* parent) : QProcess(parent), m_parent(::getpid()) {
    connect(this, &QProcess::started, this, [this] {
        m_group = processId();
        if (m_group > 0) PeerGroups::add(pid_t(m_group));
    });
}

CaseBoundProcess::~CaseBoundProcess() {
    // What the peer started and left running goes with it.
    endGroup();
    if (state() != NotRunning) {
        kill();
        waitForFinished(3000);
    }
}

void CaseBoundProcess::setupChildProcess() {
    PeerGroups::becomePeer(pid_t(m_parent));
    // Nothing else of the case's reaches the program: a descriptor the case
    // waits on (a death test's pipe) would stay open while the peer, or what
    // it starts, runs. Closed at exec only, so QProcess still hears of a
    // program that did not start.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < 4096; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void CaseBoundProcess::endGroup() {
    if (m_group <= 0) return;
    ::killpg(pid_t(m_group), SIGKILL);
    PeerGroups::remove(pid_t(m_group));
    m_group = 0;
}

}  // namespace TestSupport
