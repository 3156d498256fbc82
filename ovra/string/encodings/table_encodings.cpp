#include <cstring>

#include "ovra/core/log.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/code_page_tables.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/encodings/encodings_internal.h"

OVRA_LOG_SOURCE("ovra/string/encodings/table_encodings")

namespace Ovra {
namespace Strings {
namespace Encodings {
namespace {

bool isTablePage(int e) { return e == UsAscii || (e >= Iso8859_1 && e <= Windows1258); }

// The position of unit in the page's sorted reverse map, or -1.
int reverse_lookup(const CodePageTable& page, uint16_t unit, bool trace) {
    size_t low = 0;
    size_t high = page.reverseCount;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (page.reverse[middle].unit < unit) low = middle + 1;
        else high = middle;
    }
    if (trace) OVRA_INFO << "Index is " << static_cast<unsigned long>(low);
    if (low < page.reverseCount && page.reverse[low].unit == unit) return static_cast<int>(low);
    return -1;
}

String toUnicode(const Bytes& in, const CodePageTable& page, OnInvalid policy) {
    String out;
    const unsigned long length = in.Length();
    out.guaranteeRoomFor(static_cast<unsigned>(length));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.Ptr());
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char b = p[i];
        // The ASCII half is the same on every page.
        const uint16_t unit = b < 0x80 ? b : page.forward[b];
        if (unit == kNoCharacter) {
            if (policy != FailOnInvalid) continue;
            OVRA_ERROR << "Character " << static_cast<unsigned int>(b)
                       << " not valid in encoding " << page.name;
            return String();
        }
        out << Char(static_cast<short>(unit));
    }
    return out;
}

Bytes fromUnicode(const String& in, const CodePageTable& page, OnInvalid policy) {
    ByteSink sink;
    const Char* units = in.Ptr();
    const unsigned length = in.Length();
    bool traceLookups = false;
    bool traceChecked = false;
    for (unsigned i = 0; i < length; ++i) {
        const uint16_t unit = static_cast<uint16_t>(units[i]);
        if (unit <= 0x7F) {
            sink.put(static_cast<unsigned char>(unit));
            continue;
        }
        if (!traceChecked) {
            traceLookups = Core::Logging::ApacheLogger::isEnabled(ovraLogChannel,
                                                                  Core::Logging::LevelInfo);
            traceChecked = true;
        }
        const int index = reverse_lookup(page, unit, traceLookups);
        if (index >= 0) {
            sink.put(page.reverse[index].byte);
            continue;
        }
        if (policy != FailOnInvalid) continue;
        OVRA_ERROR << "Character " << static_cast<short>(units[i]) << " does not exist in the "
                   << page.name << " encoding";
        return Bytes();
    }
    return sink.take();
}

// ASCII lower case with "_" read as "-".
void normalise(const char* name, char* out, size_t size) {
    size_t i = 0;
    for (; name[i] && i + 1 < size; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
        out[i] = c;
    }
    out[i] = 0;
}

}  // namespace

const CodePageTable* getEncodingTable(Encoding e) {
    if (!isTablePage(e)) return nullptr;
    size_t count = 0;
    const CodePageTable* tables = codePageTables(&count);
    const size_t index = e == UsAscii ? 0 : static_cast<size_t>(e) - 3;
    return index < count ? &tables[index] : nullptr;
}

Encoding getEncodingIdByName(const char* name) {
    if (!name) return NoEncoding;
    // Longer than any page name, so a truncated copy can never match.
    char wanted[32];
    if (std::strlen(name) >= sizeof(wanted)) return NoEncoding;
    normalise(name, wanted, sizeof(wanted));
    size_t count = 0;
    const CodePageTable* tables = codePageTables(&count);
    for (size_t i = 0; i < count; ++i) {
        char pageName[32];
        normalise(tables[i].name, pageName, sizeof(pageName));
        if (std::strcmp(wanted, pageName) == 0) return static_cast<Encoding>(tables[i].id);
    }
    return NoEncoding;
}

String toUnicode(const Bytes& in, Encoding e, OnInvalid policy) {
    if (e == Utf8) return parseFromUtf8(in, policy);
    if (e == Gsm7Bit) return decodeGsm(in);
    if (e == NoEncoding) return String();
    const CodePageTable* page = getEncodingTable(e);
    if (!page) {
        OVRA_ERROR << "Encoding table not found!";
        return String();
    }
    return toUnicode(in, *page, policy);
}

Bytes fromUnicode(const String& in, Encoding e, OnInvalid policy) {
    if (e == Utf8) return encodeToUtf8(in);
    if (e == Gsm7Bit) return encodeGsm(in);
    if (e == NoEncoding) return Bytes();
    const CodePageTable* page = getEncodingTable(e);
    if (!page) {
        OVRA_ERROR << "Encoding table not found!";
        return Bytes();
    }
    return fromUnicode(in, *page, policy);
}

}  // namespace Encodings
}  // namespace Strings

String Bytes::toUnicode(Strings::Encodings::Encoding e) const {
    return Strings::Encodings::toUnicode(*this, e, Strings::Encodings::FailOnInvalid);
}

}  // namespace Ovra
