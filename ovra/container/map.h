#pragma once

#include "ovra/container/detail.h"
#include "ovra/core/assert.h"

namespace Ovra {
namespace Container {

template <class K, class V>
struct MapElement {
    MapElement(const K& key, const V& value, MapElement* parent)
        : m_Key(key), m_Value(value), m_Parent(parent), m_Left(nullptr), m_Right(nullptr) {}

    static int Height(const MapElement* e) { return e ? e->m_Height : 0; }
    void UpdateHeight() {
        const int left = Height(m_Left), right = Height(m_Right);
        m_Height = 1 + (left > right ? left : right);
    }

    static MapElement* Leftmost(MapElement* e) {
        while (e && e->m_Left) e = e->m_Left;
        return e;
    }
    static MapElement* Rightmost(MapElement* e) {
        while (e && e->m_Right) e = e->m_Right;
        return e;
    }
    // The in-order successor, null after the greatest key.
    static MapElement* Next(MapElement* e) {
        if (e->m_Right) return Leftmost(e->m_Right);
        while (e->m_Parent && e->m_Parent->m_Right == e) e = e->m_Parent;
        return e->m_Parent;
    }

    // Deletes a whole subtree without recursion: a degenerate tree is as deep
    // as it is large.
    static void DeleteTree(MapElement* e) {
        MapElement* stop = e ? e->m_Parent : nullptr;
        while (e && e != stop) {
            if (e->m_Left) {
                e = e->m_Left;
            } else if (e->m_Right) {
                e = e->m_Right;
            } else {
                MapElement* parent = e->m_Parent;
                if (parent && parent != stop)
                    (parent->m_Left == e ? parent->m_Left : parent->m_Right) = nullptr;
                delete e;
                e = parent;
            }
        }
    }

    // Copies a whole tree, also without recursion; *mark gets the copy of the
    // element it points to.
    static MapElement* Clone(MapElement* source, MapElement** mark) {
        if (!source) return nullptr;
        MapElement* root = new MapElement(source->m_Key, source->m_Value, nullptr);
        MapElement* s = source;
        MapElement* d = root;
        for (;;) {
            if (s == *mark) *mark = d;
            d->m_Height = s->m_Height;
            if (s->m_Left && !d->m_Left) {
                d->m_Left = new MapElement(s->m_Left->m_Key, s->m_Left->m_Value, d);
                s = s->m_Left;
                d = d->m_Left;
            } else if (s->m_Right && !d->m_Right) {
                d->m_Right = new MapElement(s->m_Right->m_Key, s->m_Right->m_Value, d);
                s = s->m_Right;
                d = d->m_Right;
            } else if (s == source) {
                return root;
            } else {
                s = s->m_Parent;
                d = d->m_Parent;
            }
        }
    }

    K m_Key;
    V m_Value;
    MapElement* m_Parent;
    MapElement* m_Left;
    MapElement* m_Right;
    int m_Height = 1;
};

template <class K, class V>
struct MapData {
    MapData() : m_Root(nullptr), m_Count(0), m_Refcount(1), m_Last(nullptr) {}
    ~MapData() {
        OVRA_ASSERT_AT("ovra/container/map", m_Root == 0, "m_Root should be null");
        OVRA_ASSERT_AT("ovra/container/map", m_Count == 0, "Count should be 0");
        OVRA_ASSERT_AT("ovra/container/map", m_Refcount == 0, "Refcount should be 0");
    }
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    void Reference() { ++m_Refcount; }
    void Unreference() {
        if (--m_Refcount != 0) return;
        MapElement<K, V>::DeleteTree(m_Root);
        m_Root = nullptr;
        m_Last = nullptr;
        m_Count = 0;
        delete this;
    }

    MapData* Clone() const {
        auto* copy = new MapData;
        MapElement<K, V>* mark = m_Last;
        copy->m_Root = MapElement<K, V>::Clone(m_Root, &mark);
        copy->m_Last = mark;
        copy->m_Count = m_Count;
        return copy;
    }

