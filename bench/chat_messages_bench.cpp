// The chat view's text conversion beside KDE's KTextToHTML on the same
// received messages, crowded runs of text at two lengths, and the sorted
// view's ordering beside a direct QDateTime comparison.
#include <KTextToHTML>
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <random>

#include "bench/support/ratio_reporter.h"
#include "platform/corlen/models/chat_model.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Models/Chat/sorted_message_model.h"

namespace {

using Models::Chat::MessageModel;

// 1,000 messages of the shapes people send: plain lines, links, mail
// addresses, markup characters and several lines.
QStringList mixedMessages() {
    const QStringList shapes = {
        QStringLiteral("see you at 5, bring the slides & the <draft>"),
        QStringLiteral("the build is at https://ci.example.org/job/42/console?tail=1 again"),
        QStringLiteral("mail bob.smith@example.org or ask www.example.org/help."),
        QStringLiteral("line one\nline two\r\nline three"),
        QStringLiteral("ok"),
        QStringLiteral("compare http://a.example/x and http://a.example/x (twice)"),
    };
    // The index picks the shape and is also appended, so no two texts are equal: message 7 is the
    // second shape (7 % 6 = 1) followed by " #7".
    QStringList messages;
    for (int i = 0; i < 1000; ++i)
        messages << shapes.at(i % shapes.size()) + QStringLiteral(" #") + QString::number(i);
    return messages;
}

// Adds "a." until the run has at least length characters, so an odd length ends one over: 5 gives
// 6. The result has no space or line break anywhere, one unbroken stretch of letters and dots.
QString crowdedRun(int length) {
    QString run;
    while (run.size() < length) run += QStringLiteral("a.");
    return run;
}

// One model, built on the first call and shared by both conversion benchmarks. It gets null where
// Sort10k_Ours passes a ChatModel, since processMessage is handed its text as an argument.
MessageModel& model() {
    static MessageModel messages(nullptr, nullptr, {}, true, nullptr);
    return messages;
}

void ConvertMixed_Ours(benchmark::State& state) {
    const QStringList messages = mixedMessages();
    for (auto _ : state)
        for (const QString& text : messages) benchmark::DoNotOptimize(model().processMessage(text));
    state.SetItemsProcessed(state.iterations() * messages.size());
}

void ConvertMixed_KTextToHTML(benchmark::State& state) {
    const QStringList messages = mixedMessages();
    for (auto _ : state)
        for (const QString& text : messages)
            benchmark::DoNotOptimize(KTextToHTML::convertToHtml(text, KTextToHTML::Options()));
    state.SetItemsProcessed(state.iterations() * messages.size());
}

void ConvertCrowded_Ours(benchmark::State& state) {
    const QString text = crowdedRun(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(model().processMessage(text));
    // size() counts UTF-16 units of two bytes each, so a run of 8000 characters counts as 16000
    // bytes an iteration.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void ConvertCrowded_KTextToHTML(benchmark::State& state) {
    const QString text = crowdedRun(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(KTextToHTML::convertToHtml(text, KTextToHTML::Options()));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// 10,000 messages a millisecond apart, in shuffled order.
QList<QDateTime> shuffledTimes() {
    // A fixed base with steps of one millisecond makes all the times distinct, so the sorts meet
    // no ties.
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QList<QDateTime> times;
    for (int i = 0; i < 10'000; ++i) times << base.addMSecs(i);
    // The fixed seed gives the same shuffle on each call, so both sort benchmarks start from the
    // same order.
    std::mt19937 random(7);
    std::shuffle(times.begin(), times.end(), random);
    return times;
}

void Sort10k_Ours(benchmark::State& state) {
    Corlen::Models::ChatModel chat;
    QList<Corlen::Data::Message::Data> messages;
    for (const QDateTime& time : shuffledTimes()) {
        Corlen::Data::Message::Data message;
        message.timeStamp = time;
        messages << message;
    }
    chat.resetMessages(messages);
    // Built once outside the timed loop, and declared after chat so that it is destroyed before
    // the model it points to.
    MessageModel source(&chat, nullptr, {}, true, nullptr);
    for (auto _ : state) {
        // A new sorted model for each iteration makes each one order the rows from the shuffled
        // source; a kept model would already be in order. Its construction, attachment and
        // destruction are part of the measured time.
        Models::Chat::SortedMessageModel sorted;
        sorted.setSourceModel(&source);
        sorted.sort(0);
        benchmark::DoNotOptimize(sorted.index(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * messages.size());
}

void Sort10k_QDateTime(benchmark::State& state) {
    const QList<QDateTime> times = shuffledTimes();
    for (auto _ : state) {
        // The copy shares its data with times until the non-const begin() detaches it. The real
        // copying therefore happens inside the timed loop, and times stays shuffled for the next
        // iteration.
        QList<QDateTime> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.first());
    }
    state.SetItemsProcessed(state.iterations() * times.size());
}

BENCHMARK(ConvertMixed_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertMixed_KTextToHTML)->Unit(benchmark::kMillisecond);
// The second length is four times the first: work that grows linearly takes about 4 times as long
// there, work that grows with the square about 16 times.
BENCHMARK(ConvertCrowded_Ours)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertCrowded_KTextToHTML)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort10k_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort10k_QDateTime)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return BenchSupport::RunInterleaved(argc, argv);
}
