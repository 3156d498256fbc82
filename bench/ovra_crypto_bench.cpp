// libovra's MD5, SHA-1 and Blowfish beside OpenSSL's on the same buffers
// (Blowfish from OpenSSL 3's legacy provider). After the runs a table gives
// both throughputs and their ratio, so the comparison holds on a busy machine.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "ovra/crypto/md5.h"
#include "ovra/crypto/sha1.h"

namespace {

std::string pattern(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

Ovra::Bytes bytes(const std::string& s) {
    return Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size()));
}

// A 56-byte key, as the credential cipher uses.
const std::string kKey = pattern(56, 1);

template <class Hash>
void HashOurs(benchmark::State& state) {
    const Ovra::Bytes data = bytes(pattern(static_cast<size_t>(state.range(0)), 2));
    for (auto _ : state) {
        Hash hash;
        hash.Consume(data);
        benchmark::DoNotOptimize(hash.Hash(true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void HashOpenSsl(benchmark::State& state, const EVP_MD* md) {
    const std::string data = pattern(static_cast<size_t>(state.range(0)), 2);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), out, &n, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_MD5_Ours(benchmark::State& state) { HashOurs<Ovra::Crypto::MD5>(state); }
void BM_MD5_OpenSsl(benchmark::State& state) { HashOpenSsl(state, EVP_md5()); }
void BM_SHA1_Ours(benchmark::State& state) { HashOurs<Ovra::Crypto::SHA1>(state); }
void BM_SHA1_OpenSsl(benchmark::State& state) { HashOpenSsl(state, EVP_sha1()); }

BENCHMARK(BM_MD5_Ours)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_MD5_OpenSsl)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_SHA1_Ours)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_SHA1_OpenSsl)->Arg(64)->Arg(1024)->Arg(16384);

void BlowfishOurs(benchmark::State& state, Ovra::Crypto::Blowfish::Mode mode) {
    Ovra::Crypto::Blowfish cipher;
    cipher.Initialize(bytes(kKey), mode);
    const Ovra::Bytes data = bytes(pattern(static_cast<size_t>(state.range(0)), 3));
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Encrypt(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BlowfishOpenSsl(benchmark::State& state, const char* name) {
    EVP_CIPHER* type = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!type) {
        state.SkipWithError("OpenSSL's legacy provider is not available");
        return;
    }
    const std::string data = pattern(static_cast<size_t>(state.range(0)), 3);
    const std::string iv(8, '\0');
    std::vector<unsigned char> out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, type, nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(kKey.size()));
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                       nullptr);
    for (auto _ : state) {
        int n = 0, tail = 0;
        // A new message from the same IV; the key schedule is kept, as ours is.
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(iv.data()));
        EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(data.data()),
                          static_cast<int>(data.size()));
        EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(type);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_BlowfishECB_Ours(benchmark::State& s) { BlowfishOurs(s, Ovra::Crypto::Blowfish::ECB); }
void BM_BlowfishECB_OpenSsl(benchmark::State& s) { BlowfishOpenSsl(s, "BF-ECB"); }
void BM_BlowfishCBC_Ours(benchmark::State& s) { BlowfishOurs(s, Ovra::Crypto::Blowfish::CBC); }
void BM_BlowfishCBC_OpenSsl(benchmark::State& s) { BlowfishOpenSsl(s, "BF-CBC"); }
void BM_BlowfishCFB_Ours(benchmark::State& s) { BlowfishOurs(s, Ovra::Crypto::Blowfish::CFB); }
void BM_BlowfishCFB_OpenSsl(benchmark::State& s) { BlowfishOpenSsl(s, "BF-CFB"); }

BENCHMARK(BM_BlowfishECB_Ours)->Arg(1024)->Arg(16384);
BENCHMARK(BM_BlowfishECB_OpenSsl)->Arg(1024)->Arg(16384);
BENCHMARK(BM_BlowfishCBC_Ours)->Arg(1024)->Arg(16384);
BENCHMARK(BM_BlowfishCBC_OpenSsl)->Arg(1024)->Arg(16384);
BENCHMARK(BM_BlowfishCFB_Ours)->Arg(1024)->Arg(16384);
BENCHMARK(BM_BlowfishCFB_OpenSsl)->Arg(1024)->Arg(16384);

// Prints the usual table, then ours beside OpenSSL for each pair of runs.
class RatioReporter : public RateReporter {
public:
    void PrintRatios() const {
        std::printf("\n%-28s %14s %14s %8s\n", "comparison", "ours MB/s", "OpenSSL MB/s",
                    "ratio");
        for (const auto& [name, ours] : Rates()) {
            const size_t at = name.find("_Ours");
            if (at == std::string::npos) continue;
            std::string peer = name;
            peer.replace(at, 5, "_OpenSsl");
            const auto it = Rates().find(peer);
            if (it == Rates().end()) continue;
            std::string label = name;
            label.erase(at, 5);
            // ratio > 1: ours is that many times slower.
            std::printf("%-28s %14.1f %14.1f %8.2f\n", label.c_str(), ours / 1e6,
                        it->second / 1e6, it->second / ours);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (standard) OSSL_PROVIDER_unload(standard);
    return 0;
}
