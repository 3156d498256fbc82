#include "ovra/string/bytes.h"

#include <cstdint>
#include <cstring>

#include "ovra/container/list.h"
#include "ovra/core/assert.h"
#include "ovra/core/logger/logger.h"
#include "ovra/core/memory.h"
#include "ovra/string/number.h"

OVRA_LOG_SOURCE("ovra/string/bytes")

namespace Ovra {

// The shared block. The bytes follow the record (inline storage) unless
// m_External points elsewhere.
struct BytesData {
    char* m_External;
    uint16_t m_Shares;
    uint32_t m_Size;
    uint32_t m_Offset;
    uint32_t m_Pos;
    uint8_t m_Flags;
};

namespace {

constexpr uint8_t kBorrowed = 2;
// The record came from the block cache: strings of a parsed message are made
// and dropped by the dozen.
constexpr uint8_t kCachedBlock = 4;
constexpr size_t kCachedLimit = 256;
constexpr size_t kHeader = sizeof(BytesData);
constexpr unsigned long long kMaxSize = 0xffffffffULL;
// Spare room of a first detach; later growth adds at least kMinGrowth.
constexpr unsigned long kDetachSpare = 34;
constexpr unsigned long kMinGrowth = 32;

char* inlineStorage(BytesData* d) {
    return reinterpret_cast<char*>(d) + kHeader;
}

// Ptr() and Length() for the members here: exported functions are not
// inlined within a shared library, and comparisons call these per key.
inline const char* ptrOf(BytesData* d) {
    return d ? (d->m_External ? d->m_External : inlineStorage(d)) + d->m_Offset : nullptr;
}
inline unsigned long lengthOf(const BytesData* d) {
    return d ? d->m_Pos - d->m_Offset : 0;
}
unsigned long roomOf(const BytesData* d) {
    return d->m_Size - kHeader;
}

// A zeroed record of size bytes.
BytesData* newRecord(size_t size) {
    if (size <= kCachedLimit) {
        void* p = ovra_cached_alloc(size);
        if (!p) return nullptr;
        std::memset(p, 0, size);
        auto* d = static_cast<BytesData*>(p);
        d->m_Flags = kCachedBlock;
        return d;
    }
    return static_cast<BytesData*>(ovra_calloc(1, size));
}

void freeRecord(BytesData* d) {
    if (d->m_Flags & kCachedBlock)
        ovra_cached_free(d, d->m_Size);
    else
        ovra_free(d);
}

BytesData* newInlineBlock(unsigned long long room) {
    if (room > kMaxSize - kHeader) return nullptr;
    auto* d = newRecord(kHeader + room);
    if (!d) return nullptr;
    d->m_Shares = 1;
    d->m_Size = static_cast<uint32_t>(kHeader + room);
    return d;
}

BytesData* newExternalBlock(char* p, unsigned long n, bool borrowed) {
    if (n > kMaxSize) return nullptr;
    auto* d = newRecord(kHeader);
    if (!d) return nullptr;
    d->m_External = p;
    d->m_Shares = 1;
    d->m_Size = static_cast<uint32_t>(kHeader);
    d->m_Pos = static_cast<uint32_t>(n);
    if (borrowed) d->m_Flags |= kBorrowed;
    return d;
}

unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
unsigned char upperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool isWhiteSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool sameBytes(const char* a, const char* b, unsigned long n, case_sensitivity_t cs) {
    if (cs != case_insensitive) return std::memcmp(a, b, n) == 0;
    for (unsigned long i = 0; i < n; ++i)
        if (lowerAscii(static_cast<unsigned char>(a[i])) !=
            lowerAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Distance from `from` of the first (last) occurrence that starts at or after
// it and lies wholly inside the haystack; -1 for none.
int search(const char* hay, unsigned long length, const char* needle, unsigned long n,
           unsigned long from, case_sensitivity_t cs, bool last) {
    if (!hay || !needle || from >= length || n > length - from) return -1;
    if (!last && cs != case_insensitive) {
        const void* hit = n ? ::memmem(hay + from, length - from, needle, n) : hay + from;
        return hit ? static_cast<int>(static_cast<const char*>(hit) - hay - from) : -1;
    }
    if (!last) {
        for (unsigned long i = from; i + n <= length; ++i)
            if (sameBytes(hay + i, needle, n, cs)) return static_cast<int>(i - from);
        return -1;
    }
    for (unsigned long i = length - n + 1; i-- > from;)
        if (sameBytes(hay + i, needle, n, cs)) return static_cast<int>(i - from);
    return -1;
}

// Three-way comparison with the null rules: null sorts before everything.
int compare(const char* a, unsigned long la, const char* b, unsigned long lb) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const unsigned long common = la < lb ? la : lb;
    const int c = common ? std::memcmp(a, b, common) : 0;
    if (c != 0) return c;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

int compareBlocks(BytesData* a, BytesData* b) {
    return compare(ptrOf(a), lengthOf(a), ptrOf(b), lengthOf(b));
}

}  // namespace

// Construction ---------------------------------------------------------------

Bytes::Bytes(const char* p, int n) : m_Data(nullptr) {
    if (!p || n == 0 || n < -1) return;
    const unsigned long length = n == -1 ? std::strlen(p) : static_cast<unsigned long>(n);
    constexpr unsigned long kSpare = 3;
    const unsigned long long size = kHeader + static_cast<unsigned long long>(length) + kSpare;
    BytesData* d;
    if (size <= kCachedLimit) {
        // The texts of a parsed message: the record is written field by
        // field and only the spare bytes get zeroed, not the whole block.
        d = static_cast<BytesData*>(ovra_cached_alloc(size));
        if (!d) return;
        d->m_External = nullptr;
        d->m_Shares = 1;
        d->m_Size = static_cast<uint32_t>(size);
        d->m_Offset = 0;
        d->m_Flags = kCachedBlock;
    } else {
        d = newInlineBlock(static_cast<unsigned long long>(length) + kSpare);
        if (!d) return;
    }
    // One copy for both sizes, so that it stays the library's memcpy.
    char* s = inlineStorage(d);
    std::memcpy(s, p, length);
    std::memset(s + length, 0, kSpare);
    d->m_Pos = static_cast<uint32_t>(length);
    m_Data = d;
}

Bytes::Bytes(const unsigned char* p, int n) : Bytes(reinterpret_cast<const char*>(p), n) {}

Bytes::Bytes(char* p, int n, bool own) : m_Data(nullptr) {
    if (!p || n < -1) return;
    const unsigned long length = n == -1 ? std::strlen(p) : static_cast<unsigned long>(n);
    m_Data = newExternalBlock(p, length, !own);
}

Bytes::Bytes(const Bytes& other) : m_Data(nullptr) {
    share(other);
}

Bytes& Bytes::operator=(const Bytes& other) {
    if (other.m_Data == m_Data) return *this;
    release();
    share(other);
    return *this;
}

void Bytes::share(const Bytes& other) {
    m_Data = other.m_Data;
    if (!m_Data) return;
    if (m_Data->m_Shares < 0xffff) {
        ++m_Data->m_Shares;
        return;
    }
    // The 16-bit share count is full: this copy gets a block of its own.
    m_Data = nullptr;
    Append(other.Ptr(), other.Length());
}

Bytes Bytes::Copy(const char* p, int s) {
    OVRA_ASSERT(s >= -1, "Negative length");
    return Bytes(p, s);
}

Bytes Bytes::Copy(const unsigned char* p, int s) {
    OVRA_ASSERT(s >= -1, "Negative length");
    return Bytes(p, s);
}

Bytes Bytes::Use(const char* p, int s) {
    OVRA_ASSERT(s >= -1, "Negative length");
    // Never written through while borrowed unless the caller asks for it with
    // the writable operator[], so dropping const here is the caller's promise.
    return Bytes(const_cast<char*>(p), s, false);
}

Bytes Bytes::Adopt(char* p, int l) {
    OVRA_ASSERT(l >= -1, "Negative length");
    return Bytes(p, l, true);
}

// Sharing ----------------------------------------------------------------------

void Bytes::release() {
    if (!m_Data) return;
    if (--m_Data->m_Shares == 0) {
        if (m_Data->m_External && !(m_Data->m_Flags & kBorrowed)) ovra_free(m_Data->m_External);
        freeRecord(m_Data);
    }
    m_Data = nullptr;
}

void Bytes::Reset() {
    release();
}
void Bytes::setNull() {
    release();
}
void Bytes::Dereference() {
    release();
}

char* Bytes::storage() const {
    return m_Data->m_External ? m_Data->m_External : inlineStorage(m_Data);
}

bool Bytes::moveToNewBlock(const char* from, unsigned long n, unsigned long extra) {
    BytesData* block = newInlineBlock(static_cast<unsigned long long>(n) + extra + kDetachSpare);
    if (!block) return false;
    if (n) std::memcpy(inlineStorage(block), from, n);
    block->m_Pos = static_cast<uint32_t>(n);
    release();
    m_Data = block;
    return true;
}

bool Bytes::Detach(unsigned long extra) {
    if (extra > kMaxSize) return false;  // no block can hold it
    if (!m_Data) {
        m_Data = newInlineBlock(static_cast<unsigned long long>(extra) + kDetachSpare);
        return m_Data != nullptr;
    }
    if (m_Data->m_External || m_Data->m_Shares >= 2) return moveToNewBlock(Ptr(), Length(), extra);

    char* s = inlineStorage(m_Data);
    if (m_Data->m_Offset > 0) {
        const unsigned long length = Length();
        std::memmove(s, s + m_Data->m_Offset, length);
        std::memset(s + length, 0, m_Data->m_Pos - length);
        m_Data->m_Offset = 0;
        m_Data->m_Pos = static_cast<uint32_t>(length);
    }
    const unsigned long spare = roomOf(m_Data) - m_Data->m_Pos;
    if (spare >= static_cast<unsigned long long>(extra) + 3) return true;

    // At least 32 bytes, and half the room again once the string is large, so
    // that building a long string by small appends stays linear.
    unsigned long long growth = extra + 1 > kMinGrowth ? extra + 1ULL : kMinGrowth;
    if (growth < roomOf(m_Data) / 2) growth = roomOf(m_Data) / 2;
    const unsigned long long size = m_Data->m_Size + growth;
    if (size > kMaxSize) {
        release();
        return false;
    }
    BytesData* grown;
    if (m_Data->m_Flags & kCachedBlock) {
        // Cached records cannot be reallocated: move to a fresh, zeroed one.
        grown = newRecord(size);
        if (grown) {
            const uint8_t flags = grown->m_Flags;
            std::memcpy(grown, m_Data, m_Data->m_Size);
            grown->m_Flags = static_cast<uint8_t>((m_Data->m_Flags & ~kCachedBlock) | flags);
            freeRecord(m_Data);
        }
    } else {
        grown = static_cast<BytesData*>(ovra_realloc(m_Data, size));
        if (grown) std::memset(reinterpret_cast<char*>(grown) + grown->m_Size, 0, growth);
    }
    if (!grown) {
        release();
        return false;
    }
    grown->m_Size = static_cast<uint32_t>(size);
    m_Data = grown;
    return true;
}

// Access -----------------------------------------------------------------------

const char* Bytes::Ptr() const {
    return ptrOf(m_Data);
}

unsigned long Bytes::Length() const {
    return lengthOf(m_Data);
}

const char& Bytes::operator[](unsigned long i) const {
    static const char none = 0;
    OVRA_ASSERT(DataPtr() && i < Length(), "Out-of-bounds");
    if (!m_Data || i >= Length()) return none;
    return Ptr()[i];
}

char& Bytes::operator[](unsigned long i) {
    static char none;
    OVRA_ASSERT(DataPtr() && i < Length(), "Out-of-bounds");
    if (!m_Data || i >= Length() || (m_Data->m_Shares >= 2 && !Detach(0))) {
        none = 0;
        return none;
    }
    return storage()[m_Data->m_Offset + i];
}

// Comparison ---------------------------------------------------------------------

bool Bytes::operator==(const Bytes& other) const {
    if (!m_Data || !other.m_Data) return !m_Data && !other.m_Data;
    return compareBlocks(m_Data, other.m_Data) == 0;
}

bool Bytes::operator==(const char* s) const {
    if (!m_Data || !s) return !m_Data && !s;
    return compare(ptrOf(m_Data), lengthOf(m_Data), s, std::strlen(s)) == 0;
}

bool Bytes::caseInsensitiveAsciiCompare(const Bytes& other) const {
    if (!m_Data || !other.m_Data) return !m_Data && !other.m_Data;
    return lengthOf(m_Data) == lengthOf(other.m_Data) &&
           sameBytes(ptrOf(m_Data), ptrOf(other.m_Data), lengthOf(m_Data), case_insensitive);
}

bool Bytes::operator<(const Bytes& other) const {
    return compareBlocks(m_Data, other.m_Data) < 0;
}

bool Bytes::operator>(const Bytes& other) const {
    return compareBlocks(m_Data, other.m_Data) > 0;
}

bool Bytes::operator<(const char* s) const {
    return compare(ptrOf(m_Data), lengthOf(m_Data), s, s ? std::strlen(s) : 0) < 0;
}

bool Bytes::operator>(const char* s) const {
    return compare(ptrOf(m_Data), lengthOf(m_Data), s, s ? std::strlen(s) : 0) > 0;
}

bool Bytes::startsWith(const char* prefix) const {
    const unsigned long n = prefix ? std::strlen(prefix) : 0;
    return n && n <= lengthOf(m_Data) && std::memcmp(ptrOf(m_Data), prefix, n) == 0;
}

bool Bytes::startsWith(const Bytes& prefix) const {
    const unsigned long n = lengthOf(prefix.m_Data);
    return n && n <= lengthOf(m_Data) && std::memcmp(ptrOf(m_Data), ptrOf(prefix.m_Data), n) == 0;
}

bool Bytes::endsWith(const Bytes& suffix) const {
    const unsigned long n = lengthOf(suffix.m_Data);
    return n && n <= lengthOf(m_Data) &&
           std::memcmp(ptrOf(m_Data) + lengthOf(m_Data) - n, ptrOf(suffix.m_Data), n) == 0;
}

// Search -----------------------------------------------------------------------

int Bytes::Find(const Bytes& needle, unsigned long from, case_sensitivity_t cs) const {
    return search(ptrOf(m_Data), lengthOf(m_Data), ptrOf(needle.m_Data), lengthOf(needle.m_Data),
                  from, cs, false);
}

int Bytes::Find(const char* needle, unsigned long from, case_sensitivity_t cs) const {
    return search(ptrOf(m_Data), lengthOf(m_Data), needle, needle ? std::strlen(needle) : 0, from,
                  cs, false);
}

int Bytes::Find(char c, unsigned long from, case_sensitivity_t cs) const {
    return search(ptrOf(m_Data), lengthOf(m_Data), &c, 1, from, cs, false);
}

int Bytes::rFind(const Bytes& needle, unsigned long from, case_sensitivity_t cs) const {
    return search(ptrOf(m_Data), lengthOf(m_Data), ptrOf(needle.m_Data), lengthOf(needle.m_Data),
                  from, cs, true);
}

int Bytes::rFind(const char* needle, unsigned long from, case_sensitivity_t cs) const {
    if (needle && !*needle) return -1;
    return search(ptrOf(m_Data), lengthOf(m_Data), needle, needle ? std::strlen(needle) : 0, from,
                  cs, true);
}

int Bytes::rFind(char c, unsigned long from, case_sensitivity_t cs) const {
    return search(ptrOf(m_Data), lengthOf(m_Data), &c, 1, from, cs, true);
}

// Slices and edits ---------------------------------------------------------------

Bytes Bytes::subString(unsigned long offset, int n) const {
    if (n == 0) return Bytes("", -1);
    OVRA_ASSERT(DataPtr() && offset < (m_Data->m_Pos - m_Data->m_Offset), "Out of bounds");
    if (!m_Data || offset >= Length()) return Bytes();
    const unsigned long remaining = Length() - offset;
    const unsigned long take = (n < 0 || static_cast<unsigned long>(n) > remaining) ? remaining : n;
    return Bytes(Ptr() + offset, static_cast<int>(take));
}

Container::List<Bytes> Bytes::split(const Bytes& separator) const {
    Container::List<Bytes> pieces;
    if (separator.isEmpty() || isEmpty()) return pieces;
    unsigned long start = 0;
    while (start < Length()) {
        const int distance = Find(separator, start);
        const Bytes piece = subString(start, distance);
        if (!piece.isEmpty()) pieces.Append(piece);
        if (distance < 0) break;
        start += static_cast<unsigned long>(distance) + separator.Length();
    }
    return pieces;
}

Bytes& Bytes::eatFromBeginning(unsigned long n) {
    if (!m_Data || n == 0) return *this;
    if (m_Data->m_Shares >= 2 && !Detach(0)) {
        release();
        return *this;
    }
    m_Data->m_Offset += static_cast<uint32_t>(n < Length() ? n : Length());
    return *this;
}

Bytes& Bytes::trimWhiteSpace() {
    const char* p = Ptr();
    const unsigned long length = Length();
    unsigned long lead = 0;
    while (lead < length && isWhiteSpace(p[lead])) ++lead;
    unsigned long trail = 0;
    while (trail < length - lead && isWhiteSpace(p[length - 1 - trail])) ++trail;
    if (lead == 0 && trail == 0) return *this;

    if (m_Data->m_Shares >= 2 && !Detach(0)) {
        release();
        return *this;
    }
    m_Data->m_Offset += static_cast<uint32_t>(lead);
    m_Data->m_Pos -= static_cast<uint32_t>(trail);
    // Only our own storage promises a terminating zero; borrowed memory may
    // be read-only and is never written here.
    if (!m_Data->m_External) std::memset(inlineStorage(m_Data) + m_Data->m_Pos, 0, trail);
    return *this;
}

bool Bytes::overlaps(const char* p, unsigned long n) const {
    if (!m_Data || !p || !n) return false;
    const char* first = storage();
    const unsigned long extent = m_Data->m_External ? m_Data->m_Pos : roomOf(m_Data);
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto b = reinterpret_cast<uintptr_t>(first);
    return a >= b ? a - b < extent : b - a < n;
}

Bytes& Bytes::insertAt(unsigned long offset, const char* p, unsigned long n) {
    if (!n) return *this;
    if (overlaps(p, n)) {
        // The bytes come from this very string, which is about to move.
        const Bytes copy(p, static_cast<int>(n));
        return insertAt(offset, copy.Ptr(), n);
    }
    if (!Detach(n)) {
        release();
        return *this;
    }
    char* s = inlineStorage(m_Data);
    std::memmove(s + offset + n, s + offset, m_Data->m_Pos - offset);
    std::memcpy(s + offset, p, n);
    m_Data->m_Pos += static_cast<uint32_t>(n);
    s[m_Data->m_Pos] = 0;
    return *this;
}

Bytes& Bytes::Insert(char c, unsigned long offset) {
    // The log line shows the condition as written.
    // clang-format off
    OVRA_ASSERT(DataPtr() && offset <= (m_Data->m_Pos - m_Data->m_Offset ), "Out of bounds");
    // clang-format on
    if (!m_Data || offset > Length()) return *this;
    return insertAt(offset, &c, 1);
}

Bytes& Bytes::Insert(const char* a, unsigned long offset) {
    // The log line shows the condition as written.
    // clang-format off
    OVRA_ASSERT(a && DataPtr() && offset <= (m_Data->m_Pos - m_Data->m_Offset ), "Out of bounds");
    // clang-format on
    if (!a || !m_Data || offset > Length()) return *this;
    return insertAt(offset, a, std::strlen(a));
}

Bytes& Bytes::Insert(const Bytes& b, unsigned long offset) {
    // The log line shows the condition as written.
    // clang-format off
    OVRA_ASSERT(DataPtr() && offset <= (m_Data->m_Pos - m_Data->m_Offset ), "Out of bounds");
    // clang-format on
    if (!m_Data || offset > Length()) return *this;
    const Bytes keep(b);  // b may be this string itself
    return insertAt(offset, keep.Ptr(), keep.Length());
}

Bytes& Bytes::Remove(unsigned long offset, unsigned long n) {
    // The log line shows the condition as written.
    // clang-format off
    OVRA_ASSERT(DataPtr() && offset <= (m_Data->m_Pos - m_Data->m_Offset ), "Out of bounds");
    // clang-format on
    if (!m_Data || offset > Length() || n == 0) return *this;
    const unsigned long length = Length();
    const unsigned long k = n < length - offset ? n : length - offset;
    if (!k) return *this;
    if (!Detach(0)) {
        release();
        return *this;
    }
    char* s = inlineStorage(m_Data);
    std::memmove(s + offset, s + offset + k, length - offset - k);
    std::memset(s + length - k, 0, k);
    m_Data->m_Pos -= static_cast<uint32_t>(k);
    return *this;
}

// Replaces occurrences of oldval at or after `from`; the search resumes behind
// each replacement. Neither text may lie in this string's own storage.
void Bytes::replaceIn(const char* oldval, unsigned long oldLength, const char* newval,
                      unsigned long newLength, case_sensitivity_t cs, unsigned long from,
                      bool all) {
    unsigned long position = from;
    for (;;) {
        const int distance = search(Ptr(), Length(), oldval, oldLength, position, cs, false);
        if (distance < 0) return;
        const unsigned long at = position + static_cast<unsigned long>(distance);
        const unsigned long length = Length();
        if (!Detach(newLength > oldLength ? newLength - oldLength : 0)) {
            release();
            return;
        }
        char* s = inlineStorage(m_Data);
        std::memmove(s + at + newLength, s + at + oldLength, length - at - oldLength);
        if (newLength) std::memcpy(s + at, newval, newLength);
        const unsigned long end = length - oldLength + newLength;
        if (newLength < oldLength) std::memset(s + end, 0, oldLength - newLength);
        s[end] = 0;
        m_Data->m_Pos = static_cast<uint32_t>(end);
        position = at + newLength;
        if (!all) return;
    }
}

Bytes& Bytes::Replace(const Bytes& oldval, const Bytes& newval, case_sensitivity_t cs,
                      unsigned long from, bool all) {
    if (oldval.isEmpty() || newval.isEmpty() || !m_Data) return *this;
    // Holding copies keeps their bytes in place while this string detaches.
    // (a block they share with this string is then left to them).
    const Bytes o(oldval), n(newval);
    replaceIn(o.Ptr(), o.Length(), n.Ptr(), n.Length(), cs, from, all);
    return *this;
}

Bytes& Bytes::Replace(const char* oldval, const char* newval, case_sensitivity_t cs,
                      unsigned long from, bool all) {
    OVRA_ASSERT(oldval && newval, "0 pointers not allowed");
    if (!oldval || !newval || !m_Data || !*oldval) return *this;
    const unsigned long oldLength = std::strlen(oldval), newLength = std::strlen(newval);
    if (overlaps(oldval, oldLength) || overlaps(newval, newLength)) {
        const Bytes ownOld(oldval, static_cast<int>(oldLength));
        const Bytes ownNew = newLength ? Bytes(newval, static_cast<int>(newLength)) : Bytes();
        replaceIn(ownOld.Ptr(), oldLength, ownNew.Ptr(), newLength, cs, from, all);
    } else {
        replaceIn(oldval, oldLength, newval, newLength, cs, from, all);
    }
    return *this;
}

Bytes Bytes::repeated(unsigned int n) const {
    if (n == 0 || isEmpty()) return Bytes("", -1);
    const unsigned long length = Length();
    Bytes result;
    if (!result.Detach(static_cast<unsigned long long>(length) * n)) return result;
    // Written in place: masks of long secrets are made on every parse.
    char* s = inlineStorage(result.m_Data);
    if (length == 1) {
        std::memset(s, Ptr()[0], n);
    } else {
        for (unsigned int i = 0; i < n; ++i) std::memcpy(s + static_cast<size_t>(i) * length, Ptr(), length);
    }
    result.m_Data->m_Pos = static_cast<uint32_t>(static_cast<unsigned long long>(length) * n);
    return result;
}

Bytes Bytes::toLower() const {
    if (!m_Data) return Bytes();
    Bytes result = Length() ? Bytes(Ptr(), static_cast<int>(Length())) : Bytes("", -1);
    char* s = result.m_Data ? inlineStorage(result.m_Data) : nullptr;
    for (unsigned long i = 0; i < result.Length(); ++i)
        s[i] = static_cast<char>(lowerAscii(static_cast<unsigned char>(s[i])));
    return result;
}

Bytes Bytes::toUpper() const {
    if (!m_Data) return Bytes();
    Bytes result = Length() ? Bytes(Ptr(), static_cast<int>(Length())) : Bytes("", -1);
    char* s = result.m_Data ? inlineStorage(result.m_Data) : nullptr;
    for (unsigned long i = 0; i < result.Length(); ++i)
        s[i] = static_cast<char>(upperAscii(static_cast<unsigned char>(s[i])));
    return result;
}

// Appends ------------------------------------------------------------------------

Bytes& Bytes::Append(const char* p, unsigned long n) {
    if (!p) n = 0;
    if (overlaps(p, n)) {
        const Bytes copy(p, static_cast<int>(n));
        return Append(copy.Ptr(), n);
    }
    if (!Detach(n)) {
        release();
        return *this;
    }
    char* s = inlineStorage(m_Data);
    if (n) std::memcpy(s + m_Data->m_Pos, p, n);
    m_Data->m_Pos += static_cast<uint32_t>(n);
    s[m_Data->m_Pos] = 0;
    return *this;
}

Bytes& Bytes::operator<<(const char* s) {
    if (s) Append(s, std::strlen(s));
    return *this;
}

Bytes& Bytes::operator<<(char c) {
    return Append(&c, 1);
}

Bytes& Bytes::operator<<(const Bytes& b) {
    if (b.isEmpty()) return *this;
    const Bytes keep(b);  // b may be this string itself
    return Append(keep.Ptr(), keep.Length());
}

namespace {

template <typename T>
Bytes& appendDecimal(Bytes& s, T value) {
    char buffer[64];
    const int n = numberToString(buffer, 10, 0, 0, value, false);
    return s.Append(buffer, static_cast<unsigned long>(n));
}

}  // namespace

Bytes& Bytes::operator<<(signed char value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(unsigned char value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(short value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(unsigned short value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(int value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(unsigned int value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(long value) {
    return appendDecimal(*this, static_cast<long long>(value));
}
Bytes& Bytes::operator<<(unsigned long value) {
    return appendDecimal(*this, static_cast<unsigned long long>(value));
}
Bytes& Bytes::operator<<(long long value) {
    return appendDecimal(*this, value);
}
Bytes& Bytes::operator<<(unsigned long long value) {
    return appendDecimal(*this, value);
}

Bytes& Bytes::operator<<(const void* p) {
    char buffer[64] = {'0', 'x'};
    const int n =
        numberToString(buffer + 2, 16, '0', 2 * sizeof(void*),
                       static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)), false);
    return Append(buffer, static_cast<unsigned long>(n) + 2);
}

Bytes::Formatter& Bytes::operator<<(Formatter& f) {
    f.m_Target = this;
    return f;
}

Bytes::Bits& Bytes::operator<<(Bits& bits) {
    bits.m_Target = this;
    return bits;
}

// Conversions --------------------------------------------------------------------

long long Bytes::toNumber(int defaultValue, int radix, bool* ok) const {
    if (ok) *ok = false;
    if (isEmpty()) return defaultValue;

    const char* p = Ptr();
    unsigned long end = Length();
    unsigned long i = 0;
    while (i < end && isWhiteSpace(p[i])) ++i;
    while (end > i && isWhiteSpace(p[end - 1])) --end;
    if (const void* zero = std::memchr(p + i, 0, end - i))
        end = static_cast<unsigned long>(static_cast<const char*>(zero) - p);

    bool negative = false;
    if (i < end && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    if ((radix == 0 || radix == 16) && end - i >= 2 && p[i] == '0' &&
        (p[i + 1] == 'x' || p[i + 1] == 'X')) {
        i += 2;
        radix = 16;
    } else if (radix == 0) {
        radix = (i < end && p[i] == '0') ? 8 : 10;
    }

    unsigned long long value = 0;
    for (; i < end; ++i) {
        const char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix > 10 && c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (radix > 10 && c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return defaultValue;
        if (digit >= radix) return defaultValue;
        value = value * static_cast<unsigned long long>(radix) + static_cast<unsigned>(digit);
    }
    if (negative) value = 0 - value;
    if (ok) *ok = true;
    return static_cast<long long>(value);
}

bool Bytes::toBool(bool defaultValue, bool allowNot, bool* ok) const {
    Bytes text = toLower();
    text.trimWhiteSpace();
    bool invert = false;
    if (allowNot) {
        while (text.Length() >= 3 && text.startsWith("not")) {
            text.eatFromBeginning(3);
            text.trimWhiteSpace();
            invert = !invert;
        }
    }
    bool value;
    if (text == "true")
        value = true;
    else if (text == "false")
        value = false;
    else
        return defaultValue;
    if (ok) *ok = true;
    return value != invert;
}

// Bits and Formatter ---------------------------------------------------------------

Bytes::Bits& Bytes::Bits::put(unsigned long long value, int n) {
    if (!m_Target) return *this;
    char buffer[8];
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    m_Target->Append(buffer, static_cast<unsigned long>(n));
    return *this;
}

Bytes::Bits& Bytes::Bits::operator<<(unsigned char value) {
    return put(value, 1);
}
Bytes::Bits& Bytes::Bits::operator<<(unsigned short value) {
    return put(value, 2);
}
Bytes::Bits& Bytes::Bits::operator<<(unsigned int value) {
    return put(value, 4);
}
Bytes::Bits& Bytes::Bits::operator<<(unsigned long long value) {
    return put(value, 8);
}

Bytes::Formatter::Formatter()
    : m_Target(nullptr), m_Radix(10), m_Width(0), m_Fill(' '), m_Upper(false) {}

Bytes::Formatter& Bytes::Formatter::setOptions(unsigned char radix, unsigned char width, char fill,
                                               bool upper) {
    m_Radix = radix;
    m_Width = width;
    m_Fill = fill;
    m_Upper = upper;
    return *this;
}

template <typename T>
Bytes& Bytes::Formatter::render(T value) {
    // An unbound formatter has nowhere to write; its text goes to a scratch
    // string that nobody reads.
    static Bytes unbound;
    Bytes& target = m_Target ? *m_Target : unbound;
    char buffer[300];  // any 8-bit width, a sign and the zero
    const int n = numberToString(buffer, m_Radix, m_Fill, m_Width, value, m_Upper);
    target.Append(buffer, static_cast<unsigned long>(n));
    if (!m_Target) unbound.Reset();
    return target;
}

Bytes& Bytes::Formatter::operator<<(unsigned char value) {
    return render(static_cast<unsigned long long>(value));
}
Bytes& Bytes::Formatter::operator<<(signed char value) {
    return render(static_cast<long long>(value));
}
Bytes& Bytes::Formatter::operator<<(unsigned short value) {
    return render(static_cast<unsigned long long>(value));
}
Bytes& Bytes::Formatter::operator<<(short value) {
    return render(static_cast<long long>(value));
}
Bytes& Bytes::Formatter::operator<<(unsigned int value) {
    return render(static_cast<unsigned long long>(value));
}
Bytes& Bytes::Formatter::operator<<(int value) {
    return render(static_cast<long long>(value));
}
Bytes& Bytes::Formatter::operator<<(unsigned long long value) {
    return render(value);
}
Bytes& Bytes::Formatter::operator<<(long long value) {
    return render(value);
}

// Logging ----------------------------------------------------------------------------

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Bytes& bytes) {
    if (bytes.isNull()) return line << static_cast<const char*>(nullptr);
    return line.append(bytes.Ptr(), bytes.Length());
}

}  // namespace Ovra
