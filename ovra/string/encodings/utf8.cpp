#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "ovra/core/memory.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/encodings/encodings_internal.h"

namespace Ovra {
namespace Strings {
namespace Encodings {
namespace {

constexpr uint16_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads UTF-8 a byte at a time: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF.
class Utf8Decoder {
public:
    enum Step { Invalid, More, Whole };

    // Whole: code() is the character just finished. Invalid drops the
    // sequence in progress together with the byte that broke it.
    Step feed(unsigned char b) {
        if (m_Pending == 0) {
            if (b < 0x80) {
                m_Code = b;
                return Whole;
            }
            m_Low = 0x80;
            m_High = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_Pending = 1;
                m_Code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_Pending = 2;
                m_Code = b & 0x0F;
                if (b == 0xE0) m_Low = 0xA0;        // no overlong forms
                else if (b == 0xED) m_High = 0x9F;  // no encoded surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_Pending = 3;
                m_Code = b & 0x07;
                if (b == 0xF0) m_Low = 0x90;        // no overlong forms
                else if (b == 0xF4) m_High = 0x8F;  // nothing above U+10FFFF
            } else {
                return Invalid;
            }
            return More;
        }
        if (b < m_Low || b > m_High) {
            m_Pending = 0;
            return Invalid;
        }
        m_Low = 0x80;
        m_High = 0xBF;
        m_Code = (m_Code << 6) | (b & 0x3F);
        return --m_Pending ? More : Whole;
    }

    bool midSequence() const { return m_Pending != 0; }
    uint32_t code() const { return m_Code; }

private:
    unsigned m_Pending = 0;  // continuation bytes still to come
    uint32_t m_Code = 0;
    unsigned char m_Low = 0x80;  // the range the next continuation byte must lie in
    unsigned char m_High = 0xBF;
};

// Writes one character as one unit or a surrogate pair.
inline void putCharacter(Char*& out, uint32_t code) {
    if (code < 0x10000) {
        *out++ = Char(static_cast<short>(code));
        return;
    }
    code -= 0x10000;
    *out++ = Char(static_cast<short>(0xD800 | (code >> 10)));
    *out++ = Char(static_cast<short>(0xDC00 | (code & 0x3FF)));
}

inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Widens the ASCII bytes at p: at least one, at most 16, and all of them
// when the first 16 are ASCII. The caller leaves room for 16 units at out.
inline unsigned widenAscii(const unsigned char* p, Char* out) {
#ifdef __SSE2__
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    return high ? static_cast<unsigned>(__builtin_ctz(high)) : 16;
#else
    unsigned n = 0;
    while (n < 16 && p[n] < 0x80) {
        out[n] = Char(static_cast<short>(p[n]));
        ++n;
    }
    return n;
#endif
}

}  // namespace

String parseFromUtf8(const Bytes& in, OnInvalid policy) {
    String out;
    const unsigned long length = in.Length();
    // Reserving creates the buffer, so even an empty input gives an empty string.
    out.guaranteeRoomFor(static_cast<unsigned>(length));
    if (length == 0) return out;
    // No character takes more units than it has bytes.
    Char* const begin = out.extend(static_cast<unsigned>(length));
    if (!begin) return String();
    Char* d = begin;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());
    const unsigned char* const end = p + length;

    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (end - p >= 16) {
                const unsigned n = widenAscii(p, d);
                p += n;
                d += n;
            } else {
                *d++ = Char(static_cast<short>(b));
                ++p;
            }
            continue;
        }
        // Whole, well-formed sequences by their lead byte.
        const long left = end - p;
        if (b >= 0xC2 && b <= 0xDF && left >= 2 && isContinuation(p[1])) {
            putCharacter(d, uint32_t(b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && left >= 3) {
            const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            const unsigned char high = b == 0xED ? 0x9F : 0xBF;  // no encoded surrogates
            if (p[1] >= low && p[1] <= high && isContinuation(p[2])) {
                putCharacter(d, uint32_t(b & 0x0F) << 12 | uint32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F));
                p += 3;
                continue;
            }
        }
        if (b >= 0xF0 && b <= 0xF4 && left >= 4) {
            const unsigned char low = b == 0xF0 ? 0x90 : 0x80;   // no overlong forms
            const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
            if (p[1] >= low && p[1] <= high && isContinuation(p[2]) && isContinuation(p[3])) {
                putCharacter(d, uint32_t(b & 0x07) << 18 | uint32_t(p[1] & 0x3F) << 12 |
                                    uint32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F));
                p += 4;
                continue;
            }
        }
        // Anything else goes a byte at a time until the decoder settles.
        Utf8Decoder decoder;
        while (p < end) {
            const Utf8Decoder::Step step = decoder.feed(*p++);
            if (step == Utf8Decoder::More) continue;
            if (step == Utf8Decoder::Whole) putCharacter(d, decoder.code());
            else if (policy == FailOnInvalid) return String();
            break;
        }
        // An unfinished sequence at the end is dropped whatever the policy.
    }
    out.truncate(static_cast<unsigned>(d - begin));
    return out;
}

