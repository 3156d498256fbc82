// A burst of messages into a full stored conversation: the history's
// line a message beside writing the whole conversation through QSaveFile
// for each one (what a plain store does).
#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include "bench/support/ratio_reporter.h"
#include "platform/corlen/xmpp_service/chat_history.h"

namespace {

using Corlen::XmppService::ChatHistory;
using Corlen::XmppService::ChatMessage;

// Times bursts of kBurst messages added to a conversation that already holds ChatHistory::kMaxKept
// of them. Both benchmarks fill up before the timed loop, and n runs on from the fill through the
// iterations, so no id repeats within one call. Burst_Ours hands its messages to one ChatHistory,
// while Burst_WholeFile keeps its own list and saves it anew after each message.
const QString kBob = QStringLiteral("bob@localhost");
constexpr int kBurst = 50;

ChatMessage message(int n) {
    ChatMessage made;
    made.id = QString::number(n);
    made.peer = kBob;
    made.text = QStringLiteral("message number %1 of the burst, as people write them").arg(n);
    made.time = QDateTime::currentDateTimeUtc();
    return made;
}

void Burst_Ours(benchmark::State& state) {
    // Declared before history and so destroyed after it, which keeps the directory in place for
    // that object's whole life.
    QTemporaryDir folder;
    ChatHistory history(folder.path());
    int n = 0;
    for (; n < ChatHistory::kMaxKept; ++n) history.append(message(n));
    for (auto _ : state)
        for (int at = 0; at < kBurst; ++at) history.append(message(n++));
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void Burst_WholeFile(benchmark::State& state) {
    QTemporaryDir folder;
    QList<ChatMessage> messages;
    int n = 0;
    for (; n < ChatHistory::kMaxKept; ++n) messages << message(n);
    const QString path = folder.filePath(QStringLiteral("whole.json"));
    for (auto _ : state)
        for (int at = 0; at < kBurst; ++at) {
            // Dropping the oldest first keeps the list at kMaxKept, so each save encodes equally
            // many messages.
            messages.removeFirst();
            messages << message(n++);
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(ChatHistory::encode(kBob, messages));
            // QSaveFile has written to a temporary file until here; commit() renames it over path.
            file.commit();
        }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

BENCHMARK(Burst_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Burst_WholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchSupport::RunInterleaved(argc, argv);
}
