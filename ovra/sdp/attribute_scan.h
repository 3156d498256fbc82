#pragma once

#include <cstddef>
#include <cstdint>

#include "ovra/string/bytes.h"

// Byte classes and the leading payload type that the attribute readers
// share. Internal to ovra/sdp.
namespace Ovra {
namespace Sdp {
namespace Attributes {
namespace Scan {

inline bool isSeparator(unsigned char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes no attribute value may hold: they end or break the a= line.
inline bool isLineBreaking(unsigned char c) { return c == 0 || c == '\n' || c == '\r'; }

// Digits accumulate without a limit; a field keeps its width's low bits.
inline void addDigit(uint64_t& value, unsigned char c) { value = value * 10 + (c - '0'); }

enum class Outcome { Stored, Refused, EndedEarly };

// Reads "digits separator" from the start of the value, as rtpmap and fmtp
// begin. On Stored, payloadType holds the number and next the index after
// the separator; on Refused, next is the offending byte's index.
inline Outcome leadingPayloadType(const Bytes& value, short& payloadType, size_t& next) {
    const auto* p = reinterpret_cast<const unsigned char*>(value.Ptr());
    const size_t n = value.Length();
    uint64_t number = 0;
    size_t i = 0;
    for (; i < n && isDigit(p[i]); ++i) addDigit(number, p[i]);
    next = i;
    if (i == n) return Outcome::EndedEarly;
    if (i == 0 || !isSeparator(p[i])) return Outcome::Refused;
    payloadType = static_cast<short>(number);
    next = i + 1;
    return Outcome::Stored;
}

}  // namespace Scan
}  // namespace Attributes
}  // namespace Sdp
}  // namespace Ovra