    // AVL balancing: every subtree's sides differ in height by one at most,
    // so a walk from the root is O(log n) whatever order keys arrive in.
    void ReplaceChild(MapElement<K, V>* parent, MapElement<K, V>* old, MapElement<K, V>* now) {
        if (!parent)
            m_Root = now;
        else if (parent->m_Left == old)
            parent->m_Left = now;
        else
            parent->m_Right = now;
        if (now) now->m_Parent = parent;
    }
    MapElement<K, V>* RotateLeft(MapElement<K, V>* x) {
        MapElement<K, V>* y = x->m_Right;
        ReplaceChild(x->m_Parent, x, y);
        x->m_Right = y->m_Left;
        if (x->m_Right) x->m_Right->m_Parent = x;
        y->m_Left = x;
        x->m_Parent = y;
        x->UpdateHeight();
        y->UpdateHeight();
        return y;
    }
    MapElement<K, V>* RotateRight(MapElement<K, V>* x) {
        MapElement<K, V>* y = x->m_Left;
        ReplaceChild(x->m_Parent, x, y);
        x->m_Left = y->m_Right;
        if (x->m_Left) x->m_Left->m_Parent = x;
        y->m_Right = x;
        x->m_Parent = y;
        x->UpdateHeight();
        y->UpdateHeight();
        return y;
    }
    // Restores the heights and the balance from node up to the root.
    void Rebalance(MapElement<K, V>* node) {
        using E = MapElement<K, V>;
        while (node) {
            node->UpdateHeight();
            const int balance = E::Height(node->m_Left) - E::Height(node->m_Right);
            if (balance > 1) {
                if (E::Height(node->m_Left->m_Left) < E::Height(node->m_Left->m_Right))
                    RotateLeft(node->m_Left);
                node = RotateRight(node);
            } else if (balance < -1) {
                if (E::Height(node->m_Right->m_Right) < E::Height(node->m_Right->m_Left))
                    RotateRight(node->m_Right);
                node = RotateLeft(node);
            }
            node = node->m_Parent;
        }
    }

    MapElement<K, V>* m_Root;
    unsigned int m_Count;
    unsigned int m_Refcount;
    // The greatest key's element: keys arriving in ascending order go
    // straight behind it, where the walk from the root would end anyway.
    MapElement<K, V>* m_Last;
};

// A balanced binary search tree ordered by key, shared between
// copies until one of them writes. Setting an existing key replaces its value.
template <class K, class V>
class Map {
public:
    class const_iterator;
    class iterator;

    Map() : m_Data(nullptr) {}
    Map(const Map& other) : m_Data(other.m_Data) {
        if (m_Data) m_Data->Reference();
    }
    Map& operator=(const Map& other) {
        if (other.m_Data != m_Data) {
            if (other.m_Data) other.m_Data->Reference();
            if (m_Data) m_Data->Unreference();
            m_Data = other.m_Data;
        }
        return *this;
    }
    ~Map() {
        if (m_Data) m_Data->Unreference();
    }

    bool Detach() {
        if (!m_Data) {
            m_Data = new MapData<K, V>;
        } else if (m_Data->m_Refcount != 1) {
            MapData<K, V>* copy = m_Data->Clone();
            m_Data->Unreference();
            m_Data = copy;
        }
        return true;
    }

    bool Set(const K& key, const V& value) {
        Detach();
        _Set(key, value);
        return true;
    }

    // Stores the pair and returns the element that holds it.
    MapElement<K, V>* _Set(const K& key, const V& value) {
        Detach();
        MapData<K, V>* d = m_Data;
        if (!d->m_Root) {
            d->m_Root = d->m_Last = new MapElement<K, V>(key, value, nullptr);
            ++d->m_Count;
            return d->m_Root;
        }
        if (key > d->m_Last->m_Key) {
            MapElement<K, V>* parent = d->m_Last;
            d->m_Last = parent->m_Right = new MapElement<K, V>(key, value, parent);
            ++d->m_Count;
            d->Rebalance(parent);
            return d->m_Last;
        }
        for (MapElement<K, V>* node = d->m_Root;;) {
            // Smaller and greater first: most nodes on the way are neither
            // equal nor the last one, so this takes two tests, not three.
            MapElement<K, V>** place;
            if (key < node->m_Key) {
                place = &node->m_Left;
            } else if (key > node->m_Key) {
                place = &node->m_Right;
            } else if (key == node->m_Key) {
                node->m_Value = value;
                return node;
            } else {
                OVRA_ASSERT_AT("ovra/container/map", false, "Do not break the laws of logic");
                return nullptr;
            }
            if (!*place) {
                MapElement<K, V>* added = *place = new MapElement<K, V>(key, value, node);
                ++d->m_Count;
                d->Rebalance(node);
                return added;
            }
            node = *place;
        }
    }

    V Value(const K& key, const V& fallback = V()) const {
        const MapElement<K, V>* e = find(key);
        return e ? e->m_Value : fallback;
    }

    bool Contains(const K& key) const { return find(key) != nullptr; }

