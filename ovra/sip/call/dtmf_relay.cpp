#include "ovra/sip/call/dtmf_relay.h"

namespace Ovra {
namespace Sip {
namespace Call {
namespace DtmfRelay {

const char kContentType[] = "application/dtmf-relay";

namespace {

const char kTones[] = "0123456789*#ABCD";
const int kToneCount = 16;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
                if (last - i == 2 && text[i] == '1' && (text[i + 1] == '0' || text[i + 1] == '1'))
                    return 10 + (text[i + 1] - '0');
                if (last - i == 1)
                    for (int tone = 0; tone < kToneCount; ++tone)
                        if (lower(kTones[tone]) == lower(text[i])) return tone;
                return -1;
            }
        }
        line = end + 1;
    }
    return -1;
}

}  // namespace DtmfRelay
}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
