#pragma once

#include <cstddef>
#include <cstdint>

namespace Ovra {

class Bytes;

namespace Random {

// The library's random generator: the operating system's cryptographically
// strong source, seeded by the system. A Source holds no state of its own.
class Source {
public:
    // A uniformly distributed 32-bit value.
    static uint32_t Next();
    // count such values at once, with one call into the system.
    static void Fill(uint32_t* values, size_t count);
};

// length random lower-case hexadecimal digits.
Bytes hexString(uint8_t length);
// A uniformly random value with from <= value < to; 0 when from >= to.
uint32_t number(uint32_t from, uint32_t to);

}  // namespace Random
}  // namespace Ovra