    // Removes one element of this map's own storage; the other elements stay
    // where they are in memory.
    void _Unset(MapElement<K, V>* element) {
        OVRA_ASSERT_AT("ovra/container/map", m_Data, "Bug");
        if (!m_Data || !element) return;
        MapData<K, V>* d = m_Data;
        MapElement<K, V>* rebalanceFrom;
        if (element->m_Left && element->m_Right) {
            // The successor, which has no left child, takes the element's place.
            MapElement<K, V>* successor = MapElement<K, V>::Leftmost(element->m_Right);
            if (successor->m_Parent == element) {
                rebalanceFrom = successor;
            } else {
                rebalanceFrom = successor->m_Parent;
                d->ReplaceChild(successor->m_Parent, successor, successor->m_Right);
                successor->m_Right = element->m_Right;
                successor->m_Right->m_Parent = successor;
            }
            successor->m_Left = element->m_Left;
            successor->m_Left->m_Parent = successor;
            d->ReplaceChild(element->m_Parent, element, successor);
        } else {
            rebalanceFrom = element->m_Parent;
            d->ReplaceChild(element->m_Parent, element,
                            element->m_Left ? element->m_Left : element->m_Right);
        }
        delete element;
        --d->m_Count;
        d->Rebalance(rebalanceFrom);
        d->m_Last = MapElement<K, V>::Rightmost(d->m_Root);
    }

    // Removes the key's element; false when there is none.
    bool Unset(const K& key) {
        if (!find(key)) return false;
        Detach();
        _Unset(const_cast<MapElement<K, V>*>(find(key)));
        return true;
    }

    unsigned int Count() const { return m_Data ? m_Data->m_Count : 0; }
    bool isEmpty() const { return Count() == 0; }

    const_iterator begin() const {
        return const_iterator(this, m_Data ? MapElement<K, V>::Leftmost(m_Data->m_Root) : nullptr);
    }
    const_iterator end() const { return const_iterator(this, nullptr); }
    iterator begin() {
        Detach();
        return iterator(this, MapElement<K, V>::Leftmost(m_Data->m_Root));
    }
    iterator end() { return iterator(this, nullptr); }

    // Ascending key order.
    class const_iterator {
    public:
        const K& key() const {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            return m_Cur ? m_Cur->m_Key : noKey();
        }
        const V& value() const {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            return m_Cur ? m_Cur->m_Value : noValue();
        }
        const_iterator& operator++() {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            if (m_Cur) m_Cur = MapElement<K, V>::Next(m_Cur);
            return *this;
        }
        bool operator==(const const_iterator& o) const {
            return m_Map == o.m_Map && m_Cur == o.m_Cur;
        }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        friend class Map;
        const_iterator(const Map* map, MapElement<K, V>* cur) : m_Map(map), m_Cur(cur) {
            OVRA_ASSERT_AT("ovra/container/map", m_Map, "Iterator BUG");
        }
        const Map* m_Map;
        MapElement<K, V>* m_Cur;
    };

    class iterator {
    public:
        const K& key() const {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            return m_Cur ? m_Cur->m_Key : noKey();
        }
        V& value() const {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            return m_Cur ? m_Cur->m_Value : noValue();
        }
        iterator& operator++() {
            OVRA_ASSERT_AT("ovra/container/map", m_Cur, "Invalid iterator state");
            if (m_Cur) m_Cur = MapElement<K, V>::Next(m_Cur);
            return *this;
        }
        // The element under the iterator, for _Unset.
        MapElement<K, V>* element() const { return m_Cur; }
        bool operator==(const iterator& o) const { return m_Map == o.m_Map && m_Cur == o.m_Cur; }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        friend class Map;
        iterator(Map* map, MapElement<K, V>* cur) : m_Map(map), m_Cur(cur) {
            OVRA_ASSERT_AT("ovra/container/map", m_Map, "Iterator BUG");
        }
        Map* m_Map;
        MapElement<K, V>* m_Cur;
    };

private:
    const MapElement<K, V>* find(const K& key) const {
        const MapElement<K, V>* node = m_Data ? m_Data->m_Root : nullptr;
        while (node) {
            if (key < node->m_Key)
                node = node->m_Left;
            else if (key > node->m_Key)
                node = node->m_Right;
            else
                return key == node->m_Key ? node : nullptr;
        }
        return node;
    }

    static K& noKey() { return Detail::fallbackValue<K>(); }
    static V& noValue() { return Detail::fallbackValue<V>(); }

    MapData<K, V>* m_Data;
};

}  // namespace Container
}  // namespace Ovra
