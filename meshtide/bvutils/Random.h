#pragma once

#include <QObject>

// The 32-bit Mersenne Twister MT19937 (2002 reference seeding). Not a source
// of secrets.
class TRandom : public QObject {
    Q_OBJECT
public:
    // Seeds from the CRC-32 of a fixed text and the local time to the
    // millisecond: generators created in the same millisecond agree.
    explicit TRandom(QObject* parent = nullptr);
    explicit TRandom(unsigned long seed, QObject* parent = nullptr);

    // Only the low 32 bits of the seed count.
    void Seed(unsigned long seed);
    quint32 GetUlong();
    // [0, 1) with 53 random bits, from two outputs.
    double GetDouble();

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    quint32 fState[kStateSize];
    int fIndex = kStateSize;
};
