#include "meshtide/bvutils/AesCipher.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

#include "meshtide/bvutils/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MESHTIDE_AES_NI 1
#endif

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

// Round tables: each entry is one column of SubBytes followed by MixColumns
// (or their inverses) for one input byte, in the four byte rotations.
constexpr quint32 Column(quint8 a, quint8 b, quint8 c, quint8 d) {
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | d;
}

constexpr quint32 RotateRight(quint32 w, int n) {
    return n == 0 ? w : (w >> n) | (w << (32 - n));
}

constexpr std::array<quint32, 256> MakeEncryptTable(int rotation) {
    std::array<quint32, 256> table{};
    for (int x = 0; x < 256; ++x) {
        const quint8 s = kSBox[x];
        table[x] = RotateRight(Column(Multiply(s, 2), s, s, Multiply(s, 3)), 8 * rotation);
    }
    return table;
}

constexpr std::array<quint32, 256> MakeDecryptTable(int rotation) {
    std::array<quint32, 256> table{};
    for (int x = 0; x < 256; ++x) {
        const quint8 s = kInverseSBox[x];
        table[x] = RotateRight(
            Column(Multiply(s, 14), Multiply(s, 9), Multiply(s, 13), Multiply(s, 11)), 8 * rotation);
    }
    return table;
}

constexpr std::array<quint32, 256> kTe0 = MakeEncryptTable(0), kTe1 = MakeEncryptTable(1),
                                   kTe2 = MakeEncryptTable(2), kTe3 = MakeEncryptTable(3);
constexpr std::array<quint32, 256> kTd0 = MakeDecryptTable(0), kTd1 = MakeDecryptTable(1),
                                   kTd2 = MakeDecryptTable(2), kTd3 = MakeDecryptTable(3);

inline quint32 Byte(quint32 w, int n) {
    return (w >> (24 - 8 * n)) & 0xff;
}

inline quint32 LoadColumn(const quint8* p) {
    return Column(p[0], p[1], p[2], p[3]);
}

inline void StoreColumn(quint8* p, quint32 w) {
    p[0] = quint8(w >> 24);
    p[1] = quint8(w >> 16);
    p[2] = quint8(w >> 8);
    p[3] = quint8(w);
}

// InvMixColumns of one round-key column: the decryption tables undo the
// S-box the lookups are made through.
quint32 InvMixColumn(quint32 w) {
    return kTd0[kSBox[Byte(w, 0)]] ^ kTd1[kSBox[Byte(w, 1)]] ^ kTd2[kSBox[Byte(w, 2)]] ^
           kTd3[kSBox[Byte(w, 3)]];
}

struct TRoundTables {
    const std::array<quint32, 256>* columns[4];
    const std::array<quint8, 256>* box;  // for the last round
};

constexpr TRoundTables kEncryptTables = {{&kTe0, &kTe1, &kTe2, &kTe3}, &kSBox};
constexpr TRoundTables kDecryptTables = {{&kTd0, &kTd1, &kTd2, &kTd3}, &kInverseSBox};

// The cipher on 32-bit columns with the key schedule rk (the equivalent
// inverse cipher's for decryption). Row r of column c comes from column
// c + r * step: step 1 is ShiftRows, step 3 (that is, -1) its inverse.
template <int step>
void CipherPortable(const TRoundTables& tables, const quint32* rk, int rounds, quint8* block) {
    const std::array<quint32, 256>& t0 = *tables.columns[0];
    const std::array<quint32, 256>& t1 = *tables.columns[1];
    const std::array<quint32, 256>& t2 = *tables.columns[2];
    const std::array<quint32, 256>& t3 = *tables.columns[3];
    quint32 s[4];
    for (int c = 0; c < 4; ++c) s[c] = LoadColumn(block + 4 * c) ^ rk[c];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        quint32 t[4];
        for (int c = 0; c < 4; ++c) {
            t[c] = t0[Byte(s[c], 0)] ^ t1[Byte(s[(c + step) & 3], 1)] ^
                   t2[Byte(s[(c + 2 * step) & 3], 2)] ^ t3[Byte(s[(c + 3 * step) & 3], 3)] ^ rk[c];
        }
        for (int c = 0; c < 4; ++c) s[c] = t[c];
    }
    rk += 4;
    const std::array<quint8, 256>& box = *tables.box;
    for (int c = 0; c < 4; ++c) {
        StoreColumn(block + 4 * c,
                    Column(box[Byte(s[c], 0)], box[Byte(s[(c + step) & 3], 1)],
                           box[Byte(s[(c + 2 * step) & 3], 2)], box[Byte(s[(c + 3 * step) & 3], 3)]) ^
                        rk[c]);
    }
}

