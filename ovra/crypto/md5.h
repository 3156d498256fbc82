#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {

// State of one MD5 computation (RFC 1321).
struct md5_state_s {
    unsigned int count[2];  // message length in bits, low word first
    unsigned int abcd[4];   // chaining words A, B, C, D
    unsigned char buf[64];  // unprocessed tail of the input
};

void md5_init(md5_state_s* state);
// A count of 0 or less does nothing.
void md5_append(md5_state_s* state, const unsigned char* data, int count);
void md5_finish(md5_state_s* state, unsigned char digest[16]);

// MD5 of a message consumed in any number of pieces.
class MD5 {
public:
    MD5();

    void Reset();
    // A single call takes less than 2^31 bytes.
    void Consume(const char* data, unsigned long length);
    void Consume(const Bytes& data);
    // The 16 digest bytes (raw) or their 32 lowercase hexadecimal digits.
    Bytes Hash(bool raw);

private:
    md5_state_s m_State;
    unsigned char m_Digest[16];
    bool m_NeedsFinish;
};

}  // namespace Crypto
}  // namespace Ovra
