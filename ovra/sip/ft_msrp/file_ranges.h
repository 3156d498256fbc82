#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Msrp {

// Which bytes of an incoming file have arrived. The bytes themselves go on
// to the application, so each piece is kept as its range and a digest: a
// piece that comes again over whole earlier pieces must repeat them. A
// sender may resend in new chunks, so the most recent pieces also keep
// their bytes, up to a bound: a piece over part of one of them goes in when
// it repeats its bytes. Anything else over bytes already held is a conflict.
class FileRanges {
public:
    enum Outcome {
        Placed,     // its new bytes are in fresh(), possibly none
        Conflict,   // other bytes, or part of a piece whose bytes are gone
        PastTotal,  // it ends past the file's size
        BadRange,   // before byte 1, or past the largest byte number
        TooMany     // more pieces than the bound
    };
    struct Span {
        int64_t first;   // 1-based number of its first byte in the file
        int64_t offset;  // where it starts in the piece placed
        int64_t length;
    };

    // The file's size; -1 while it is unknown. The bytes of the latest
    // pieces are kept while they come to no more than maxKept.
    explicit FileRanges(int64_t total = -1, size_t maxPieces = size_t(1) << 20,
                        int64_t maxKept = int64_t(1) << 20)
        : m_Total(total), m_MaxPieces(maxPieces), m_MaxKept(maxKept) {}

    void setTotal(int64_t total) { m_Total = total; }
    int64_t total() const { return m_Total; }

    // Places a piece whose first byte has the 1-based number first. Only
    // Placed takes anything in.
    Outcome place(int64_t first, const Bytes& piece);
    // The parts of the last placed piece that were not held before.
    const std::vector<Span>& fresh() const { return m_Fresh; }

    int64_t bytesHeld() const { return m_Held; }
    // Every byte from 1 to the size has arrived; without a known size,
    // every byte from 1 to the last one held.
    bool complete() const;

private:
    struct Held {
        int64_t length;
        uint64_t digest;
        int64_t kept;  // where its bytes went in the ring of kept bytes; -1 for none
    };
    static uint64_t digestOf(const char* data, int64_t length);
    // Whether the piece's bytes from first on repeat what the held piece at
    // heldFirst carries where the two meet.
    bool agrees(int64_t first, const Bytes& piece, int64_t heldFirst, const Held& held) const;
    void keep(Held& held, const char* bytes);
    bool keeps(const Held& held) const { return held.kept >= 0 && held.kept >= m_Written - m_MaxKept; }
    // Whether n bytes of the held piece from offset on equal p.
    bool keptEquals(const Held& held, int64_t offset, const char* p, int64_t n) const;

    std::map<int64_t, Held> m_Pieces;  // disjoint, by their first byte
    std::vector<Span> m_Fresh;
    // The latest maxKept bytes kept, in the order they came: a piece keeps
    // its bytes until later ones overwrite them, with no copy of its own.
    std::vector<char> m_Ring;
    int64_t m_Written = 0;  // bytes ever written to the ring
    int64_t m_Total;
    size_t m_MaxPieces;
    int64_t m_MaxKept;
    int64_t m_Held = 0;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
