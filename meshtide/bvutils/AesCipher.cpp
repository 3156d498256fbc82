#include "meshtide/bvutils/AesCipher.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace {

constexpr quint8 Times2(quint8 v) {
    return quint8((v << 1) ^ ((v & 0x80) ? 0x1b : 0x00));
}

constexpr quint8 Multiply(quint8 a, quint8 b) {
    quint8 product = 0;
    for (; b != 0; b >>= 1, a = Times2(a)) {
        if (b & 1) product ^= a;
    }
    return product;
}

// The multiplicative inverse is a^254; zero maps to zero.
constexpr quint8 Inverse(quint8 a) {
    quint8 result = 1;
    quint8 base = a;
    for (int exponent = 254; exponent != 0; exponent >>= 1, base = Multiply(base, base)) {
        if (exponent & 1) result = Multiply(result, base);
    }
    return a == 0 ? 0 : result;
}

constexpr quint8 RotateLeft(quint8 v, int n) {
    return quint8((v << n) | (v >> (8 - n)));
}

// The tables are derived once at compile time from their definition rather
// than typed in, so a transcription slip cannot hide in them.
constexpr std::array<quint8, 256> MakeSBox() {
    std::array<quint8, 256> box{};
    for (int x = 0; x < 256; ++x) {
        const quint8 b = Inverse(quint8(x));
        box[x] = quint8(b ^ RotateLeft(b, 1) ^ RotateLeft(b, 2) ^ RotateLeft(b, 3) ^
                        RotateLeft(b, 4) ^ 0x63);
    }
    return box;
}

constexpr std::array<quint8, 256> MakeInverse(const std::array<quint8, 256>& box) {
    std::array<quint8, 256> inverse{};
    for (int x = 0; x < 256; ++x) inverse[box[x]] = quint8(x);
    return inverse;
}

constexpr std::array<quint32, 11> MakeRcon() {
    std::array<quint32, 11> rcon{};
    quint8 c = 1;
    for (int i = 1; i < 11; ++i, c = Times2(c)) rcon[i] = quint32(c) << 24;
    return rcon;
}

constexpr std::array<quint8, 256> kSBox = MakeSBox();
constexpr std::array<quint8, 256> kInverseSBox = MakeInverse(kSBox);

quint32 SubWord(quint32 w) {
    return quint32(kSBox[w >> 24]) << 24 | quint32(kSBox[(w >> 16) & 0xff]) << 16 |
           quint32(kSBox[(w >> 8) & 0xff]) << 8 | quint32(kSBox[w & 0xff]);
}

quint32 RotWord(quint32 w) {
    return (w << 8) | (w >> 24);
}

// The state is the block itself: byte i is row i % 4 of column i / 4.
using TState = quint8[16];

void AddRoundKey(TState& s, const quint32* words) {
    for (int c = 0; c < 4; ++c) {
        s[4 * c + 0] ^= quint8(words[c] >> 24);
        s[4 * c + 1] ^= quint8(words[c] >> 16);
        s[4 * c + 2] ^= quint8(words[c] >> 8);
        s[4 * c + 3] ^= quint8(words[c]);
    }
}

// Where ShiftRows takes each byte from: row r moves r columns to the left
// (direction -1: to the right).
constexpr std::array<quint8, 16> MakeShift(int direction) {
    std::array<quint8, 16> from{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) from[r + 4 * c] = quint8(r + 4 * ((c + 4 + direction * r) % 4));
    }
    return from;
}

constexpr std::array<quint8, 16> kShiftRows = MakeShift(1);
constexpr std::array<quint8, 16> kInvShiftRows = MakeShift(-1);

// SubBytes and ShiftRows (or their inverses) in one pass; they commute.
void SubBytesShiftRows(TState& s, const std::array<quint8, 256>& box,
                       const std::array<quint8, 16>& from) {
    TState shifted;
    for (int i = 0; i < 16; ++i) shifted[i] = box[s[from[i]]];
    std::memcpy(s, shifted, sizeof shifted);
}

void MixColumns(TState& s) {
    for (int c = 0; c < 4; ++c) {
        quint8* col = s + 4 * c;
        const quint8 all = col[0] ^ col[1] ^ col[2] ^ col[3];
        const quint8 first = col[0];
        col[0] ^= all ^ Times2(col[0] ^ col[1]);
        col[1] ^= all ^ Times2(col[1] ^ col[2]);
        col[2] ^= all ^ Times2(col[2] ^ col[3]);
        col[3] ^= all ^ Times2(col[3] ^ first);
    }
}

