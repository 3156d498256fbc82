#include "ovra/string/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "ovra/core/cpu.h"
#include "ovra/core/memory.h"
#include "ovra/string/bytes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OVRA_BASE64_SSSE3 1
#endif

namespace Ovra {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of every byte, -1 for a character to skip.
constexpr std::array<int8_t, 256> makeSextets(bool urlSafe) {
    std::array<int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    if (urlSafe) {
        table['-'] = 62;
        table['_'] = 63;
    }
    return table;
}

constexpr std::array<int8_t, 256> kSextets = makeSextets(false);
constexpr std::array<int8_t, 256> kUrlSafeSextets = makeSextets(true);

bool decodableLength(const Bytes& in) { return !in.isEmpty() && in.Length() % 4 == 0; }

// A string of n bytes in fresh memory, with the zero byte after them, for
// the caller to fill before anyone reads it.
Bytes freshBytes(unsigned long n, char*& storage) {
    storage = static_cast<char*>(ovra_malloc(n + 1));
    if (!storage) return Bytes();
    storage[n] = '\0';
    return Bytes::Adopt(storage, static_cast<int>(n));
}

// Whole groups of three bytes, as many as the SIMD path left; returns the
// bytes consumed.
unsigned long encodeGroups(const unsigned char* in, unsigned long length, char* out) {
    unsigned long i = 0;
    for (; i + 3 <= length; i += 3, out += 4) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = kAlphabet[(v >> 6) & 63];
        out[3] = kAlphabet[v & 63];
    }
    return i;
}

#ifdef OVRA_BASE64_SSSE3

// 12 input bytes to 16 characters per step, while 16 can be loaded.
__attribute__((target("ssse3"))) unsigned long encodeSsse3(const unsigned char* in,
                                                          unsigned long length, char* out) {
    // Each 32-bit lane gets bytes b1 b0 b2 b1 of its group, so the four
    // sextets sit at fixed bit offsets the multiplies shift into bytes.
    const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
    // Per sextet range (by index 0..13 after the saturating step below): the
    // offset that turns the index into its character.
    const __m128i offsets = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                          '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                          '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    unsigned long i = 0;
    for (; i + 16 <= length; i += 12, out += 16) {
        __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), spread);
        const __m128i t0 = _mm_and_si128(v, _mm_set1_epi32(0x0fc0fc00));
        const __m128i t1 = _mm_mulhi_epu16(t0, _mm_set1_epi32(0x04000040));
        const __m128i t2 = _mm_and_si128(v, _mm_set1_epi32(0x003f03f0));
        const __m128i t3 = _mm_mullo_epi16(t2, _mm_set1_epi32(0x01000010));
        const __m128i indices = _mm_or_si128(t1, t3);
        // 0..25 -> 13, 26..51 -> 0, 52..61 -> 1..10, 62 -> 11, 63 -> 12.
        __m128i range = _mm_subs_epu8(indices, _mm_set1_epi8(51));
        const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), indices);
        range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
        v = _mm_add_epi8(_mm_shuffle_epi8(offsets, range), indices);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    }
    return i;
}

// 16 characters to 12 bytes per step while every character is in the
// alphabet; stops at the first block with one that is not. Stores exactly
// 12 bytes, so decoding in place never overtakes the input.
__attribute__((target("ssse3"))) unsigned long decodeSsse3(const unsigned char* in,
                                                          unsigned long length, unsigned char* out,
                                                          bool urlSafe) {
    const __m128i char62 = _mm_set1_epi8(urlSafe ? '-' : '+');
    const __m128i char63 = _mm_set1_epi8(urlSafe ? '_' : '/');
    unsigned long i = 0;
    for (; i + 16 <= length; i += 16, out += 12) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Bytes from 0x80 up compare as negative and fall in no range.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('A' - 1)),
                                            _mm_cmpgt_epi8(_mm_set1_epi8('Z' + 1), c));
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('a' - 1)),
                                            _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), c));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                            _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), c));
        __m128i is62 = _mm_cmpeq_epi8(c, char62);
        __m128i is63 = _mm_cmpeq_epi8(c, char63);
        if (urlSafe) {
            is62 = _mm_or_si128(is62, _mm_cmpeq_epi8(c, _mm_set1_epi8('+')));
            is63 = _mm_or_si128(is63, _mm_cmpeq_epi8(c, _mm_set1_epi8('/')));
        }
        const __m128i valid =
            _mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, _mm_or_si128(is62, is63)));
        if (_mm_movemask_epi8(valid) != 0xFFFF) break;
        __m128i sextets = _mm_and_si128(upper, _mm_sub_epi8(c, _mm_set1_epi8('A')));
        sextets = _mm_or_si128(sextets, _mm_and_si128(lower, _mm_sub_epi8(c, _mm_set1_epi8('a' - 26))));
        sextets = _mm_or_si128(sextets, _mm_and_si128(digit, _mm_add_epi8(c, _mm_set1_epi8(52 - '0'))));
        sextets = _mm_or_si128(sextets, _mm_and_si128(is62, _mm_set1_epi8(62)));
        sextets = _mm_or_si128(sextets, _mm_and_si128(is63, _mm_set1_epi8(63)));
        // Pairs of sextets to 12 bits, pairs of those to 24 bits per lane.
        const __m128i pairs = _mm_maddubs_epi16(sextets, _mm_set1_epi32(0x01400140));
        const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
        const __m128i bytes = _mm_shuffle_epi8(
            groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        const uint32_t tail = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
        std::memcpy(out + 8, &tail, 4);
    }
    return i;
}

