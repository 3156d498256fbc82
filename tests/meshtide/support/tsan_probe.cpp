// A child program of the ThreadSanitizer cases: each mode hands a value from
// one thread to another in one way, so that the case can check from the exit
// code and the output whether the sanitizer reported a race. Modes:
//   unlocked         two threads change a counter without a lock (a race)
//   locked           the same under the locker helper (no race)
//   queued           a value written before a queued signal, read by the
//                    slot on another thread, the signal sync installed
//   queued-unsynced  the same without the signal sync (a race)
//   recursive        a recursive lock taken twice on one thread through the
//                    helper, shared with a second thread (no race)
//   wait             a value handed over through the helper's wait on a
//                    QWaitCondition (no race)
//   queued-destructor  a type of ours passed by a queued call, the signal
//                    sync installed, whose destructor counts without a lock:
//                    the sender's last copy and the receiver's, which Qt
//                    destroys after the slot, race in our own code
//   blocking         a value made before a blocking call into an object of
//                    another thread, deleted there, and the call's result
//                    read after it, the signal sync installed (no race)
//   string-member    a type of ours whose string member one thread assigns
//                    while another reads it, without a lock (a race, with
//                    Qt's string functions on both stacks)
//   byte-array-member  the same with a byte-array member (a race, the old
//                    value freed in Qt's assignment)
//   list-member      the same with a list member one thread appends to (a
//                    race, moved in Qt's growth of the list)
//   deleted-sender   signals whose slots delete their senders, the signal
//                    sync installed: at the loop's top, inside another
//                    emission and inside an event loop a slot runs; after
//                    each the sync counts no thread inside an emission
//                    (else every other thread's delivery would wait)
// Exit code 0 when the mode ran to its end; the sanitizer's own exit code
// (with halt_on_error) when it reported.

#include "meshtide/bvutils/ThreadLocks.h"
#include "tests/support/queued_signal_sync.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Two threads, each running work once.
template <typename Work>
void onTwoThreads(Work work) {
    QThread* first = QThread::create(work);
    QThread* second = QThread::create(work);
    first->start();
    second->start();
    first->wait();
    second->wait();
    delete first;
    delete second;
}

int unlocked() {
    static long counter = 0;
    onTwoThreads([] {
        for (int i = 0; i < 1000; ++i) ++counter;
    });
    return counter > 0 ? 0 : 1;
}

int locked() {
    static long counter = 0;
    static QMutex mutex;
    onTwoThreads([] {
        for (int i = 0; i < 1000; ++i) {
            TMutexLocker lock(&mutex);
            ++counter;
        }
    });
    TMutexLocker lock(&mutex);  // the threads' ends are no synchronisation it sees
    return counter == 2000 ? 0 : 1;
}

int recursive() {
    static long counter = 0;
    static QRecursiveMutex recursiveMutex;
    static QMutex oldStyle(QMutex::Recursive);
    onTwoThreads([] {
        for (int i = 0; i < 500; ++i) {
            TMutexLocker outer(&recursiveMutex);
            TMutexLocker inner(&recursiveMutex);
            TMutexLocker outerOld(&oldStyle);
            TMutexLocker innerOld(&oldStyle);
            ++counter;
        }
    });
    TMutexLocker lock(&recursiveMutex);
    return counter == 1000 ? 0 : 1;
}

int waitHandOver() {
    static long value = 0;
    static bool ready = false;
    static QMutex mutex;
    static QWaitCondition condition;
    QThread* consumer = QThread::create([] {
        TMutexLocker lock(&mutex);
        while (!ready) lock.wait(condition);
        std::printf("value %ld\n", value);
    });
    consumer->start();
    QThread::msleep(50);  // lets the consumer wait first
    value = 42;
    {
        TMutexLocker lock(&mutex);
        ready = true;
        condition.wakeAll();
    }
    consumer->wait();
    delete consumer;
    return 0;
}

constexpr int kHandOvers = 1000;

// Each value is written before its signal and read by the slot it queues.
// Many of them, so that some go without a wake-up of the receiving thread
// (whose descriptor would order them by chance).
class Receiver : public QObject {
    Q_OBJECT

public:
    long* values = nullptr;
    int taken = 0;
    long sum = 0;

public slots:
    void take() {
        sum += values[taken++];
        if (taken == kHandOvers) QCoreApplication::quit();
    }
};

