#include "meshtide/bvutils/UnixCrypt.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <utility>

namespace {

const char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// DES tables as the standard gives them: bit positions counted from 1, the
// most significant bit of the input first.
// clang-format off
constexpr std::array<quint8, 64> kInitialPermutation = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::array<quint8, 32> kRoundPermutation = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::array<quint8, 56> kKeyChoice1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::array<quint8, 48> kKeyChoice2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::array<quint8, 16> kKeyShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr quint8 kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};
// clang-format on

constexpr std::array<quint8, 64> InvertPermutation(const std::array<quint8, 64>& table) {
    std::array<quint8, 64> inverse{};
    for (int i = 0; i < 64; ++i) inverse[table[i] - 1] = quint8(i + 1);
    return inverse;
}

constexpr std::array<quint8, 64> kFinalPermutation = InvertPermutation(kInitialPermutation);

// Each six-bit group k repeats the last bit of group k - 1 and the first of
// group k + 1, around the 32 bits.
constexpr std::array<quint8, 48> MakeExpansion() {
    std::array<quint8, 48> e{};
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 6; ++j) e[6 * k + j] = quint8((4 * k + j + 31) % 32 + 1);
    }
    return e;
}

template <std::size_t N>
quint64 Permute(quint64 in, int inBits, const std::array<quint8, N>& table) {
    quint64 out = 0;
    for (quint8 position : table) out = (out << 1) | ((in >> (inBits - position)) & 1);
    return out;
}

quint32 Substitute(quint64 bits48) {
    quint32 out = 0;
    for (int box = 0; box < 8; ++box) {
        const int six = int(bits48 >> (42 - 6 * box)) & 0x3F;
        const int row = (six & 0x20) >> 4 | (six & 0x01);
        const int column = (six >> 1) & 0x0F;
        out = (out << 4) | kSBoxes[box][16 * row + column];
    }
    return out;
}

class TSaltedDes {
public:
    TSaltedDes(quint64 key, int salt) : fExpansion(MakeExpansion()) {
        // The salt swaps expansion outputs k and k + 24 for each of its bits.
        for (int k = 0; k < 12; ++k) {
            if (salt & (1 << k)) std::swap(fExpansion[k], fExpansion[k + 24]);
        }
        const quint64 chosen = Permute(key, 64, kKeyChoice1);
        quint32 c = quint32(chosen >> 28) & 0x0FFFFFFF;
        quint32 d = quint32(chosen) & 0x0FFFFFFF;
        for (int round = 0; round < 16; ++round) {
            const int n = kKeyShifts[round];
            c = ((c << n) | (c >> (28 - n))) & 0x0FFFFFFF;
            d = ((d << n) | (d >> (28 - n))) & 0x0FFFFFFF;
            fSubkeys[round] = Permute(quint64(c) << 28 | d, 56, kKeyChoice2);
        }
    }

    quint64 Encrypt(quint64 block) const {
        const quint64 permuted = Permute(block, 64, kInitialPermutation);
        quint32 left = quint32(permuted >> 32);
        quint32 right = quint32(permuted);
        for (const quint64 subkey : fSubkeys) {
            const quint64 expanded = Permute(right, 32, fExpansion) ^ subkey;
            const quint32 f = quint32(Permute(Substitute(expanded), 32, kRoundPermutation));
            const quint32 next = left ^ f;
            left = right;
            right = next;
        }
        return Permute(quint64(right) << 32 | left, 64, kFinalPermutation);
    }

private:
    std::array<quint8, 48> fExpansion;
    quint64 fSubkeys[16];
};

}  // namespace

int UnixCryptSaltValue(unsigned char c) {
    if (c >= '.' && c <= '9') return c - '.';
    if (c >= ':' && c <= '@') return c - ':' + 5;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
    if (c >= '[' && c <= '`') return c - '[' + 32;
    if (c >= 'a' && c <= 'z') return c - 'a' + 38;
    return 0;
}

QByteArray UnixCrypt(const QByteArray& input) {
    QByteArray salt = input.left(2);
    while (salt.size() < 2) salt.append('A');
    const int saltBits = UnixCryptSaltValue(uchar(salt[0])) | UnixCryptSaltValue(uchar(salt[1]))
                                                                  << 6;

    quint64 key = 0;
    for (int i = 0; i < 8; ++i) {
        const uchar c = i < input.size() ? uchar(input[i]) : 0;
        key = (key << 8) | quint8(c << 1);
    }

    const TSaltedDes des(key, saltBits);
    quint64 block = 0;
    for (int i = 0; i < 25; ++i) block = des.Encrypt(block);

    QByteArray result = salt;
    for (int i = 0; i < 11; ++i) {
        const int six = i < 10 ? int(block >> (58 - 6 * i)) & 0x3F : int(block << 2) & 0x3F;
        result.append(kAlphabet[six]);
    }
    return result;
}
