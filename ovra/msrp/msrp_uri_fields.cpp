#include "ovra/msrp/msrp_uri_fields.h"

#include <climits>
#include <cstring>

#include "ovra/msrp/msrp_uri.h"

namespace Ovra {
namespace Msrp {
namespace Detail {

namespace {

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 4975's token characters.
bool isTokenChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u == 0x21 || (u >= 0x23 && u <= 0x27) || u == 0x2A || u == 0x2B || u == 0x2D ||
           u == 0x2E || (u >= 0x30 && u <= 0x39) || (u >= 0x41 && u <= 0x5A) ||
           (u >= 0x5E && u <= 0x7E);
}

bool isTransport(const char* begin, const char* end) {
    if (begin == end) return false;
    for (const char* p = begin; p != end; ++p)
        if (!isAlnum(*p)) return false;
    return true;
}

bool isTokenRun(const char* begin, const char* end) {
    if (begin == end) return false;
    for (const char* p = begin; p != end; ++p)
        if (!isTokenChar(*p)) return false;
    return true;
}

// token [ "=" token ]
bool isUriParameter(const char* begin, const char* end) {
    const char* equals = static_cast<const char*>(memchr(begin, '=', end - begin));
    if (!equals) return isTokenRun(begin, end);
    return isTokenRun(begin, equals) && isTokenRun(equals + 1, end);
}

// Whether ";"-separated parameters fill [begin, end) (empty counts).
bool areUriParameters(const char* begin, const char* end) {
    while (begin != end) {
        if (*begin != ';') return false;
        ++begin;
        const char* next = static_cast<const char*>(memchr(begin, ';', end - begin));
        if (!next) next = end;
        if (!isUriParameter(begin, next)) return false;
        begin = next;
    }
    return true;
}

const char* find(const char* begin, const char* end, char c) {
    const char* hit = static_cast<const char*>(memchr(begin, c, end - begin));
    return hit ? hit : end;
}

Bytes slice(const char* begin, const char* end) {
    return Bytes::Copy(begin, static_cast<int>(end - begin));
}

// Digits only (the grammar saw to it); an empty port is 0, and a port too
// wide for the field keeps its largest value instead of wrapping.
int readPort(const char* begin, const char* end) {
    long long value = 0;
    for (const char* p = begin; p != end; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

// The transport runs from begin to the first parameter.
void readTransport(const char* begin, const char* end, UriPtr& uri) {
    uri.transport = slice(begin, find(begin, end, ';'));
}

}  // namespace

void readUriFields(const char* text, size_t length, UriPtr& uri) {
    const char* const end = text + length;
    const char* p = text;

    const char* schemeEnd = static_cast<const char*>(memchr(p, ':', length));
    if (!schemeEnd) return;
    uri.scheme = slice(p, schemeEnd);
    p = schemeEnd + 3;  // "://"

    // Only the userinfo may hold "@": no later part allows it.
    const char* at = find(p, end, '@');
    if (at != end) {
        uri.username = slice(p, at);
        p = at + 1;
    }

    if (p != end && *p == '[') {
        const char* close = find(p, end, ']');
        uri.domain = slice(p, close + 1);
        p = close + 1;
    } else {
        const char* hostEnd = p;
        while (hostEnd != end && *hostEnd != ':' && *hostEnd != '/') ++hostEnd;
        if (hostEnd == end) {
            // No port and no session-id: the registered name runs into the
            // transport. Take the first ";" after which a transport and
            // parameters follow.
            const char* semicolon = find(p, end, ';');
            while (semicolon != end) {
                const char* transportEnd = find(semicolon + 1, end, ';');
                if (isTransport(semicolon + 1, transportEnd) && areUriParameters(transportEnd, end))
                    break;
                semicolon = transportEnd;
            }
            uri.domain = slice(p, semicolon);
            if (semicolon != end) readTransport(semicolon + 1, end, uri);
            return;
        }
        uri.domain = slice(p, hostEnd);
        p = hostEnd;
    }

    if (p != end && *p == ':') {
        ++p;
        const char* portEnd = p;
        while (portEnd != end && *portEnd >= '0' && *portEnd <= '9') ++portEnd;
        uri.port = readPort(p, portEnd);
        p = portEnd;
    }
    if (p != end && *p == '/') {
        ++p;
        const char* idEnd = find(p, end, ';');
        uri.id = slice(p, idEnd);
        p = idEnd;
    }
    if (p != end && *p == ';') readTransport(p + 1, end, uri);
}

}  // namespace Detail
}  // namespace Msrp
}  // namespace Ovra
