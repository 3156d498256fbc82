#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "ovra/container/detail.h"
#include "ovra/core/assert.h"
#include "ovra/core/memory.h"

namespace Ovra {
namespace Container {

// Lists of a value type that sets this take their cells and records from
// the per-thread block cache: lists of tree nodes are built and dropped by
// the hundred.
template <class T>
struct CachedListStorage : std::false_type {};

}  // namespace Container
class Bytes;
namespace Container {
// Lists of strings (parameter values, option tags) come and go with every
// parsed message.
template <>
struct CachedListStorage<Bytes> : std::true_type {};

namespace Detail {

// The allocation functions of a list's cells and records (Record) holding
// values of type T.
template <class T, class Record>
struct ListRecordStorage {
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        if constexpr (CachedListStorage<T>::value)
            return ovra_cached_alloc(size);
        else
            return ::operator new(size, std::nothrow);
    }
    static void operator delete(void* p, std::size_t size) noexcept {
        if constexpr (CachedListStorage<T>::value)
            ovra_cached_free(p, size);
        else
            ::operator delete(p);
    }
    static void operator delete(void* p, const std::nothrow_t&) noexcept {
        operator delete(p, sizeof(Record));
    }
};

}  // namespace Detail

template <class T>
struct ListElement : Detail::ListRecordStorage<T, ListElement<T>> {
    // A copy or a move of value.
    template <class V>
    ListElement(V&& value, ListElement* previous)
        : m_Value(std::forward<V>(value)), m_Next(nullptr), m_Previous(previous) {
        OVRA_ASSERT_AT("ovra/container/list", !m_Previous || m_Previous->m_Next == 0,
                       "Illegal use");
        if (m_Previous) m_Previous->m_Next = this;
    }

    T m_Value;
    ListElement* m_Next;
    ListElement* m_Previous;
};

// The shared storage of a list and its copies.
template <class T>
struct ListData : Detail::ListRecordStorage<T, ListData<T>> {
    ListData() : m_First(nullptr), m_Last(nullptr), m_Count(0), m_Refcount(1) {}
    ~ListData() {
        OVRA_ASSERT_AT("ovra/container/list", m_Count == 0, "Count should be zero");
        OVRA_ASSERT_AT("ovra/container/list", m_First == 0, "First should be null");
        OVRA_ASSERT_AT("ovra/container/list", m_Last == 0, "Last should be null");
        OVRA_ASSERT_AT("ovra/container/list", m_Refcount == 0, "Refcount should be zero");
    }
    ListData(const ListData&) = delete;
    ListData& operator=(const ListData&) = delete;

    void Reference() { ++m_Refcount; }

    // Drops one holder; the last one deletes the chain and the storage.
    void Unreference() {
        if (--m_Refcount != 0) return;
        DeleteElements();
        OVRA_ASSERT_AT("ovra/container/list", m_Count == 0, "Inconsistency");
        delete this;
    }

    void DeleteElements() {
        for (ListElement<T>* e = m_First; e;) {
            ListElement<T>* next = e->m_Next;
            delete e;
            --m_Count;
            e = next;
        }
        m_First = m_Last = nullptr;
    }

    // Appends a copy (or a move) of value; null when memory ran out.
    template <class V>
    ListElement<T>* Add(V&& value) {
        auto* e = new (std::nothrow) ListElement<T>(std::forward<V>(value), m_Last);
        if (!e) return nullptr;
        if (!m_First) m_First = e;
        m_Last = e;
        ++m_Count;
        return e;
    }

    // A private copy of every value in order, or null.
    ListData* Clone() const {
        auto* copy = new (std::nothrow) ListData;
        if (!copy) return nullptr;
        for (const ListElement<T>* e = m_First; e; e = e->m_Next) {
            if (!copy->Add(e->m_Value)) {
                copy->Unreference();
                return nullptr;
            }
        }
        return copy;
    }

    void Unlink(ListElement<T>* e) {
        if (e->m_Previous)
            e->m_Previous->m_Next = e->m_Next;
        else
            m_First = e->m_Next;
        if (e->m_Next)
            e->m_Next->m_Previous = e->m_Previous;
        else
            m_Last = e->m_Previous;
        --m_Count;
        delete e;
    }

