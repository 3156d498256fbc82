#include "ovra/msrp/tracker/tracker.h"

#include <climits>
#include <new>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/msrp/tracker/tracker_node.h"

OVRA_LOG_SOURCE("ovra/msrp/tracker/tracker")

namespace Ovra {
namespace Msrp {
namespace Util {

namespace {

// a + 1 >= b without wrapping at the top of the range.
bool touchesFromBelow(uint32_t a, uint32_t b) {
    return uint64_t(a) + 1 >= b;
}

// Lowers node's low end to first, absorbing every interval of its left
// subtree that overlaps or touches the grown range. Those lie at the right
// edge of the subtree; each takes its own right subtree with it, which lies
// inside the merged range.
void extendDownwards(Node& node, uint32_t first) {
    uint32_t low = first;
    Node** link = &node.left;
    while (Node* child = *link) {
        if (touchesFromBelow(child->high, first)) {
            if (child->low < low) low = child->low;
            *link = child->left;
            child->left = nullptr;
            delete child;
        } else {
            link = &child->right;
        }
    }
    node.low = low;
}

void extendUpwards(Node& node, uint32_t last) {
    uint32_t high = last;
    Node** link = &node.right;
    while (Node* child = *link) {
        if (touchesFromBelow(last, child->low)) {
            if (child->high > high) high = child->high;
            *link = child->right;
            child->right = nullptr;
            delete child;
        } else {
            link = &child->left;
        }
    }
    node.high = high;
}

}  // namespace

Tracker::Tracker() = default;

Tracker::~Tracker() {
    Node::destroyTree(m_Root);
}

bool Tracker::addInterval(uint32_t first, uint32_t last) {
    if (last < first) {
        OVRA_ERROR << "Adding illegal range " << first << " - " << last;
        return false;
    }
    Node** link = &m_Root;
    while (Node* node = *link) {
        switch (node->Overlap(first, last)) {
            case Node::Below:
                link = &node->left;
                break;
            case Node::Above:
                link = &node->right;
                break;
            case Node::Inside:
                return true;
            case Node::ReachesBelow:
                extendDownwards(*node, first);
                return true;
            case Node::Covers:
                extendDownwards(*node, first);
                extendUpwards(*node, last);
                return true;
            default:
                extendUpwards(*node, last);
                return true;
        }
    }
    *link = new (std::nothrow) Node(first, last);
    return *link != nullptr;
}

int Tracker::Count() const {
    uint64_t total = 0;
    std::vector<const Node*> pending;
    if (m_Root) pending.push_back(m_Root);
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        total += uint64_t(node->high) - node->low + 1;
        if (node->left) pending.push_back(node->left);
        if (node->right) pending.push_back(node->right);
    }
    return total > uint64_t(INT_MAX) ? INT_MAX : static_cast<int>(total);
}

int Tracker::Minimum() const {
    const Node* node = m_Root;
    if (!node) return 0;
    while (node->left) node = node->left;
    return static_cast<int>(node->low);
}

int Tracker::Maximum() const {
    const Node* node = m_Root;
    if (!node) return 0;
    while (node->right) node = node->right;
    return static_cast<int>(node->high);
}

bool Tracker::Contiguous() const {
    return !m_Root || (!m_Root->left && !m_Root->right);
}

}  // namespace Util
}  // namespace Msrp
}  // namespace Ovra
