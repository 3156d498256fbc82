#include "ovra/crypto/sha1.h"

#include <cstddef>
#include <cstring>

#include "ovra/core/cpu.h"
#include "ovra/crypto/hex.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OVRA_SHA1_SHANI 1
#endif

namespace Ovra {
namespace Crypto {
namespace Internal {

namespace {

inline unsigned rotl(unsigned x, int n) { return (x << n) | (x >> (32 - n)); }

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

void compressPortable(unsigned* H, const unsigned char* block, size_t blocks) {
    for (; blocks > 0; --blocks, block += 64) {
        unsigned w[16];
        for (int t = 0; t < 16; ++t) {
            w[t] = static_cast<unsigned>(block[4 * t]) << 24 |
                   static_cast<unsigned>(block[4 * t + 1]) << 16 |
                   static_cast<unsigned>(block[4 * t + 2]) << 8 | block[4 * t + 3];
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
    }
}

#undef OVRA_SHA1_W
#undef OVRA_SHA1_ROUND
#undef OVRA_SHA1_F1
#undef OVRA_SHA1_F2
#undef OVRA_SHA1_F3
#undef OVRA_SHA1_FIVE
#undef OVRA_SHA1_INPUT

#ifdef OVRA_SHA1_SHANI

// Four rounds k (0..19) with the SHA extensions. The message ring m holds
// the schedule's next four groups; the two e registers take turns holding
// the fifth working word for the round after next.
#define OVRA_SHA1_GROUP(k)                                                                  \
    do {                                                                                    \
        __m128i& current = e[(k) & 1];                                                     \
        current = (k) == 0 ? _mm_add_epi32(current, m[0])                                   \
                           : _mm_sha1nexte_epu32(current, m[(k) & 3]);                      \
        e[((k) + 1) & 1] = abcd;                                                            \
        if ((k) >= 3 && (k) <= 18)                                                          \
            m[((k) + 1) & 3] = _mm_sha1msg2_epu32(m[((k) + 1) & 3], m[(k) & 3]);            \
        abcd = _mm_sha1rnds4_epu32(abcd, current, (k) / 5);                                 \
        if ((k) >= 1 && (k) <= 16)                                                          \
            m[((k) + 3) & 3] = _mm_sha1msg1_epu32(m[((k) + 3) & 3], m[(k) & 3]);            \
        if ((k) >= 2 && (k) <= 17) m[((k) + 2) & 3] = _mm_xor_si128(m[((k) + 2) & 3], m[(k) & 3]); \
    } while (false)

__attribute__((target("sha,sse4.1"))) void compressShaNi(unsigned* H, const unsigned char* block,
                                                       size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // A in the highest lane, as the instructions want it.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(H)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(H[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, block += 64) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e0;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                                    byteSwap);
        __m128i e[2] = {e0, e0};
        OVRA_SHA1_GROUP(0);
        OVRA_SHA1_GROUP(1);
        OVRA_SHA1_GROUP(2);
        OVRA_SHA1_GROUP(3);
        OVRA_SHA1_GROUP(4);
        OVRA_SHA1_GROUP(5);
        OVRA_SHA1_GROUP(6);
        OVRA_SHA1_GROUP(7);
        OVRA_SHA1_GROUP(8);
        OVRA_SHA1_GROUP(9);
        OVRA_SHA1_GROUP(10);
        OVRA_SHA1_GROUP(11);
        OVRA_SHA1_GROUP(12);
        OVRA_SHA1_GROUP(13);
        OVRA_SHA1_GROUP(14);
        OVRA_SHA1_GROUP(15);
        OVRA_SHA1_GROUP(16);
        OVRA_SHA1_GROUP(17);
        OVRA_SHA1_GROUP(18);
        OVRA_SHA1_GROUP(19);
        e0 = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(H), _mm_shuffle_epi32(abcd, 0x1B));
    H[4] = static_cast<unsigned>(_mm_extract_epi32(e0, 3));
}

#undef OVRA_SHA1_GROUP

#endif

// Runs the compression function over whole 64-byte blocks.
void compress(unsigned* H, const unsigned char* block, size_t blocks) {
#ifdef OVRA_SHA1_SHANI
    if (Core::Cpu::has(Core::Cpu::Sha) && Core::Cpu::has(Core::Cpu::Sse41))
        return compressShaNi(H, block, blocks);
#endif
    compressPortable(H, block, blocks);
}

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
    // Bit count: 8 per byte, in 64 bits; past 2^64 the engine gives up.
    const unsigned long long total = m_LengthLow + (static_cast<unsigned long long>(length) << 3);
    const unsigned carry = static_cast<unsigned>(total >> 32);
    m_LengthLow = static_cast<unsigned>(total);
    m_LengthHigh += carry;
    if (m_LengthHigh < carry) {
        m_Corrupted = true;
        return;
    }
    if (m_BlockIndex > 0) {
        const unsigned room = 64u - static_cast<unsigned>(m_BlockIndex);
        const unsigned take = length < room ? length : room;
        std::memcpy(m_Block + m_BlockIndex, data, take);
        m_BlockIndex += static_cast<int>(take);
        data += take;
        length -= take;
        if (m_BlockIndex < 64) return;
        ProcessMessageBlock();
    }
    // Whole blocks straight from the input.
    if (length >= 64) {
        compress(H, data, length / 64);
        data += length / 64 * 64;
        length %= 64;
    }
    std::memcpy(m_Block, data, length);
    m_BlockIndex = static_cast<int>(length);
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

void SHA1::ProcessMessageBlock() {
    compress(H, m_Block, 1);
    m_BlockIndex = 0;
}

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
