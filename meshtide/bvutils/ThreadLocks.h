#pragma once

// The library's lock guards. Every lock of libmeshtide is taken through them:
// in ThreadSanitizer builds they announce each lock and unlock to the
// sanitizer, which cannot see inside Qt's own (uninstrumented) mutexes and
// would otherwise report races on everything they guard. Elsewhere they are
// plain guards like QMutexLocker, QReadLocker and QWriteLocker.

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QWaitCondition>

#include <climits>

#if defined(__SANITIZE_THREAD__)
#define MESHTIDE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MESHTIDE_TSAN 1
#endif
#endif

#ifdef MESHTIDE_TSAN
#include <sanitizer/tsan_interface.h>
// The sanitizer runtime's dynamic annotations.
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace ThreadLocks {

// What the sanitizer is told about one lock; nothing outside TSan builds.
class TAnnotation {
public:
    TAnnotation(const void* lock, bool recursive, bool read)
#ifdef MESHTIDE_TSAN
        : fAddress(const_cast<void*>(lock)),
          fFlags((recursive ? __tsan_mutex_write_reentrant : 0u) | (read ? __tsan_mutex_read_lock : 0u))
#endif
    {
        Q_UNUSED(lock);
        Q_UNUSED(recursive);
        Q_UNUSED(read);
    }

    void PreLock() const {
#ifdef MESHTIDE_TSAN
        __tsan_mutex_pre_lock(fAddress, fFlags);
#endif
    }
    void PostLock() const {
#ifdef MESHTIDE_TSAN
        __tsan_mutex_post_lock(fAddress, fFlags, 0);
#endif
    }
    void PreUnlock() const {
#ifdef MESHTIDE_TSAN
        __tsan_mutex_pre_unlock(fAddress, fFlags & __tsan_mutex_read_lock);
#endif
    }
    void PostUnlock() const {
#ifdef MESHTIDE_TSAN
        __tsan_mutex_post_unlock(fAddress, fFlags & __tsan_mutex_read_lock);
#endif
    }

private:
#ifdef MESHTIDE_TSAN
    void* fAddress;
    unsigned fFlags;
#endif
};

// Only the sanitizer needs to know; other builds never ask.
inline bool IsRecursive(const QMutex* mutex) {
#ifdef MESHTIDE_TSAN
    return mutex && mutex->isRecursive();
#else
    Q_UNUSED(mutex);
    return false;
#endif
}

}  // namespace ThreadLocks

// Holds a QMutex (plain or recursive) or a QRecursiveMutex from construction
// to destruction; a null mutex is no lock at all.
class TMutexLocker {
public:
    explicit TMutexLocker(QMutex* mutex)
        : fMutex(mutex), fAnnotation(mutex, ThreadLocks::IsRecursive(mutex), false) {
        relock();
    }
    explicit TMutexLocker(QRecursiveMutex* mutex)
        : fRecursiveMutex(mutex), fAnnotation(mutex, true, false) {
        relock();
    }
    ~TMutexLocker() { unlock(); }
    TMutexLocker(const TMutexLocker&) = delete;
    TMutexLocker& operator=(const TMutexLocker&) = delete;

    void unlock() {
        if (!fLocked) return;
        fAnnotation.PreUnlock();
        if (fMutex) fMutex->unlock();
        if (fRecursiveMutex) fRecursiveMutex->unlock();
        fAnnotation.PostUnlock();
        fLocked = false;
    }

    void relock() {
        if (fLocked || (!fMutex && !fRecursiveMutex)) return;
        fAnnotation.PreLock();
        if (fMutex) fMutex->lock();
        if (fRecursiveMutex) fRecursiveMutex->lock();
        fAnnotation.PostLock();
        fLocked = true;
    }

    // Waits on condition with this plain mutex held once; Qt releases and
    // retakes the mutex inside, which the sanitizer is told.
    bool wait(QWaitCondition& condition, unsigned long milliseconds = ULONG_MAX) {
        Q_ASSERT(fMutex && fLocked);
        fAnnotation.PreUnlock();
        fAnnotation.PostUnlock();
        const bool woken = condition.wait(fMutex, milliseconds);
        fAnnotation.PreLock();
        fAnnotation.PostLock();
        return woken;
    }

private:
    QMutex* fMutex = nullptr;
    QRecursiveMutex* fRecursiveMutex = nullptr;
    ThreadLocks::TAnnotation fAnnotation;
    bool fLocked = false;
};

// A read lock of a QReadWriteLock, held for the guard's life.
class TReadLocker {
public:
    explicit TReadLocker(QReadWriteLock* lock) : fLock(lock), fAnnotation(lock, false, true) {
        fAnnotation.PreLock();
        fLock->lockForRead();
        fAnnotation.PostLock();
    }
    ~TReadLocker() {
        fAnnotation.PreUnlock();
        fLock->unlock();
        fAnnotation.PostUnlock();
    }
    TReadLocker(const TReadLocker&) = delete;
    TReadLocker& operator=(const TReadLocker&) = delete;

private:
    QReadWriteLock* fLock;
    ThreadLocks::TAnnotation fAnnotation;
};

// A write lock of a QReadWriteLock, held for the guard's life.
class TWriteLocker {
public:
    explicit TWriteLocker(QReadWriteLock* lock) : fLock(lock), fAnnotation(lock, false, false) {
        fAnnotation.PreLock();
        fLock->lockForWrite();
        fAnnotation.PostLock();
    }
    ~TWriteLocker() {
        fAnnotation.PreUnlock();
        fLock->unlock();
        fAnnotation.PostUnlock();
    }
    TWriteLocker(const TWriteLocker&) = delete;
    TWriteLocker& operator=(const TWriteLocker&) = delete;

private:
    QReadWriteLock* fLock;
    ThreadLocks::TAnnotation fAnnotation;
};

namespace ThreadLocks {

// Runs work on context's thread (another than the caller's) and waits for
// its end, the way QMetaObject::invokeMethod with
// Qt::BlockingQueuedConnection does, but with the end announced through the
// locker helper, so that the sanitizer sees what the work did before the
// caller goes on. The call goes through Qt's event queue, which it cannot
// see: it is told that what came before the call is seen by the work, and
// the queued functor that Qt's call makes is left out of its checks.
template <typename Work>
void CallAndWait(QObject* context, Work work) {
    QMutex mutex;
    QWaitCondition ended;
    bool finished = false;
#ifdef MESHTIDE_TSAN
    static char handOver;
    __tsan_release(&handOver);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    QMetaObject::invokeMethod(
        context,
        [&] {
#ifdef MESHTIDE_TSAN
            __tsan_acquire(&handOver);
#endif
            work();
            TMutexLocker lock(&mutex);
            finished = true;
            ended.wakeAll();
        },
        Qt::QueuedConnection);
#ifdef MESHTIDE_TSAN
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
    TMutexLocker lock(&mutex);
    while (!finished) lock.wait(ended);
}

}  // namespace ThreadLocks
