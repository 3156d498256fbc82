#pragma once

namespace Ovra {

class String;
namespace Strings {
namespace Encodings {
using Encoding = int;  // an encoding id; see encodings/encodings.h
}
}  // namespace Strings

namespace Container {
template <class T>
class List;
}
namespace Core {
namespace Logging {
class Logger;
}
}  // namespace Core

// Search and replace mode: case_insensitive folds ASCII letters only.
enum case_sensitivity_t { case_sensitive = 0, case_insensitive = 1 };

struct BytesData;

// The library's byte string: one pointer to a shared block, copied on write.
// The null string (no block) differs from the empty one. Use() wraps caller
// memory without copying or freeing it, Adopt() takes over memory from the
// library's allocation functions. Find() and rFind() return the distance from
// their start position, not an index. Inline bytes are always followed by a
// zero byte, so Ptr() of such a string reads as a C string.
class Bytes {
public:
    class Bits;
    class Formatter;

    // Lengths of -1 mean up to the first zero byte; a null pointer or a
    // length of 0 gives the null string.
    Bytes() : m_Data(nullptr) {}
    Bytes(const char* p, int n = -1);
    Bytes(const unsigned char* p, int n = -1);
    // As Adopt() when own is true, as Use() when it is false.
    Bytes(char* p, int n, bool own);
    Bytes(const Bytes& other);
    Bytes& operator=(const Bytes& other);
    // A moved-from string is null. Parsed texts go into their fields without
    // a share taken and dropped on the way.
    Bytes(Bytes&& other) noexcept : m_Data(other.m_Data) { other.m_Data = nullptr; }
    Bytes& operator=(Bytes&& other) noexcept {
        BytesData* const taken = other.m_Data;
        other.m_Data = nullptr;
        if (m_Data) release();
        m_Data = taken;
        return *this;
    }
    // Inline: most strings of a parsed record are null.
    ~Bytes() {
        if (m_Data) release();
    }

    static Bytes Copy(const char* p, int n = -1);
    static Bytes Copy(const unsigned char* p, int n = -1);
    // p must outlive every holder of the string; it is never freed.
    static Bytes Use(const char* p, int n = -1);
    // p must come from ovra_malloc, ovra_calloc or ovra_realloc; the last
    // holder frees it.
    static Bytes Adopt(char* p, int n = -1);

    // Release: the string becomes null. The three are the same.
    void Reset();
    void setNull();
    void Dereference();

    // Makes the block exclusive, inline and offset-free with room for extra
    // more bytes; false when memory ran out.
    bool Detach(unsigned long extra = 0);
    bool Preallocate(unsigned long n) { return Detach(n); }

    const char* Ptr() const;
    unsigned long Length() const;
    bool isNull() const { return m_Data == nullptr; }
    bool operator!() const { return isNull(); }
    bool isEmpty() const { return Length() == 0; }

    const char& operator[](unsigned long i) const;
    // Detaches a shared block first; writes into an exclusively held Use()
    // or Adopt() block go straight to that memory.
    char& operator[](unsigned long i);

    bool operator==(const Bytes& other) const;
    bool operator==(const char* s) const;
    bool operator!=(const Bytes& other) const { return !(*this == other); }
    bool operator!=(const char* s) const { return !(*this == s); }
    // Equality after ASCII lower-casing, with the null rules of operator==.
    bool caseInsensitiveAsciiCompare(const Bytes& other) const;
    bool operator<(const Bytes& other) const;
    bool operator>(const Bytes& other) const;
    bool operator<(const char* s) const;
    bool operator>(const char* s) const;
    bool operator<=(const Bytes& other) const { return *this == other || *this < other; }
    bool operator>=(const Bytes& other) const { return *this == other || *this > other; }
    bool operator<=(const char* s) const { return *this == s || *this < s; }
    bool operator>=(const char* s) const { return *this == s || *this > s; }
    bool startsWith(const char* prefix) const;
    bool startsWith(const Bytes& prefix) const;
    bool endsWith(const Bytes& suffix) const;

    // The distance of the first (last) occurrence from `from`, -1 for none.
    int Find(const Bytes& needle, unsigned long from = 0,
             case_sensitivity_t cs = case_sensitive) const;
    int Find(const char* needle, unsigned long from = 0,
             case_sensitivity_t cs = case_sensitive) const;
    int Find(char c, unsigned long from = 0, case_sensitivity_t cs = case_sensitive) const;
    int rFind(const Bytes& needle, unsigned long from = 0,
              case_sensitivity_t cs = case_sensitive) const;
    int rFind(const char* needle, unsigned long from = 0,
              case_sensitivity_t cs = case_sensitive) const;
    int rFind(char c, unsigned long from = 0, case_sensitivity_t cs = case_sensitive) const;

