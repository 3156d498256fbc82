#include <cstdint>

#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/encodings/encodings_internal.h"

namespace Ovra {
namespace Strings {
namespace Encodings {
namespace {

constexpr unsigned char kEscape = 0x1B;

// The GSM 7-bit default alphabet, by septet. The escape septet reads as a
// no-break space when it has nothing to escape.
const uint16_t kAlphabet[128] = {
    0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,  // 0x00
    0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,  // 0x08
    0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,  // 0x10
    0x03A3, 0x0398, 0x039E, 0x00A0, 0x00C6, 0x00E6, 0x00DF, 0x00C9,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,  // 0x58
    0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,  // 0x78
};

struct Extension {
    uint16_t unit;
    unsigned char septet;  // the septet behind the escape
};

const Extension kExtensions[] = {
    {0x000C, 0x0A}, {0x005E, 0x14}, {0x007B, 0x28}, {0x007D, 0x29}, {0x005C, 0x2F},
    {0x005B, 0x3C}, {0x007E, 0x3D}, {0x005D, 0x3E}, {0x007C, 0x40}, {0x20AC, 0x65},
};

// Accented letters the alphabet lacks, sent as their base letter.
const uint16_t kSubstitutions[][2] = {
    {0x00E7, 'c'}, {0x00C0, 'A'}, {0x00E1, 'a'}, {0x00C1, 'A'}, {0x00E3, 'a'}, {0x00C3, 'A'},
    {0x00E2, 'a'}, {0x00C2, 'A'}, {0x00D2, 'O'}, {0x00F3, 'o'}, {0x00D3, 'O'}, {0x00F5, 'o'},
    {0x00D5, 'O'}, {0x00F4, 'o'}, {0x00D4, 'O'}, {0x00ED, 'i'}, {0x00CD, 'I'}, {0x00FA, 'u'},
    {0x00DA, 'U'}, {0x00EA, 'e'}, {0x00CA, 'E'}, {0x00EE, 'i'}, {0x00FB, 'u'}, {0x00C8, 'E'},
    {0x00CC, 'I'}, {0x00D9, 'U'}, {0x00CE, 'I'}, {0x00DB, 'U'},
};

}  // namespace

String decodeGsm(const Bytes& in) {
    String out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());
    const unsigned long length = in.Length();
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char b = p[i];
        if (b == kEscape && i + 1 < length) {
            const unsigned char escaped = p[++i];
            for (const Extension& extension : kExtensions)
                if (extension.septet == escaped) {
                    if (out.isNull()) out.guaranteeRoomFor(static_cast<unsigned>(length - i));
                    out << Char(static_cast<short>(extension.unit));
                    break;
                }
            continue;
        }
        if (b >= 0x80) continue;
        // Room for the rest at the first unit: input without any leaves the
        // result null, and long input does not regrow 32 units at a time.
        if (out.isNull()) out.guaranteeRoomFor(static_cast<unsigned>(length - i));
        out << Char(static_cast<short>(kAlphabet[b]));
    }
    return out;
}

Bytes encodeGsm(const String& in) {
    ByteSink sink;
    const Char* units = in.Ptr();
    for (unsigned i = 0; i < in.Length(); ++i) {
        uint16_t unit = static_cast<uint16_t>(units[i]);
        for (const auto& substitution : kSubstitutions)
            if (substitution[0] == unit) unit = substitution[1];
        int septet = -1;
        for (int s = 0; s < 128; ++s)
            // A bare escape septet would swallow the character after it.
            if (kAlphabet[s] == unit && s != kEscape) {
                septet = s;
                break;
            }
        if (septet >= 0) {
            sink.put(static_cast<unsigned char>(septet));
            continue;
        }
        bool extended = false;
        for (const Extension& extension : kExtensions)
            if (extension.unit == unit) {
                sink.put(kEscape);
                sink.put(extension.septet);
                extended = true;
                break;
            }
        if (!extended) sink.put('?');
    }
    return sink.take();
}

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra
