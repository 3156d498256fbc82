#pragma once

#include "ovra/string/mstring.h"

namespace Ovra {

class Bytes;

namespace Strings {
namespace Encodings {

struct CodePageTable;

// Encoding ids are plain integers, so callers may pass a number read from
// elsewhere; the single-byte pages are 2 and 4-43, in this order.
using Encoding = int;
enum EncodingId : int {
    Utf8 = 0,
    InvalidEncoding = 1,
    UsAscii = 2,
    Gsm7Bit = 3,
    Iso8859_1 = 4,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    Iso8859_10,
    Iso8859_11,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Cp437 = 19,
    Cp737,
    Cp775,
    Cp850,
    Cp852,
    Cp855,
    Cp857,
    Cp860,
    Cp861,
    Cp862,
    Cp863,
    Cp864,
    Cp865,
    Cp866,
    Cp869,
    Windows874 = 34,
    Windows1250 = 35,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    NoEncoding = 44,
};

// What a conversion does with input it cannot convert: FailOnInvalid fails
// the whole conversion; every other value skips that input.
using OnInvalid = int;
enum OnInvalidPolicy : int {
    SkipInvalid = 0,
    FailOnInvalid = 1,
};

String toUnicode(const Bytes& in, Encoding e, OnInvalid policy);
Bytes fromUnicode(const String& in, Encoding e, OnInvalid policy);

// UTF-8 to UTF-16; four-byte sequences become surrogate pairs.
String parseFromUtf8(const Bytes& in, OnInvalid policy);
// How many of the n bytes at p parseFromUtf8 reads as whole characters under
// FailOnInvalid (an unfinished sequence at the end is not counted); -1 when
// it would fail.
long validUtf8Length(const char* p, unsigned long n);

// The id of the single-byte page with that name (case and "_"/"-" ignored),
// NoEncoding when there is none.
Encoding getEncodingIdByName(const char* name);
// The page record of a single-byte page, null for every other id.
const CodePageTable* getEncodingTable(Encoding e);

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra
