#include "ovra/crypto/md5.h"

#include <cstring>

#include "ovra/crypto/hex.h"

namespace Ovra {
namespace Crypto {

namespace {

inline unsigned int rotl(unsigned int x, int n) { return (x << n) | (x >> (32 - n)); }

inline unsigned int load32le(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8 |
           static_cast<unsigned int>(p[2]) << 16 | static_cast<unsigned int>(p[3]) << 24;
}

inline void store32le(unsigned char* p, unsigned int v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The four auxiliary functions of RFC 1321, each step a = b + ((a + f + x + t) <<< s).
#define OVRA_MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += f((b), (c), (d)) + (x) + (t);      \
    (a) = rotl((a), (s)) + (b)

#define OVRA_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define OVRA_MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define OVRA_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define OVRA_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

void process(md5_state_s* state, const unsigned char* block) {
    unsigned int x[16];
    for (int i = 0; i < 16; ++i) x[i] = load32le(block + 4 * i);
    unsigned int a = state->abcd[0], b = state->abcd[1], c = state->abcd[2], d = state->abcd[3];

    OVRA_MD5_STEP(OVRA_MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    OVRA_MD5_STEP(OVRA_MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    OVRA_MD5_STEP(OVRA_MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    OVRA_MD5_STEP(OVRA_MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    OVRA_MD5_STEP(OVRA_MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    OVRA_MD5_STEP(OVRA_MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    OVRA_MD5_STEP(OVRA_MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    OVRA_MD5_STEP(OVRA_MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    OVRA_MD5_STEP(OVRA_MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    OVRA_MD5_STEP(OVRA_MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    OVRA_MD5_STEP(OVRA_MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    OVRA_MD5_STEP(OVRA_MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    OVRA_MD5_STEP(OVRA_MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    OVRA_MD5_STEP(OVRA_MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    OVRA_MD5_STEP(OVRA_MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    OVRA_MD5_STEP(OVRA_MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    OVRA_MD5_STEP(OVRA_MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
    OVRA_MD5_STEP(OVRA_MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
    OVRA_MD5_STEP(OVRA_MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
    OVRA_MD5_STEP(OVRA_MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    OVRA_MD5_STEP(OVRA_MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
    OVRA_MD5_STEP(OVRA_MD5_G, d, a, b, c, x[10], 0x02441453, 9);
    OVRA_MD5_STEP(OVRA_MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
    OVRA_MD5_STEP(OVRA_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    OVRA_MD5_STEP(OVRA_MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
    OVRA_MD5_STEP(OVRA_MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
    OVRA_MD5_STEP(OVRA_MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
    OVRA_MD5_STEP(OVRA_MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
    OVRA_MD5_STEP(OVRA_MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
    OVRA_MD5_STEP(OVRA_MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    OVRA_MD5_STEP(OVRA_MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
    OVRA_MD5_STEP(OVRA_MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    OVRA_MD5_STEP(OVRA_MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    OVRA_MD5_STEP(OVRA_MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    OVRA_MD5_STEP(OVRA_MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    OVRA_MD5_STEP(OVRA_MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    OVRA_MD5_STEP(OVRA_MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    OVRA_MD5_STEP(OVRA_MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    OVRA_MD5_STEP(OVRA_MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    OVRA_MD5_STEP(OVRA_MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    OVRA_MD5_STEP(OVRA_MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    OVRA_MD5_STEP(OVRA_MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    OVRA_MD5_STEP(OVRA_MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    OVRA_MD5_STEP(OVRA_MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    OVRA_MD5_STEP(OVRA_MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    OVRA_MD5_STEP(OVRA_MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    OVRA_MD5_STEP(OVRA_MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    OVRA_MD5_STEP(OVRA_MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    OVRA_MD5_STEP(OVRA_MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    OVRA_MD5_STEP(OVRA_MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    OVRA_MD5_STEP(OVRA_MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    OVRA_MD5_STEP(OVRA_MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    OVRA_MD5_STEP(OVRA_MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    OVRA_MD5_STEP(OVRA_MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    OVRA_MD5_STEP(OVRA_MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    OVRA_MD5_STEP(OVRA_MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    OVRA_MD5_STEP(OVRA_MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    OVRA_MD5_STEP(OVRA_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    OVRA_MD5_STEP(OVRA_MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    OVRA_MD5_STEP(OVRA_MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    OVRA_MD5_STEP(OVRA_MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    OVRA_MD5_STEP(OVRA_MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    OVRA_MD5_STEP(OVRA_MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    OVRA_MD5_STEP(OVRA_MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

    state->abcd[0] += a;
    state->abcd[1] += b;
    state->abcd[2] += c;
    state->abcd[3] += d;
}

#undef OVRA_MD5_STEP
#undef OVRA_MD5_F
#undef OVRA_MD5_G
#undef OVRA_MD5_H
#undef OVRA_MD5_I

}  // namespace

void md5_init(md5_state_s* state) {
    state->count[0] = state->count[1] = 0;
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xefcdab89;
    state->abcd[2] = 0x98badcfe;
    state->abcd[3] = 0x10325476;
}

void md5_append(md5_state_s* state, const unsigned char* data, int count) {
    if (count <= 0) return;
    const unsigned int n = static_cast<unsigned int>(count);
    size_t used = (state->count[0] >> 3) & 63;

    const unsigned int bits = n << 3;
    state->count[1] += n >> 29;
    state->count[0] += bits;
    if (state->count[0] < bits) ++state->count[1];

    size_t left = n;
    if (used) {
        const size_t take = used + left > 64 ? 64 - used : left;
        std::memcpy(state->buf + used, data, take);
        if (used + take < 64) return;
        process(state, state->buf);
        data += take;
        left -= take;
    }
    for (; left >= 64; data += 64, left -= 64) process(state, data);
    if (left) std::memcpy(state->buf, data, left);
}

void md5_finish(md5_state_s* state, unsigned char digest[16]) {
    static const unsigned char pad[64] = {0x80};
    unsigned char length[8];
    store32le(length, state->count[0]);
    store32le(length + 4, state->count[1]);
    // Pad to 56 bytes modulo 64, then the length in bits.
    const int used = static_cast<int>((state->count[0] >> 3) & 63);
    md5_append(state, pad, ((55 - used) & 63) + 1);
    md5_append(state, length, 8);
    for (int i = 0; i < 4; ++i) store32le(digest + 4 * i, state->abcd[i]);
}

MD5::MD5() { Reset(); }

void MD5::Reset() {
    md5_init(&m_State);
    std::memset(m_Digest, 0, sizeof m_Digest);
    m_NeedsFinish = true;
}

void MD5::Consume(const char* data, unsigned long length) {
    md5_append(&m_State, reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
    m_NeedsFinish = true;
}

void MD5::Consume(const Bytes& data) { Consume(data.Ptr(), data.Length()); }

Bytes MD5::Hash(bool raw) {
    if (m_NeedsFinish) {
        md5_finish(&m_State, m_Digest);
        m_NeedsFinish = false;
    }
    if (raw) return Bytes(m_Digest, sizeof m_Digest);
    return Internal::toHex(m_Digest, sizeof m_Digest);
}

}  // namespace Crypto
}  // namespace Ovra
