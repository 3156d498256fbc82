#include "ovra/random/chacha20.h"

namespace Ovra {
namespace Random {
namespace {

inline uint32_t rotate(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

inline void quarterRound(uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = rotate(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = rotate(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = rotate(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = rotate(x[b] ^ x[c], 7);
}

}  // namespace

void chacha20Block(const uint32_t key[8], uint32_t counter, const uint32_t nonce[3],
                   unsigned char out[64]) {
    // "expand 32-byte k"
    const uint32_t input[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574, key[0], key[1],
                                key[2],     key[3],     key[4],     key[5],     key[6], key[7],
                                counter,    nonce[0],   nonce[1],   nonce[2]};
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = input[i];
    for (int round = 0; round < 10; ++round) {
        quarterRound(x, 0, 4, 8, 12);
        quarterRound(x, 1, 5, 9, 13);
        quarterRound(x, 2, 6, 10, 14);
        quarterRound(x, 3, 7, 11, 15);
        quarterRound(x, 0, 5, 10, 15);
        quarterRound(x, 1, 6, 11, 12);
        quarterRound(x, 2, 7, 8, 13);
        quarterRound(x, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i) {
        const uint32_t word = x[i] + input[i];
        out[4 * i] = static_cast<unsigned char>(word);
        out[4 * i + 1] = static_cast<unsigned char>(word >> 8);
        out[4 * i + 2] = static_cast<unsigned char>(word >> 16);
        out[4 * i + 3] = static_cast<unsigned char>(word >> 24);
    }
}

}  // namespace Random
}  // namespace Ovra
