#include <cstdint>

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

}  // namespace

String parseFromUtf8(const Bytes& in, OnInvalid policy) {
    String out;
    const unsigned long length = in.Length();
    // Reserving creates the buffer, so even an empty input gives an empty string.
    out.guaranteeRoomFor(static_cast<unsigned>(length));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());

    unsigned pending = 0;  // continuation bytes still to come
    uint32_t code = 0;
    unsigned char low = 0x80;  // the range the next continuation byte must lie in
    unsigned char high = 0xBF;
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char b = p[i];
        if (pending == 0) {
            if (b < 0x80) {
                out << Char(static_cast<short>(b));
                continue;
            }
            low = 0x80;
            high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                pending = 1;
                code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending = 2;
                code = b & 0x0F;
                if (b == 0xE0) low = 0xA0;        // no overlong forms
                else if (b == 0xED) high = 0x9F;  // no encoded surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending = 3;
                code = b & 0x07;
                if (b == 0xF0) low = 0x90;        // no overlong forms
                else if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
            } else {
                if (policy == FailOnInvalid) return String();
                continue;
            }
            continue;
        }
        if (b < low || b > high) {
            // The broken sequence and the byte that broke it are dropped together.
            if (policy == FailOnInvalid) return String();
            pending = 0;
            continue;
        }
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (b & 0x3F);
        if (--pending) continue;
        if (code < 0x10000) {
            out << Char(static_cast<short>(code));
        } else {
            code -= 0x10000;
            out << Char(static_cast<short>(0xD800 | (code >> 10)));
            out << Char(static_cast<short>(0xDC00 | (code & 0x3FF)));
        }
    }
    // An unfinished sequence at the end is dropped whatever the policy.
    return out;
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
