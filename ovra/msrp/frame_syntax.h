#pragma once

#include <cstddef>
#include <cstdint>

namespace Ovra {
namespace Msrp {
namespace Syntax {

// The lexical rules of MSRP frames (RFC 4975) as the frame parser reads
// them. Every function takes the whole text of one element, without its
// line end.

// Transaction and message ids: 4 to 32 characters, the first a letter or
// digit, the others also ".", "-", "+", "%" or "=".
bool isIdent(const char* p, size_t n);
// One or more capital letters.
bool isMethod(const char* p, size_t n);
// Tabs, printable ASCII and bytes of UTF-8 sequences.
bool isUtf8Text(const char* p, size_t n);
// A header name: a letter, then token characters.
bool isHeaderName(const char* p, size_t n);
// type "/" subtype, then ";" parameters (token or quoted values).
bool isMediaType(const char* p, size_t n);
// MSRP URIs separated by single blanks; last is set to the last one.
bool isPathList(const char* p, size_t n, const char** last, size_t* lastLength);

// Digits only, fitting a signed 64-bit number.
bool readNumber(const char* p, size_t n, int64_t* value);

struct ByteRange {
    int64_t start = 0;
    int64_t total = 0;  // 0 for "*"
};
// start "-" (end | "*") "/" (total | "*"); the end is not kept.
bool readByteRange(const char* p, size_t n, ByteRange* range);

struct Status {
    int code = 0;
    const char* comment = nullptr;
    size_t commentLength = 0;
};
// Three digits, a blank, three digits (the code), then optionally a blank
// and a comment.
bool readStatusHeader(const char* p, size_t n, Status* status);

// "yes", "no" or "partial" in any case: 1, 0 or 2; -1 otherwise.
int readReportMode(const char* p, size_t n, bool partialAllowed);

}  // namespace Syntax
}  // namespace Msrp
}  // namespace Ovra
