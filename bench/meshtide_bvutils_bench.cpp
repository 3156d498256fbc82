// The collaboration library's block cipher, datagram code and random numbers,
// each beside the implementation it is measured against: OpenSSL's EVP AES
// and std::mt19937. The program runs twice: with the AES instructions on both
// sides, then with them masked (OpenSSL through OPENSSL_ia32cap, ours through
// the portable path).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QByteArray>

#include <random>

#include "bench/support/masked_rerun.h"
#include "bench/support/ratio_reporter.h"
#include "meshtide/bvutils/AesCipher.h"
#include "meshtide/bvutils/CpuFeatures.h"
#include "meshtide/bvutils/Random.h"
#include "meshtide/bvutils/ReedSolomon.h"

namespace {

QByteArray PatternBytes(int n, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray out(n, '\0');
    for (char& c : out) c = char(random());
    return out;
}

// One block at a time, or a run of 65,000 bytes of independent blocks
// (4,062 of them), the way a session's large messages are ciphered: ours in
// one call beside OpenSSL's ECB.
constexpr int kRunBlocks = 65000 / 16;

void AesOurs(benchmark::State& state, bool encrypt, int blocks) {
    TAesCipher cipher;
    cipher.SetKey(PatternBytes(int(state.range(0)), 1));
    QByteArray data = PatternBytes(16 * blocks, 2);
    for (auto _ : state) {
        if (blocks == 1) {
            encrypt ? cipher.Encrypt(data.data()) : cipher.Decrypt(data.data());
        } else {
            encrypt ? cipher.Encrypt(data.data(), blocks) : cipher.Decrypt(data.data(), blocks);
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void AesOpenSsl(benchmark::State& state, bool encrypt, int blocks) {
    const QByteArray key = PatternBytes(int(state.range(0)), 1);
    const EVP_CIPHER* type = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, type, nullptr, reinterpret_cast<const uchar*>(key.constData()), nullptr,
                      encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray data = PatternBytes(16 * blocks, 2);
    auto* bytes = reinterpret_cast<uchar*>(data.data());
    int written = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, bytes, &written, bytes, data.size());
        benchmark::DoNotOptimize(bytes);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_AesEncrypt_Ours(benchmark::State& state) { AesOurs(state, true, 1); }
void BM_AesDecrypt_Ours(benchmark::State& state) { AesOurs(state, false, 1); }
void BM_AesEncrypt_OpenSsl(benchmark::State& state) { AesOpenSsl(state, true, 1); }
void BM_AesDecrypt_OpenSsl(benchmark::State& state) { AesOpenSsl(state, false, 1); }
void BM_AesEncryptRun_Ours(benchmark::State& state) { AesOurs(state, true, kRunBlocks); }
void BM_AesDecryptRun_Ours(benchmark::State& state) { AesOurs(state, false, kRunBlocks); }
void BM_AesEncryptRun_OpenSsl(benchmark::State& state) { AesOpenSsl(state, true, kRunBlocks); }
void BM_AesDecryptRun_OpenSsl(benchmark::State& state) { AesOpenSsl(state, false, kRunBlocks); }

BENCHMARK(BM_AesEncrypt_Ours)->Arg(16)->Arg(32);
BENCHMARK(BM_AesEncrypt_OpenSsl)->Arg(16)->Arg(32);
BENCHMARK(BM_AesDecrypt_Ours)->Arg(16)->Arg(32);
BENCHMARK(BM_AesDecrypt_OpenSsl)->Arg(16)->Arg(32);
BENCHMARK(BM_AesEncryptRun_Ours)->Arg(16)->Arg(32);
BENCHMARK(BM_AesEncryptRun_OpenSsl)->Arg(16)->Arg(32);
BENCHMARK(BM_AesDecryptRun_Ours)->Arg(16)->Arg(32);
BENCHMARK(BM_AesDecryptRun_OpenSsl)->Arg(16)->Arg(32);

constexpr int kDatagram = 1400;

void BM_ReedSolomonEncode(benchmark::State& state) {
    const TReedSolomon rs;
    const QByteArray datagram = PatternBytes(kDatagram, 3);
    for (auto _ : state) benchmark::DoNotOptimize(rs.Encode(datagram));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
}

// Argument: wrong bytes per block (0 is the common, clean case).
void BM_ReedSolomonDecode(benchmark::State& state) {
    const TReedSolomon rs;
    QByteArray received = rs.Encode(PatternBytes(kDatagram, 3));
    for (int start = 0; start < received.size(); start += 255) {
        for (int e = 0; e < state.range(0); ++e)
            received[start + 7 + 31 * e] = char(received[start + 7 + 31 * e] ^ 0x5A);
    }
    for (auto _ : state) benchmark::DoNotOptimize(rs.Decode(received));
    state.SetBytesProcessed(int64_t(state.iterations()) * kDatagram);
}

BENCHMARK(BM_ReedSolomonEncode);
BENCHMARK(BM_ReedSolomonDecode)->Arg(0)->Arg(1)->Arg(3);

void BM_Random_Ours(benchmark::State& state) {
    TRandom generator(5489ul);
    for (auto _ : state) benchmark::DoNotOptimize(generator.GetUlong());
}

void BM_Random_StdMt19937(benchmark::State& state) {
    std::mt19937 generator(5489u);
    for (auto _ : state) benchmark::DoNotOptimize(generator());
}

BENCHMARK(BM_Random_Ours);
BENCHMARK(BM_Random_StdMt19937);

}  // namespace

int main(int argc, char** argv) {
    // CPUID leaf 1's ECX bit 25 (AES-NI) sits at bit 57 of OpenSSL's mask.
    BenchSupport::MaskedRerun rerun(argc, argv, "~0x200000000000000", "AES instructions");
    TCpuFeatures::ForcePortable(BenchSupport::portableRun());
    const int result = BenchSupport::RunInterleaved(argc, argv);
    return result == 0 ? rerun.next() : result;
}
