#include "tests/support/queued_signal_sync.h"

#include <QtGlobal>

#include "tests/support/tsan_build.h"

#ifdef PONDREL_TSAN

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>

#include <sanitizer/tsan_interface.h>

#include "tests/support/tsan_annotations.h"


// Debian installs no private Qt headers: the callback set of Qt 5.15's
// qobject_p.h, which libQt5Core exports the registration of.
struct QSignalSpyCallbackSet {
    typedef void (*BeginCallback)(QObject* caller, int signal_or_method_index, void** argv);
    typedef void (*EndCallback)(QObject* caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callback_set);
// And its table of hooks (qhooks_p.h), whose entry RemoveQObject every
// object's destructor calls.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

char gSync;

// -- Emissions in progress ---------------------------------------------------
// A queued call's event and argument copies are made inside the emission,
// after it began, and a fast receiver may take the event before the emitting
// thread gets to the emission's end. So a thread about to deliver an event
// waits (briefly, never for good: an emission may block on the receiver)
// until no other thread is inside an emission, whose end then orders what
// it made before the delivery. Long enough for an emitting thread that a
// loaded machine left waiting between Qt's post and the emission's end.

std::atomic<int> gThreadsEmitting{0};
constexpr auto kEmissionWait = std::chrono::milliseconds(500);

// The emissions one thread is inside, innermost last, by sender. Qt calls
// no end for an emission whose sender one of its slots deleted; such an
// emission ends here when its sender goes (Qt's removal hook, which every
// object's destructor calls). Otherwise the thread would count as emitting
// for good, and every other thread's delivery would wait out the limit. An
// event loop run inside emissions sets them aside until it returns.
// Trivially destructible and constant-initialised: objects are still
// destroyed as the thread's storage ends.
class ThreadEmissions {
public:
    // Emissions outside libQt5Core's signals have no sender.
    void begin(const QObject* sender) {
        const bool was = inside();
        if (m_Depth < kTracked) m_Senders[m_Depth] = sender;
        ++m_Depth;
        recount(was);
    }

    void end() {
        if (m_Depth <= m_Base) return;
        const bool was = inside();
        --m_Depth;
        dropGone();
        recount(was);
    }

    void senderGone(const QObject* sender) {
        const bool was = inside();
        bool found = false;
        for (int i = 0; i < m_Depth && i < kTracked; ++i) {
            if (m_Senders[i] != sender) continue;
            m_Senders[i] = &kGone;
            found = true;
        }
        if (!found) return;
        __tsan_release(&gSync);
        dropGone();
        recount(was);
    }

    // For an event loop about to run: the emissions so far wait outside
    // it. The base to take back once it returns.
    int setAside() {
        const bool was = inside();
        if (was) __tsan_release(&gSync);
        const int base = m_Base;
        m_Base = m_Depth;
        recount(was);
        return base;
    }

    // The loop returned: what it began has ended with it.
    void takeBack(int base) {
        const bool was = inside();
        m_Depth = m_Base;
        m_Base = base;
        dropGone();
        recount(was);
    }

    bool inside() const { return m_Depth > m_Base; }

private:
    static constexpr int kTracked = 512;
    static const char kGone;

    bool isGone(int index) const { return index < kTracked && m_Senders[index] == &kGone; }

    // A deleted sender's emission ends once those inside it have.
    void dropGone() {
        while (m_Depth > m_Base && isGone(m_Depth - 1)) --m_Depth;
    }

    void recount(bool was) const {
        if (was != inside()) gThreadsEmitting.fetch_add(inside() ? 1 : -1);
    }

