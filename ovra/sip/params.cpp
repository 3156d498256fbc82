#include "ovra/sip/params.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "ovra/core/assert.h"
#include "ovra/core/memory.h"

OVRA_LOG_SOURCE("ovra/sip/params")

namespace Ovra {
namespace Sip {

namespace {

// Parameter names compare without ASCII case; an empty name never matches.
bool namesMatch(const Bytes& a, const Bytes& b) {
    return !a.isEmpty() && !b.isEmpty() && a.caseInsensitiveAsciiCompare(b);
}

// Handed out by a mutable iterator dereferenced at its end, so that a caller
// writing through it cannot spoil the list's not-found parameter.
Param& scratchParam() {
    static Param scratch;
    scratch = Param();
    scratch.clearValue();
    scratch.setCaseSensitiveValue(false);
    return scratch;
}

}  // namespace

void* Param::operator new(size_t size) { return ovra_cached_new(size); }

void Param::operator delete(void* p, size_t size) noexcept { ovra_cached_free(p, size); }

Param::Param()
    : m_Next(nullptr), m_Previous(nullptr), m_OnlyValue(false), m_CaseSensitiveValue(false) {}

Param::Param(const Bytes& key, bool caseSensitiveValue)
    : m_Next(nullptr),
      m_Previous(nullptr),
      m_Key(key),
      m_OnlyValue(false),
      m_CaseSensitiveValue(caseSensitiveValue) {}

Param::Param(const Bytes& key, const Bytes& value, bool caseSensitiveValue)
    : Param(key, caseSensitiveValue) {
    if (!value.isEmpty()) setValue(value);
}

Param::Param(const Param& other) : Param(other.m_Key, other.m_CaseSensitiveValue) {
    if (!other.m_Value.isEmpty()) setValue(other.m_Value);
}

Param& Param::operator=(const Param& other) {
    if (&other == this) return *this;
    m_Key = other.m_Key;
    m_CaseSensitiveValue = other.m_CaseSensitiveValue;
    if (!other.m_Value.isEmpty()) setValue(other.m_Value);
    return *this;
}

Param::~Param() {
    if (m_Previous && m_Previous->m_Next == this) m_Previous->m_Next = nullptr;
    deleteChain();
}

// A loop, not nested destructors: a list from the network may be long.
void Param::deleteChain() {
    Param* p = m_Next;
    m_Next = nullptr;
    while (p) {
        Param* next = p->m_Next;
        p->m_Next = nullptr;
        p->m_Previous = nullptr;
        delete p;
        p = next;
    }
}

Param* Param::Clone() const {
    auto copyOf = [](const Param& from) {
        auto* p = new Param(from.m_Key, from.m_CaseSensitiveValue);
        p->m_Value = from.m_Value;
        p->m_Values = from.m_Values;
        p->m_OnlyValue = from.m_OnlyValue;
        return p;
    };
    Param* head = copyOf(*this);
    Param* tail = head;
    for (const Param* from = m_Next; from; from = from->m_Next) {
        Param* p = copyOf(*from);
        p->m_Previous = tail;
        tail->m_Next = p;
        tail = p;
    }
    return head;
}

void Param::spellValues() {
    if (!m_OnlyValue) return;
    m_OnlyValue = false;
    m_Values.Append(m_Value);
}

// Builds the one-value list on the fly rather than caching it, so reading a
// shared parameter never writes to it.
Container::List<Bytes> Param::Values() const {
    if (!m_OnlyValue) return m_Values;
    Container::List<Bytes> single;
    single.Append(m_Value);
    return single;
}

void Param::setValue(const Bytes& v) {
    const bool plain = v.isNull() || !std::memchr(v.Ptr(), ',', v.Length());
    if (plain && m_OnlyValue && v == m_Value) {
        m_Value = v;
        return;
    }
    if (plain && !m_OnlyValue && m_Values.isEmpty()) {
        m_Value = v;
        m_OnlyValue = true;
        return;
    }
    spellValues();
    if (plain) {
        m_Value = v;
        const Container::List<Bytes>& values = m_Values;
        for (const Bytes& known : values)
            if (known == v) return;
        m_Values.Append(v);
        return;
    }
    // A list of elements: each non-empty one becomes the value in turn, so
    // the last element is left as the value.
    unsigned long start = 0;
    const unsigned long length = v.Length();
    while (start < length) {
        const int distance = v.Find(',', start);
        const unsigned long end = distance < 0 ? length : start + distance;
        Bytes element = v.subString(start, static_cast<int>(end - start));
        element.trimWhiteSpace();
        if (!element.isEmpty()) {
            m_Value = element;
            m_Values.Append(element);
        }
        start = end + 1;
    }
}

// The same as the copying form; a first plain value is moved in.
void Param::setValue(Bytes&& v) {
    if (!m_OnlyValue && m_Values.isEmpty() && (v.isNull() || !std::memchr(v.Ptr(), ',', v.Length()))) {
        m_Value = std::move(v);
        m_OnlyValue = true;
        return;
    }
    setValue(static_cast<const Bytes&>(v));
}

void Param::setValues(const Container::List<Bytes>& list) {
    m_OnlyValue = false;
    m_Values = list;
}

void Param::clearValue() {
    m_Value.Reset();
    m_Values.Clear();
    m_OnlyValue = false;
}

bool Param::keyEquals(const Param& other) const { return namesMatch(m_Key, other.m_Key); }

bool Param::keyEquals(const Bytes& key) const { return namesMatch(m_Key, key); }

bool Param::startsWith(const Bytes& text) const {
    return !m_Key.isEmpty() && !text.isEmpty() && text.startsWith(m_Key);
}

bool Param::fullEquals(const Param& other) const {
    return fullEquals(other.m_Key, other.m_Value, other.m_CaseSensitiveValue);
}

bool Param::fullEquals(const Bytes& key, const Bytes& value, bool caseSensitive) const {
    if (!keyEquals(key)) return false;
    if (!caseSensitive) return m_Value.caseInsensitiveAsciiCompare(value);
    if (m_Value == value) return true;
    for (const Bytes& known : m_Values)
        if (known == value) return true;
    return false;
}

namespace {

unsigned lowerAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

// Up to 8 bytes of a name, lowered, as a little-endian word.
uint64_t lowerWord(const char* p, unsigned long n) {
    uint64_t word = 0;
    for (unsigned long i = 0; i < n; ++i) word |= uint64_t(lowerAscii(p[i])) << (8 * i);
    return word;
}

uint64_t rotate(uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

// SipHash-1-3 of the lowered name under a key drawn once per process: a peer
// that cannot know the key cannot choose names that collide.
uint64_t nameHash(const Bytes& name) {
    static const std::pair<uint64_t, uint64_t> key = [] {
        std::random_device random;
        const auto draw = [&random] { return uint64_t(random()) << 32 | random(); };
        const uint64_t k0 = draw();
        return std::make_pair(k0, draw());
    }();
    uint64_t v0 = 0x736f6d6570736575ULL ^ key.first;
    uint64_t v1 = 0x646f72616e646f6dULL ^ key.second;
    uint64_t v2 = 0x6c7967656e657261ULL ^ key.first;
    uint64_t v3 = 0x7465646279746573ULL ^ key.second;
    const auto round = [&] {
        v0 += v1;
        v1 = rotate(v1, 13) ^ v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotate(v1, 17) ^ v2;
        v2 = rotate(v2, 32);
    };
    const char* p = name.Ptr();
    const unsigned long n = name.Length();
    unsigned long at = 0;
    for (; at + 8 <= n; at += 8) {
        const uint64_t word = lowerWord(p + at, 8);
        v3 ^= word;
        round();
        v0 ^= word;
    }
    const uint64_t last = uint64_t(n) << 56 | lowerWord(p + at, n - at);
    v3 ^= last;
    round();
    v0 ^= last;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

// The names of a long list in an open-addressing table, and its last
// parameter. The hash is keyed per process, so a peer cannot make lookups
// slow by choosing names that collide.
class ParamList::Index {
public:
    explicit Index(Param* first) {
        for (Param* p = first; p; p = p->Next()) add(p);
    }

    Param* find(const Bytes& key) const { return find(key, nameHash(key)); }

    // As find, for a writer: keeps the hash of the name for the add() that
    // usually follows with that very text. Readers never write.
    Param* findBeforeAdd(const Bytes& key) {
        m_Missed = {nameHash(key), key.Ptr(), key.Length()};
        return find(key, m_Missed.hash);
    }

    // p is the list's new last parameter.
    void add(Param* p) {
        m_Last = p;
        // Unnamed parameters are never found; the first of a name is the one
        // lookups return.
        const Bytes& key = p->Key();
        if (key.isEmpty()) return;
        if (2 * (m_Used + 1) > m_Slots.size()) grow();
        const bool missed = key.Ptr() == m_Missed.text && key.Length() == m_Missed.length;
        place({missed ? m_Missed.hash : nameHash(key), p});
    }

    Param* last() const { return m_Last; }

private:
    struct Slot {
        uint64_t hash;
        Param* param;  // null: free
    };

    size_t mask() const { return m_Slots.size() - 1; }

    Param* find(const Bytes& key, uint64_t hash) const {
        if (m_Slots.empty()) return nullptr;
        for (size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = m_Slots[at];
            if (!slot.param) return nullptr;
            if (slot.hash == hash && slot.param->keyEquals(key)) return slot.param;
        }
    }

    void place(const Slot& entry) {
        for (size_t at = entry.hash & mask();; at = (at + 1) & mask()) {
            Slot& slot = m_Slots[at];
            if (!slot.param) {
                slot = entry;
                ++m_Used;
                return;
            }
            if (slot.hash == entry.hash && slot.param->keyEquals(*entry.param)) return;
        }
    }

    void grow() {
        std::vector<Slot> old(m_Slots.empty() ? 64 : 2 * m_Slots.size(), Slot{0, nullptr});
        old.swap(m_Slots);
        m_Used = 0;
        for (const Slot& slot : old)
            if (slot.param) place(slot);
    }

    struct Missed {
        uint64_t hash;
        const char* text;
        unsigned long length;
    };

    std::vector<Slot> m_Slots;  // a power of two, at most half used
    size_t m_Used = 0;
    Missed m_Missed = {0, nullptr, 0};
    Param* m_Last = nullptr;
};

namespace {

// Short lists are walked: most hold a handful of parameters.
constexpr size_t kIndexedFrom = 16;

}  // namespace

ParamList::ParamList() : m_First(nullptr), m_Count(0) {}

ParamList::ParamList(const ParamList& other)
    : m_First(other.m_First ? other.m_First->Clone() : nullptr), m_Count(other.m_Count) {
    if (m_Count >= kIndexedFrom) m_Index = std::make_unique<Index>(m_First);
}

ParamList& ParamList::operator=(const ParamList& other) {
    if (&other == this) return *this;
    m_Index.reset();
    delete m_First;
    m_First = other.m_First ? other.m_First->Clone() : nullptr;
    m_Count = other.m_Count;
    if (m_Count >= kIndexedFrom) m_Index = std::make_unique<Index>(m_First);
    return *this;
}

ParamList::~ParamList() { delete m_First; }

Param* ParamList::find(const Bytes& key) const {
    if (m_Index) return key.isEmpty() ? nullptr : m_Index->find(key);
    for (Param* p = m_First; p; p = p->m_Next)
        if (p->keyEquals(key)) return p;
    return nullptr;
}

Param* ParamList::last() const {
    if (m_Index) return m_Index->last();
    Param* p = m_First;
    while (p && p->m_Next) p = p->m_Next;
    return p;
}

void ParamList::append(Param* p) {
    Param* tail = last();
    if (tail) {
        tail->m_Next = p;
        p->m_Previous = tail;
    } else {
        m_First = p;
    }
    ++m_Count;
    if (m_Index)
        m_Index->add(p);
    else if (m_Count >= kIndexedFrom)
        m_Index = std::make_unique<Index>(m_First);
}

// The copying forms share the moving ones: a copy of a Bytes is one count.
bool ParamList::Set(const Bytes& key) { return Set(Bytes(key)); }

bool ParamList::Set(Bytes&& key) {
    if (m_Index ? m_Index->findBeforeAdd(key) : find(key)) return true;
    auto* p = new Param;
    p->m_Key = std::move(key);
    append(p);
    return true;
}

bool ParamList::Set(const Bytes& key, const Bytes& value, bool caseSensitive) {
    return Set(Bytes(key), Bytes(value), caseSensitive);
}

bool ParamList::Set(Bytes&& key, Bytes&& value, bool caseSensitive) {
    if (Param* p = m_Index ? m_Index->findBeforeAdd(key) : find(key)) {
        p->setValue(value);
        p->m_CaseSensitiveValue = caseSensitive;
        return true;
    }
    auto* p = new Param;
    p->m_Key = std::move(key);
    p->m_CaseSensitiveValue = caseSensitive;
    if (!value.isEmpty()) p->setValue(std::move(value));
    append(p);
    return true;
}

bool ParamList::Set(const Param& p) { return Set(p.Key(), p.Value(), p.caseSensitiveValue()); }

const Param& ParamList::Get(const Bytes& key) const {
    const Param* p = find(key);
    return p ? *p : NotFound();
}

// Shared, so that a list is two words: a parsed message holds a dozen lists,
// most of them empty. Never destroyed: lists in static objects may still ask
// for it while the program exits.
const Param& ParamList::NotFound() const {
    alignas(Param) static unsigned char storage[sizeof(Param)];
    static const Param* const none = ::new (storage) Param;
    return *none;
}

bool ParamList::containsKey(const Bytes& key) const { return find(key) != nullptr; }

bool ParamList::containsKeyStartsWith(const Bytes& text) const {
    for (const Param* p = m_First; p; p = p->m_Next)
        if (p->startsWith(text)) return true;
    return false;
}

bool ParamList::containsFull(const Bytes& key, const Bytes& value, bool caseSensitive) const {
    for (const Param* p = m_First; p; p = p->m_Next)
        if (p->fullEquals(key, value, caseSensitive)) return true;
    return false;
}

bool ParamList::containsFull(const Param& p) const {
    return containsFull(p.Key(), p.Value(), p.caseSensitiveValue());
}

// Iterators: misuse is logged and the iterator stays where it was.

Param& ParamList::iterator::operator*() const {
    OVRA_ASSERT(m_Cur, "BUG");
    return m_Cur ? *m_Cur : scratchParam();
}

ParamList::iterator& ParamList::iterator::operator++() {
    OVRA_ASSERT(m_Cur, "INVALID USAGE");
    if (m_Cur) m_Cur = m_Cur->Next();
    return *this;
}

ParamList::iterator ParamList::iterator::operator++(int) {
    iterator before(*this);
    ++*this;
    return before;
}

ParamList::iterator& ParamList::iterator::operator--() {
    Param* const target = m_Cur ? m_Cur->Previous() : (m_List ? m_List->last() : nullptr);
    {
        // Checked under the member's name, as the log line names it.
        const Param* m_Cur = target;
        OVRA_ASSERT(m_Cur, "INVALID USAGE");
    }
    if (target) m_Cur = target;
    return *this;
}

ParamList::iterator ParamList::iterator::operator--(int) {
    iterator before(*this);
    --*this;
    return before;
}

const Param& ParamList::const_iterator::operator*() const {
    OVRA_ASSERT(m_Cur, "BUG");
    if (m_Cur) return *m_Cur;
    return m_List ? m_List->NotFound() : scratchParam();
}

ParamList::const_iterator& ParamList::const_iterator::operator++() {
    OVRA_ASSERT(m_Cur, "INVALID USAGE");
    if (m_Cur) m_Cur = m_Cur->Next();
    return *this;
}

ParamList::const_iterator ParamList::const_iterator::operator++(int) {
    const_iterator before(*this);
    ++*this;
    return before;
}

ParamList::const_iterator& ParamList::const_iterator::operator--() {
    iterator it(m_List, m_Cur);
    --it;
    m_Cur = it.m_Cur;
    return *this;
}

ParamList::const_iterator ParamList::const_iterator::operator--(int) {
    const_iterator before(*this);
    --*this;
    return before;
}

const Bytes& ParamList::const_iterator::Key() const {
    OVRA_ASSERT(m_Cur, "INVALID USAGE");
    if (m_Cur) return m_Cur->Key();
    return m_List ? m_List->NotFound().Key() : scratchParam().Key();
}

const Bytes& ParamList::const_iterator::Value() const {
    OVRA_ASSERT(m_Cur, "INVALID USAGE");
    if (m_Cur) return m_Cur->Value();
    return m_List ? m_List->NotFound().Value() : scratchParam().Value();
}

}  // namespace Sip
}  // namespace Ovra