#ifdef MESHTIDE_AES_NI

// Round key r of a column schedule in the instructions' byte order.
#define MESHTIDE_AES_KEY(schedule, r)                                                     \
    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>((schedule) + 4 * (r))), \
                     _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12))

// The round keys of a schedule in the instructions' byte order, loaded once
// for every block of a call.
struct TAesNiKeys {
    __m128i fRound[15];
};

__attribute__((target("aes,ssse3"))) TAesNiKeys LoadKeys(const quint32* schedule, int rounds) {
    TAesNiKeys keys;
    for (int r = 0; r <= rounds; ++r) keys.fRound[r] = MESHTIDE_AES_KEY(schedule, r);
    return keys;
}

// Blocks are independent (no chaining), so eight at a time keep the AES unit
// busy while each round of one block waits for the one before it.
template <bool kEncrypt>
__attribute__((target("aes,ssse3"))) void CipherAesNi(const quint32* schedule, int rounds, quint8* blocks,
                                                      int count) {
    const TAesNiKeys keys = LoadKeys(schedule, rounds);
    auto* at = reinterpret_cast<__m128i*>(blocks);
    constexpr int kLanes = 8;
    int done = 0;
    for (; done + kLanes <= count; done += kLanes) {
        __m128i s[kLanes];
        for (int i = 0; i < kLanes; ++i) s[i] = _mm_xor_si128(_mm_loadu_si128(at + done + i), keys.fRound[0]);
        for (int round = 1; round < rounds; ++round) {
            for (int i = 0; i < kLanes; ++i) {
                s[i] = kEncrypt ? _mm_aesenc_si128(s[i], keys.fRound[round])
                                : _mm_aesdec_si128(s[i], keys.fRound[round]);
            }
        }
        for (int i = 0; i < kLanes; ++i) {
            s[i] = kEncrypt ? _mm_aesenclast_si128(s[i], keys.fRound[rounds])
                            : _mm_aesdeclast_si128(s[i], keys.fRound[rounds]);
            _mm_storeu_si128(at + done + i, s[i]);
        }
    }
    for (; done < count; ++done) {
        __m128i s = _mm_xor_si128(_mm_loadu_si128(at + done), keys.fRound[0]);
        for (int round = 1; round < rounds; ++round) {
            s = kEncrypt ? _mm_aesenc_si128(s, keys.fRound[round]) : _mm_aesdec_si128(s, keys.fRound[round]);
        }
        s = kEncrypt ? _mm_aesenclast_si128(s, keys.fRound[rounds]) : _mm_aesdeclast_si128(s, keys.fRound[rounds]);
        _mm_storeu_si128(at + done, s);
    }
}

#undef MESHTIDE_AES_KEY

#endif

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
        std::memset(fDecryptSchedule, 0, sizeof fDecryptSchedule);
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
    for (int round = 0; round <= fRounds; ++round) {
        for (int c = 0; c < 4; ++c) {
            const quint32 w = fSchedule[4 * (fRounds - round) + c];
            const bool inner = round > 0 && round < fRounds;
            fDecryptSchedule[4 * round + c] = inner ? InvMixColumn(w) : w;
        }
    }
}

bool TAesCipher::RefuseWithoutKey(const char* operation) {
    if (!fMissingKeyLogged) {
        qCritical("TAesCipher: %s without a key; data left unchanged", operation);
        fMissingKeyLogged = true;
    }
    return false;
}

bool TAesCipher::Encrypt(void* block) { return Encrypt(block, 1); }

bool TAesCipher::Decrypt(void* block) { return Decrypt(block, 1); }

bool TAesCipher::Encrypt(void* blocks, int count) {
    if (!HasKey()) return RefuseWithoutKey("encrypt");
    auto* bytes = static_cast<quint8*>(blocks);
#ifdef MESHTIDE_AES_NI
    if (TCpuFeatures::HasAesNi()) {
        CipherAesNi<true>(fSchedule, fRounds, bytes, count);
        return true;
    }
#endif
    for (int i = 0; i < count; ++i) CipherPortable<1>(kEncryptTables, fSchedule, fRounds, bytes + 16 * i);
    return true;
}

bool TAesCipher::Decrypt(void* blocks, int count) {
    if (!HasKey()) return RefuseWithoutKey("decrypt");
    auto* bytes = static_cast<quint8*>(blocks);
#ifdef MESHTIDE_AES_NI
    if (TCpuFeatures::HasAesNi()) {
        CipherAesNi<false>(fDecryptSchedule, fRounds, bytes, count);
        return true;
    }
#endif
    for (int i = 0; i < count; ++i) CipherPortable<3>(kDecryptTables, fDecryptSchedule, fRounds, bytes + 16 * i);
    return true;
}