    ListElement<T>* m_First;
    ListElement<T>* m_Last;
    unsigned int m_Count;
    unsigned int m_Refcount;
};

// A doubly linked list shared between copies until one of them writes.
template <class T>
class List {
public:
    class const_iterator;
    class iterator;

    List() : m_Data(nullptr) {}
    List(const List& other) : m_Data(other.m_Data) {
        if (m_Data) m_Data->Reference();
    }
    List& operator=(const List& other) {
        if (other.m_Data != m_Data) {
            if (other.m_Data) other.m_Data->Reference();
            if (m_Data) m_Data->Unreference();
            m_Data = other.m_Data;
        }
        return *this;
    }
    virtual ~List() {
        if (m_Data) m_Data->Unreference();
    }

    // Makes the storage private (a deep copy when it is shared).
    bool Detach() {
        if (!m_Data) {
            m_Data = new (std::nothrow) ListData<T>;
            return m_Data != nullptr;
        }
        if (m_Data->m_Refcount == 1) return true;
        ListData<T>* copy = m_Data->Clone();
        if (!copy) {
            OVRA_LOG_AT("ovra/container/list", ::Ovra::Core::Logging::LevelError, "AppLogger")
                << "Unable to make deep copy of list!";
        }
        m_Data->Unreference();
        m_Data = copy;
        return copy != nullptr;
    }

    bool Append(const T& value) { return Detach() && m_Data->Add(value); }
    bool Append(T&& value) { return Detach() && m_Data->Add(std::move(value)); }
    List& operator<<(const T& value) {
        Append(value);
        return *this;
    }

    bool Prepend(const T& value) {
        if (!Detach()) return false;
        auto* e = new (std::nothrow) ListElement<T>(value, nullptr);
        if (!e) return false;
        e->m_Next = m_Data->m_First;
        if (m_Data->m_First)
            m_Data->m_First->m_Previous = e;
        else
            m_Data->m_Last = e;
        m_Data->m_First = e;
        ++m_Data->m_Count;
        return true;
    }

    // Removes every element equal to value; returns how many went.
    int Remove(const T& value) {
        if (!m_Data) return 0;
        const T wanted(value);  // value may live in an element that goes
        if (!Detach()) return 0;
        int removed = 0;
        for (ListElement<T>* e = m_Data->m_First; e;) {
            ListElement<T>* next = e->m_Next;
            if (Detail::equalValues(e->m_Value, wanted)) {
                m_Data->Unlink(e);
                ++removed;
            }
            e = next;
        }
        return removed;
    }

    bool Contains(const T& value) const {
        for (const ListElement<T>* e = m_Data ? m_Data->m_First : nullptr; e; e = e->m_Next)
            if (Detail::equalValues(e->m_Value, value)) return true;
        return false;
    }

    void Clear() {
        if (m_Data) m_Data->Unreference();
        m_Data = nullptr;
    }

    unsigned int Count() const { return m_Data ? m_Data->m_Count : 0; }
    bool isEmpty() const { return Count() == 0; }

    const T& operator[](unsigned int index) const {
        OVRA_ASSERT_AT("ovra/container/list", m_Data, "no data!");
        const ListElement<T>* el = m_Data ? m_Data->m_First : nullptr;
        for (unsigned int i = 0; el && i < index; ++i) el = el->m_Next;
        OVRA_ASSERT_AT("ovra/container/list", el, "out of bounds!");
        return el ? el->m_Value : none();
    }

    // A new list of f applied to each element; null smart-pointer results are
    // left out unless keepNull is set. f is a const member function of the
    // element's pointee or a free function taking the element.
    template <class F>
    auto transform(F f, bool keepNull) const {
        using R = std::decay_t<decltype(apply(f, std::declval<const T&>()))>;
        List<R> result;
        for (const ListElement<T>* e = m_Data ? m_Data->m_First : nullptr; e; e = e->m_Next) {
            R mapped = apply(f, e->m_Value);
            if (keepNull || !Detail::equalValues(mapped, R())) result.Append(mapped);
        }
        return result;
    }

