#pragma once

namespace Ovra {

class Bytes;

// Quoted-printable without line-length limit: "=" and bytes 0x80-0xFF become
// "=" and two lower-case hexadecimal digits.
class QuotedPrintable {
public:
    static Bytes Encode(const Bytes& in);
    // Null for anything but literal ASCII bytes and "=XX" escapes (a soft
    // line break, "=" CR LF, is dropped).
    static Bytes Decode(const Bytes& in);
};

}  // namespace Ovra
