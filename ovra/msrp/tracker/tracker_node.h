#pragma once

#include <cstdint>

namespace Ovra {
namespace Msrp {
namespace Util {

// One closed interval of byte numbers in a tracker's search tree; it owns
// its children. Destroying a node frees its whole subtree without
// recursion, however deep.
class Node {
public:
    // Where a range lies against this node; ranges that touch it count as
    // overlapping.
    enum Position {
        Below = 0,   // ends before low - 1
        Above = 1,   // starts after high + 1
        Inside = 2,  // within [low, high]
        ReachesBelow = 3,
        ReachesAbove = 4,
        Covers = 5  // reaches out on both sides
    };

    Node(uint32_t low, uint32_t high);
    ~Node();

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    int Overlap(uint32_t first, uint32_t last) const;

    // Frees a subtree with a loop: left children are rotated up until the
    // top has none, then the top goes.
    static void destroyTree(Node* root);

    uint32_t low;
    uint32_t high;
    Node* left = nullptr;
    Node* right = nullptr;
};

}  // namespace Util
}  // namespace Msrp
}  // namespace Ovra
