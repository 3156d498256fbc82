#include "ovra/sip/ft_msrp/file_ranges.h"

#include <cstdint>
#include <iterator>

namespace Ovra {
namespace Sip {
namespace Msrp {

// FNV-1a: enough to tell a resent piece from a different one.
uint64_t FileRanges::digestOf(const char* data, int64_t length) {
    uint64_t h = 1469598103934665603ULL;
    for (int64_t i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

FileRanges::Outcome FileRanges::place(int64_t first, const Bytes& piece) {
    m_Fresh.clear();
    const int64_t length = static_cast<int64_t>(piece.Length());
    if (first < 1 || length > INT64_MAX - first) return BadRange;
    if (length == 0) return Placed;
    const int64_t last = first + length - 1;
    if (m_Total >= 0 && last > m_Total) return PastTotal;

    // Every held piece that meets [first, last] must lie inside it and
    // carry the same bytes.
    auto it = m_Pieces.upper_bound(first);
    if (it != m_Pieces.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second.length - 1 >= first) it = before;
    }
    std::vector<Span> gaps;
    int64_t from = first;
    for (; it != m_Pieces.end() && it->first <= last; ++it) {
        const int64_t heldLast = it->first + it->second.length - 1;
        if (it->first < first || heldLast > last) return Conflict;
        const int64_t offset = it->first - first;
        if (digestOf(piece.Ptr() + offset, it->second.length) != it->second.digest) return Conflict;
        if (it->first > from) gaps.push_back({from, from - first, it->first - from});
        from = heldLast + 1;
    }
    if (from <= last) gaps.push_back({from, from - first, last - from + 1});
    if (m_Pieces.size() + gaps.size() > m_MaxPieces) return TooMany;

    for (const Span& gap : gaps) {
        m_Pieces.emplace(gap.first, Held{gap.length, digestOf(piece.Ptr() + gap.offset, gap.length)});
        m_Held += gap.length;
    }
    m_Fresh = std::move(gaps);
    return Placed;
}

bool FileRanges::complete() const {
    if (m_Total >= 0) return m_Held == m_Total;
    // Disjoint pieces from byte 1 on: as many bytes as the last one's number.
    if (m_Pieces.empty()) return false;
    const auto& lastPiece = *m_Pieces.rbegin();
    return m_Held == lastPiece.first + lastPiece.second.length - 1;
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
