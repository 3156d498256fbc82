#include "ovra/sip/sdp_key_masking.h"

#include <cstring>

namespace Ovra {
namespace Sip {

namespace {

bool startsWith(const char* p, const char* end, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

bool endsKey(char c) { return c == '|' || c == ';' || c == ' ' || c == '\t'; }

// Masks [from, to) of out, which mirrors text byte for byte.
void mask(Bytes& out, const char* text, const char* from, const char* to) {
    for (const char* p = from; p < to; ++p) out[static_cast<unsigned long>(p - text)] = '*';
}

}  // namespace

Bytes maskSdpKeys(const Bytes& text) {
    if (text.isEmpty()) return text;
    const char* const begin = text.Ptr();
    const char* const end = begin + text.Length();
    Bytes out;
    for (const char* line = begin; line < end;) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
        const bool crypto = startsWith(line, lineEnd, "a=crypto:");
        const char* keyLine = nullptr;
        if (startsWith(line, lineEnd, "k=clear:"))
            keyLine = line + 8;
        else if (startsWith(line, lineEnd, "k=base64:"))
            keyLine = line + 9;
        if (crypto || keyLine) {
            // Copied only once there is something to mask.
            if (out.isNull()) out = Bytes(begin, static_cast<int>(text.Length()));
            if (keyLine) mask(out, begin, keyLine, lineEnd);
            for (const char* p = line; crypto && p < lineEnd;) {
                if (!startsWith(p, lineEnd, "inline:")) {
                    ++p;
                    continue;
                }
                const char* key = p + 7;
                p = key;
                while (p < lineEnd && !endsKey(*p)) ++p;
                mask(out, begin, key, p);
            }
        }
        line = lineEnd;
        while (line < end && (*line == '\r' || *line == '\n')) ++line;
    }
    return out.isNull() ? text : out;
}

}  // namespace Sip
}  // namespace Ovra
