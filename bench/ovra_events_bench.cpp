// One emission delivered directly and through the queue, beside Qt's direct
// and queued signal-slot connections doing the same work. Queued runs post a
// batch and then drain it, as one pass of each event loop would.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include "ovra/events/eventloop.h"
#include "ovra/events/signal.h"

namespace {

constexpr int kBatch = 100;

struct OvraReceiver : Ovra::Events::Object {
    void onValue(int value) { sum += value; }
    long long sum = 0;
};

void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_ovra_events";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

}  // namespace

class QtSender : public QObject {
    Q_OBJECT
signals:
    void value(int value);
};

class QtReceiver : public QObject {
    Q_OBJECT
public slots:
    void onValue(int value) { sum += value; }

public:
    long long sum = 0;
};

namespace {

void BM_OvraDirect(benchmark::State& state) {
    Ovra::Events::Signal1<int> signal;
    OvraReceiver receiver;
    Ovra::Events::Connect(signal, &receiver, &OvraReceiver::onValue);
    int i = 0;
    for (auto _ : state) signal(++i, Ovra::Events::CallDirect);
    benchmark::DoNotOptimize(receiver.sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OvraDirect);

void BM_QtDirect(benchmark::State& state) {
    QtSender sender;
    QtReceiver receiver;
    QObject::connect(&sender, &QtSender::value, &receiver, &QtReceiver::onValue,
                     Qt::DirectConnection);
    int i = 0;
    for (auto _ : state) emit sender.value(++i);
    benchmark::DoNotOptimize(receiver.sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtDirect);

void BM_OvraQueued(benchmark::State& state) {
    ensureApplication();
    Ovra::Events::Initialize();
    {
        Ovra::Events::Signal1<int> signal;
        OvraReceiver receiver;
        Ovra::Events::Connect(signal, &receiver, &OvraReceiver::onValue);
        for (auto _ : state) {
            for (int i = 0; i < kBatch; ++i) signal(i, Ovra::Events::CallQueued);
            Ovra::Events::_globalEventloop->activate();
        }
        benchmark::DoNotOptimize(receiver.sum);
    }
    Ovra::Events::Shutdown();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_OvraQueued);

void BM_QtQueued(benchmark::State& state) {
    ensureApplication();
    QtSender sender;
    QtReceiver receiver;
    QObject::connect(&sender, &QtSender::value, &receiver, &QtReceiver::onValue,
                     Qt::QueuedConnection);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) emit sender.value(i);
        QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
    }
    benchmark::DoNotOptimize(receiver.sum);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_QtQueued);

}  // namespace

#include "ovra_events_bench.moc"
