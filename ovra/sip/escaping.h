#pragma once

namespace Ovra {

class Bytes;

namespace Sip {

// Values are stored unescaped; these write the escaped form that one place of
// a message allows. Letters and digits always pass; every other byte outside
// the place's set becomes "%" and two hexadecimal digits, a NUL byte included.

// User part of sip and sips URIs.
Bytes encodeUsername(const Bytes& text);
// The number of a tel URI.
Bytes encodeTelUriUsername(const Bytes& text);
Bytes encodePassword(const Bytes& text);
// Names and values of header parameters that are escaped (kept as read, so
// an escape in them stays as it is).
Bytes encodeParam(const Bytes& text);
// A header parameter's value: a quoted string goes out as it is, anything
// else as encodeParam writes it but for "`", a token byte, which passes.
Bytes encodeParamValue(const Bytes& text);
// Names and values of URI parameters, which are kept decoded: "%" is escaped
// too, so the text reads back as the same value.
Bytes encodeUriParam(const Bytes& text);
// Names and values of URI headers.
Bytes encodeHValue(const Bytes& text);
// The reason phrase of a status line: UTF-8 passes, escapes are lower case.
Bytes encodeReasonPhrase(const Bytes& text);

// Process-wide: while on, encodeUsername also escapes "$", "&" and "+".
void setEricssonEncodingRules(bool on);

// Percent-decoding; a "+" stays a "+".
Bytes UrlDecode(const Bytes& text);
// Escaping between double quotes: a backslash before each backslash and each
// double quote. A backslash before a byte that may stand between quotes only
// escaped (a control byte) stays single: the reader keeps such a pair as it
// is, so the name reads back the same. The caller writes the quotes.
Bytes EncodeDisplayName(const Bytes& name);
Bytes DecodeDisplayName(const Bytes& quoted);

}  // namespace Sip
}  // namespace Ovra
