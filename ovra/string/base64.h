#pragma once

namespace Ovra {

class Bytes;

// Base64 of RFC 4648 with "=" padding and no line breaks.
class Base64 {
public:
    // The null string for a null or empty input.
    static Bytes Encode(const Bytes& in);
    // Skips "=" and every character outside the standard alphabet; null when
    // the input is null, empty or not a multiple of 4 long.
    static Bytes Decode(const Bytes& in);
    // As Decode, in s's own storage, also taking the URL-safe "-" and "_".
    static void DecodeInPlace(Bytes& s);
};

}  // namespace Ovra
