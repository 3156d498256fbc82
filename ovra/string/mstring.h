#pragma once

namespace Ovra {

class Bytes;
class String;

namespace Core {
namespace Logging {
class Logger;
}
}  // namespace Core

namespace Strings {
namespace Encodings {
using Encoding = int;  // an encoding id; see encodings/encodings.h
}
}  // namespace Strings

// One UTF-16 code unit.
class Char {
public:
    Char() = default;
    Char(short value) : m_Value(value) {}
    Char(const Char&) = default;
    Char& operator=(const Char&) = default;
    Char& operator=(short value) {
        m_Value = value;
        return *this;
    }
    operator short() const { return m_Value; }

private:
    short m_Value = 0;
};

namespace Internal {

// The buffer that copies of a String share. Created and deleted with new and
// delete; its array starts zero-filled and grows in steps of 32 units.
class Data {
public:
    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    Data* Reference() {
        ++m_ShareCount;
        return this;
    }
    // Deletes the buffer when the last holder lets go.
    void Unreference();

    Char* DataPtr() const { return m_Array; }
    unsigned SpaceLeft() const { return m_Capacity - m_Length; }
    // Makes room for at least n + 1 more units.
    bool AddRoomFor(unsigned n);

    int ShareCount() const { return m_ShareCount; }
    unsigned Capacity() const { return m_Capacity; }
    unsigned Length() const { return m_Length; }

private:
    friend class Ovra::String;
    ~Data() { delete[] m_Array; }

    int m_ShareCount = 0;
    unsigned m_Capacity = 0;
    unsigned m_Length = 0;
    Char* m_Array = nullptr;
};

}  // namespace Internal

// UTF-16 text in a shared buffer: the middle step of every character-set
// conversion. Copies share the buffer; appending to a shared one copies it.
class String {
public:
    String() = default;
    // Copies n units from p; n = -1 copies up to the first zero unit. Always
    // creates a buffer, so n = 0 or a null p gives an empty string.
    String(short* p, int n, bool unused = false);
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    // A String never borrows memory: both copy.
    static String Use(const short* p, int n);
    static String Copy(const short* p, int n);

    bool isNull() const { return m_Data == nullptr; }
    bool isEmpty() const { return Length() == 0; }
    unsigned Length() const { return m_Data ? m_Data->m_Length : 0; }
    const Char* Ptr() const { return m_Data ? m_Data->DataPtr() : nullptr; }
    // Room reserved for units; 0 for the null string.
    unsigned Capacity() const { return m_Data ? m_Data->m_Capacity : 0; }

    Char operator[](unsigned idx) const;
    // Writes into the buffer itself, so every sharing String sees the change.
    Char& operator[](unsigned idx);

    String& operator<<(const Char& c) {
        // Fast path: an exclusive buffer with a spare unit.
        if (m_Data && m_Data->m_ShareCount == 1 && m_Data->m_Length < m_Data->m_Capacity) {
            m_Data->m_Array[m_Data->m_Length++] = c;
            return *this;
        }
        return appendSlow(c);
    }

    // Makes the buffer exclusive with room for n more units.
    bool guaranteeRoomFor(unsigned n);
    bool Preallocate(unsigned long n) { return guaranteeRoomFor(static_cast<unsigned>(n)); }
    bool Detach(unsigned) { return true; }
    // For codecs that write their output in place: lengthens the (exclusive)
    // buffer by n units, zero-filled, and gives the first of them; null when
    // memory ran out. truncate() then cuts the text to its first n units.
    Char* extend(unsigned n);
    void truncate(unsigned n);

    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }

    // The units' memory in the processor's byte order; null when there are none.
    Bytes toRaw() const;
    // This text in encoding e; a character the encoding lacks fails the whole call.
    Bytes fromUnicode(Strings::Encodings::Encoding e) const;

private:
    void assign(const short* p, int n);
    String& appendSlow(const Char& c);
    void release();

    Internal::Data* m_Data = nullptr;
};

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const String& text);

}  // namespace Ovra
