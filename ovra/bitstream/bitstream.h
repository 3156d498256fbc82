#pragma once

namespace Ovra {

// Reads and writes single bits of a caller-owned buffer, most significant bit
// of each byte first. The stream never owns or resizes the buffer.
class BitStream {
public:
    BitStream(unsigned char* buffer, unsigned long length);
    BitStream(char* buffer, unsigned long length)
        : BitStream(reinterpret_cast<unsigned char*>(buffer), length) {}

    unsigned GetBit();
    unsigned long long GetBits(unsigned n);
    // Shifts the current byte left and puts bit in as its lowest bit.
    void PutBit(unsigned bit);
    // Writes bits n-1 down to 0 of value.
    void PutBits(unsigned n, unsigned long long value);

    void Advance(unsigned long n);
    void Rewind(unsigned long n);
    void Reset();

    unsigned long BitsFromStart() const { return m_BitsFromStart; }
    unsigned long BitsFromEnd() const { return m_BitsFromEnd; }

private:
    void step();
    void stepBits(unsigned k);
    void moveTo(unsigned long bitsFromStart);

    unsigned char* m_Cursor;
    unsigned m_BitIndex;  // 7 is the most significant bit
    unsigned long m_BitsFromStart;
    unsigned long m_BitsFromEnd;
};

}  // namespace Ovra
