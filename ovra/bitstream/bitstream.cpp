#include "ovra/bitstream/bitstream.h"

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ovra/bitstream/bitstream")

namespace Ovra {

BitStream::BitStream(unsigned char* buffer, unsigned long length)
    : m_Cursor(buffer), m_BitIndex(7), m_BitsFromStart(0), m_BitsFromEnd(length * 8) {}

void BitStream::step() { stepBits(1); }

// Moves k bits on, k not beyond the current byte.
void BitStream::stepBits(unsigned k) {
    m_BitsFromStart += k;
    m_BitsFromEnd -= k;
    if (k <= m_BitIndex) {
        m_BitIndex -= k;
    } else if (m_BitsFromEnd > 0) {
        ++m_Cursor;
        m_BitIndex = 7;
    } else {
        // Past the last bit the cursor stays on the last byte.
        m_BitIndex = 0;
    }
}

unsigned BitStream::GetBit() {
    OVRA_ASSERT(m_BitsFromEnd > 0, "Bitstream overflow");
    if (m_BitsFromEnd == 0) return 0;
    const unsigned bit = (*m_Cursor >> m_BitIndex) & 1u;
    step();
    return bit;
}

unsigned long long BitStream::GetBits(unsigned n) {
    OVRA_ASSERT(m_BitsFromEnd >= n, "Bitstream overflow");
    if (n > m_BitsFromEnd) n = static_cast<unsigned>(m_BitsFromEnd);
    // A byte's worth at a time: the same bits, in the same order, as n GetBit().
    unsigned long long value = 0;
    while (n > 0) {
        const unsigned available = m_BitIndex + 1;
        const unsigned k = n < available ? n : available;
        const unsigned bits = (*m_Cursor >> (available - k)) & ((1u << k) - 1);
        value = (value << k) | bits;
        stepBits(k);
        n -= k;
    }
    return value;
}

void BitStream::PutBit(unsigned bit) {
    OVRA_ASSERT(m_BitsFromEnd > 0, "Bitstream overflow");
    if (m_BitsFromEnd == 0) return;
    *m_Cursor = static_cast<unsigned char>((*m_Cursor << 1) | (bit & 1u));
    step();
}

void BitStream::PutBits(unsigned n, unsigned long long value) {
    OVRA_ASSERT(m_BitsFromEnd >= n, "Bitstream overflow");
    if (n > m_BitsFromEnd) n = static_cast<unsigned>(m_BitsFromEnd);
    // Shifting a byte by k and adding k bits is k PutBit() calls at once.
    while (n > 0) {
        const unsigned available = m_BitIndex + 1;
        const unsigned k = n < available ? n : available;
        const unsigned bits = static_cast<unsigned>(value >> (n - k)) & ((1u << k) - 1);
        *m_Cursor = static_cast<unsigned char>((static_cast<unsigned>(*m_Cursor) << k) | bits);
        stepBits(k);
        n -= k;
    }
}

void BitStream::moveTo(unsigned long bitsFromStart) {
    // The buffer's start, found back from the cursor: at the very end the
    // cursor sits on the last byte rather than past it.
    const bool atEnd = m_BitsFromEnd == 0 && m_BitsFromStart > 0;
    unsigned char* start = m_Cursor - (atEnd ? (m_BitsFromStart - 1) / 8 : m_BitsFromStart / 8);
    const unsigned long total = m_BitsFromStart + m_BitsFromEnd;
    m_BitsFromStart = bitsFromStart;
    m_BitsFromEnd = total - bitsFromStart;
    if (bitsFromStart == total && total > 0) {
        m_Cursor = start + (total - 1) / 8;
        m_BitIndex = 0;
    } else {
        m_Cursor = start + bitsFromStart / 8;
        m_BitIndex = 7 - static_cast<unsigned>(bitsFromStart % 8);
    }
}

void BitStream::Advance(unsigned long n) {
    OVRA_ASSERT(n <= m_BitsFromEnd, "Bitstream overflow");
    if (n > m_BitsFromEnd) n = m_BitsFromEnd;
    moveTo(m_BitsFromStart + n);
}

void BitStream::Rewind(unsigned long n) {
    OVRA_ASSERT(n <= m_BitsFromStart, "Bitstream underflow");
    if (n > m_BitsFromStart) n = m_BitsFromStart;
    moveTo(m_BitsFromStart - n);
}

void BitStream::Reset() { moveTo(0); }

}  // namespace Ovra
