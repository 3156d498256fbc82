#include "ovra/crypto/sha1.h"

#include <cstring>

#include "ovra/crypto/hex.h"

namespace Ovra {
namespace Crypto {
namespace Internal {

namespace {

inline unsigned rotl(unsigned x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

SHA1::SHA1() { Reset(); }

SHA1::~SHA1() { std::memset(m_Block, 0, sizeof m_Block); }

void SHA1::Reset() {
    m_LengthLow = m_LengthHigh = 0;
    m_BlockIndex = 0;
    std::memset(m_Block, 0, sizeof m_Block);
    H[0] = 0x67452301;
    H[1] = 0xEFCDAB89;
    H[2] = 0x98BADCFE;
    H[3] = 0x10325476;
    H[4] = 0xC3D2E1F0;
    m_Computed = false;
    m_Corrupted = false;
}

bool SHA1::Result(unsigned* digest) {
    if (m_Corrupted) return false;
    if (!m_Computed) {
        PadMessage();
        m_Computed = true;
    }
    for (int i = 0; i < 5; ++i) digest[i] = H[i];
    return true;
}

void SHA1::Input(const unsigned char* data, unsigned length) {
    if (!length) return;
    if (m_Computed || m_Corrupted) {
        m_Corrupted = true;
        return;
    }
    while (length > 0) {
        const unsigned room = 64u - static_cast<unsigned>(m_BlockIndex);
        const unsigned take = length < room ? length : room;
        // Bit count: 8 per byte, in 64 bits; past 2^64 the engine gives up.
        const unsigned bits = take << 3;
        m_LengthLow += bits;
        if (m_LengthLow < bits && ++m_LengthHigh == 0) {
            m_Corrupted = true;
            return;
        }
        std::memcpy(m_Block + m_BlockIndex, data, take);
        m_BlockIndex += static_cast<int>(take);
        data += take;
        length -= take;
        if (m_BlockIndex == 64) ProcessMessageBlock();
    }
}

void SHA1::Input(const char* data, unsigned length) {
    Input(reinterpret_cast<const unsigned char*>(data), length);
}

void SHA1::Input(unsigned char c) { Input(&c, 1); }

void SHA1::Input(char c) { Input(reinterpret_cast<const unsigned char*>(&c), 1); }

SHA1& SHA1::operator<<(const char* text) {
    if (text) Input(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

SHA1& SHA1::operator<<(const unsigned char* text) {
    return *this << reinterpret_cast<const char*>(text);
}

SHA1& SHA1::operator<<(char c) {
    Input(c);
    return *this;
}

SHA1& SHA1::operator<<(unsigned char c) {
    Input(c);
    return *this;
}

// One round: the five working words rotate through the macro's arguments
// instead of being moved, and the schedule keeps 16 words in a ring.
#define OVRA_SHA1_W(t) \
    (w[(t) & 15] = rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
#define OVRA_SHA1_ROUND(a, b, c, d, e, f, k, wt)      \
    do {                                              \
        (e) += rotl((a), 5) + (f) + (k) + (wt);       \
        (b) = rotl((b), 30);                          \
    } while (false)
#define OVRA_SHA1_F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define OVRA_SHA1_F2(b, c, d) ((b) ^ (c) ^ (d))
#define OVRA_SHA1_F3(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define OVRA_SHA1_FIVE(t, F, k, W)                                          \
    OVRA_SHA1_ROUND(a, b, c, d, e, F(b, c, d), k, W(t));                    \
    OVRA_SHA1_ROUND(e, a, b, c, d, F(a, b, c), k, W((t) + 1));              \
    OVRA_SHA1_ROUND(d, e, a, b, c, F(e, a, b), k, W((t) + 2));              \
    OVRA_SHA1_ROUND(c, d, e, a, b, F(d, e, a), k, W((t) + 3));              \
    OVRA_SHA1_ROUND(b, c, d, e, a, F(c, d, e), k, W((t) + 4))
#define OVRA_SHA1_INPUT(t) w[t]

void SHA1::ProcessMessageBlock() {
    unsigned w[16];
    for (int t = 0; t < 16; ++t) {
        w[t] = static_cast<unsigned>(m_Block[4 * t]) << 24 |
               static_cast<unsigned>(m_Block[4 * t + 1]) << 16 |
               static_cast<unsigned>(m_Block[4 * t + 2]) << 8 | m_Block[4 * t + 3];
    }
    unsigned a = H[0], b = H[1], c = H[2], d = H[3], e = H[4];

    OVRA_SHA1_FIVE(0, OVRA_SHA1_F1, 0x5A827999u, OVRA_SHA1_INPUT);
    OVRA_SHA1_FIVE(5, OVRA_SHA1_F1, 0x5A827999u, OVRA_SHA1_INPUT);
    OVRA_SHA1_FIVE(10, OVRA_SHA1_F1, 0x5A827999u, OVRA_SHA1_INPUT);
    OVRA_SHA1_ROUND(a, b, c, d, e, OVRA_SHA1_F1(b, c, d), 0x5A827999u, w[15]);
    OVRA_SHA1_ROUND(e, a, b, c, d, OVRA_SHA1_F1(a, b, c), 0x5A827999u, OVRA_SHA1_W(16));
    OVRA_SHA1_ROUND(d, e, a, b, c, OVRA_SHA1_F1(e, a, b), 0x5A827999u, OVRA_SHA1_W(17));
    OVRA_SHA1_ROUND(c, d, e, a, b, OVRA_SHA1_F1(d, e, a), 0x5A827999u, OVRA_SHA1_W(18));
    OVRA_SHA1_ROUND(b, c, d, e, a, OVRA_SHA1_F1(c, d, e), 0x5A827999u, OVRA_SHA1_W(19));

    OVRA_SHA1_FIVE(20, OVRA_SHA1_F2, 0x6ED9EBA1u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(25, OVRA_SHA1_F2, 0x6ED9EBA1u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(30, OVRA_SHA1_F2, 0x6ED9EBA1u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(35, OVRA_SHA1_F2, 0x6ED9EBA1u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(40, OVRA_SHA1_F3, 0x8F1BBCDCu, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(45, OVRA_SHA1_F3, 0x8F1BBCDCu, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(50, OVRA_SHA1_F3, 0x8F1BBCDCu, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(55, OVRA_SHA1_F3, 0x8F1BBCDCu, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(60, OVRA_SHA1_F2, 0xCA62C1D6u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(65, OVRA_SHA1_F2, 0xCA62C1D6u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(70, OVRA_SHA1_F2, 0xCA62C1D6u, OVRA_SHA1_W);
    OVRA_SHA1_FIVE(75, OVRA_SHA1_F2, 0xCA62C1D6u, OVRA_SHA1_W);

    H[0] += a;
    H[1] += b;
    H[2] += c;
    H[3] += d;
    H[4] += e;
    m_BlockIndex = 0;
}

#undef OVRA_SHA1_W
#undef OVRA_SHA1_ROUND
#undef OVRA_SHA1_F1
#undef OVRA_SHA1_F2
#undef OVRA_SHA1_F3
#undef OVRA_SHA1_FIVE
#undef OVRA_SHA1_INPUT

void SHA1::PadMessage() {
    // 0x80, zeros up to 56 bytes of the last block, then the 64-bit length.
    m_Block[m_BlockIndex++] = 0x80;
    if (m_BlockIndex > 56) {
        while (m_BlockIndex < 64) m_Block[m_BlockIndex++] = 0;
        ProcessMessageBlock();
    }
    while (m_BlockIndex < 56) m_Block[m_BlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        m_Block[56 + i] = static_cast<unsigned char>(m_LengthHigh >> (24 - 8 * i));
        m_Block[60 + i] = static_cast<unsigned char>(m_LengthLow >> (24 - 8 * i));
    }
    ProcessMessageBlock();
}

}  // namespace Internal

SHA1::SHA1() = default;

void SHA1::Reset() { m_Engine.Reset(); }

void SHA1::Consume(const char* data, unsigned long length) {
    // The engine counts in unsigned; feed longer input in slices.
    while (length > 0) {
        const unsigned slice = length > 0x40000000ul ? 0x40000000u : static_cast<unsigned>(length);
        m_Engine.Input(data, slice);
        data += slice;
        length -= slice;
    }
}

void SHA1::Consume(const Bytes& data) { Consume(data.Ptr(), data.Length()); }

Bytes SHA1::Hash(bool raw) {
    unsigned digest[5];
    if (!m_Engine.Result(digest)) return Bytes();
    // H0 to H4, each most significant byte first.
    unsigned char out[20];
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<unsigned char>(digest[i] >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(digest[i] >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(digest[i] >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(digest[i]);
    }
    return raw ? Bytes(out, sizeof out) : Internal::toHex(out, sizeof out);
}

}  // namespace Crypto
}  // namespace Ovra
