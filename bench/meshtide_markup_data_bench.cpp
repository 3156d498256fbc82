// Shape data reassembled from its 32768-byte pieces: 10 MB of one shape's
// data (a picture, say) fed as command 104 messages through the session
// manager's markup handler, beside copying the same pieces into one buffer
// made beforehand, the least any reassembly must do. Goal: 0.5 or more of
// the copy's rate. The messages are built before the measurement; Qt's
// debug output is switched off, as in a release installation.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>

#include <cstring>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvsession/MarkupMgr.h"
#include "meshtide/bvsession/MarkupWire.h"
#include "meshtide/bvsession/SessionMgr.h"

namespace {

constexpr int kTotal = 10 * 1000 * 1000;
constexpr int kPiece = 32768;

const QUuid kPage{QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}")};
const QUuid kShape{QStringLiteral("{10203040-5060-7080-90a0-b0c0d0e0f000}")};

QList<TSessionMsg> pieces() {
    QByteArray data(kTotal, '\0');
    for (int i = 0; i < kTotal; ++i) data[i] = char(i * 31);
    QList<TSessionMsg> messages;
    for (int offset = 0; offset < kTotal; offset += kPiece) {
        const int length = qMin(kPiece, kTotal - offset);
        TSessionMsg msg(TSessionMsg::kCmd_UpdateShapeData, length + 64);
        msg.AddParam(quint32(1));
        TMarkupWire::AddUuid(msg, kPage);
        TMarkupWire::AddUuid(msg, kShape);
        msg.AddParam(quint32(5));
        msg.AddParam(quint16(1));
        msg.AddParam(quint32(kTotal));
        msg.AddParam(quint32(offset));
        msg.AddParam(quint16(length));
        msg.AddParam(data.constData() + offset, length);
        messages << msg;
    }
    return messages;
}

const QList<TSessionMsg>& Pieces() {
    static const QList<TSessionMsg> messages = pieces();
    return messages;
}

void ShapeData_Ours(benchmark::State& state) {
    TSessionMgr manager;
    TMarkupMgr& markups = *manager.fMarkupMgr;
    markups.SyncAddMarkup(1, kPage, QString(), QColor(), TMarkup::kTransitionNone, QSize(1024, 768));
    TShape shape(TShape::EType(1), kShape, &markups);
    markups.SyncAddShape(1, kPage, shape);
    const QList<TSessionMsg>& messages = Pieces();
    for (auto _ : state) {
        for (const TSessionMsg& msg : messages) manager.HandleMarkupMsg(msg);
        benchmark::DoNotOptimize(shape.GetDataLength());
    }
    if (shape.GetDataLength() != kTotal) state.SkipWithError("the data did not arrive whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

// One buffer made beforehand, each piece copied once to its place.
void ShapeData_Copy(benchmark::State& state) {
    const QList<TSessionMsg>& messages = Pieces();
    constexpr int kHead = TSessionMsg::kHeaderSize + 4 + 32 + 4 + 2 + 4 + 4 + 2;
    QByteArray buffer(kTotal, '\0');
    for (auto _ : state) {
        int offset = 0;
        for (const TSessionMsg& msg : messages) {
            const int length = msg.GetLength() - kHead;
            std::memcpy(buffer.data() + offset, msg.ConstData() + kHead, size_t(length));
            offset += length;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotal);
}

BENCHMARK(ShapeData_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapeData_Copy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    return BenchSupport::RunInterleaved(argc, argv);
}
