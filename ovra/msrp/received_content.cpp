#include "ovra/msrp/received_content.h"

#include <cstdint>
#include <iterator>

namespace Ovra {
namespace Msrp {

namespace {

int64_t lastByteOf(const std::pair<const int64_t, Bytes>& piece) {
    return piece.first + static_cast<int64_t>(piece.second.Length()) - 1;
}

}  // namespace

bool ReceivedContent::place(int64_t first, const Bytes& piece) {
    const int64_t length = static_cast<int64_t>(piece.Length());
    // The byte after the piece must still have a number.
    if (first < 1 || length > INT64_MAX - first) return false;
    if (length == 0) return true;
    const int64_t last = first + length - 1;
    if (m_Total > 0 && last > m_Total) return false;

    // Fill the gaps that the pieces already held leave in [first, last].
    int64_t from = first;
    auto next = m_Pieces.upper_bound(first);
    if (next != m_Pieces.begin()) {
        const int64_t before = lastByteOf(*std::prev(next));
        if (before >= from) from = before + 1;
    }
    while (from <= last) {
        const bool gapEndsHere = next == m_Pieces.end() || next->first > last;
        const int64_t gapLast = gapEndsHere ? last : next->first - 1;
        if (gapLast >= from) {
            const int64_t gapLength = gapLast - from + 1;
            m_Pieces.emplace_hint(next, from,
                                  piece.subString(static_cast<unsigned long>(from - first),
                                                  static_cast<int>(gapLength)));
            m_Held += gapLength;
        }
        if (gapEndsHere) break;
        from = lastByteOf(*next) + 1;
        ++next;
    }
    return true;
}

// The pieces are disjoint and start at byte 1 or later: as many bytes as the
// total, the last of them the total's, are exactly bytes 1 to the total.
bool ReceivedContent::complete() const {
    if (m_Held != m_Total) return false;
    return m_Pieces.empty() || lastByteOf(*m_Pieces.rbegin()) == m_Total;
}

Bytes ReceivedContent::joined() const {
    Bytes content;
    for (const auto& piece : m_Pieces) content << piece.second;
    return content;
}

}  // namespace Msrp
}  // namespace Ovra