    // A copy of n bytes from offset (n < 0: to the end); n = 0 is empty.
    Bytes subString(unsigned long offset, int n = -1) const;
    // The non-empty pieces between the separators (include the list's header
    // to call it).
    Container::List<Bytes> split(const Bytes& separator) const;
    Bytes& eatFromBeginning(unsigned long n);
    Bytes& trimWhiteSpace();
    Bytes& Insert(char c, unsigned long offset);
    Bytes& Insert(const char* a, unsigned long offset);
    Bytes& Insert(const Bytes& b, unsigned long offset);
    Bytes& Remove(unsigned long offset, unsigned long n);
    Bytes& Replace(const Bytes& oldval, const Bytes& newval, case_sensitivity_t cs = case_sensitive,
                   unsigned long from = 0, bool all = false);
    Bytes& Replace(const char* oldval, const char* newval, case_sensitivity_t cs = case_sensitive,
                   unsigned long from = 0, bool all = false);
    Bytes repeated(unsigned int n) const;
    Bytes toLower() const;
    Bytes toUpper() const;

    // Always detaches: even n = 0 turns the null string into an empty one.
    Bytes& Append(const char* p, unsigned long n);
    Bytes& operator<<(const char* s);
    Bytes& operator+=(const char* s) { return *this << s; }
    Bytes& operator<<(char c);
    Bytes& operator<<(const Bytes& b);
    Bytes& operator+=(const Bytes& b) { return *this << b; }
    // Numbers append their decimal text; only plain char appends a byte.
    Bytes& operator<<(signed char value);
    Bytes& operator<<(unsigned char value);
    Bytes& operator<<(short value);
    Bytes& operator<<(unsigned short value);
    Bytes& operator<<(int value);
    Bytes& operator<<(unsigned int value);
    Bytes& operator<<(long value);
    Bytes& operator<<(unsigned long value);
    Bytes& operator<<(long long value);
    Bytes& operator<<(unsigned long long value);
    // "0x" and the address in full width, zero-filled.
    Bytes& operator<<(const void* p);
    Formatter& operator<<(Formatter& f);
    Bits& operator<<(Bits& bits);

    // Parses the trimmed text; defaultValue when it is not a number of the
    // radix (0: by prefix, 0x hexadecimal, 0 octal). Wraps silently in 64 bits.
    long long toNumber(int defaultValue = 0, int radix = 10, bool* ok = nullptr) const;
    // "true" or "false", any case, optionally behind "not"s that invert it.
    bool toBool(bool defaultValue = false, bool allowNot = false, bool* ok = nullptr) const;
    // Decodes into UTF-16; input the encoding cannot read fails the whole call.
    String toUnicode(Strings::Encodings::Encoding e) const;

private:
    friend class Bits;
    friend class Formatter;

    BytesData* DataPtr() const { return m_Data; }
    char* storage() const;
    void release();
    void share(const Bytes& other);
    // Copies n bytes into a new inline block with room for extra more.
    bool moveToNewBlock(const char* from, unsigned long n, unsigned long extra);
    Bytes& insertAt(unsigned long offset, const char* p, unsigned long n);
    bool overlaps(const char* p, unsigned long n) const;
    void replaceIn(const char* oldval, unsigned long oldLength, const char* newval,
                   unsigned long newLength, case_sensitivity_t cs, unsigned long from, bool all);

    BytesData* m_Data;
};

// Appends raw integers, least significant byte first:
//   bytes << bits << static_cast<unsigned short>(0x0102);
class Bytes::Bits {
public:
    Bits() : m_Target(nullptr) {}

    Bits& operator<<(unsigned char value);
    Bits& operator<<(unsigned short value);
    Bits& operator<<(unsigned int value);
    Bits& operator<<(unsigned long long value);

private:
    friend class Bytes;
    Bits& put(unsigned long long value, int n);
    Bytes* m_Target;
};

// Renders the next number with a radix, width and fill; the value streamed
// after it goes back to the plain append:
//   bytes << f.setOptions(16, 2, '0', true) << value;
class Bytes::Formatter {
public:
    Formatter();

    Formatter& setOptions(unsigned char radix, unsigned char width, char fill, bool upper = false);

    Bytes& operator<<(unsigned char value);
    Bytes& operator<<(signed char value);
    Bytes& operator<<(unsigned short value);
    Bytes& operator<<(short value);
    Bytes& operator<<(unsigned int value);
    Bytes& operator<<(int value);
    Bytes& operator<<(unsigned long long value);
    Bytes& operator<<(long long value);

private:
    friend class Bytes;
    template <typename T>
    Bytes& render(T value);

    Bytes* m_Target;
    unsigned char m_Radix;
    unsigned char m_Width;
    char m_Fill;
    bool m_Upper;
};

// Writes the bytes into a log line; the null string as "(NULL)".
Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Bytes& bytes);

}  // namespace Ovra
