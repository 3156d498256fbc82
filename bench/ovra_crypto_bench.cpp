// libovra's MD5, SHA-1, HMAC-SHA1 and Blowfish beside OpenSSL's on the same
// buffers (Blowfish from OpenSSL 3's legacy provider). After the runs a table
// gives both throughputs and their ratio. The program then runs again with
// the SHA instructions masked on both sides: OpenSSL through OPENSSL_ia32cap,
// ours through the portable path.
#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/support/masked_rerun.h"
#include "ovra/core/cpu.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "ovra/crypto/hash/hmac.h"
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

// The context and the digest are fetched once, outside the timed loop, as
// ours needs no set-up either.
void HashOpenSsl(benchmark::State& state, const char* name) {
    const std::string data = pattern(static_cast<size_t>(state.range(0)), 2);
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &n);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_MD5_Ours(benchmark::State& state) { HashOurs<Ovra::Crypto::MD5>(state); }
void BM_MD5_OpenSsl(benchmark::State& state) { HashOpenSsl(state, "MD5"); }
void BM_SHA1_Ours(benchmark::State& state) { HashOurs<Ovra::Crypto::SHA1>(state); }
void BM_SHA1_OpenSsl(benchmark::State& state) { HashOpenSsl(state, "SHA1"); }

// A 20-byte key, as the authentication code uses.
const std::string kMacKey = pattern(20, 4);

void BM_HmacSHA1_Ours(benchmark::State& state) {
    const Ovra::Bytes data = bytes(pattern(static_cast<size_t>(state.range(0)), 2));
    Ovra::Crypto::Hmac mac;
    mac.Initialize(Ovra::Crypto::Hmac::HMAC_SHA1, bytes(kMacKey));
    for (auto _ : state) {
        mac.Reset();
        mac.Consume(data);
        benchmark::DoNotOptimize(mac.Hash(true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_HmacSHA1_OpenSsl(benchmark::State& state) {
    const std::string data = pattern(static_cast<size_t>(state.range(0)), 2);
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(hmac);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    const auto* key = reinterpret_cast<const unsigned char*>(kMacKey.data());
    EVP_MAC_init(ctx, key, kMacKey.size(), params);
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t n = 0;
    for (auto _ : state) {
        // A null key starts a new message with the key already set.
        EVP_MAC_init(ctx, nullptr, 0, nullptr);
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MAC_final(ctx, out, &n, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(hmac);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_MD5_Ours)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_MD5_OpenSsl)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_SHA1_Ours)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_SHA1_OpenSsl)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_HmacSHA1_Ours)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_HmacSHA1_OpenSsl)->Arg(64)->Arg(1024)->Arg(16384);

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

}  // namespace

int main(int argc, char** argv) {
    // Leaf 7's EBX bit 29: the SHA extensions.
    BenchSupport::MaskedRerun rerun(argc, argv, ":~0x20000000", "SHA instructions");
    Ovra::Core::Cpu::forcePortable(BenchSupport::portableRun());
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    const int result = BenchSupport::RunInterleaved(argc, argv);
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (standard) OSSL_PROVIDER_unload(standard);
    return result == 0 ? rerun.next() : result;
}