    const_iterator begin() const {
        return const_iterator(m_Data, m_Data ? m_Data->m_First : nullptr);
    }
    const_iterator end() const { return const_iterator(m_Data, nullptr); }
    iterator begin() {
        Detach();
        return iterator(m_Data, m_Data ? m_Data->m_First : nullptr);
    }
    iterator end() {
        Detach();
        return iterator(m_Data, nullptr);
    }

    class const_iterator {
    public:
        const_iterator() : m_Data(nullptr), m_Cur(nullptr) {}
        const T& operator*() const {
            OVRA_ASSERT_AT("ovra/container/list", m_Cur, "Invalid usage!");
            return m_Cur ? m_Cur->m_Value : none();
        }
        const T* operator->() const { return &**this; }
        const_iterator& operator++() {
            OVRA_ASSERT_AT("ovra/container/list", m_Cur, "Invalid usage!");
            if (m_Cur) m_Cur = m_Cur->m_Next;
            return *this;
        }
        bool operator==(const const_iterator& o) const {
            return m_Data == o.m_Data && m_Cur == o.m_Cur;
        }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        friend class List;
        const_iterator(const ListData<T>* data, const ListElement<T>* cur)
            : m_Data(data), m_Cur(cur) {}
        const ListData<T>* m_Data;
        const ListElement<T>* m_Cur;
    };

    // Walks the list's own storage; Remove() drops the current element and
    // the next ++ stays on its successor, so a loop visits every element once.
    class iterator {
    public:
        iterator() : m_ListData(nullptr), m_Pending(0), m_Cur(nullptr) {}
        T& operator*() const {
            OVRA_ASSERT_AT("ovra/container/list", m_Cur, "Invalid usage!");
            return m_Cur ? m_Cur->m_Value : none();
        }
        T* operator->() const { return &**this; }
        iterator& operator++() {
            if (m_Pending > 0) {
                --m_Pending;
                return *this;
            }
            OVRA_ASSERT_AT("ovra/container/list", m_Cur, "Invalid usage!");
            if (m_Cur) m_Cur = m_Cur->m_Next;
            return *this;
        }
        // Steps back; after a Remove() the step lands before the removed
        // element's place.
        iterator operator--(int) {
            iterator before(*this);
            if (m_Pending > 0) {
                for (; m_Pending > 0; --m_Pending) stepBack();
                return before;
            }
            OVRA_ASSERT_AT("ovra/container/list", m_Cur != m_ListData->m_First, "Invalid usage!");
            if (m_Cur != m_ListData->m_First) stepBack();
            return before;
        }
        void Remove() {
            OVRA_ASSERT_AT("ovra/container/list", m_Cur, "Invalid usage!");
            if (!m_Cur) return;
            ListElement<T>* next = m_Cur->m_Next;
            m_ListData->Unlink(m_Cur);
            m_Cur = next;
            ++m_Pending;
        }
        bool operator==(const iterator& o) const {
            return m_ListData == o.m_ListData && m_Cur == o.m_Cur;
        }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        friend class List;
        iterator(ListData<T>* data, ListElement<T>* cur)
            : m_ListData(data), m_Pending(0), m_Cur(cur) {}
        void stepBack() {
            if (!m_Cur)
                m_Cur = m_ListData ? m_ListData->m_Last : nullptr;
            else
                m_Cur = m_Cur->m_Previous;
        }
        ListData<T>* m_ListData;
        int m_Pending;
        ListElement<T>* m_Cur;
    };

protected:
    template <class F, class V>
    static auto apply(F f, const V& value) {
        if constexpr (std::is_member_function_pointer<F>::value && std::is_pointer<V>::value)
            return (value->*f)();
        else if constexpr (std::is_member_function_pointer<F>::value)
            return (value.operator->()->*f)();
        else
            return f(value);
    }

    static T& none() { return Detail::fallbackValue<T>(); }

    ListData<T>* m_Data;
};

}  // namespace Container
}  // namespace Ovra
