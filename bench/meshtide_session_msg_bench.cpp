// The session message's two hot paths beside what bounds them: AES on a
// channel-data message in place against the bare cipher block by block
// (OpenSSL's AES-128-ECB printed for reference), and reading a 1,400-byte
// channel-data message against one plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <map>
#include <string>

#include "bench/rate_reporter.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvutils/AesCipher.h"

namespace {

const QString kKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");
// The largest channel data whose encrypted form a 16-bit trailer holds.
constexpr int kChannelMessage = 65000;
constexpr int kSmallMessage = 1400;

TSessionMsg channelData(int size) {
    TSessionMsg message(TSessionMsg::kCmd_ChannelData, size + 32);
    QByteArray params(size - TSessionMsg::kHeaderSize, '\0');
    for (int i = 0; i < params.size(); ++i) params[i] = char(i * 31 + 7);
    message.AddParam(params);
    return message;
}

void BM_Aes_Message(benchmark::State& state) {
    TAesCipher cipher;
    cipher.SetKey(kKey);
    TSessionMsg message = channelData(kChannelMessage);
    for (auto _ : state) {
        message.Encrypt(&cipher);
        message.Decrypt(&cipher);
    }
    benchmark::DoNotOptimize(message.GetLength());
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kChannelMessage);
}

void BM_Aes_Cipher(benchmark::State& state) {
    TAesCipher cipher;
    cipher.SetKey(kKey);
    QByteArray bytes = channelData(kChannelMessage).GetBytes();
    const int blocks = (kChannelMessage - 28 + 15) / 16;
    bytes.append(QByteArray(28 + 16 * blocks - bytes.size(), '\0'));
    char* data = bytes.data() + 28;
    for (auto _ : state) {
        for (int i = 0; i < blocks; ++i) cipher.Encrypt(data + 16 * i);
        for (int i = 0; i < blocks; ++i) cipher.Decrypt(data + 16 * i);
    }
    benchmark::DoNotOptimize(bytes.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kChannelMessage);
}

void BM_Aes_OpenSslReference(benchmark::State& state) {
    const QByteArray key = QByteArray::fromHex(kKey.toLatin1());
    QByteArray bytes(kChannelMessage / 16 * 16, 'x');
    QByteArray out(bytes.size() + 16, '\0');
    EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    EVP_EncryptInit_ex(encrypt, EVP_aes_128_ecb(), nullptr, k, nullptr);
    EVP_DecryptInit_ex(decrypt, EVP_aes_128_ecb(), nullptr, k, nullptr);
    EVP_CIPHER_CTX_set_padding(encrypt, 0);
    EVP_CIPHER_CTX_set_padding(decrypt, 0);
    auto* in = reinterpret_cast<unsigned char*>(bytes.data());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    for (auto _ : state) {
        EVP_EncryptUpdate(encrypt, o, &written, in, bytes.size());
        EVP_DecryptUpdate(decrypt, in, &written, o, bytes.size());
    }
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * bytes.size());
}

void BM_Read_Message(benchmark::State& state) {
    const QByteArray run = channelData(kSmallMessage).GetBytes();
    TSessionMsg message;
    for (auto _ : state) {
        message.SetBuffer(run.constData(), run.size(), false);
        int offset = 0;
        unsigned char channel = 0;
        unsigned int scope = 0, classId = 0, user = 0, stamp = 0;
        unsigned short counter = 0, part = 0, parts = 0;
        QByteArray payload;
        message.ParseData(offset, channel);
        message.ParseData(offset, scope);
        message.ParseData(offset, classId);
        message.ParseData(offset, user);
        message.ParseData(offset, counter);
        message.ParseData(offset, part);
        message.ParseData(offset, parts);
        message.ParseData(offset, stamp);
        message.ParseData(offset, payload, -1);
        benchmark::DoNotOptimize(payload.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSmallMessage);
}

void BM_Read_PlainCopy(benchmark::State& state) {
    const QByteArray run = channelData(kSmallMessage).GetBytes();
    for (auto _ : state) {
        QByteArray copy(run.constData(), run.size());
        benchmark::DoNotOptimize(copy.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSmallMessage);
}

BENCHMARK(BM_Aes_Message);
BENCHMARK(BM_Aes_Cipher);
BENCHMARK(BM_Aes_OpenSslReference);
BENCHMARK(BM_Read_Message);
BENCHMARK(BM_Read_PlainCopy);

// The usual table, then each message path's rate beside its bound.
class RatioReporter : public RateReporter {
public:
    void PrintRatios() const {
        std::printf("\n%-44s %10s %10s %7s %6s\n", "comparison", "ours MB/s", "bound MB/s", "ratio", "goal");
        line("AES in place on 65,000 bytes / TAesCipher", "BM_Aes_Message", "BM_Aes_Cipher", 0.8);
        line("AES in place / OpenSSL AES-128-ECB (reference)", "BM_Aes_Message", "BM_Aes_OpenSslReference", 0);
        line("SetBuffer and reads of 1,400 bytes / a copy", "BM_Read_Message", "BM_Read_PlainCopy", 0.5);
    }

private:
    void line(const char* label, const std::string& ours, const std::string& bound, double goal) const {
        const auto a = Rates().find(ours);
        const auto b = Rates().find(bound);
        if (a == Rates().end() || b == Rates().end()) return;
        std::printf("%-44s %10.1f %10.1f %7.2f %6s\n", label, a->second / 1e6, b->second / 1e6,
                    a->second / b->second, goal > 0 ? QByteArray::number(goal).constData() : "-");
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
