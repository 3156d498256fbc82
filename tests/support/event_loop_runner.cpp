#include "tests/support/event_loop_runner.h"
#include "tests/support/queued_signal_sync.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace TestSupport {

namespace {
constexpr int kWakeMs = 5;
}  // namespace

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the blocking wait below now and then, so conditions on time are
    // seen and the deadline is kept when no other event comes.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(qBound(1, timeoutMs, kWakeMs));
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void spinFor(int ms) {
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    spinUntil([&deadline] { return deadline.hasExpired(); }, ms);
}

namespace {
int argc = 1;
char name[] = "test";
char* argv[] = {name, nullptr};
}  // namespace

CoreApplication::CoreApplication() {
    InstallQueuedSignalSync();
    if (!QCoreApplication::instance()) m_app = std::make_unique<QCoreApplication>(argc, argv);
}

CoreApplication::~CoreApplication() = default;

}  // namespace TestSupport