long validUtf8Length(const char* text, unsigned long n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    Utf8Decoder decoder;
    unsigned long whole = 0;  // the end of the last complete character
    unsigned long i = 0;
    while (i < n) {
        if (!decoder.midSequence()) {
            // Runs of ASCII go eight bytes at a time.
            uint64_t word;
            while (n - i >= 8 && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            whole = i;
            if (i == n) break;
        }
        const Utf8Decoder::Step step = decoder.feed(p[i++]);
        if (step == Utf8Decoder::Invalid) return -1;
        if (step == Utf8Decoder::Whole) whole = i;
    }
    return static_cast<long>(whole);
}

namespace {

// Writes units [i, until) one at a time; a high surrogate at until - 1 takes
// its partner from beyond, so a pair is never split.
unsigned char* writeUnits(const uint16_t* units, unsigned& i, unsigned until, unsigned length,
                          unsigned char* o) {
    while (i < until) {
        uint32_t u = units[i++];
        if (u < 0x80) {
            *o++ = static_cast<unsigned char>(u);
            continue;
        }
        if (u < 0x800) {
            o[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
            o[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            o += 2;
            continue;
        }
        if (isHighSurrogate(static_cast<uint16_t>(u)) && i < length && isLowSurrogate(units[i])) {
            const uint32_t code = 0x10000 + (((u & 0x3FF) << 10) | (units[i++] & 0x3FF));
            o[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
            o[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            o[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            o[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            o += 4;
            continue;
        }
        // A surrogate without its partner has no UTF-8 form of its own.
        if (isHighSurrogate(static_cast<uint16_t>(u)) || isLowSurrogate(static_cast<uint16_t>(u)))
            u = kReplacementCharacter;
        o[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
        o[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        o += 3;
    }
    return o;
}

// Room a block writer may store past the text's own bytes.
constexpr size_t kBlockSlack = 16;

#ifdef __SSE2__
// Runs of ASCII sixteen units at a time; stops at the first block with
// another character in it, after its leading ASCII units.
unsigned char* writeAsciiBlocks(const uint16_t* units, unsigned& i, unsigned length,
                                unsigned char* o) {
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; length - i >= 16; i += 16, o += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(low, high));
        const __m128i wide = _mm_packs_epi16(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
        const unsigned other = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(wide, _mm_setzero_si128()))) ^ 0xFFFF;
        if (other) {
            const unsigned ascii = static_cast<unsigned>(__builtin_ctz(other));
            i += ascii;
            return o + ascii;
        }
    }
    return o;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OVRA_UTF8_SHUFFLE 1

// Mixed text goes eight units at a time: each unit's one to four bytes are
// built in a 32-bit lane (a surrogate pair's four split over its two lanes),
// and a byte shuffle picked by the lanes' lengths packs them together.
// AVX2, checked once; without it the units go one at a time.
class ShuffleWriter {
public:
    static bool available() {
        static const bool cpu = __builtin_cpu_supports("avx2");
        return cpu;
    }

    // Stops where fewer than eight units remain, or at a block whose
    // surrogates do not all pair up inside it (a pair across its end, or a
    // lone half).
    __attribute__((target("avx2"))) static unsigned char* write(const uint16_t* units, unsigned& at,
                                                                unsigned length, unsigned char* o) {
        static const Packs packs;
        // A local position: the bytes written could alias the caller's.
        unsigned i = at;
        for (; length - i >= 8; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            if (_mm_testz_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)))) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
                o += 8;
                continue;
            }
            const __m128i top = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00)));
            const unsigned highs = laneMask(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800))));
            const unsigned lows = laneMask(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xDC00))));
            if ((highs | lows) == 0) {
                o = writeEight<false>(v, packs, o);
            } else if (((highs << 1) & 0x1FF) == lows) {
                o = writeEight<true>(v, packs, o);
            } else if ((highs & 0x8) == 0 && ((highs << 1) & 0xF) == (lows & 0xF)) {
                // A pair across the end: the first four units go on their own
                // (four zero units in place of the rest, their bytes taken
                // back), so the next block starts four units on, pair inside.
                o = writeEight<true>(_mm_unpacklo_epi64(v, _mm_setzero_si128()), packs, o) - 4;
                i -= 4;
            } else {
                break;
            }
        }
        at = i;
        return o;
    }

