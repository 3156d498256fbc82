#include "meshtide/bvutils/idcode.h"

#include <QCryptographicHash>
#include <QDateTime>

static_assert(sizeof(kIdAlphabet) == kIdAlphabetSize + 1, "one letter per nibble value");

namespace {

constexpr int kNibbles = 16;
// Digits that are always written, even when zero.
constexpr int kMinDigits = 4;
constexpr unsigned kCheckMask = 10;

// The digit value of a letter, or -1.
int digitOf(QChar c) {
    ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z') u = ushort(u - 'A' + 'a');
    for (int i = 0; i < kIdAlphabetSize; ++i)
        if (u == ushort(kIdAlphabet[i])) return i;
    return -1;
}

QChar letter(unsigned digit) { return QLatin1Char(kIdAlphabet[digit % kIdAlphabetSize]); }

// The offset that scrambles the digit after the one at nibble position p.
unsigned nextOffset(unsigned sum, unsigned p, unsigned nibble) {
    return (7 * sum + 3 * p + nibble) % 16;
}

}  // namespace

QString EncodeID(quint64 id) {
    unsigned nibble[kNibbles];
    unsigned sum = 0;
    for (int p = 0; p < kNibbles; ++p) {
        nibble[p] = unsigned(id >> (4 * p)) & 0xF;
        sum += nibble[p];
    }
    QString text;
    text.reserve(1 + kNibbles);
    text += letter((sum % 16) ^ kCheckMask);
    unsigned offset = sum % 16;
    bool started = false;
    for (int p = kNibbles - 1; p >= 0; --p) {
        started = started || nibble[p] != 0;
        if (!started && p >= kMinDigits) continue;
        text += letter(offset + nibble[p]);
        offset = nextOffset(sum, unsigned(p), nibble[p]);
    }
    return text;
}

quint64 DecodeID(const QString& text) {
    if (text.isEmpty()) return 0;
    const int check = digitOf(text.at(0));
    if (check < 0) return 0;
    const unsigned expected = unsigned(check) ^ kCheckMask;
    unsigned offset = expected;
    unsigned sum = 0;
    quint64 value = 0;
    const int length = text.size();
    for (int i = 1; i < length; ++i) {
        const int digit = digitOf(text.at(i));
        if (digit < 0) return 0;
        const unsigned nibble = (unsigned(digit) + 16 - offset) % 16;
        value = (value << 4) | nibble;
        sum += nibble;
        offset = nextOffset(expected, unsigned(length - 1 - i), nibble);
    }
    return sum % 16 == expected ? value : 0;
}

QByteArray MakeKeyedMD5(const QString& key, const QDateTime& when) {
    const QDate date = when.date();
    const QTime time = when.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // One multi-argument pass, so a "%" in the key is never taken for a marker.
    const QString text = QStringLiteral("%1:%2/%3/%4 %5:%6")
                             .arg(key, two(date.month()), two(date.day()),
                                  QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')),
                                  two(time.hour()), two(time.minute()));
    return QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5);
}
