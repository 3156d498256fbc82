#pragma once

#include <string>

#include "ovra/string/bytes.h"

// Conversions between byte strings and std::string for the crypto tests.
namespace Ovra {
namespace Test {

inline std::string str(const Bytes& b) {
    return b.isNull() ? "(null)" : std::string(b.Ptr(), b.Length());
}

inline Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

inline std::string hex(const std::string& raw) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string fromHex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

}  // namespace Test
}  // namespace Ovra
