#include "ovra/sip/ft_msrp/file_ranges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

bool FileRanges::agrees(int64_t first, const Bytes& piece, int64_t heldFirst, const Held& held) {
    const int64_t last = first + static_cast<int64_t>(piece.Length()) - 1;
    const int64_t heldLast = heldFirst + held.length - 1;
    // Over the whole held piece its digest tells; over part only its bytes.
    if (heldFirst >= first && heldLast <= last)
        return digestOf(piece.Ptr() + (heldFirst - first), held.length) == held.digest;
    if (held.bytes.isNull()) return false;
    const int64_t from = std::max(first, heldFirst);
    const int64_t to = std::min(last, heldLast);
    return std::memcmp(piece.Ptr() + (from - first), held.bytes.Ptr() + (from - heldFirst),
                       static_cast<size_t>(to - from + 1)) == 0;
}

// The latest pieces keep their bytes; the oldest let them go past the bound.
void FileRanges::keep(int64_t first, Held& held, const char* bytes) {
    if (held.length > m_MaxKept) return;
    // A copy: the piece may lend its caller's buffer.
    held.bytes = Bytes::Copy(bytes, static_cast<int>(held.length));
    m_Kept.push_back(first);
    m_KeptBytes += held.length;
    while (m_KeptBytes > m_MaxKept) {
        Held& oldest = m_Pieces.at(m_Kept.front());
        m_Kept.pop_front();
        m_KeptBytes -= oldest.length;
        oldest.bytes = Bytes();
    }
}

FileRanges::Outcome FileRanges::place(int64_t first, const Bytes& piece) {
    m_Fresh.clear();
    const int64_t length = static_cast<int64_t>(piece.Length());
    if (first < 1 || length > INT64_MAX - first) return BadRange;
    if (length == 0) return Placed;
    const int64_t last = first + length - 1;
    if (m_Total >= 0 && last > m_Total) return PastTotal;

    // Every held piece that meets [first, last] must carry the same bytes
    // where they meet.
    auto it = m_Pieces.upper_bound(first);
    if (it != m_Pieces.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second.length - 1 >= first) it = before;
    }
    std::vector<Span> gaps;
    int64_t from = first;
    for (; it != m_Pieces.end() && it->first <= last; ++it) {
        if (!agrees(first, piece, it->first, it->second)) return Conflict;
        if (it->first > from) gaps.push_back({from, from - first, it->first - from});
        from = it->first + it->second.length;
    }
    if (from <= last) gaps.push_back({from, from - first, last - from + 1});
    if (m_Pieces.size() + gaps.size() > m_MaxPieces) return TooMany;

    for (const Span& gap : gaps) {
        const char* bytes = piece.Ptr() + gap.offset;
        Held& held = m_Pieces.emplace(gap.first, Held{gap.length, digestOf(bytes, gap.length), Bytes()})
                         .first->second;
        keep(gap.first, held, bytes);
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
