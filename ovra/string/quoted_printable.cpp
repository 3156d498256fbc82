#include "ovra/string/quoted_printable.h"

#include "ovra/string/byte_sink.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace {

// The value of a hexadecimal digit of either case, 0xFF for anything else.
unsigned char hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
    return 0xFF;
}

}  // namespace

Bytes QuotedPrintable::Encode(const Bytes& in) {
    static const char digits[] = "0123456789abcdef";
    ByteSink out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());
    for (unsigned long i = 0; i < in.Length(); ++i) {
        const unsigned char b = p[i];
        if (b < 0x80 && b != '=') {
            out.put(b);
            continue;
        }
        out.put('=');
        out.put(static_cast<unsigned char>(digits[b >> 4]));
        out.put(static_cast<unsigned char>(digits[b & 0xF]));
    }
    return out.take();
}

Bytes QuotedPrintable::Decode(const Bytes& in) {
    if (in.isEmpty()) return Bytes();
    ByteSink out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());
    const unsigned long length = in.Length();
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char b = p[i];
        if (b >= 0x80) return Bytes();
        if (b != '=') {
            out.put(b);
            continue;
        }
        if (i + 2 >= length) return Bytes();
        if (p[i + 1] == '\r' && p[i + 2] == '\n') {
            i += 2;  // soft line break
            continue;
        }
        const unsigned char high = hexValue(p[i + 1]);
        const unsigned char low = hexValue(p[i + 2]);
        if (high == 0xFF || low == 0xFF) return Bytes();
        out.put(static_cast<unsigned char>(high << 4 | low));
        i += 2;
    }
    Bytes result = out.take();
    return result.isNull() ? Bytes("", -1) : result;
}

}  // namespace Ovra
