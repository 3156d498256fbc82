// UTF-8 and Base64 of the library beside Qt's own codecs, on the same inputs:
// mixed text (ASCII, Latin, CJK and emoji) and random bytes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <random>
#include <string>

#include "ovra/string/base64.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"

using namespace Ovra::Strings::Encodings;

namespace {

const QByteArray& sampleUtf8(size_t size) {
    static std::map<size_t, QByteArray> samples;
    QByteArray& sample = samples[size];
    if (sample.isEmpty()) {
        const QString piece = QString::fromUtf8(
            "Meeting at 10:00 \xE2\x80\x94 caf\xC3\xA9 cr\xC3\xA8me, \xE4\xBC\x9A\xE8\xAD\xB0 "
            "\xF0\x9F\x98\x80 ok. ");
        QString text;
        while (static_cast<size_t>(text.toUtf8().size()) < size) text += piece;
        sample = text.toUtf8();
    }
    return sample;
}

const QByteArray& sampleBinary(size_t size) {
    static std::map<size_t, QByteArray> samples;
    QByteArray& sample = samples[size];
    if (sample.isEmpty()) {
        std::mt19937 generator(7);
        sample.resize(static_cast<int>(size));
        for (char& c : sample) c = static_cast<char>(generator());
    }
    return sample;
}

Ovra::Bytes toBytes(const QByteArray& data) {
    return Ovra::Bytes(data.constData(), data.size());
}

void Utf8DecodeOvra(benchmark::State& state) {
    const Ovra::Bytes in = toBytes(sampleUtf8(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(parseFromUtf8(in, FailOnInvalid));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Utf8DecodeQt(benchmark::State& state) {
    const QByteArray in = sampleUtf8(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(QString::fromUtf8(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void Utf8EncodeOvra(benchmark::State& state) {
    const Ovra::Bytes utf8 = toBytes(sampleUtf8(static_cast<size_t>(state.range(0))));
    const Ovra::String in = parseFromUtf8(utf8, FailOnInvalid);
    for (auto _ : state) benchmark::DoNotOptimize(fromUnicode(in, Utf8, FailOnInvalid));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * utf8.Length());
}

void Utf8EncodeQt(benchmark::State& state) {
    const QByteArray utf8 = sampleUtf8(static_cast<size_t>(state.range(0)));
    const QString in = QString::fromUtf8(utf8);
    for (auto _ : state) benchmark::DoNotOptimize(in.toUtf8());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * utf8.size());
}

void Base64EncodeOvra(benchmark::State& state) {
    const Ovra::Bytes in = toBytes(sampleBinary(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Ovra::Base64::Encode(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Base64EncodeQt(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(in.toBase64());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void Base64DecodeOvra(benchmark::State& state) {
    const Ovra::Bytes in = toBytes(sampleBinary(static_cast<size_t>(state.range(0))).toBase64());
    for (auto _ : state) benchmark::DoNotOptimize(Ovra::Base64::Decode(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Base64DecodeQt(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0))).toBase64();
    for (auto _ : state) benchmark::DoNotOptimize(QByteArray::fromBase64(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

}  // namespace

BENCHMARK(Utf8DecodeOvra)->Arg(64)->Arg(4096);
BENCHMARK(Utf8DecodeQt)->Arg(64)->Arg(4096);
BENCHMARK(Utf8EncodeOvra)->Arg(64)->Arg(4096);
BENCHMARK(Utf8EncodeQt)->Arg(64)->Arg(4096);
BENCHMARK(Base64EncodeOvra)->Arg(64)->Arg(4096);
BENCHMARK(Base64EncodeQt)->Arg(64)->Arg(4096);
BENCHMARK(Base64DecodeOvra)->Arg(64)->Arg(4096);
BENCHMARK(Base64DecodeQt)->Arg(64)->Arg(4096);
