#include "ovra/string/mstring.h"

#include "ovra/core/assert.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/number.h"

OVRA_LOG_SOURCE("ovra/string/mstring")

namespace Ovra {
namespace {

// The largest multiple of 32 not above n + 32.
unsigned roundedCapacity(unsigned n) { return (n + 32) & ~31u; }

Char gInvalidUnit;

}  // namespace

namespace Internal {

void Data::Unreference() {
    if (--m_ShareCount <= 0) delete this;
}

bool Data::AddRoomFor(unsigned n) {
    if (!m_Array) {
        m_Capacity = roundedCapacity(n);
        m_Array = new Char[m_Capacity]();
        return true;
    }
    const unsigned capacity = roundedCapacity(m_Length + n);
    Char* array = new Char[capacity]();
    for (unsigned i = 0; i < m_Length; ++i) array[i] = m_Array[i];
    delete[] m_Array;
    m_Array = array;
    m_Capacity = capacity;
    return true;
}

}  // namespace Internal

String::String(short* p, int n, bool) { assign(p, n); }

String::String(const String& other) : m_Data(other.m_Data) {
    if (m_Data) m_Data->Reference();
}

String& String::operator=(const String& other) {
    if (other.m_Data == m_Data) return *this;
    release();
    m_Data = other.m_Data;
    if (m_Data) m_Data->Reference();
    return *this;
}

String::~String() { release(); }

String String::Use(const short* p, int n) {
    String s;
    s.assign(p, n);
    return s;
}

String String::Copy(const short* p, int n) { return Use(p, n); }

void String::assign(const short* p, int n) {
    if (!p) n = 0;
    if (n < 0) {
        n = 0;
        while (p[n] != 0) ++n;
    }
    guaranteeRoomFor(static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) *this << Char(p[i]);
}

void String::release() {
    if (!m_Data) return;
    Internal::Data* data = m_Data;
    m_Data = nullptr;
    data->Unreference();
}

Char String::operator[](unsigned idx) const {
    OVRA_ASSERT(m_Data && idx < Length(), "Invalid access");
    if (!m_Data || idx >= Length()) return Char();
    return m_Data->m_Array[idx];
}

Char& String::operator[](unsigned idx) {
    OVRA_ASSERT(m_Data && idx < Length(), "Invalid access");
    // Outside the string: a scratch unit, so a stray write lands nowhere.
    if (!m_Data || idx >= Length()) {
        gInvalidUnit = Char();
        return gInvalidUnit;
    }
    return m_Data->m_Array[idx];
}

String& String::appendSlow(const Char& c) {
    if (!guaranteeRoomFor(1)) return *this;
    m_Data->m_Array[m_Data->m_Length++] = c;
    return *this;
}

bool String::guaranteeRoomFor(unsigned n) {
    if (!m_Data) {
        m_Data = (new Internal::Data)->Reference();
    } else if (m_Data->m_ShareCount >= 2) {
        Internal::Data* copy = (new Internal::Data)->Reference();
        copy->m_Capacity = roundedCapacity(m_Data->m_Length + n);
        copy->m_Array = new Char[copy->m_Capacity]();
        for (unsigned i = 0; i < m_Data->m_Length; ++i) copy->m_Array[i] = m_Data->m_Array[i];
        copy->m_Length = m_Data->m_Length;
        release();
        m_Data = copy;
        return true;
    }
    if (m_Data->SpaceLeft() >= n) return true;
    return m_Data->AddRoomFor(n);
}

Char* String::extend(unsigned n) {
    if (!guaranteeRoomFor(n)) return nullptr;
    Char* const start = m_Data->m_Array + m_Data->m_Length;
    m_Data->m_Length += n;
    return start;
}

void String::truncate(unsigned n) {
    if (!m_Data || n >= m_Data->m_Length) return;
    // A shared buffer stays as its other holders know it.
    if (!guaranteeRoomFor(0)) return;
    m_Data->m_Length = n;
}

bool String::operator==(const String& other) const {
    if (!m_Data || !other.m_Data) return !m_Data && !other.m_Data;
    const unsigned length = Length();
    if (length != other.Length()) return false;
    for (unsigned i = 0; i < length; ++i)
        if (static_cast<short>(m_Data->m_Array[i]) != static_cast<short>(other.m_Data->m_Array[i]))
            return false;
    return true;
}

Bytes String::toRaw() const {
    if (isEmpty()) return Bytes();
    return Bytes::Copy(reinterpret_cast<const char*>(m_Data->m_Array),
                       static_cast<int>(Length() * sizeof(Char)));
}

Bytes String::fromUnicode(Strings::Encodings::Encoding e) const {
    return Strings::Encodings::fromUnicode(*this, e, Strings::Encodings::FailOnInvalid);
}

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const String& text) {
    if (text.isNull()) return line << "<NULL>";
    line << "UTF-16: ";
    const Char* units = text.Ptr();
    char unit[8] = {'0', 'x'};
    for (unsigned i = 0; i < text.Length(); ++i) {
        const int digits = numberToString(unit + 2, 16, '0', 4,
                                          static_cast<unsigned short>(units[i]), false);
        unit[2 + digits] = ' ';
        line.append(unit, static_cast<size_t>(digits) + 3);
    }
    return line;
}

}  // namespace Ovra
