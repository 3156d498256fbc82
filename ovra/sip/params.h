#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "ovra/container/list.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ParamList;

// One ;name=value item. Besides its current value a parameter remembers every
// value it was given: a comma-separated value (a feature tag listing methods)
// is split into its elements, and case-sensitive comparisons match any of them.
// A parameter in a list owns the parameters after it.
class Param {
public:
    Param();
    // A flag parameter (no value), such as lr.
    Param(const Bytes& key, bool caseSensitiveValue);
    // An empty value leaves the parameter without value.
    Param(const Bytes& key, const Bytes& value, bool caseSensitiveValue);
    // A text literal as second argument would pick the flag constructor.
    Param(const Bytes& key, const char* value) = delete;
    // Copies key, flag and value, not the links.
    Param(const Param& other);
    // Takes key and flag; a non-empty value of other is added to this one's.
    Param& operator=(const Param& other);
    // Destroys the rest of the chain after this parameter too.
    ~Param();

    // From the block cache: a parsed message makes and drops a dozen.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // A copy of this parameter and of every one after it, linked both ways;
    // the caller owns it.
    Param* Clone() const;

    void setValue(const Bytes& v);
    void setValue(Bytes&& v);
    void setValues(const Container::List<Bytes>& list);
    void clearValue();

    const Bytes& Key() const { return m_Key; }
    const Bytes& Value() const { return m_Value; }
    Container::List<Bytes> Values() const;
    bool caseSensitiveValue() const { return m_CaseSensitiveValue; }
    void setCaseSensitiveValue(bool on) { m_CaseSensitiveValue = on; }

    // Names match ignoring ASCII case; an empty name matches nothing.
    bool keyEquals(const Param& other) const;
    bool keyEquals(const Bytes& key) const;
    // Whether text (such as a configured "name=value") begins with this name,
    // byte for byte.
    bool startsWith(const Bytes& text) const;
    // other is the probe: its key, its value and its flag.
    bool fullEquals(const Param& other) const;
    bool fullEquals(const Bytes& key, const Bytes& value, bool caseSensitive) const;

    Param* Next() const { return m_Next; }
    Param* Previous() const { return m_Previous; }

private:
    friend class ParamList;

    void deleteChain();
    // Writes the value that m_OnlyValue stands for into m_Values.
    void spellValues();

    Param* m_Next;
    Param* m_Previous;
    Bytes m_Key;
    Bytes m_Value;
    // Most parameters get one value: while m_OnlyValue is set the values are
    // m_Value alone and m_Values is empty, so no list is built for them.
    Container::List<Bytes> m_Values;
    bool m_OnlyValue;
    bool m_CaseSensitiveValue;
};

// The parameters of one URI or header value, in the order they were added.
// A list only grows, or is replaced whole by assignment. A long list (one a
// peer may send) keeps an index of its names, so that adding n parameters
// costs n steps, not n squared.
class ParamList {
public:
    class const_iterator;

    class iterator {
    public:
        iterator(const ParamList* list, Param* current) : m_List(list), m_Cur(current) {}

        Param& operator*() const;
        Param* operator->() const { return &**this; }
        iterator& operator++();
        iterator operator++(int);
        iterator& operator--();
        iterator operator--(int);
        bool operator==(const iterator& o) const { return m_List == o.m_List && m_Cur == o.m_Cur; }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        friend class const_iterator;
        const ParamList* m_List;
        Param* m_Cur;
    };

    class const_iterator {
    public:
        const_iterator(const ParamList* list, Param* current) : m_List(list), m_Cur(current) {}
        const_iterator(const iterator& it) : m_List(it.m_List), m_Cur(it.m_Cur) {}

        const Param& operator*() const;
        const Param* operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int);
        const_iterator& operator--();
        const_iterator operator--(int);
        bool operator==(const const_iterator& o) const {
            return m_List == o.m_List && m_Cur == o.m_Cur;
        }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

        const Bytes& Key() const;
        const Bytes& Value() const;

    private:
        const ParamList* m_List;
        Param* m_Cur;
    };

    ParamList();
    ParamList(const ParamList& other);
    ParamList& operator=(const ParamList& other);
    ~ParamList();

    // Adds a flag parameter unless one of that name exists (its value stays).
    bool Set(const Bytes& key);
    bool Set(Bytes&& key);
    // Updates the value and flag of the parameter of that name in place, or
    // appends a new one.
    bool Set(const Bytes& key, const Bytes& value, bool caseSensitive);
    bool Set(Bytes&& key, Bytes&& value, bool caseSensitive);
    bool Set(const Param& p);

    // The first parameter of that name, or NotFound().
    const Param& Get(const Bytes& key) const;
    // One unnamed, valueless parameter that every list hands out.
    const Param& NotFound() const;

    bool containsKey(const Bytes& key) const;
    bool containsKey(const Param& p) const { return containsKey(p.Key()); }
    // Whether text begins with the name of some parameter (case-sensitive).
    bool containsKeyStartsWith(const Bytes& text) const;
    bool containsFull(const Bytes& key, const Bytes& value, bool caseSensitive) const;
    bool containsFull(const Param& p) const;

    size_t Count() const { return m_Count; }

    iterator begin() { return iterator(this, m_First); }
    iterator end() { return iterator(this, nullptr); }
    const_iterator begin() const { return const_iterator(this, m_First); }
    const_iterator end() const { return const_iterator(this, nullptr); }

private:
    friend class iterator;
    friend class const_iterator;

    class Index;

    Param* find(const Bytes& key) const;
    void append(Param* p);
    Param* last() const;

    Param* m_First;
    size_t m_Count;
    // Built once the list grows long; names and order never change after an
    // append, so it stays true until the list is replaced.
    std::unique_ptr<Index> m_Index;
};

// A header value with parameters: Event, Subscription-State, Content-Type,
// Accept-Contact and Reject-Contact entries.
class ParamHeader {
public:
    void setValue(const Bytes& value) { m_Value = value; }
    void setValue(Bytes&& value) { m_Value = std::move(value); }
    const Bytes& Value() const { return m_Value; }
    ParamList& Params() { return m_Params; }
    const ParamList& Params() const { return m_Params; }

private:
    Bytes m_Value;
    ParamList m_Params;
};

// Session-Expires: seconds (-1: no header), the refresher and the other
// parameters.
class SessionExpiresHeader {
public:
    void setValue(long long value) { m_Value = value; }
    long long Value() const { return m_Value; }
    const Bytes& Refresher() const { return m_Refresher; }
    void setRefresher(const Bytes& refresher) { m_Refresher = refresher; }
    void setRefresher(Bytes&& refresher) { m_Refresher = std::move(refresher); }
    ParamList& Params() { return m_Params; }
    const ParamList& Params() const { return m_Params; }

private:
    long long m_Value = -1;
    Bytes m_Refresher;
    ParamList m_Params;
};

}  // namespace Sip

namespace Container {
template <>
struct CachedListStorage<Sip::ParamHeader> : std::true_type {};
}  // namespace Container
}  // namespace Ovra
