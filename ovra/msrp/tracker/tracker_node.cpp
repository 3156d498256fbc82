#include "ovra/msrp/tracker/tracker_node.h"

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ovra/msrp/tracker/tracker_node")

namespace Ovra {
namespace Msrp {
namespace Util {

Node::Node(uint32_t lowEnd, uint32_t highEnd) : low(lowEnd), high(highEnd) {}

Node::~Node() {
    Node* l = left;
    Node* r = right;
    left = right = nullptr;
    destroyTree(l);
    destroyTree(r);
}

void Node::destroyTree(Node* root) {
    while (root) {
        if (Node* l = root->left) {
            root->left = l->right;
            l->right = root;
            root = l;
        } else {
            Node* next = root->right;
            root->right = nullptr;
            delete root;
            root = next;
        }
    }
}

int Node::Overlap(uint32_t first, uint32_t last) const {
    // In 64 bits, so that the ends of the 32-bit range touch nothing beyond.
    const uint64_t f = first, l = last, lo = low, hi = high;
    if (l + 1 < lo) return Below;
    if (hi + 1 < f) return Above;
    if (lo <= f && l <= hi) return Inside;
    if (f < lo && l > hi) return Covers;
    if (f < lo && l <= hi) return ReachesBelow;
    if (f >= lo && l > hi) return ReachesAbove;
    OVRA_ASSERT(false, "Internal error");
    return ReachesAbove;
}

}  // namespace Util
}  // namespace Msrp
}  // namespace Ovra
