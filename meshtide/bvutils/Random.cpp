#include "meshtide/bvutils/Random.h"

#include "meshtide/bvutils/Hash.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace {

constexpr int kShift = 397;
constexpr quint32 kMatrix = 0x9908B0DF;
constexpr quint32 kUpperMask = 0x80000000;
constexpr quint32 kLowerMask = 0x7FFFFFFF;

quint32 ClockSeed() {
    const QByteArray text =
        QByteArray("MT19937 seed ") +
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toLatin1();
    THash hash(THash::eCRC32);
    hash.HashBegin(THash::eCRC32);
    hash.HashContinue(text.constData(), text.size());
    hash.HashEnd();
    return hash.GetUlong();
}

}  // namespace

TRandom::TRandom(QObject* parent) : QObject(parent) {
    Seed(ClockSeed());
}

TRandom::TRandom(unsigned long seed, QObject* parent) : QObject(parent) {
    Seed(seed);
}

void TRandom::Seed(unsigned long seed) {
    fState[0] = quint32(seed & 0xFFFFFFFFul);
    for (int i = 1; i < kStateSize; ++i) {
        const quint32 previous = fState[i - 1];
        fState[i] = 1812433253u * (previous ^ (previous >> 30)) + quint32(i);
    }
    fIndex = kStateSize;
}

void TRandom::Regenerate() {
    for (int i = 0; i < kStateSize; ++i) {
        const quint32 y = (fState[i] & kUpperMask) | (fState[(i + 1) % kStateSize] & kLowerMask);
        fState[i] = fState[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1) ? kMatrix : 0);
    }
    fIndex = 0;
}

quint32 TRandom::GetUlong() {
    if (fIndex >= kStateSize) Regenerate();
    quint32 y = fState[fIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double TRandom::GetDouble() {
    const quint32 a = GetUlong() >> 5;
    const quint32 b = GetUlong() >> 6;
    return (a * 67108864.0 + b) / 9007199254740992.0;
}
