#include "ovra/sip/ft_msrp/file_ranges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Ovra {
namespace Sip {
namespace Msrp {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline uint64_t round(uint64_t acc, uint64_t w) { return rotl(acc + w * kPrime2, 31) * kPrime1; }

}  // namespace

// Enough to tell a resent piece from a different one. Four independent lanes
// of eight bytes each step keep it near memory speed: a piece is digested
// while it is still in the cache from parsing.
uint64_t FileRanges::digestOf(const char* data, int64_t length) {
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    int64_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (int k = 0; k < 4; ++k) lanes[k] = round(lanes[k], word(data + i + 8 * k));
    uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
    h += static_cast<uint64_t>(length);
    for (; i + 8 <= length; i += 8) h = rotl(h ^ round(0, word(data + i)), 27) * kPrime1 + kPrime3;
    for (; i < length; ++i) h = rotl(h ^ (static_cast<unsigned char>(data[i]) * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    return h ^ (h >> 32);
}

bool FileRanges::agrees(int64_t first, const Bytes& piece, int64_t heldFirst, const Held& held) const {
    const int64_t last = first + static_cast<int64_t>(piece.Length()) - 1;
    const int64_t heldLast = heldFirst + held.length - 1;
    // Its kept bytes tell where they meet; once they are gone, only a resend
    // over the whole held piece can be checked, by its digest.
    if (!keeps(held)) {
        if (heldFirst < first || heldLast > last) return false;
        return digestOf(piece.Ptr() + (heldFirst - first), held.length) == held.digest;
    }
    const int64_t from = std::max(first, heldFirst);
    const int64_t to = std::min(last, heldLast);
    return keptEquals(held, from - heldFirst, piece.Ptr() + (from - first), to - from + 1);
}

bool FileRanges::keptEquals(const Held& held, int64_t offset, const char* p, int64_t n) const {
    const int64_t room = static_cast<int64_t>(m_Ring.size());
    int64_t at = (held.kept + offset) % m_MaxKept;
    while (n > 0) {
        const int64_t part = std::min(n, room - at);
        if (std::memcmp(m_Ring.data() + at, p, static_cast<size_t>(part)) != 0) return false;
        p += part;
        n -= part;
        at = 0;
    }
    return true;
}

// A copy: the piece may lend its caller's buffer.
void FileRanges::keep(Held& held, const char* bytes) {
    if (held.length > m_MaxKept) return;
    const int64_t end = m_Written + held.length;
    // The ring grows to its bound only as bytes come.
    const int64_t room = static_cast<int64_t>(m_Ring.size());
    if (room < m_MaxKept && end > room)
        m_Ring.resize(static_cast<size_t>(std::min(m_MaxKept, std::max(end, 2 * room))));
    held.kept = m_Written;
    int64_t at = m_Written % m_MaxKept;
    for (int64_t n = held.length; n > 0;) {
        const int64_t part = std::min(n, m_MaxKept - at);
        std::memcpy(m_Ring.data() + at, bytes, static_cast<size_t>(part));
        bytes += part;
        n -= part;
        at = 0;
    }
    m_Written = end;
}

FileRanges::Outcome FileRanges::place(int64_t first, const Bytes& piece) {
    m_Fresh.clear();
    const int64_t length = static_cast<int64_t>(piece.Length());
    if (first < 1 || length > INT64_MAX - first) return BadRange;
    if (length == 0) return Placed;
    const int64_t last = first + length - 1;
    if (m_Total >= 0 && last > m_Total) return PastTotal;

    // Every held piece that meets [first, last] must carry the same bytes
    // where they meet. The gaps go straight into fresh(), emptied again
    // unless the piece is placed.
    auto it = m_Pieces.upper_bound(first);
    if (it != m_Pieces.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second.length - 1 >= first) it = before;
    }
    int64_t from = first;
    for (; it != m_Pieces.end() && it->first <= last; ++it) {
        if (!agrees(first, piece, it->first, it->second)) {
            m_Fresh.clear();
            return Conflict;
        }
        if (it->first > from) m_Fresh.push_back({from, from - first, it->first - from});
        from = it->first + it->second.length;
    }
    if (from <= last) m_Fresh.push_back({from, from - first, last - from + 1});
    if (m_Pieces.size() + m_Fresh.size() > m_MaxPieces) {
        m_Fresh.clear();
        return TooMany;
    }

    // Placed at the end of the map when the pieces come in order.
    for (const Span& gap : m_Fresh) {
        const char* bytes = piece.Ptr() + gap.offset;
        Held& held = m_Pieces.emplace_hint(m_Pieces.end(), gap.first,
                                           Held{gap.length, digestOf(bytes, gap.length), -1})
                         ->second;
        keep(held, bytes);
        m_Held += gap.length;
    }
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
