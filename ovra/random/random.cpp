#include "ovra/random/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

#include "ovra/core/assert.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE("ovra/random/random")

namespace Ovra {
namespace Random {
namespace {

const char kHexDigits[] = "0123456789abcdef";

// Fills the buffer from /dev/urandom, for kernels without getrandom.
bool readDevice(unsigned char* buffer, size_t size) {
    FILE* device = std::fopen("/dev/urandom", "rb");
    if (!device) return false;
    const bool ok = std::fread(buffer, 1, size, device) == size;
    std::fclose(device);
    return ok;
}

}  // namespace

uint32_t Source::Next() {
    uint32_t value = 0;
    Fill(&value, 1);
    return value;
}

void Source::Fill(uint32_t* values, size_t count) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(values);
    const size_t size = count * sizeof(uint32_t);
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            if (!readDevice(bytes, size)) OVRA_ERROR << "No random source available";
            break;
        }
    }
    // The same value on every byte order.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* b = bytes + i * sizeof(uint32_t);
        values[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
}

Bytes hexString(uint8_t length) {
    char digits[256];
    unsigned used = 0;
    for (unsigned group = 0; group < length / 4u; ++group) {
        const uint32_t value = Source::Next();
        for (int shift = 12; shift >= 0; shift -= 4)
            digits[used++] = kHexDigits[(value >> shift) & 0xF];
    }
    for (unsigned single = 0; single < length % 4u; ++single)
        digits[used++] = kHexDigits[Source::Next() & 0xF];
    digits[used] = 0;
    // An empty text, not the null string, for a length of 0.
    return Bytes(digits, -1);
}

uint32_t number(uint32_t from, uint32_t to) {
    OVRA_ASSERT(from < to, "from !< to");
    if (from >= to) return 0;
    const uint32_t range = to - from;
    // Values below the threshold would favour the low end of the range.
    const uint32_t threshold = static_cast<uint32_t>(-range) % range;
    uint32_t value = Source::Next();
    while (value < threshold) value = Source::Next();
    return from + value % range;
}

}  // namespace Random
}  // namespace Ovra
