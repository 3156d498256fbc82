#pragma once

#include "ovra/core/assert.h"

namespace Ovra {
namespace Container {

// A queue owned by one holder; values come out in the order they were put.
template <class T>
class Fifo {
public:
    Fifo() : m_First(nullptr), m_Last(nullptr) {}
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    ~Fifo() {
        while (m_First) {
            Node* next = m_First->m_Next;
            delete m_First;
            m_First = next;
        }
    }

    void Put(const T& value) {
        Node* node = new Node{value, m_Last, nullptr};
        if (m_Last)
            m_Last->m_Next = node;
        else
            m_First = node;
        m_Last = node;
    }

    // The first value, removed from the queue.
    T Take() {
        OVRA_ASSERT_AT("ovra/container/fifo", m_First && m_Last, "BUG in stack");
        if (!m_First) return T();
        Node* node = m_First;
        m_First = node->m_Next;
        if (m_First)
            m_First->m_Previous = nullptr;
        else
            m_Last = nullptr;
        T value(node->m_Value);
        delete node;
        return value;
    }

    bool isEmpty() const { return m_First == nullptr; }

private:
    struct Node {
        T m_Value;
        Node* m_Previous;
        Node* m_Next;
    };

    Node* m_First;
    Node* m_Last;
};

}  // namespace Container
}  // namespace Ovra