// InvMixColumns is MixColumns after multiplying by {04}x^2 + {05}: a cheap
// pre-step that keeps the inverse as fast as the forward direction.
void InvMixColumns(TState& s) {
    for (int c = 0; c < 4; ++c) {
        quint8* col = s + 4 * c;
        const quint8 u = Times2(Times2(col[0] ^ col[2]));
        const quint8 v = Times2(Times2(col[1] ^ col[3]));
        col[0] ^= u;
        col[1] ^= v;
        col[2] ^= u;
        col[3] ^= v;
    }
    MixColumns(s);
}

int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Pairs of digits, high nibble first; stops at the first pair that is not
// two digits, so a bad character leaves the result short.
QByteArray HexKeyBytes(const QString& text) {
    QByteArray bytes;
    if (text.size() != 32 && text.size() != 48 && text.size() != 64) return bytes;
    for (int i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text.at(i));
        const int low = HexDigit(text.at(i + 1));
        if (high < 0 || low < 0) break;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

}  // namespace

const std::array<quint8, 256> TAesCipher::SBox = kSBox;
const std::array<quint8, 256> TAesCipher::iSBox = kInverseSBox;
const std::array<quint32, 11> TAesCipher::Rcon = MakeRcon();

TAesCipher::TAesCipher(QObject* parent) : QObject(parent) {}

void TAesCipher::SetKey(EKeySize size, const void* key) {
    if (key == nullptr) size = eKeyNone;
    fKeyWords = size;
    fRounds = size + 6;
    if (size == eKeyNone) {
        std::memset(fSchedule, 0, sizeof fSchedule);
        return;
    }
    ExpandKey(static_cast<const quint8*>(key));
    fMissingKeyLogged = false;
}

bool TAesCipher::SetKey(const QByteArray& key) {
    EKeySize size = eKeyNone;
    switch (key.size()) {
        case 16:
            size = eKey128;
            break;
        case 24:
            size = eKey192;
            break;
        case 32:
            size = eKey256;
            break;
        default:
            break;
    }
    SetKey(size, key.constData());
    return size != eKeyNone;
}

bool TAesCipher::SetKey(const QString& hexText) {
    return SetKey(HexKeyBytes(hexText));
}

void TAesCipher::ExpandKey(const quint8* key) {
    for (int i = 0; i < fKeyWords; ++i) {
        fSchedule[i] = quint32(key[4 * i]) << 24 | quint32(key[4 * i + 1]) << 16 |
                       quint32(key[4 * i + 2]) << 8 | quint32(key[4 * i + 3]);
    }
    const int words = 4 * (fRounds + 1);
    for (int i = fKeyWords; i < words; ++i) {
        quint32 temp = fSchedule[i - 1];
        if (i % fKeyWords == 0) {
            temp = SubWord(RotWord(temp)) ^ Rcon[i / fKeyWords];
        } else if (fKeyWords > 6 && i % fKeyWords == 4) {
            temp = SubWord(temp);
        }
        fSchedule[i] = fSchedule[i - fKeyWords] ^ temp;
    }
}

bool TAesCipher::RefuseWithoutKey(const char* operation) {
    if (!fMissingKeyLogged) {
        qCritical("TAesCipher: %s without a key; data left unchanged", operation);
        fMissingKeyLogged = true;
    }
    return false;
}

bool TAesCipher::Encrypt(void* block) {
    if (!HasKey()) return RefuseWithoutKey("encrypt");
    TState s;
    std::memcpy(s, block, sizeof s);
    AddRoundKey(s, fSchedule);
    for (int round = 1; round < fRounds; ++round) {
        SubBytesShiftRows(s, kSBox, kShiftRows);
        MixColumns(s);
        AddRoundKey(s, fSchedule + 4 * round);
    }
    SubBytesShiftRows(s, kSBox, kShiftRows);
    AddRoundKey(s, fSchedule + 4 * fRounds);
    std::memcpy(block, s, sizeof s);
    return true;
}

bool TAesCipher::Decrypt(void* block) {
    if (!HasKey()) return RefuseWithoutKey("decrypt");
    TState s;
    std::memcpy(s, block, sizeof s);
    AddRoundKey(s, fSchedule + 4 * fRounds);
    for (int round = fRounds - 1; round >= 1; --round) {
        SubBytesShiftRows(s, kInverseSBox, kInvShiftRows);
        AddRoundKey(s, fSchedule + 4 * round);
        InvMixColumns(s);
    }
    SubBytesShiftRows(s, kInverseSBox, kInvShiftRows);
    AddRoundKey(s, fSchedule);
    std::memcpy(block, s, sizeof s);
    return true;
}
