#pragma once

#include <cstdint>

namespace Ovra {
namespace Random {

// One 64-byte block of the ChaCha20 keystream (RFC 8439): key, block
// counter and nonce as the RFC numbers them.
void chacha20Block(const uint32_t key[8], uint32_t counter, const uint32_t nonce[3],
                   unsigned char out[64]);

}  // namespace Random
}  // namespace Ovra