private:
    // For each pattern of four lanes' lengths (bit k: lane k is one byte,
    // bit 4 + k: lane k is three bytes, else two) the shuffle that packs them.
    struct Packs {
        alignas(16) unsigned char shuffle[256][16];
        unsigned char length[256];
        Packs() {
            for (unsigned pattern = 0; pattern < 256; ++pattern) {
                unsigned n = 0;
                for (unsigned lane = 0; lane < 4; ++lane) {
                    const unsigned bytes = (pattern >> lane & 1) ? 1 : (pattern >> (4 + lane) & 1) ? 3 : 2;
                    for (unsigned b = 0; b < bytes; ++b)
                        shuffle[pattern][n++] = static_cast<unsigned char>(4 * lane + b);
                }
                length[pattern] = static_cast<unsigned char>(n);
                for (unsigned k = n; k < 16; ++k) shuffle[pattern][k] = 0x80;
            }
        }
    };

    // One bit a 16-bit lane of a comparison.
    static unsigned laneMask(__m128i compared) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(compared, _mm_setzero_si128())));
    }

    template <bool Pairs>
    __attribute__((target("avx2"))) static unsigned char* writeEight(__m128i v, const Packs& packs,
                                                                     unsigned char* o) {
        const __m256i u = _mm256_cvtepu16_epi32(v);
        const __m256i low6 = _mm256_set1_epi32(0x3F);
        const __m256i mark = _mm256_set1_epi32(0x80);
        const __m256i one = _mm256_cmpgt_epi32(mark, u);
        __m256i three = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
        const __m256i last = _mm256_or_si256(mark, _mm256_and_si256(u, low6));
        const __m256i shifted6 = _mm256_srli_epi32(u, 6);
        const __m256i two = _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0xC0), shifted6),
                                            _mm256_slli_epi32(last, 8));
        const __m256i middle = _mm256_or_si256(mark, _mm256_and_si256(shifted6, low6));
        const __m256i threeBytes =
            _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0xE0), _mm256_srli_epi32(u, 12)),
                            _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(last, 16)));
        __m256i lanes = _mm256_blendv_epi8(_mm256_blendv_epi8(two, threeBytes, three), u, one);
        if (Pairs) {
            // A pair's first two bytes in its high half's lane, the last two in
            // its low half's, which takes two bits from the lane before it.
            const __m256i top = _mm256_and_si256(u, _mm256_set1_epi32(0xFC00));
            const __m256i high = _mm256_cmpeq_epi32(top, _mm256_set1_epi32(0xD800));
            const __m256i low = _mm256_cmpeq_epi32(top, _mm256_set1_epi32(0xDC00));
            three = _mm256_andnot_si256(_mm256_or_si256(high, low), three);
            const __m256i plane = _mm256_add_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0x3FF)),
                                                   _mm256_set1_epi32(0x40));
            const __m256i highBytes = _mm256_or_si256(
                _mm256_or_si256(_mm256_set1_epi32(0xF0), _mm256_srli_epi32(plane, 8)),
                _mm256_slli_epi32(_mm256_or_si256(mark, _mm256_and_si256(_mm256_srli_epi32(plane, 2), low6)), 8));
            const __m256i before = _mm256_permutevar8x32_epi32(u, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
            const __m256i lowFirst = _mm256_or_si256(
                mark, _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(before, _mm256_set1_epi32(3)), 4),
                                      _mm256_and_si256(shifted6, _mm256_set1_epi32(0xF))));
            const __m256i lowBytes = _mm256_or_si256(lowFirst, _mm256_slli_epi32(last, 8));
            lanes = _mm256_blendv_epi8(_mm256_blendv_epi8(lanes, highBytes, high), lowBytes, low);
        }
        const unsigned ones = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(one)));
        const unsigned threes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(three)));
        const unsigned first = (ones & 0xF) | (threes & 0xF) << 4;
        const unsigned second = ones >> 4 | (threes >> 4) << 4;
        const __m256i shuffle = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(packs.shuffle[first]))),
            _mm_load_si128(reinterpret_cast<const __m128i*>(packs.shuffle[second])), 1);
        const __m256i packed = _mm256_shuffle_epi8(lanes, shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
        o += packs.length[first];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(packed, 1));
        return o + packs.length[second];
    }
};
#endif

