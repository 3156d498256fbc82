#include "ovra/string/base64.h"

#include <vector>

#include "ovra/bitstream/bitstream.h"
#include "ovra/string/byte_sink.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of c, or -1 for a character to skip.
int sextet(unsigned char c, bool urlSafe) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (urlSafe && c == '-') return 62;
    if (urlSafe && c == '_') return 63;
    return -1;
}

bool decodableLength(const Bytes& in) { return !in.isEmpty() && in.Length() % 4 == 0; }

// Decodes length characters from in into out (which may be in itself: the
// bits written never overtake the character being read); returns the whole
// bytes written.
unsigned long decodeInto(const unsigned char* in, unsigned long length, unsigned char* out,
                         unsigned long outLength, bool urlSafe) {
    BitStream bits(out, outLength);
    for (unsigned long i = 0; i < length; ++i) {
        const int value = sextet(in[i], urlSafe);
        if (value >= 0) bits.PutBits(6, static_cast<unsigned>(value));
    }
    return bits.BitsFromStart() / 8;
}

}  // namespace

Bytes Base64::Encode(const Bytes& in) {
    if (in.isEmpty()) return Bytes();
    // The stream only reads here.
    BitStream bits(reinterpret_cast<unsigned char*>(const_cast<char*>(in.Ptr())), in.Length());
    ByteSink out;
    unsigned long written = 0;
    while (bits.BitsFromEnd() >= 6) {
        out.put(static_cast<unsigned char>(kAlphabet[bits.GetBits(6)]));
        ++written;
    }
    if (const unsigned rest = static_cast<unsigned>(bits.BitsFromEnd())) {
        out.put(static_cast<unsigned char>(kAlphabet[bits.GetBits(rest) << (6 - rest)]));
        ++written;
    }
    for (; written % 4; ++written) out.put('=');
    return out.take();
}

Bytes Base64::Decode(const Bytes& in) {
    if (!decodableLength(in)) return Bytes();
    // Room for every character's six bits, the partial last byte included.
    std::vector<unsigned char> buffer((in.Length() * 6 + 7) / 8);
    const unsigned long n =
        decodeInto(reinterpret_cast<const unsigned char*>(in.Ptr()), in.Length(), buffer.data(),
                   buffer.size(), false);
    // Empty, not null, when no character counted.
    if (n == 0) return Bytes("", -1);
    return Bytes::Copy(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(n));
}

void Base64::DecodeInPlace(Bytes& s) {
    if (!decodableLength(s)) return;
    const unsigned long length = s.Length();
    // The writable access gives a shared string a buffer of its own first.
    unsigned char* storage = reinterpret_cast<unsigned char*>(&s[0]);
    const unsigned long n = decodeInto(storage, length, storage, length, true);
    s.Remove(n, length - n);
}

}  // namespace Ovra
