#pragma once

#include <cstddef>

#include "ovra/string/bytes.h"

namespace Ovra {

// Collects encoded bytes in a small buffer and appends them to the result in
// chunks. The result stays null until a byte is written.
class ByteSink {
public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void put(unsigned char b) {
        if (m_used == sizeof(m_buffer)) flush();
        m_buffer[m_used++] = static_cast<char>(b);
    }
    Bytes take() {
        flush();
        return m_result;
    }

private:
    void flush() {
        if (m_used) m_result.Append(m_buffer, m_used);
        m_used = 0;
    }

    char m_buffer[512];
    size_t m_used = 0;
    Bytes m_result;
};

}  // namespace Ovra
