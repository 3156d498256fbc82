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
    unsigned char bytes[4] = {};
    size_t filled = 0;
    while (filled < sizeof(bytes)) {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            if (!readDevice(bytes, sizeof(bytes))) OVRA_ERROR << "No random source available";
            break;
        }
    }
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

Bytes hexString(uint8_t length) {
    char digits[256];
    unsigned used = 0;
    for (unsigned group = 0; group < length / 4u; ++group) {
        const uint32_t value = Source::Next();
        for (int shift = 12; shift >= 0; shift -= 4) digits[used++] = kHexDigits[(value >> shift) & 0xF];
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
