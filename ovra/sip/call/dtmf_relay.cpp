#include "ovra/sip/call/dtmf_relay.h"

namespace Ovra {
namespace Sip {
namespace Call {
namespace DtmfRelay {

const char kContentType[] = "application/dtmf-relay";
const char kPlainContentType[] = "application/dtmf";

namespace {

const char kTones[] = "0123456789*#ABCD";
const int kToneCount = 16;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The tone text[from, to) names, blanks already trimmed: one tone
// character, or "10" and "11"; -1 for anything else.
int toneOf(const char* text, unsigned long from, unsigned long to) {
    if (to - from == 2 && text[from] == '1' && (text[from + 1] == '0' || text[from + 1] == '1'))
        return 10 + (text[from + 1] - '0');
    if (to - from == 1)
        for (int tone = 0; tone < kToneCount; ++tone)
            if (lower(kTones[tone]) == lower(text[from])) return tone;
    return -1;
}

}  // namespace

Bytes write(int tone, int durationMs) {
    if (tone < 0 || tone >= kToneCount) return Bytes();
    Bytes body("Signal=");
    body << Bytes::Copy(kTones + tone, 1) << "\r\nDuration=" << static_cast<unsigned int>(durationMs) << "\r\n";
    return body;
}

int read(const Bytes& body) {
    const char* text = body.Ptr();
    const unsigned long length = body.Length();
    unsigned long line = 0;
    while (text && line < length) {
        unsigned long end = line;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        // "Signal" "=" value, blanks allowed around each.
        unsigned long i = line;
        while (i < end && isBlank(text[i])) ++i;
        static const char kName[] = "signal";
        unsigned long n = 0;
        while (n < sizeof(kName) - 1 && i + n < end && lower(text[i + n]) == kName[n]) ++n;
        if (n == sizeof(kName) - 1) {
            i += n;
            while (i < end && isBlank(text[i])) ++i;
            if (i < end && text[i] == '=') {
                ++i;
                while (i < end && isBlank(text[i])) ++i;
                unsigned long last = end;
                while (last > i && isBlank(text[last - 1])) --last;
                return toneOf(text, i, last);
            }
        }
        line = end + 1;
    }
    return -1;
}

int readPlain(const Bytes& body) {
    const char* text = body.Ptr();
    unsigned long from = 0, to = text ? body.Length() : 0;
    const auto space = [](char c) { return isBlank(c) || c == '\r' || c == '\n'; };
    while (from < to && space(text[from])) ++from;
    while (to > from && space(text[to - 1])) --to;
    return toneOf(text, from, to);
}

}  // namespace DtmfRelay
}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