class Sender : public QObject {
    Q_OBJECT

signals:
    void handed();
};

int queued(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    static long values[kHandOvers];
    Receiver receiver;
    receiver.values = values;
    Sender sender;
    QObject::connect(&sender, &Sender::handed, &receiver, &Receiver::take, Qt::QueuedConnection);
    QThread* emitter = QThread::create([&sender] {
        for (int i = 0; i < kHandOvers; ++i) {
            values[i] = i + 1;
            emit sender.handed();
        }
    });
    emitter->start();
    const int result = app.exec();
    emitter->wait();
    delete emitter;
    return result == 0 && receiver.sum == long(kHandOvers) * (kHandOvers + 1) / 2 ? 0 : 1;
}

// Counted by its destructor, on whichever thread ends a copy.
long gParcelsGone = 0;

struct TProbeParcel {
    TProbeParcel() = default;
    TProbeParcel(const TProbeParcel&) = default;
    TProbeParcel& operator=(const TProbeParcel&) = default;
    ~TProbeParcel() { ++gParcelsGone; }
    int value = 0;
};

class ParcelReceiver : public QObject {
    Q_OBJECT

public:
    int taken = 0;

public slots:
    void take(const TProbeParcel&) {
        if (++taken == kHandOvers) QCoreApplication::quit();
    }
};

class ParcelSender : public QObject {
    Q_OBJECT

signals:
    void handed(const TProbeParcel& parcel);
};

int queuedDestructor(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qRegisterMetaType<TProbeParcel>("TProbeParcel");
    ParcelReceiver receiver;
    ParcelSender sender;
    QObject::connect(&sender, &ParcelSender::handed, &receiver, &ParcelReceiver::take, Qt::QueuedConnection);
    // Relaxed: tells the sender when to count without ordering anything.
    static std::atomic<bool> received{false};
    QThread* emitter = QThread::create([&sender] {
        for (int i = 0; i < kHandOvers; ++i) {
            TProbeParcel parcel;
            parcel.value = i;
            emit sender.handed(parcel);
        }
        // Once Qt has destroyed the receiver's argument copies, and with
        // nothing ordering them before this count.
        while (!received.load(std::memory_order_relaxed)) QThread::yieldCurrentThread();
        TProbeParcel last;
    });
    emitter->start();
    const int result = app.exec();
    received.store(true, std::memory_order_relaxed);
    emitter->wait();
    delete emitter;
    return result == 0 && gParcelsGone > 0 ? 0 : 1;
}

// As a stream hands its pipeline to the media thread's end.
int blocking(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QThread worker;
    worker.start();
    QObject onWorker;
    onWorker.moveToThread(&worker);
    long sum = 0;
    for (int i = 0; i < kHandOvers; ++i) {
        auto* value = new long(i + 1);
        long taken = 0;
        QMetaObject::invokeMethod(&onWorker, [value, &taken] {
            taken = *value;
            delete value;
        }, Qt::BlockingQueuedConnection);
        sum += taken;
    }
    worker.quit();
    worker.wait();
    return sum == long(kHandOvers) * (kHandOvers + 1) / 2 ? 0 : 1;
}

// One thread changes a member of a type of ours while another reads it,
// without a lock. Each change waits until the reader has read the member
// whole since the one before, so that every change can free or move what
// the reader has just read, however the threads are scheduled.
template <typename Change, typename Read>
int raceOnAMember(Change change, Read read) {
    // Relaxed: they pace the two loops without ordering anything.
    std::atomic<bool> written{false};
    std::atomic<long> reads{0};
    QThread* writer = QThread::create([&] {
        for (int i = 1; i <= kHandOvers; ++i) {
            const long before = reads.load(std::memory_order_relaxed);
            while (reads.load(std::memory_order_relaxed) < before + 2) QThread::yieldCurrentThread();
            change(i);
        }
        written.store(true, std::memory_order_relaxed);
    });
    QThread* reader = QThread::create([&] {
        long seen = 0;
        while (!written.load(std::memory_order_relaxed)) {
            seen += read();
            reads.fetch_add(1, std::memory_order_relaxed);
        }
        std::printf("seen %ld\n", seen);
    });
    writer->start();
    reader->start();
    writer->wait();
    reader->wait();
    delete writer;
    delete reader;
    return 0;
}

