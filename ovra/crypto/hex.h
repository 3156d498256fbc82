#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {
namespace Internal {

// Two lowercase hexadecimal digits per byte, in order.
inline Bytes toHex(const unsigned char* data, unsigned long length) {
    Bytes text("", -1);
    text.Preallocate(2 * length);
    Bytes::Formatter hex;
    for (unsigned long i = 0; i < length; ++i) text << hex.setOptions(16, 2, '0', false) << data[i];
    return text;
}

inline Bytes toHex(const Bytes& raw) {
    return toHex(reinterpret_cast<const unsigned char*>(raw.Ptr()), raw.Length());
}

}  // namespace Internal
}  // namespace Crypto
}  // namespace Ovra
