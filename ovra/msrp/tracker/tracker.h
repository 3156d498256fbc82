#pragma once

#include <cstdint>

namespace Ovra {
namespace Msrp {
namespace Util {

class Node;

// Which byte ranges of a message have been seen: the union of the ranges
// added, kept as the fewest disjoint, non-touching closed intervals in a
// search tree.
class Tracker {
public:
    Tracker();
    ~Tracker();

    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // False for last below first (logged) or when no node can be allocated;
    // the tracker is then unchanged.
    bool addInterval(uint32_t first, uint32_t last);

    // Bytes covered; the largest int when they exceed it.
    int Count() const;
    // Low end of the first and high end of the last interval; 0 when empty.
    int Minimum() const;
    int Maximum() const;
    // Empty, or a single interval.
    bool Contiguous() const;
    void Debug() {}

private:
    Node* m_Root = nullptr;
};

}  // namespace Util
}  // namespace Msrp
}  // namespace Ovra