    // Senders of the emissions begun, the deleted ones marked gone; past
    // kTracked only counted.
    const void* m_Senders[kTracked] = {};
    int m_Depth = 0;
    // Emissions below it belong to loops this thread runs inside them.
    int m_Base = 0;
};

const char ThreadEmissions::kGone = 0;

thread_local ThreadEmissions tEmissions;

void emissionBegins(const QObject* sender = nullptr) { tEmissions.begin(sender); }

void emissionEnds() { tEmissions.end(); }

void awaitOtherEmissions() {
    const int own = tEmissions.inside() ? 1 : 0;
    if (gThreadsEmitting.load() <= own) return;
    const auto deadline = std::chrono::steady_clock::now() + kEmissionWait;
    while (gThreadsEmitting.load() > own && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
}

// Around a call whose hand-over Qt makes under its own mutex. Counted as an
// emission: the receiving thread may take what Qt posted before this thread
// gets to the release, so its delivery waits for the call's end.
template <typename Call>
void asQtLock(Call call) {
    __tsan_acquire(&gSync);
    __tsan_release(&gSync);
    emissionBegins();
    call();
    __tsan_release(&gSync);
    emissionEnds();
}

// -- Qt's own threads --------------------------------------------------------

// Qt's own worker threads, by the name or class Qt gives them (and so the
// system thread name it sets before started(), cut to 15 characters). They
// run nothing but Qt's uninstrumented code, whose hand-overs (its event
// queue's lock, its objects' reference counts) the sanitizer cannot see.
// The X event queue's reader takes events from libxcb and hands them to the
// GUI thread through Qt's own atomics; the GUI thread frees them. The global
// pool's threads run Qt's image conversions only (our code starts nothing on
// a pool) and keep the pool's lists of its threads under its mutex.
const char* const kQtWorkerThreads[] = {"QNetworkAccessManager thread", "Qt bearer thread",
                                        "QDBusConnectionManager", "QXcbEventQueue", "Thread (pooled)"};

// By the system's name of the calling thread: another thread may already be
// deleting the QThread object of an ended thread.
bool isQtWorker() {
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return false;
    for (const char* worker : kQtWorkerThreads) {
        if (std::strncmp(name, worker, sizeof name - 1) == 0) return true;
    }
    return false;
}

// Leaves the calling thread's memory accesses out of the checks until the
// thread exits; its synchronisation still counts unless asked too (a Qt
// worker's locks are those of libraries under Qt, such as libdbus, whose
// own lock order is theirs). Ended from a thread-specific destructor that
// sets itself again once, so that it runs after Qt's own (which ends the
// thread's Qt data) and before the sanitizer's end of the thread.
struct Unchecked {
    bool accesses = false;
    bool sync = false;
    int roundsLeft = 1;
};

pthread_key_t gUncheckedKey;

void endUnchecked(void* value) {
    auto* unchecked = static_cast<Unchecked*>(value);
    if (unchecked->roundsLeft-- > 0) {
        pthread_setspecific(gUncheckedKey, unchecked);
        return;
    }
    if (unchecked->sync) AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    if (unchecked->accesses) AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    delete unchecked;
}

void uncheckUntilExit(bool withSync) {
    auto* unchecked = static_cast<Unchecked*>(pthread_getspecific(gUncheckedKey));
    if (!unchecked) {
        unchecked = new Unchecked;
        pthread_setspecific(gUncheckedKey, unchecked);
    }
    if (!unchecked->accesses) {
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
        unchecked->accesses = true;
    }
    if (withSync && !unchecked->sync) {
        AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
        unchecked->sync = true;
    }
}

// Set on threads that QThread::start began; an adopted thread ends inside
// its thread-storage teardown, past the point where the above could end.
thread_local bool tStartedByQThread = false;

// Qt hands the spy callbacks a signal's index among signals only.
int signalIndex(const char* signature) {
    const QMetaObject& meta = QThread::staticMetaObject;
    const int method = meta.indexOfSignal(signature);
    int index = 0;
    for (int i = 0; i < method; ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal) ++index;
    }
    return index;
}

// A QThread's own start and end, emitted on the thread itself: a Qt worker
// is left out from its start; a started QThread from its finished() on, since
// Qt's teardown after that signal (its thread storage, its event
// dispatcher) is ordered with the waiting thread only by Qt's own mutex
// when the wait finds the thread already ended.
void threadSignal(QObject* caller, int index) {
    static const int started = signalIndex("started()");
    static const int finished = signalIndex("finished()");
    if (index != started && index != finished) return;
    // Compared before any use: another thread may be deleting an ended
    // QThread object.
    if (caller != QThread::currentThread()) return;
    if (index == started) {
        tStartedByQThread = true;
        if (isQtWorker()) uncheckUntilExit(true);
    } else if (tStartedByQThread) {
        uncheckUntilExit(false);
    }
}

// -- The callbacks -----------------------------------------------------------

// A signal also takes what came before it: a thread's finished() is
// emitted after its work, and the destroyed() of its QThread object (or any
// later signal) on the waiting thread orders what that work wrote.
void signalBegins(QObject* caller, int index, void**) {
    __tsan_acquire(&gSync);
    __tsan_release(&gSync);
    emissionBegins(caller);
    threadSignal(caller, index);
}

void signalEnds(QObject*, int) {
    __tsan_release(&gSync);
    emissionEnds();
}

void slotBegins(QObject*, int, void**) { __tsan_acquire(&gSync); }

bool eventDelivered(void**) {
    awaitOtherEmissions();
    __tsan_acquire(&gSync);
    return false;  // never takes the event
}

QSignalSpyCallbackSet gCallbacks{signalBegins, slotBegins, signalEnds, nullptr};

constexpr int kRemoveQObjectHook = 4;
using RemoveQObjectHook = void (*)(QObject*);
RemoveQObjectHook gEarlierRemoveHook = nullptr;

void objectRemoved(QObject* object) {
    tEmissions.senderGone(object);
    if (gEarlierRemoveHook) gEarlierRemoveHook(object);
}

void hookObjectRemoval() {
    gEarlierRemoveHook = reinterpret_cast<RemoveQObjectHook>(qtHookData[kRemoveQObjectHook]);
    qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&objectRemoved);
}

}  // namespace

