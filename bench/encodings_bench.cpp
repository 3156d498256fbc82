// UTF-8 and Base64 of the library beside Qt's own codecs (and OpenSSL's
// Base64 blocks), on the same inputs: mixed text (ASCII, Latin, CJK and
// emoji) and random bytes. The table at the end gives ours/peer ratios.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ovra/string/base64.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"
#include "bench/support/ratio_reporter.h"

using namespace Ovra::Strings::Encodings;

namespace {

// Measures conversion speed in both directions for UTF-8 and Base64. Each benchmark takes its
// input from sampleUtf8 or sampleBinary, brings it into the form its codec reads before the loop,
// and times the conversion alone. The two sample functions keep one buffer per requested size, so
// benchmarks of the same kind and Arg work on identical data. UTF-8 rates count UTF-8 bytes in
// both directions; Base64 rates count the input, which for decoding is the Base64 text.
const QByteArray& sampleUtf8(size_t size) {
    static std::map<size_t, QByteArray> samples;
    QByteArray& sample = samples[size];
    if (sample.isEmpty()) {
        const QString piece = QString::fromUtf8(
            "Meeting at 10:00 \xE2\x80\x94 caf\xC3\xA9 cr\xC3\xA8me, \xE4\xBC\x9A\xE8\xAD\xB0 "
            "\xF0\x9F\x98\x80 ok. ");
        // Whole pieces are added until the UTF-8 form reaches size, so no character is cut and the
        // sample may be longer than asked. A piece is 51 bytes: 64 gives two pieces, 102 bytes,
        // and 4096 gives 81 pieces, 4131 bytes.
        QString text;
        while (static_cast<size_t>(text.toUtf8().size()) < size) text += piece;
        sample = text.toUtf8();
    }
    return sample;
}

const QByteArray& sampleBinary(size_t size) {
    static std::map<size_t, QByteArray> samples;
    // A new size gets an empty entry here, which is then filled below. References into a std::map
    // stay valid when other sizes are added, so returning one is sound for later callers too.
    QByteArray& sample = samples[size];
    if (sample.isEmpty()) {
        // The fixed seed repeats the same bytes in each process, which keeps separate runs
        // comparable. Each draw gives one byte, its low eight bits.
        std::mt19937 generator(7);
        sample.resize(static_cast<int>(size));
        for (char& c : sample) c = static_cast<char>(generator());
    }
    return sample;
}

// Passes the length explicitly, because random samples can contain zero bytes that would end a
// null-terminated string early.
Ovra::Bytes toBytes(const QByteArray& data) {
    return Ovra::Bytes(data.constData(), data.size());
}

void Utf8Decode_Ours(benchmark::State& state) {
    const Ovra::Bytes in = toBytes(sampleUtf8(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(parseFromUtf8(in, FailOnInvalid));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Utf8Decode_Qt(benchmark::State& state) {
    const QByteArray in = sampleUtf8(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(QString::fromUtf8(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void Utf8Encode_Ours(benchmark::State& state) {
    const Ovra::Bytes utf8 = toBytes(sampleUtf8(static_cast<size_t>(state.range(0))));
    // Decoded once before the loop, so that only the way back to UTF-8 is timed.
    const Ovra::String in = parseFromUtf8(utf8, FailOnInvalid);
    for (auto _ : state) benchmark::DoNotOptimize(fromUnicode(in, Utf8, FailOnInvalid));
    // Counts the UTF-8 bytes produced, not the size of the string read, so this rate has the same
    // unit as the decoding one.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * utf8.Length());
}

void Utf8Encode_Qt(benchmark::State& state) {
    const QByteArray utf8 = sampleUtf8(static_cast<size_t>(state.range(0)));
    const QString in = QString::fromUtf8(utf8);
    for (auto _ : state) benchmark::DoNotOptimize(in.toUtf8());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * utf8.size());
}

void Base64Encode_Ours(benchmark::State& state) {
    const Ovra::Bytes in = toBytes(sampleBinary(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Ovra::Base64::Encode(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Base64Encode_Qt(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(in.toBase64());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void Base64Decode_Ours(benchmark::State& state) {
    // Qt encodes the input for this decoder as for its two peers, so all three read the same text.
    // 64 random bytes become 88 characters, and the rate counts those 88.
    const Ovra::Bytes in = toBytes(sampleBinary(static_cast<size_t>(state.range(0))).toBase64());
    for (auto _ : state) benchmark::DoNotOptimize(Ovra::Base64::Decode(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.Length());
}

void Base64Decode_Qt(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0))).toBase64();
    for (auto _ : state) benchmark::DoNotOptimize(QByteArray::fromBase64(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

// OpenSSL's block form: no line breaks, "=" padding, as ours.
void Base64Encode_OpenSsl(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0)));
    // EVP_EncodeBlock writes four characters for each started group of three bytes, and then a
    // terminating zero. For 64 bytes this is 21 * 4 + 5 = 89, exactly the 88 characters and the
    // zero.
    std::vector<unsigned char> out(static_cast<size_t>(in.size()) / 3 * 4 + 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(
            out.data(), reinterpret_cast<const unsigned char*>(in.constData()), in.size()));
        // The value kept above is only the returned length; this makes the compiler treat the
        // contents of out as used too.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

void Base64Decode_OpenSsl(benchmark::State& state) {
    const QByteArray in = sampleBinary(static_cast<size_t>(state.range(0))).toBase64();
    // EVP_DecodeBlock writes three bytes for every four characters and counts padding as zero
    // bytes. For 88 characters it writes 66 bytes, of which 64 are data, into a buffer of 69.
    std::vector<unsigned char> out(static_cast<size_t>(in.size()) / 4 * 3 + 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_DecodeBlock(
            out.data(), reinterpret_cast<const unsigned char*>(in.constData()), in.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.size());
}

}  // namespace

BENCHMARK(Utf8Decode_Ours)->Arg(64)->Arg(4096);
BENCHMARK(Utf8Decode_Qt)->Arg(64)->Arg(4096);
BENCHMARK(Utf8Encode_Ours)->Arg(64)->Arg(4096);
BENCHMARK(Utf8Encode_Qt)->Arg(64)->Arg(4096);
BENCHMARK(Base64Encode_Ours)->Arg(64)->Arg(4096);
BENCHMARK(Base64Encode_Qt)->Arg(64)->Arg(4096);
BENCHMARK(Base64Decode_Ours)->Arg(64)->Arg(4096);
BENCHMARK(Base64Decode_Qt)->Arg(64)->Arg(4096);
BENCHMARK(Base64Encode_OpenSsl)->Arg(64)->Arg(4096);
BENCHMARK(Base64Decode_OpenSsl)->Arg(64)->Arg(4096);

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }
