#pragma once

#include <cstdint>
#include <map>

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {

// The content of one incoming message rebuilt from its chunks, which may
// arrive in any order and overlap: each piece stands at the byte numbers
// its range gives it, and a byte already held keeps its first value.
class ReceivedContent {
public:
    // The message's size; 0 while it is unknown.
    void setTotal(int64_t total) { m_Total = total; }
    int64_t total() const { return m_Total; }

    // Places a piece whose first byte has the 1-based number first. False,
    // with nothing placed, when it cannot stand there: before byte 1, past
    // a known total, or past the largest byte number.
    bool place(int64_t first, const Bytes& piece);

    // Distinct bytes held.
    int64_t bytesHeld() const { return m_Held; }
    // Every byte from 1 to the total is held and none past it (nothing, for
    // a total of 0).
    bool complete() const;
    // The bytes held, in order of their numbers.
    Bytes joined() const;

private:
    // Disjoint pieces by the number of their first byte.
    std::map<int64_t, Bytes> m_Pieces;
    int64_t m_Total = 0;
    int64_t m_Held = 0;
};

}  // namespace Msrp
}  // namespace Ovra
