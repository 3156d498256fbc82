#include "ovra/msrp/frame_syntax.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "ovra/msrp/msrp_uri_fields.h"

namespace Ovra {
namespace Msrp {
namespace Syntax {

namespace {

bool isAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// RFC 4975's token characters.
bool isTokenChar(unsigned char c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x27) || c == 0x2A || c == 0x2B || c == 0x2D ||
           c == 0x2E || (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) ||
           (c >= 0x5E && c <= 0x7E);
}

bool isToken(const char* p, size_t n) {
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (!isTokenChar(static_cast<unsigned char>(p[i]))) return false;
    return true;
}

bool equalsIgnoringCase(const char* p, size_t n, const char* word) {
    const size_t length = std::strlen(word);
    if (n != length) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// A quoted string starting at p[0] == '"'; its length, or 0 when broken.
size_t quotedLength(const char* p, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\\') {
            if (i + 1 >= n) return 0;
            ++i;
        } else if (c == '"') {
            return i + 1;
        } else if (c < 0x20 && c != '\t') {
            return 0;
        }
    }
    return 0;
}

}  // namespace

bool isIdent(const char* p, size_t n) {
    if (n < 4 || n > 32 || !isAlnum(static_cast<unsigned char>(p[0]))) return false;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        // Spelled out: strchr would also find the terminating zero byte.
        if (!isAlnum(c) && c != '.' && c != '-' && c != '+' && c != '%' && c != '=') return false;
    }
    return true;
}

bool isMethod(const char* p, size_t n) {
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i] < 'A' || p[i] > 'Z') return false;
    return true;
}

bool isUtf8Text(const char* p, size_t n) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c == '\t' || (c >= 0x20 && c <= 0x7E)) {
            ++i;
            continue;
        }
        size_t follow;
        if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

bool isHeaderName(const char* p, size_t n) {
    if (n == 0) return false;
    const unsigned char first = static_cast<unsigned char>(p[0]);
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    return isToken(p, n);
}

bool isMediaType(const char* p, size_t n) {
    const char* end = p + n;
    const char* slash = static_cast<const char*>(std::memchr(p, '/', n));
    if (!slash || !isToken(p, slash - p)) return false;
    const char* sub = slash + 1;
    const char* semicolon = static_cast<const char*>(std::memchr(sub, ';', end - sub));
    const char* subEnd = semicolon ? semicolon : end;
    if (!isToken(sub, subEnd - sub)) return false;
    // ";" pname [ "=" ( token / quoted-string ) ], repeated.
    const char* q = subEnd;
    while (q != end) {
        ++q;  // ';'
        const char* name = q;
        while (q != end && isTokenChar(static_cast<unsigned char>(*q)) && *q != '=') ++q;
        if (q == name) return false;
        if (q != end && *q == '=') {
            ++q;
            if (q != end && *q == '"') {
                const size_t length = quotedLength(q, end - q);
                if (length == 0) return false;
                q += length;
            } else {
                const char* value = q;
                while (q != end && isTokenChar(static_cast<unsigned char>(*q))) ++q;
                if (q == value) return false;
            }
        }
        if (q != end && *q != ';') return false;
    }
    return true;
}

bool isPathList(const char* p, size_t n, const char** last, size_t* lastLength) {
    const char* end = p + n;
    const char* uri = p;
    while (true) {
        const char* blank = static_cast<const char*>(std::memchr(uri, ' ', end - uri));
        const char* uriEnd = blank ? blank : end;
        if (uriEnd == uri ||
            Detail::recogniseUri(uri, static_cast<size_t>(uriEnd - uri)) != Detail::UriText::Valid)
            return false;
        *last = uri;
        *lastLength = static_cast<size_t>(uriEnd - uri);
        if (!blank) return true;
        uri = blank + 1;
    }
}

bool readNumber(const char* p, size_t n, int64_t* value) {
    if (n == 0) return false;
    int64_t result = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!isDigit(static_cast<unsigned char>(p[i]))) return false;
        const int digit = p[i] - '0';
        if (result > (INT64_MAX - digit) / 10) return false;
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

bool readByteRange(const char* p, size_t n, ByteRange* range) {
    const char* end = p + n;
    const char* dash = static_cast<const char*>(std::memchr(p, '-', n));
    if (!dash) return false;
    const char* slash = static_cast<const char*>(std::memchr(dash, '/', end - dash));
    if (!slash) return false;
    int64_t start, last, total = 0;
    if (!readNumber(p, dash - p, &start)) return false;
    const char* lastText = dash + 1;
    if (!(slash - lastText == 1 && *lastText == '*') &&
        !readNumber(lastText, slash - lastText, &last))
        return false;
    const char* totalText = slash + 1;
    if (!(end - totalText == 1 && *totalText == '*') &&
        !readNumber(totalText, end - totalText, &total))
        return false;
    range->start = start;
    range->total = total;
    return true;
}

bool readStatusHeader(const char* p, size_t n, Status* status) {
    if (n < 7 || p[3] != ' ') return false;
    for (size_t i : {0, 1, 2, 4, 5, 6})
        if (!isDigit(static_cast<unsigned char>(p[i]))) return false;
    if (n > 7 && (p[7] != ' ' || !isUtf8Text(p + 8, n - 8))) return false;
    status->code = (p[4] - '0') * 100 + (p[5] - '0') * 10 + (p[6] - '0');
    status->comment = n > 8 ? p + 8 : nullptr;
    status->commentLength = n > 8 ? n - 8 : 0;
    return true;
}

int readReportMode(const char* p, size_t n, bool partialAllowed) {
    if (equalsIgnoringCase(p, n, "yes")) return 1;
    if (equalsIgnoringCase(p, n, "no")) return 0;
    if (partialAllowed && equalsIgnoringCase(p, n, "partial")) return 2;
    return -1;
}

}  // namespace Syntax
}  // namespace Msrp
}  // namespace Ovra