unsigned char* writeText(const uint16_t* units, unsigned length, unsigned char* o) {
    unsigned i = 0;
#ifdef OVRA_UTF8_SHUFFLE
    if (ShuffleWriter::available()) {
        while (i < length) {
            o = ShuffleWriter::write(units, i, length, o);
            // A block whose surrogates do not pair up inside it, or the last
            // few units.
            o = writeUnits(units, i, length - i >= 8 ? i + 8 : length, length, o);
        }
        return o;
    }
#endif
    while (i < length) {
        unsigned until = length;
#ifdef __SSE2__
        o = writeAsciiBlocks(units, i, length, o);
        // At a block with other characters, the units up to its last such
        // character go one at a time before the next block is tried.
        if (length - i >= 16) until = i + 16;
#endif
        o = writeUnits(units, i, until, length, o);
    }
    return o;
}

}  // namespace

Bytes encodeToUtf8(const String& in) {
    const unsigned length = in.Length();
    if (length == 0) return Bytes();
    // Short texts are written on the stack and copied into one small block.
    constexpr unsigned kShortText = 128;
    unsigned char onStack[3 * kShortText + kBlockSlack];
    const size_t room = size_t(length) * 3 + kBlockSlack;
    unsigned char* const out =
        length <= kShortText ? onStack : static_cast<unsigned char*>(ovra_malloc(room + 1));
    if (!out) return Bytes();
    const unsigned char* const end = writeText(reinterpret_cast<const uint16_t*>(in.Ptr()), length, out);
    const size_t n = static_cast<size_t>(end - out);
    if (out == onStack) return Bytes::Copy(reinterpret_cast<const char*>(out), static_cast<int>(n));
    // Give back the room the text did not need.
    auto* text = static_cast<char*>(ovra_realloc(out, n + 1));
    if (!text) text = reinterpret_cast<char*>(out);
    text[n] = '\0';
    return Bytes::Adopt(text, static_cast<int>(n));
}

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra
