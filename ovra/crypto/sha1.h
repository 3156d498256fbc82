#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace Internal {

// SHA-1 engine (FIPS 180-1). Input after the digest has been computed, or a
// message longer than 2^64 bits, marks it corrupted: Result() then fails.
class SHA1 {
public:
    SHA1();
    virtual ~SHA1();

    void Reset();
    // Writes H0 to H4; false (nothing written) when corrupted.
    bool Result(unsigned* digest);

    void Input(const unsigned char* data, unsigned length);
    void Input(const char* data, unsigned length);
    void Input(unsigned char c);
    void Input(char c);

    // NUL-terminated text, the NUL not included; or one byte.
    SHA1& operator<<(const char* text);
    SHA1& operator<<(const unsigned char* text);
    SHA1& operator<<(char c);
    SHA1& operator<<(unsigned char c);

private:
    void ProcessMessageBlock();
    void PadMessage();

    unsigned H[5];
    unsigned m_LengthLow;
    unsigned m_LengthHigh;
    unsigned char m_Block[64];
    int m_BlockIndex;
    bool m_Computed;
    bool m_Corrupted;
};

}  // namespace Internal

// SHA-1 of a message consumed in any number of pieces.
class SHA1 {
public:
    SHA1();

    void Reset();
    void Consume(const char* data, unsigned long length);
    void Consume(const Bytes& data);
    // The 20 digest bytes (raw) or their 40 lowercase hexadecimal digits;
    // null when the engine is corrupted.
    Bytes Hash(bool raw);

private:
    Internal::SHA1 m_Engine;
};

}  // namespace Crypto
}  // namespace Ovra
