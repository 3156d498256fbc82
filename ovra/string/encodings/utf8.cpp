#include <cstdint>
#include <cstring>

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

}  // namespace

String parseFromUtf8(const Bytes& in, OnInvalid policy) {
    String out;
    const unsigned long length = in.Length();
    // Reserving creates the buffer, so even an empty input gives an empty string.
    out.guaranteeRoomFor(static_cast<unsigned>(length));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());

    Utf8Decoder decoder;
    for (unsigned long i = 0; i < length; ++i) {
        switch (decoder.feed(p[i])) {
            case Utf8Decoder::Invalid:
                if (policy == FailOnInvalid) return String();
                break;
            case Utf8Decoder::More:
                break;
            case Utf8Decoder::Whole: {
                uint32_t code = decoder.code();
                if (code < 0x10000) {
                    out << Char(static_cast<short>(code));
                } else {
                    code -= 0x10000;
                    out << Char(static_cast<short>(0xD800 | (code >> 10)));
                    out << Char(static_cast<short>(0xDC00 | (code & 0x3FF)));
                }
                break;
            }
        }
    }
    // An unfinished sequence at the end is dropped whatever the policy.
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

Bytes encodeToUtf8(const String& in) {
    ByteSink sink;
    const Char* units = in.Ptr();
    const unsigned length = in.Length();
    for (unsigned i = 0; i < length; ++i) {
        uint32_t u = static_cast<uint16_t>(units[i]);
        if (u < 0x80) {
            sink.put(static_cast<unsigned char>(u));
            continue;
        }
        if (u < 0x800) {
            sink.put(static_cast<unsigned char>(0xC0 | (u >> 6)));
            sink.put(static_cast<unsigned char>(0x80 | (u & 0x3F)));
            continue;
        }
        if (isHighSurrogate(static_cast<uint16_t>(u)) && i + 1 < length &&
            isLowSurrogate(static_cast<uint16_t>(units[i + 1]))) {
            const uint32_t lowUnit = static_cast<uint16_t>(units[++i]);
            const uint32_t code = 0x10000 + (((u & 0x3FF) << 10) | (lowUnit & 0x3FF));
            sink.put(static_cast<unsigned char>(0xF0 | (code >> 18)));
            sink.put(static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F)));
            sink.put(static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F)));
            sink.put(static_cast<unsigned char>(0x80 | (code & 0x3F)));
            continue;
        }
        // A surrogate without its partner has no UTF-8 form of its own.
        if (isHighSurrogate(static_cast<uint16_t>(u)) || isLowSurrogate(static_cast<uint16_t>(u)))
            u = kReplacementCharacter;
        sink.put(static_cast<unsigned char>(0xE0 | (u >> 12)));
        sink.put(static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)));
        sink.put(static_cast<unsigned char>(0x80 | (u & 0x3F)));
    }
    return sink.take();
}

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra
