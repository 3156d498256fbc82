#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ovra/container/fifo.h"
#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/container/set.h"
#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Container::Fifo;
using Ovra::Container::List;
using Ovra::Container::Map;
using Ovra::Container::MapElement;
using Ovra::Container::Set;
using Ovra::Core::RefCountable;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Test::LogCapture;

namespace {

template <class T>
std::vector<T> items(const List<T>& list) {
    std::vector<T> out;
    for (const T& v : list) out.push_back(v);
    return out;
}

template <class K, class V>
std::vector<K> keys(const Map<K, V>& map) {
    std::vector<K> out;
    for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
    return out;
}

// Compiles on the iterators of both kinds.
template <class K, class V>
std::vector<K> keysOf(Map<K, V>& map) {
    std::vector<K> out;
    for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
    return out;
}

List<int> listOf(std::initializer_list<int> values) {
    List<int> list;
    for (int v : values) list.Append(v);
    return list;
}

TEST(List, CopyKeepsItsContentsWhenTheOriginalChanges) {
    List<int> original = listOf({1, 2, 3});
    List<int> copy(original);
    List<int> assigned;
    assigned = original;
    original.Append(4);
    original.Prepend(0);
    original.Remove(2);
    EXPECT_EQ(items(original), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(items(assigned), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.Count(), 3u);

    // An unshared list changes in place: its element keeps its address.
    List<int> alone = listOf({7});
    const int* first = &alone[0];
    alone.Append(8);
    EXPECT_EQ(&alone[0], first);
}

TEST(List, ALoopOverACopyIsNotDisturbedByChangesToTheList) {
    List<Bytes> list;
    list << Bytes("a") << Bytes("b") << Bytes("c");
    std::vector<std::string> seen;
    const List<Bytes> walk(list);
    for (const Bytes& b : walk) {
        seen.emplace_back(b.Ptr());
        list.Remove(Bytes("c"));
        list.Append(Bytes("z"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.Count(), 5u);
}

TEST(List, RemoveTakesEveryEqualValueAndKeepsTheLinks) {
    List<int> list = listOf({5, 1, 5, 2, 5, 3});
    EXPECT_EQ(list.Remove(5), 3);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Remove(9), 0);
    EXPECT_EQ(List<int>().Remove(1), 0);

    // Removing the first element leaves the new first without a previous
    // link: walking backwards from the end stops there.
    List<int> l = listOf({1, 2, 3});
    l.Remove(l[0]);
    std::vector<int> backwards;
    auto it = l.end();
    while (it != l.begin()) {
        it--;
        backwards.push_back(*it);
    }
    EXPECT_EQ(backwards, (std::vector<int>{3, 2}));
}

TEST(List, RemovingThroughTheIteratorVisitsEveryRemainingElementOnce) {
    struct Case {
        std::vector<int> values;
        int removeWhenDivisibleBy;
    } cases[] = {{{1, 2, 3, 4, 5, 6}, 2}, {{2, 4, 6}, 2}, {{1, 3, 5}, 2}, {{1, 2, 3}, 1}};
    for (const Case& c : cases) {
        List<int> list;
        for (int v : c.values) list.Append(v);
        std::vector<int> visited, kept;
        for (auto it = list.begin(); it != list.end(); ++it) {
            visited.push_back(*it);
            if (*it % c.removeWhenDivisibleBy == 0) it.Remove();
        }
        for (int v : c.values)
            if (v % c.removeWhenDivisibleBy != 0) kept.push_back(v);
        EXPECT_EQ(visited, c.values);
        EXPECT_EQ(items(list), kept);
        EXPECT_EQ(list.Count(), kept.size());
    }
}

TEST(List, WalkingBackwardsWhileRemoving) {
    List<int> list = listOf({1, 2, 3, 4, 5});
    std::vector<int> visited;
    auto it = list.end();
    while (it != list.begin()) {
        it--;
        visited.push_back(*it);
        if (*it % 2 == 0) it.Remove();
    }
    EXPECT_EQ(visited, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(items(list), (std::vector<int>{1, 3, 5}));
}

TEST(List, MisuseIsAsserted) {
    LogCapture capture;
    const List<int> empty;
    empty[0];
    const List<int> one = listOf({1});
    one[1];
    auto end = one.end();
    *end;
    ++end;
    List<int> list = listOf({1});
    auto first = list.begin();
    first--;
    EXPECT_EQ(capture.count("Assertion 'm_Data' failed: \"no data!\""), 1u);
    EXPECT_EQ(capture.count("Assertion 'el' failed: \"out of bounds!\""), 2u);
    EXPECT_EQ(capture.count("Assertion 'm_Cur' failed: \"Invalid usage!\""), 2u);
    EXPECT_EQ(capture.count("Assertion 'm_Cur != m_ListData->m_First' failed: \"Invalid usage!\""),
              1u);
    EXPECT_TRUE(capture.contains("ovra/container/list("));
}

struct Node : RefCountable {
    explicit Node(int v) : value(v) {}
    SmartPtr<Node> self() const { return SmartPtr<Node>(const_cast<Node*>(this)); }
    SmartPtr<Node> evenOnly() const {
        return value % 2 ? SmartPtr<Node>() : SmartPtr<Node>(const_cast<Node*>(this));
    }
    int value;
};

int twice(const int& v) {
    return 2 * v;
}

TEST(List, TransformMapsEveryElement) {
    EXPECT_EQ(items(listOf({1, 2, 3}).transform(twice, true)), (std::vector<int>{2, 4, 6}));

    List<SmartPtr<Node>> nodes;
    for (int i = 1; i <= 4; ++i) nodes.Append(SmartPtr<Node>(new Node(i)));
    EXPECT_EQ(nodes.transform(&Node::evenOnly, false).Count(), 2u);
    EXPECT_EQ(nodes.transform(&Node::evenOnly, true).Count(), 4u);
    EXPECT_EQ(nodes.transform(&Node::self, false)[3]->value, 4);

    // Smart pointers compare equal when they hold the same object.
    SmartPtr<Node> second = nodes[1];
    EXPECT_EQ(nodes.Remove(second), 1);
    EXPECT_EQ(nodes.Count(), 3u);
}

struct Tagged {
    explicit Tagged(int v) : value(v) {}
    bool operator==(const Tagged& o) const { return value == o.value; }
    int value;
};

TEST(List, HoldsTypesWithoutADefaultConstructor) {
    List<Tagged> list;
    list << Tagged(1) << Tagged(2) << Tagged(1);
    EXPECT_EQ(list.Remove(Tagged(1)), 2);
    int sum = 0;
    for (auto it = list.begin(); it != list.end(); ++it) sum += it->value;
    EXPECT_EQ(sum, 2);
    Map<int, Tagged> map;
    map.Set(1, Tagged(5));
    EXPECT_EQ(map.Value(1, Tagged(0)).value, 5);
    EXPECT_EQ(map.Value(2, Tagged(0)).value, 0);
}

TEST(Set, ComparesAsASet) {
    Set<int> a, b, c;
    for (int v : {1, 2, 3}) a.Append(v);
    for (int v : {3, 1, 2}) b.Append(v);
    for (int v : {1, 2}) c.Append(v);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    c.Append(4);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(Set<int>() == Set<int>());
}

TEST(Fifo, ReturnsValuesInTheOrderPut) {
    Fifo<Bytes> queue;
    EXPECT_TRUE(queue.isEmpty());
    queue.Put(Bytes("1"));
    queue.Put(Bytes("2"));
    EXPECT_EQ(queue.Take(), "1");
    queue.Put(Bytes("3"));
    EXPECT_EQ(queue.Take(), "2");
    EXPECT_EQ(queue.Take(), "3");
    EXPECT_TRUE(queue.isEmpty());
    queue.Put(Bytes("left behind"));  // freed by the destructor

    LogCapture capture;
    Fifo<int> empty;
    empty.Take();
    EXPECT_TRUE(capture.contains("Assertion 'm_First && m_Last' failed: \"BUG in stack\""));
    EXPECT_TRUE(capture.contains("ovra/container/fifo("));
}

TEST(Map, SetReplacesAndIteratesInAscendingOrder) {
    Map<Bytes, int> map;
    EXPECT_FALSE(map.Contains(Bytes("x")));
    EXPECT_EQ(map.Value(Bytes("x"), -1), -1);
    for (const char* k : {"m", "c", "x", "a", "e", "z"}) map.Set(Bytes(k), static_cast<int>(*k));
    map.Set(Bytes("c"), 99);
    EXPECT_EQ(map.Count(), 6u);
    EXPECT_EQ(map.Value(Bytes("c"), -1), 99);
    EXPECT_EQ(map.Value(Bytes("q"), -1), -1);
    EXPECT_TRUE(map.Contains(Bytes("z")));
    const std::vector<Bytes> expected{Bytes("a"), Bytes("c"), Bytes("e"),
                                      Bytes("m"), Bytes("x"), Bytes("z")};
    EXPECT_EQ(keysOf(map), expected);

    // Values can be changed through the writing iterator.
    for (auto it = map.begin(); it != map.end(); ++it) it.value() += 1;
    EXPECT_EQ(map.Value(Bytes("a"), 0), 'a' + 1);

    Map<const Bytes, unsigned int> constKeys;
    constKeys.Set(Bytes("k"), 1u);
    EXPECT_EQ(constKeys.Value(Bytes("k"), 0u), 1u);
}

TEST(Map, ACopyKeepsItsContentsWhenTheOriginalChanges) {
    Map<int, Bytes> original;
    original.Set(2, Bytes("two"));
    original.Set(1, Bytes("one"));
    Map<int, Bytes> copy(original);
    original.Set(3, Bytes("three"));
    original.Set(1, Bytes("uno"));
    original.Unset(2);
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Value(1, Bytes()), "one");
    EXPECT_EQ(copy.Value(2, Bytes()), "two");
    EXPECT_FALSE(copy.Contains(3));
    EXPECT_EQ(original.Value(1, Bytes()), "uno");
    EXPECT_FALSE(original.Contains(2));
}

TEST(Map, RemovingANodeWithTwoChildrenKeepsAscendingOrder) {
    // Shapes: the root, an inner node on each side, and a leaf.
    const std::vector<int> inserted{50, 30, 70, 20, 40, 60, 80, 35, 45, 65, 10};
    for (int removed : {50, 30, 70, 40, 10, 80}) {
        Map<int, int> map;
        for (int k : inserted) map.Set(k, k * 10);
        auto it = map.begin();
        while (it.key() != removed) ++it;
        map._Unset(it.element());
        std::vector<int> expected;
        for (int k : {10, 20, 30, 35, 40, 45, 50, 60, 65, 70, 80})
            if (k != removed) expected.push_back(k);
        EXPECT_EQ(keys(map), expected) << removed;
        EXPECT_EQ(map.Count(), expected.size());
        for (int k : expected) EXPECT_EQ(map.Value(k, 0), k * 10) << removed;
        // Inserting after the removal still lands in order.
        map.Set(removed, 1);
        map.Set(99, 1);
        expected.push_back(99);
        expected.push_back(removed);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys(map), expected) << removed;
    }
}

TEST(Map, RemovingTheRootWithTwoChildrenLeavesTheLeftChildAsRoot) {
    Map<int, int> map;
    for (int k : {5, 3, 8, 1, 4}) map.Set(k, k);
    map._Unset(map._Set(5, 5));
    auto* root = map._Set(3, 3);
    EXPECT_EQ(root->m_Parent, nullptr);
    EXPECT_EQ(keys(map), (std::vector<int>{1, 3, 4, 8}));
    // The greatest key, once removed, hands that role on.
    map.Unset(8);
    map.Set(6, 6);
    map.Set(7, 7);
    EXPECT_EQ(keys(map), (std::vector<int>{1, 3, 4, 6, 7}));
    EXPECT_FALSE(map.Unset(100));
}

// Random sets and removals, with ascending runs that take the shortcut
// behind the greatest key, against std::map; a copy taken on the way keeps
// its own contents.
TEST(Map, RandomChangesAgreeWithStdMap) {
    std::mt19937 random(11);
    Map<int, int> map;
    std::map<int, int> model;
    Map<int, int> snapshot;
    std::map<int, int> snapshotModel;
    int next = 0;
    for (int step = 0; step < 5000; ++step) {
        const int choice = static_cast<int>(random() % 10);
        if (choice < 4) {
            const int key = static_cast<int>(random() % 200);
            map.Set(key, step);
            model[key] = step;
        } else if (choice < 6) {
            next = model.empty() ? 0 : model.rbegin()->first + 1 + static_cast<int>(random() % 3);
            map.Set(next, step);
            model[next] = step;
        } else if (choice < 9 && !model.empty()) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(random() % model.size()));
            EXPECT_TRUE(map.Unset(it->first));
            model.erase(it);
        } else {
            snapshot = map;
            snapshotModel = model;
        }
        std::vector<std::pair<int, int>> seen, expected(model.begin(), model.end());
        for (auto it = map.begin(); it != map.end(); ++it) seen.emplace_back(it.key(), it.value());
        ASSERT_EQ(seen, expected) << "step " << step;
        ASSERT_EQ(map.Count(), model.size());
    }
    using Pairs = std::vector<std::pair<int, int>>;
    Pairs kept;
    const Map<int, int>& view = snapshot;
    for (auto it = view.begin(); it != view.end(); ++it) kept.emplace_back(it.key(), it.value());
    EXPECT_EQ(kept, Pairs(snapshotModel.begin(), snapshotModel.end()));
}

// Keys in ascending, descending and zig-zag order, then removals from the
// front: the tree stays within the height a balanced tree of that size has.
TEST(Map, StaysBalancedWhateverOrderTheKeysArriveIn) {
    const auto height = [](Map<int, int>& map) {
        auto* e = map.begin().element();
        while (e->m_Parent) e = e->m_Parent;
        return MapElement<int, int>::Height(e);
    };
    constexpr int kCount = 5000;  // a balanced tree of 5,000 is at most 17 high
    std::vector<std::vector<int>> orders(3);
    for (int k = 0; k < kCount; ++k) {
        orders[0].push_back(k);
        orders[1].push_back(kCount - k);
        orders[2].push_back(k % 2 ? k : -k);
    }
    for (const std::vector<int>& order : orders) {
        Map<int, int> map;
        for (int k : order) map.Set(k, k);
        EXPECT_LE(height(map), 17);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(keys(map), sorted);
        for (int i = 0; i < kCount - 100; ++i) map.Unset(sorted[static_cast<size_t>(i)]);
        EXPECT_LE(height(map), 9);
        EXPECT_EQ(map.Count(), 100u);
        EXPECT_EQ(keys(map), std::vector<int>(sorted.end() - 100, sorted.end()));
    }
}

TEST(Map, MisuseIsAsserted) {
    LogCapture capture;
    Map<int, int> empty;
    empty._Unset(nullptr);
    const Map<int, int>& view = empty;
    auto end = view.end();
    end.key();
    end.value();
    ++end;
    EXPECT_EQ(capture.count("Assertion 'm_Data' failed: \"Bug\""), 1u);
    EXPECT_EQ(capture.count("Assertion 'm_Cur' failed: \"Invalid iterator state\""), 3u);
    EXPECT_TRUE(capture.contains("ovra/container/map("));
}

struct Unordered {
    int v;
    bool operator==(const Unordered&) const { return false; }
    bool operator<(const Unordered&) const { return false; }
    bool operator>(const Unordered&) const { return false; }
};

TEST(Map, KeysThatBreakTheOrderingAreAsserted) {
    LogCapture capture;
    Map<Unordered, int> map;
    map.Set(Unordered{1}, 1);
    map.Set(Unordered{2}, 2);
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_TRUE(capture.contains("Assertion 'false' failed: \"Do not break the laws of logic\""));
}

TEST(Containers, DeepStructuresAreClonedAndDestroyedWithoutRecursion) {
    // Sorted keys make a tree as deep as it is large.
    constexpr int kCount = 1000000;
    {
        Map<int, int> map;
        for (int k = 0; k < kCount; ++k) map.Set(k, k);
        Map<int, int> copy(map);
        copy.Set(kCount, 0);  // deep copy
        EXPECT_EQ(copy.Count(), static_cast<unsigned>(kCount) + 1);
        EXPECT_EQ(map.Count(), static_cast<unsigned>(kCount));
        long long sum = 0;
        int expected = 0;
        bool ordered = true;
        for (auto it = map.begin(); it != map.end(); ++it) {
            ordered = ordered && it.key() == expected++;
            sum += it.value();
        }
        EXPECT_TRUE(ordered);
        EXPECT_EQ(sum, static_cast<long long>(kCount) * (kCount - 1) / 2);
    }
    {
        List<int> list;
        for (int i = 0; i < kCount; ++i) list.Append(i);
        List<int> copy(list);
        copy.Append(0);
        EXPECT_EQ(copy.Count(), static_cast<unsigned>(kCount) + 1);
    }
}

}  // namespace
