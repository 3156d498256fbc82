// The byte string and the map beside the types they stand in for: Bytes
// against QByteArray and std::string (append, find, copy), Map against
// std::map and QMap (insert, lookup), each pair on the same data.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QMap>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ovra/container/map.h"
#include "ovra/string/bytes.h"

namespace {

// SIP-like header text, so searches and appends see realistic bytes.
const std::string& sampleText() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < 64 * 1024; ++i)
            t += "Via: SIP/2.0/UDP 192.0.2." + std::to_string(i % 250) + ":5060;branch=z9hG4bK" +
                 std::to_string(i * 7919) + "\r\n";
        t += "Call-ID: needle@192.0.2.1\r\n";
        return t;
    }();
    return text;
}

constexpr char kChunk[] = "Contact: <sip:a@b>";
constexpr int kChunkLength = sizeof(kChunk) - 1;

// Append -------------------------------------------------------------------------

void BM_Append_Bytes(benchmark::State& state) {
    for (auto _ : state) {
        Ovra::Bytes s;
        for (int i = 0; i < state.range(0); ++i) s.Append(kChunk, kChunkLength);
        benchmark::DoNotOptimize(s.Ptr());
    }
}
void BM_Append_QByteArray(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray s;
        for (int i = 0; i < state.range(0); ++i) s.append(kChunk, kChunkLength);
        benchmark::DoNotOptimize(s.constData());
    }
}
void BM_Append_StdString(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < state.range(0); ++i) s.append(kChunk, kChunkLength);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_Append_Bytes)->Arg(16)->Arg(4096);
BENCHMARK(BM_Append_QByteArray)->Arg(16)->Arg(4096);
BENCHMARK(BM_Append_StdString)->Arg(16)->Arg(4096);

// Find ---------------------------------------------------------------------------

void BM_Find_Bytes(benchmark::State& state) {
    const Ovra::Bytes hay(sampleText().data(), static_cast<int>(sampleText().size()));
    for (auto _ : state) benchmark::DoNotOptimize(hay.Find("needle@"));
}
void BM_Find_QByteArray(benchmark::State& state) {
    const QByteArray hay(sampleText().data(), static_cast<int>(sampleText().size()));
    for (auto _ : state) benchmark::DoNotOptimize(hay.indexOf("needle@"));
}
void BM_Find_StdString(benchmark::State& state) {
    const std::string& hay = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(hay.find("needle@"));
}
BENCHMARK(BM_Find_Bytes);
BENCHMARK(BM_Find_QByteArray);
BENCHMARK(BM_Find_StdString);

// Copy: a plain copy, and a copy that is then written (which detaches) -------------

void BM_Copy_Bytes(benchmark::State& state) {
    const Ovra::Bytes source(sampleText().data(), 1024);
    for (auto _ : state) {
        Ovra::Bytes copy(source);
        if (state.range(0)) copy[0] = 'x';
        benchmark::DoNotOptimize(copy.Ptr());
    }
}
void BM_Copy_QByteArray(benchmark::State& state) {
    const QByteArray source(sampleText().data(), 1024);
    for (auto _ : state) {
        QByteArray copy(source);
        if (state.range(0)) copy[0] = 'x';
        benchmark::DoNotOptimize(copy.constData());
    }
}
void BM_Copy_StdString(benchmark::State& state) {
    const std::string source(sampleText().data(), 1024);
    for (auto _ : state) {
        std::string copy(source);
        if (state.range(0)) copy[0] = 'x';
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_Copy_Bytes)->ArgName("write")->Arg(0)->Arg(1);
BENCHMARK(BM_Copy_QByteArray)->ArgName("write")->Arg(0)->Arg(1);
BENCHMARK(BM_Copy_StdString)->ArgName("write")->Arg(0)->Arg(1);

// Map: keys in random order (the tree is not rebalanced), the same for all -------

const std::vector<std::string>& keys(size_t n) {
    static std::map<size_t, std::vector<std::string>> cache;
    std::vector<std::string>& k = cache[n];
    if (k.empty()) {
        for (size_t i = 0; i < n; ++i) k.push_back("tag-" + std::to_string(i * 2654435761u));
        std::shuffle(k.begin(), k.end(), std::mt19937(42));
    }
    return k;
}

template <class Key>
std::vector<Key> keysAs(size_t n) {
    std::vector<Key> out;
    for (const std::string& k : keys(n)) out.emplace_back(k.data(), static_cast<int>(k.size()));
    return out;
}
template <>
std::vector<std::string> keysAs<std::string>(size_t n) {
    return keys(n);
}

void insertInto(Ovra::Container::Map<Ovra::Bytes, int>& m, const Ovra::Bytes& k, int v) {
    m.Set(k, v);
}
void insertInto(std::map<std::string, int>& m, const std::string& k, int v) {
    m[k] = v;
}
void insertInto(QMap<QByteArray, int>& m, const QByteArray& k, int v) {
    m.insert(k, v);
}

int lookUp(const Ovra::Container::Map<Ovra::Bytes, int>& m, const Ovra::Bytes& k) {
    return m.Value(k, -1);
}
int lookUp(const std::map<std::string, int>& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? -1 : it->second;
}
int lookUp(const QMap<QByteArray, int>& m, const QByteArray& k) {
    return m.value(k, -1);
}

template <class M, class Key>
void BM_MapInsert(benchmark::State& state) {
    const std::vector<Key> k = keysAs<Key>(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        M map;
        for (size_t i = 0; i < k.size(); ++i) insertInto(map, k[i], static_cast<int>(i));
        benchmark::DoNotOptimize(&map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class M, class Key>
void BM_MapLookup(benchmark::State& state) {
    const std::vector<Key> k = keysAs<Key>(static_cast<size_t>(state.range(0)));
    M map;
    for (size_t i = 0; i < k.size(); ++i) insertInto(map, k[i], static_cast<int>(i));
    for (auto _ : state) {
        long long sum = 0;
        for (const Key& key : k) sum += lookUp(map, key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

using OvraMap = Ovra::Container::Map<Ovra::Bytes, int>;
using StdMap = std::map<std::string, int>;
using QtMap = QMap<QByteArray, int>;
BENCHMARK_TEMPLATE(BM_MapInsert, OvraMap, Ovra::Bytes)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_MapInsert, StdMap, std::string)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_MapInsert, QtMap, QByteArray)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_MapLookup, OvraMap, Ovra::Bytes)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_MapLookup, StdMap, std::string)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_MapLookup, QtMap, QByteArray)->Arg(1000)->Arg(100000);

}  // namespace