// A type of ours with Qt's value types as members and no lock around them.
struct TProbeContact {
    QString name;
    QByteArray picture;
    QList<int> groups;
};

TProbeContact gContact;

int stringMember() {
    gContact.name = QString::number(0);
    return raceOnAMember(
        [](int i) {
            const QString next = QString::number(i);
            gContact.name = next;
        },
        [] { return gContact.name.size(); });
}

// Values made before the threads start, so that only the assignment's
// drop of the one before races with the reader.
QByteArray gPictures[kHandOvers + 1];

int byteArrayMember() {
    for (int i = 0; i <= kHandOvers; ++i) gPictures[i] = QByteArray::number(i);
    gContact.picture = gPictures[0];
    gPictures[0] = QByteArray();
    return raceOnAMember(
        [](int i) {
            // The member becomes the value's only holder, so Qt's
            // assignment frees the one before.
            QByteArray next;
            next.swap(gPictures[i]);
            gContact.picture = next;
        },
        [] { return gContact.picture.size(); });
}

int listMember() {
    // Made before the threads start: only the list's growth races.
    gContact.groups.append(0);
    return raceOnAMember([](int i) { gContact.groups.append(i); }, [] { return gContact.groups.size(); });
}

// Deleted by the slot of its own signal, as Qt's process object deletes
// the notifier of a pipe that closed from that notifier's signal.
class Doomed : public QObject {
    Q_OBJECT

signals:
    void fired();
};

void emitAndDelete() {
    auto* doomed = new Doomed;
    QObject::connect(doomed, &Doomed::fired, [doomed] { delete doomed; });
    emit doomed->fired();
}

int deletedSender(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int counted = 0;
    const auto expectNone = [&counted](const char* after) {
        const int inside = TestSupport::ThreadsInsideEmissions();
        if (inside == 0) return;
        std::fprintf(stderr, "%d thread(s) counted inside an emission %s\n", inside, after);
        ++counted;
    };
    emitAndDelete();
    expectNone("after one at the top");

    Doomed outer;
    QObject::connect(&outer, &Doomed::fired, [] { emitAndDelete(); });
    emit outer.fired();
    expectNone("after one inside another emission");

    // As a case waits, inside a slot, for the end of a program it started.
    Doomed waiting;
    QObject::connect(&waiting, &Doomed::fired, [] {
        QMetaObject::invokeMethod(qApp, [] { emitAndDelete(); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    });
    emit waiting.fired();
    expectNone("after one inside a loop run by a slot");

    // The sender of the emission around the loop goes inside it.
    auto* enclosing = new Doomed;
    QObject::connect(enclosing, &Doomed::fired, [enclosing] {
        QMetaObject::invokeMethod(qApp, [enclosing] { delete enclosing; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    });
    emit enclosing->fired();
    expectNone("after one whose sender went inside a loop its slot ran");
    return counted == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "queued") == 0) {
        TestSupport::InstallQueuedSignalSync();
        return queued(argc, argv);
    }
    if (std::strcmp(mode, "queued-unsynced") == 0) return queued(argc, argv);
    if (std::strcmp(mode, "queued-destructor") == 0) {
        TestSupport::InstallQueuedSignalSync();
        return queuedDestructor(argc, argv);
    }
    if (std::strcmp(mode, "blocking") == 0) {
        TestSupport::InstallQueuedSignalSync();
        return blocking(argc, argv);
    }
    if (std::strcmp(mode, "deleted-sender") == 0) {
        TestSupport::InstallQueuedSignalSync();
        return deletedSender(argc, argv);
    }
    if (std::strcmp(mode, "unlocked") == 0) return unlocked();
    if (std::strcmp(mode, "locked") == 0) return locked();
    if (std::strcmp(mode, "recursive") == 0) return recursive();
    if (std::strcmp(mode, "wait") == 0) return waitHandOver();
    if (std::strcmp(mode, "string-member") == 0) return stringMember();
    if (std::strcmp(mode, "byte-array-member") == 0) return byteArrayMember();
    if (std::strcmp(mode, "list-member") == 0) return listMember();
    std::fprintf(stderr, "tsan_probe: unknown mode \"%s\"\n", mode);
    return 2;
}

#include "tsan_probe.moc"