// -- Functors queued by QMetaObject::invokeMethod ------------------------------
// Qt makes a queued functor's event inside invokeMethodImpl, outside any
// signal, on whatever thread asks (a worker's call into an object of the
// main thread, say). Taken here in front of Qt's own and counted as an
// emission, so that the delivery waits for it and acquires what it made.
//
// A blocking call waits inside Qt on a semaphore the sanitizer cannot see,
// still inside the emission, so its delivery would not wait for what Qt
// made; and the functor and event then end on either thread. So it goes to
// Qt as a queued call of a functor that wraps the caller's, and the two
// threads meet under a lock the sanitizer sees: the receiver runs the call
// (or ends it undelivered, its receiver gone) once the caller has posted
// it, and the caller waits until the wrapper ended, as Qt's own semaphore
// would let it go.

namespace {

struct CallMeeting {
    std::mutex lock;
    std::condition_variable changed;
    const std::thread::id caller = std::this_thread::get_id();
    bool posted = false;
    bool ended = false;

    void post() {
        std::lock_guard<std::mutex> locker(lock);
        posted = true;
        changed.notify_all();
    }

    void awaitEnd() {
        std::unique_lock<std::mutex> locker(lock);
        changed.wait(locker, [this] { return ended; });
    }

    // On the caller's thread Qt may end the call before it is posted.
    std::unique_lock<std::mutex> afterPost() {
        std::unique_lock<std::mutex> locker(lock);
        if (std::this_thread::get_id() != caller) changed.wait(locker, [this] { return posted; });
        return locker;
    }
};

class BlockingCall : public QtPrivate::QSlotObjectBase {
public:
    BlockingCall(QtPrivate::QSlotObjectBase* slot, void* ret, std::shared_ptr<CallMeeting> meeting)
        : QSlotObjectBase(&impl), m_Slot(slot), m_Ret(ret), m_Meeting(std::move(meeting)) {}

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void**, bool*) {
        auto* call = static_cast<BlockingCall*>(self);
        if (which == Call) {
            call->m_Meeting->afterPost().unlock();
            void* args[] = {call->m_Ret};
            call->m_Slot->call(receiver, args);
        } else if (which == Destroy) {
            const std::shared_ptr<CallMeeting> meeting = call->m_Meeting;
            std::unique_lock<std::mutex> locker = meeting->afterPost();
            call->m_Slot->destroyIfLastRef();
            delete call;
            meeting->ended = true;
            meeting->changed.notify_all();
        }
    }

