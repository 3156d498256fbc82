// Under ThreadSanitizer: GLib's mutexes and conditions are futexes of GLib's
// own, which the sanitizer cannot see, so what GStreamer's threads hand over
// under GStreamer's object and pad locks looked unordered. Libraries outside
// GLib reach those functions through the dynamic linker: they are taken here
// in front of GLib's and announced as the locks they are. GLib's calls to
// its own stay unseen. So does one GStreamer call, the device monitor's stop.

#include "tests/support/tsan_build.h"

#ifdef PONDREL_TSAN

#include <dlfcn.h>

#include <sanitizer/tsan_interface.h>

#include "tests/support/tsan_annotations.h"

namespace {

template <typename Real>
Real realGLib(const char* name) {
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

void announceLocked(void* mutex) {
    __tsan_mutex_pre_lock(mutex, 0);
    __tsan_mutex_post_lock(mutex, 0, 0);
}

void announceUnlocked(void* mutex) {
    __tsan_mutex_pre_unlock(mutex, 0);
    __tsan_mutex_post_unlock(mutex, 0);
}

}  // namespace

extern "C" {

// GMutex and GCond, passed as what they are to GLib.

void g_mutex_lock(void* mutex) {
    static const auto real = realGLib<void (*)(void*)>("g_mutex_lock");
    __tsan_mutex_pre_lock(mutex, 0);
    real(mutex);
    __tsan_mutex_post_lock(mutex, 0, 0);
}

int g_mutex_trylock(void* mutex) {
    static const auto real = realGLib<int (*)(void*)>("g_mutex_trylock");
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    const int locked = real(mutex);
    __tsan_mutex_post_lock(mutex, locked ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed, 0);
    return locked;
}

void g_mutex_unlock(void* mutex) {
    static const auto real = realGLib<void (*)(void*)>("g_mutex_unlock");
    __tsan_mutex_pre_unlock(mutex, 0);
    real(mutex);
    __tsan_mutex_post_unlock(mutex, 0);
}

// The wait lets the mutex go and takes it again.
void g_cond_wait(void* cond, void* mutex) {
    static const auto real = realGLib<void (*)(void*, void*)>("g_cond_wait");
    announceUnlocked(mutex);
    real(cond, mutex);
    announceLocked(mutex);
}

int g_cond_wait_until(void* cond, void* mutex, long long endTime) {
    static const auto real = realGLib<int (*)(void*, void*, long long)>("g_cond_wait_until");
    announceUnlocked(mutex);
    const int signalled = real(cond, mutex, endTime);
    announceLocked(mutex);
    return signalled;
}

// GLib's thread pools (GStreamer's tasks run on one) pass their work to a
// pooled thread through a queue under GLib's own lock: pushing releases,
// and the pool's function, wrapped here, acquires before it runs.
namespace {

char gPooledWork;

struct PoolFunction {
    void (*function)(void* data, void* userData);
    void* userData;
};

void runPooled(void* data, void* wrapped) {
    __tsan_acquire(&gPooledWork);
    const auto* pool = static_cast<const PoolFunction*>(wrapped);
    pool->function(data, pool->userData);
}

}  // namespace

// The wrapper lives as long as the process: a pool may outlive its creator.
void* g_thread_pool_new(void (*function)(void*, void*), void* userData, int maxThreads, int exclusive,
                        void** error) {
    static const auto real =
        realGLib<void* (*)(void (*)(void*, void*), void*, int, int, void**)>("g_thread_pool_new");
    return real(runPooled, new PoolFunction{function, userData}, maxThreads, exclusive, error);
}

int g_thread_pool_push(void* pool, void* data, void** error) {
    static const auto real = realGLib<int (*)(void*, void*, void**)>("g_thread_pool_push");
    __tsan_release(&gPooledWork);
    return real(pool, data, error);
}

// GLib's asynchronous queues (GStreamer's DTMF source queues its events on
// one): what is pushed is taken by the pop under the queue's own lock.
void g_async_queue_push(void* queue, void* data) {
    static const auto real = realGLib<void (*)(void*, void*)>("g_async_queue_push");
    __tsan_release(queue);
    real(queue, data);
}

void* g_async_queue_pop(void* queue) {
    static const auto real = realGLib<void* (*)(void*)>("g_async_queue_pop");
    void* data = real(queue);
    __tsan_acquire(queue);
    return data;
}

void* g_async_queue_try_pop(void* queue) {
    static const auto real = realGLib<void* (*)(void*)>("g_async_queue_try_pop");
    void* data = real(queue);
    __tsan_acquire(queue);
    return data;
}

// GStreamer's device monitor stops its providers' threads (the video
// provider's thread runs a GLib main loop) and drops their main contexts on
// the caller's thread; what those threads did with the context is ordered
// with its end only by GLib's reference count, an atomic in code the
// sanitizer does not see. Our code has let go of the monitor's bus before it
// stops the monitor, so nothing of ours runs inside: its accesses are left
// out of the checks.
void gst_device_monitor_stop(void* monitor) {
    static const auto real = realGLib<void (*)(void*)>("gst_device_monitor_stop");
    TestSupport::withoutAccessChecks([&] {
        real(monitor);
        return 0;
    });
}

}  // extern "C"

#endif
