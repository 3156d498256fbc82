#pragma once

#include <cstddef>
#include <cstdint>

namespace Ovra {

class Bytes;

namespace Random {

// The library's random generator: a cryptographically strong keystream per
// thread (ChaCha20), seeded from the operating system. Tags, branches and
// Call-IDs stay unpredictable to a peer without a system call each.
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