    QtPrivate::QSlotObjectBase* m_Slot;
    void* m_Ret;
    std::shared_ptr<CallMeeting> m_Meeting;
};

}  // namespace

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret) {
    using Real = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const Real real = reinterpret_cast<Real>(
        dlvsym(RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv",
               "Qt_5"));
    std::shared_ptr<CallMeeting> meeting;
    if (type == Qt::BlockingQueuedConnection && object && object->thread() != QThread::currentThread()) {
        meeting = std::make_shared<CallMeeting>();
        slot = new BlockingCall(slot, ret, meeting);
        type = Qt::QueuedConnection;
        ret = nullptr;
    }
    bool invoked = false;
    asQtLock([&] { invoked = real(object, slot, type, ret); });
    if (meeting) {
        meeting->post();
        meeting->awaitEnd();
    }
    return invoked;
}

// -- Qt's own hand-overs, called from outside libQt5Core ---------------------
// Taken here in front of Qt's own (reached through the dynamic linker from
// our libraries and Qt's other modules; libQt5Core's calls to itself are
// not) and counted as the lock Qt takes inside: a posted event's list of
// the receiving thread, a connection's list that an emission on another
// thread reads, a thread pool's queue.

namespace {

template <typename Real>
Real realQt(const char* name) {
    return reinterpret_cast<Real>(dlvsym(RTLD_NEXT, name, "Qt_5"));
}

}  // namespace

// Qt grows the receiving thread's list of posted events and compacts it
// there after delivery, both under that list's mutex.
void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority) {
    using Real = void (*)(QObject*, QEvent*, int);
    static const Real real = realQt<Real>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    asQtLock([&] { real(receiver, event, priority); });
}

// The same, for the deferred delete it posts.
void QObject::deleteLater() {
    using Real = void (*)(QObject*);
    static const Real real = realQt<Real>("_ZN7QObject11deleteLaterEv");
    asQtLock([&] { real(this); });
}

// A connection made here (with the functor and what it holds, built before
// this call) that an emission already running on another thread may call.
QMetaObject::Connection QObject::connectImpl(const QObject* sender, void** signal, const QObject* receiver,
                                             void** slotPtr, QtPrivate::QSlotObjectBase* slot,
                                             Qt::ConnectionType type, const int* types,
                                             const QMetaObject* senderMetaObject) {
    using Real = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**,
                                             QtPrivate::QSlotObjectBase*, Qt::ConnectionType, const int*,
                                             const QMetaObject*);
    static const Real real = realQt<Real>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    QMetaObject::Connection connection;
    asQtLock([&] { connection = real(sender, signal, receiver, slotPtr, slot, type, types, senderMetaObject); });
    return connection;
}

// -- The meta-type registry ---------------------------------------------------
// Qt files a type's name and entry under the registry's read-write lock and
// reads them on any thread (a queued call's argument types), where the
// sanitizer sees neither end of the hand-over. Nothing of ours runs inside a
// registration, so its accesses are left out of the checks.