#endif

void encodeInto(const unsigned char* in, unsigned long length, char* out) {
    unsigned long done = 0;
#ifdef OVRA_BASE64_SSSE3
    if (Core::Cpu::has(Core::Cpu::Ssse3)) done = encodeSsse3(in, length, out);
#endif
    done += encodeGroups(in + done, length - done, out + done / 3 * 4);
    out += done / 3 * 4;
    const unsigned long rest = length - done;
    if (rest == 0) return;
    // One or two bytes left: their bits, zero-filled to whole sextets, then padding.
    const uint32_t v = uint32_t(in[done]) << 16 | (rest == 2 ? uint32_t(in[done + 1]) << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
}

// Decodes length characters from in into out (which may be in itself: the
// bytes written never overtake the character being read); returns the whole
// bytes written. Groups of four alphabet characters go three bytes at a
// time; from the first group with anything else on, each character adds its
// six bits and the rest is skipped.
unsigned long decodeInto(const unsigned char* in, unsigned long length, unsigned char* out,
                         bool urlSafe) {
    const int8_t* sextets = urlSafe ? kUrlSafeSextets.data() : kSextets.data();
    unsigned long i = 0;
    unsigned char* const start = out;
#ifdef OVRA_BASE64_SSSE3
    if (Core::Cpu::has(Core::Cpu::Ssse3)) {
        i = decodeSsse3(in, length, out, urlSafe);
        out += i / 4 * 3;
    }
#endif
    for (; i + 4 <= length; i += 4, out += 3) {
        const int a = sextets[in[i]], b = sextets[in[i + 1]], c = sextets[in[i + 2]],
                  d = sextets[in[i + 3]];
        if ((a | b | c | d) < 0) break;
        const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
        out[0] = static_cast<unsigned char>(v >> 16);
        out[1] = static_cast<unsigned char>(v >> 8);
        out[2] = static_cast<unsigned char>(v);
    }
    uint32_t bits = 0;
    unsigned pending = 0;  // bits in `bits` not yet written
    for (; i < length; ++i) {
        const int value = sextets[in[i]];
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            *out++ = static_cast<unsigned char>(bits >> pending);
        }
    }
    return static_cast<unsigned long>(out - start);
}

}  // namespace

// Short results are written on the stack and copied into one small block,
// which costs less than a block of their own from the heap.
constexpr unsigned long kShortResult = 192;

Bytes Base64::Encode(const Bytes& in) {
    if (in.isEmpty()) return Bytes();
    const unsigned long length = (in.Length() + 2) / 3 * 4;
    const auto* data = reinterpret_cast<const unsigned char*>(in.Ptr());
    if (length <= kShortResult) {
        char out[kShortResult];
        encodeInto(data, in.Length(), out);
        return Bytes::Copy(out, static_cast<int>(length));
    }
    char* out = nullptr;
    Bytes result = freshBytes(length, out);
    if (out) encodeInto(data, in.Length(), out);
    return result;
}

Bytes Base64::Decode(const Bytes& in) {
    if (!decodableLength(in)) return Bytes();
    // Room for what well-formed text gives: three bytes a group, less the padding.
    const unsigned long length = in.Length();
    unsigned long room = length / 4 * 3;
    for (unsigned long i = length; i > length - 2 && in.Ptr()[i - 1] == '='; --i) --room;
    const auto* data = reinterpret_cast<const unsigned char*>(in.Ptr());
    char shortOut[kShortResult];
    char* out = shortOut;
    Bytes result;
    if (room > kShortResult) {
        result = freshBytes(room, out);
        if (!out) return result;
    }
    const unsigned long n = decodeInto(data, length, reinterpret_cast<unsigned char*>(out), false);
    // Empty, not null, when no character counted.
    if (n == 0) return Bytes("", -1);
    // Characters skipped elsewhere leave the result shorter.
    return n == room && out != shortOut ? result : Bytes::Copy(out, static_cast<int>(n));
}

void Base64::DecodeInPlace(Bytes& s) {
    if (!decodableLength(s)) return;
    const unsigned long length = s.Length();
    // The writable access gives a shared string a buffer of its own first.
    unsigned char* storage = reinterpret_cast<unsigned char*>(&s[0]);
    const unsigned long n = decodeInto(storage, length, storage, true);
    s.Remove(n, length - n);
}

}  // namespace Ovra
