#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Transactions {

inline std::string_view viewOf(const Bytes& text) {
    return text.isEmpty() ? std::string_view() : std::string_view(text.Ptr(), static_cast<size_t>(text.Length()));
}

// The texts of one kept record one after another in a single block, each
// ending where its entry of ends says: tens of thousands of records wait for
// their timers at once, and a block a text would cost each its own header.
template <size_t N>
class PackedTexts {
public:
    // False when the texts together pass the 16-bit ends.
    bool pack(const std::array<std::string_view, N>& parts) {
        size_t total = 0;
        for (const std::string_view part : parts) total += part.size();
        if (total > UINT16_MAX) return false;
        std::string block;
        block.reserve(total);
        for (size_t i = 0; i < N; ++i) {
            block.append(parts[i]);
            m_Ends[i] = static_cast<uint16_t>(block.size());
        }
        m_Block = Bytes::Copy(block.data(), static_cast<int>(block.size()));
        return true;
    }

    std::string_view text(size_t i) const {
        const uint16_t start = i == 0 ? 0 : m_Ends[i - 1];
        return std::string_view(m_Block.Ptr() + start, static_cast<size_t>(m_Ends[i] - start));
    }
    // A text of its own, for what takes a string (a send, an address).
    Bytes copy(size_t i) const {
        const std::string_view t = text(i);
        return t.empty() ? Bytes() : Bytes::Copy(t.data(), static_cast<int>(t.size()));
    }

private:
    Bytes m_Block;
    std::array<uint16_t, N> m_Ends = {};
};

}  // namespace Transactions
}  // namespace Sip
}  // namespace Ovra