int QMetaType::registerNormalizedType(const ::QByteArray& normalizedTypeName, Destructor destructor,
                                      Constructor constructor, int size, TypeFlags flags,
                                      const QMetaObject* metaObject) {
    using Real = int (*)(const ::QByteArray&, Destructor, Constructor, int, TypeFlags, const QMetaObject*);
    static const Real real = realQt<Real>(
        "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
    return TestSupport::withoutAccessChecks(
        [&] { return real(normalizedTypeName, destructor, constructor, size, flags, metaObject); });
}

int QMetaType::registerNormalizedTypedef(const ::QByteArray& normalizedTypeName, int aliasId) {
    using Real = int (*)(const ::QByteArray&, int);
    static const Real real = realQt<Real>("_ZN9QMetaType25registerNormalizedTypedefERK10QByteArrayi");
    return TestSupport::withoutAccessChecks([&] { return real(normalizedTypeName, aliasId); });
}

// -- Byte arrays detached inside Qt ------------------------------------------
// A byte array that shares its block with a copy on another thread detaches
// inside Qt, whose drop of its reference to the old block the sanitizer
// cannot see. Announced here as the release it is, so that the thread whose
// drop frees the block has seen what this thread read of it before.

void QByteArray::reallocData(uint alloc, Data::AllocationOptions options) {
    using Real = void (*)(QByteArray*, uint, Data::AllocationOptions);
    static const Real real = realQt<Real>("_ZN10QByteArray11reallocDataEj6QFlagsIN10QArrayData16AllocationOptionEE");
    __tsan_release(&d->ref);
    real(this, alloc, options);
}

// -- Event loops run inside an emission ---------------------------------------
// A slot that runs its thread's events (a case's wait, a program's scripted
// command, a modal dialog) stays inside its emission for as long as it runs
// them. It has made what its emission queued by then; so it releases that,
// and other threads' deliveries do not wait for it meanwhile.

namespace {

// Qt's list of events posted to a thread grows on the posting thread and is
// compacted on the receiving one, both under that list's mutex inside Qt,
// where neither end can be announced. A list with room to spare is never
// copied as it grows; so each thread's list is given that room once, before
// the thread first runs its events.
constexpr int kPostedEventsRoom = 8192;

void makeRoomForPostedEvents() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    // The list grows by copies, of what other threads already posted too,
    // all inside Qt: this thread's part of it is left out of the checks.
    TestSupport::withoutAccessChecks([] {
        QObject holder;
        for (int i = 0; i < kPostedEventsRoom; ++i)
            QCoreApplication::postEvent(&holder, new QEvent(QEvent::None));
        QCoreApplication::removePostedEvents(&holder);
        return 0;
    });
}

template <typename Call>
auto outsideEmission(Call call) {
    makeRoomForPostedEvents();
    const int base = tEmissions.setAside();
    const auto result = call();
    tEmissions.takeBack(base);
    return result;
}

}  // namespace

void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags flags) {
    using Real = void (*)(QEventLoop::ProcessEventsFlags);
    static const Real real = realQt<Real>("_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE");
    outsideEmission([&] {
        real(flags);
        return 0;
    });
}

void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags flags, int maxtime) {
    using Real = void (*)(QEventLoop::ProcessEventsFlags, int);
    static const Real real =
        realQt<Real>("_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEEi");
    outsideEmission([&] {
        real(flags, maxtime);
        return 0;
    });
}

int QEventLoop::exec(QEventLoop::ProcessEventsFlags flags) {
    using Real = int (*)(QEventLoop*, QEventLoop::ProcessEventsFlags);
    static const Real real = realQt<Real>("_ZN10QEventLoop4execE6QFlagsINS_17ProcessEventsFlagEE");
    return outsideEmission([&] { return real(this, flags); });
}

// A function run on a pooled thread (Qt's image conversions start them):
// Qt wraps it in a runnable of its own, hands that over under the pool's
// mutex and reads and destroys it on the pooled thread. So the function
// waits here, under a lock the sanitizer sees, and what Qt runs is a
// function without state that takes the next one waiting, runs it and
// destroys it; every start leaves one function and takes one.
namespace {
// Never destroyed: a pooled thread may still take one as the process ends.
struct Pooled {
    std::mutex lock;
    std::deque<std::function<void()>> waiting;
};
Pooled& pooled() {
    static Pooled* const all = new Pooled;
    return *all;
}
}  // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    using Real = void (*)(QThreadPool*, std::function<void()>, int);
    static const Real real = realQt<Real>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    {
        std::lock_guard<std::mutex> lock(pooled().lock);
        pooled().waiting.push_back(std::move(functionToRun));
    }
    real(
        this,
        [] {
            std::function<void()> next;
            {
                std::lock_guard<std::mutex> lock(pooled().lock);
                next = std::move(pooled().waiting.front());
                pooled().waiting.pop_front();
            }
            next();
        },
        priority);
}

namespace TestSupport {

void InstallQueuedSignalSync() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    pthread_key_create(&gUncheckedKey, endUnchecked);
    hookObjectRemoval();
    qt_register_signal_spy_callbacks(&gCallbacks);
    QInternal::registerCallback(QInternal::EventNotifyCallback, eventDelivered);
}

int ThreadsInsideEmissions() { return gThreadsEmitting.load(); }

}  // namespace TestSupport

#else

namespace TestSupport {

void InstallQueuedSignalSync() {}

int ThreadsInsideEmissions() { return 0; }

}  // namespace TestSupport

#endif
