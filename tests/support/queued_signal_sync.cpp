#include "tests/support/queued_signal_sync.h"

#include <QtGlobal>

#if defined(__SANITIZE_THREAD__)
#define PONDREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PONDREL_TSAN 1
#endif
#endif

#ifdef PONDREL_TSAN

#include <QObject>

#include <atomic>

#include <sanitizer/tsan_interface.h>

// Debian installs no private Qt headers: the callback set of Qt 5.15's
// qobject_p.h, which libQt5Core exports the registration of.
struct QSignalSpyCallbackSet {
    typedef void (*BeginCallback)(QObject* caller, int signal_or_method_index, void** argv);
    typedef void (*EndCallback)(QObject* caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callback_set);

namespace {

char gSync;

// A signal also takes what came before it: a thread's finished() is
// emitted after its work, and the destroyed() of its QThread object (or any
// later signal) on the waiting thread orders what that work wrote.
void signalBegins(QObject*, int, void**) {
    __tsan_acquire(&gSync);
    __tsan_release(&gSync);
}
void signalEnds(QObject*, int) { __tsan_release(&gSync); }
void slotBegins(QObject*, int, void**) { __tsan_acquire(&gSync); }

bool eventDelivered(void**) {
    __tsan_acquire(&gSync);
    return false;  // never takes the event
}

QSignalSpyCallbackSet gCallbacks{signalBegins, slotBegins, signalEnds, nullptr};

}  // namespace

namespace TestSupport {

void InstallQueuedSignalSync() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    qt_register_signal_spy_callbacks(&gCallbacks);
    QInternal::registerCallback(QInternal::EventNotifyCallback, eventDelivered);
}

}  // namespace TestSupport

#else

namespace TestSupport {

void InstallQueuedSignalSync() {}

}  // namespace TestSupport

#endif
