#include "ovra/cpim/cpim.h"

#include <cctype>
#include <cstring>

#include "ovra/core/log.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/cpim/cpim")

namespace Ovra {
namespace CPIM {
namespace {

const char kCrlf[] = "\r\n";

bool isNameChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
        case '-': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}

// Length of the UTF-8 sequence of a non-ASCII character at p[i], 0 for none.
unsigned long utf8Sequence(const unsigned char* p, unsigned long n, unsigned long i) {
    const unsigned char c = p[i];
    int more = -1;
    if (c >= 0xC0 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF7) more = 3;
    else if (c >= 0xF8 && c <= 0xFB) more = 4;
    else if (c >= 0xFC && c <= 0xFD) more = 5;
    if (more < 0 || i + static_cast<unsigned long>(more) >= n) return 0;
    for (int k = 1; k <= more; ++k)
        if (p[i + k] < 0x80 || p[i + k] > 0xBF) return 0;
    return static_cast<unsigned long>(more) + 1;
}

// A formal name as the reader stores it: words each followed by one space,
// or a quoted string (kept with its quotes and escapes).
bool isStoredFormalName(const Bytes& name, bool& quoted) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.Ptr());
    const unsigned long n = name.Length();
    if (n == 0) return false;
    quoted = p[0] == '"';
    if (quoted) {
        if (n < 2 || p[n - 1] != '"') return false;
        for (unsigned long i = 1; i < n - 1;) {
            const unsigned char c = p[i];
            if (c == '\\') {
                if (i + 1 >= n - 1) return false;
                const unsigned char e = p[i + 1];
                if (e == 'u' || e == 'U') {
                    if (i + 6 > n - 1) return false;
                    for (unsigned long k = i + 2; k < i + 6; ++k)
                        if (!std::isxdigit(p[k])) return false;
                    i += 6;
                    continue;
                }
                if (!std::strchr("\"'\\bnrtBNRT", e) || e == 0) return false;
                i += 2;
            } else if (c == '"') {
                return false;
            } else if (c >= 0x20 && c <= 0x7E) {
                ++i;
            } else if (const unsigned long k = utf8Sequence(p, n - 1, i)) {
                i += k;
            } else {
                return false;
            }
        }
        return true;
    }
    if (p[n - 1] != ' ') return false;
    bool inWord = false;
    for (unsigned long i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c == ' ') {
            if (!inWord) return false;
            inWord = false;
            ++i;
        } else if (isNameChar(c) || c == '.') {
            inWord = true;
            ++i;
        } else if (const unsigned long k = utf8Sequence(p, n, i)) {
            inWord = true;
            i += k;
        } else {
            return false;
        }
    }
    return true;
}

// A name our own code set: a CPIM string with escapes.
Bytes quoteName(const Bytes& name) {
    static const char kHex[] = "0123456789ABCDEF";
    Bytes out("\"");
    for (unsigned long i = 0; i < name.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '"' || c == '\\') {
            out << '\\' << static_cast<char>(c);
        } else if (c == '\t') {
            out << "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out << "\\u00" << kHex[c >> 4] << kHex[c & 0xF];
        } else {
            out << static_cast<char>(c);
        }
    }
    out << '"';
    return out;
}

Bytes nameAddress(const Sip::UriPtr& uri) {
    Bytes value("", -1);
    const Bytes& name = uri.DisplayName();
    if (!name.isEmpty()) {
        bool quoted = false;
        if (isStoredFormalName(name, quoted))
            value << name << (quoted ? " " : "");
        else
            value << quoteName(name) << ' ';
    }
    value << '<' << uri.Prefix() << ':' << uri.Username();
    if (!uri.Domain().isEmpty()) value << '@' << uri.Domain();
    value << '>';
    return value;
}

// A value with a line break would start a header of the peer's choosing.
void appendLine(Bytes& out, const char* name, const Bytes& value) {
    if (value.Find('\r') >= 0 || value.Find('\n') >= 0) {
        OVRA_WARN << "Leaving out the CPIM header " << name << ": its value holds a line break";
        return;
    }
    out << name << ": " << value << kCrlf;
}

}  // namespace

Message::Message() = default;
Message::~Message() = default;
Message::Message(const Message& other) = default;
Message& Message::operator=(const Message& other) = default;

Bytes Message::toString() const {
    Bytes out("", -1);
    if (!From.isNull()) appendLine(out, "From", nameAddress(*From.Raw()));
    if (!To.isNull()) appendLine(out, "To", nameAddress(*To.Raw()));
    if (!Subject.isEmpty()) appendLine(out, "Subject", Subject);
    if (DateTime.asEpoch(true) != 0) appendLine(out, "DateTime", DateTime.asISO8601(true));
    if (!MessageId.isEmpty()) {
        if (MessageId.Find('\r') < 0 && MessageId.Find('\n') < 0)
            out << "NS: imdn <urn:ietf:params:imdn>" << kCrlf;
        appendLine(out, "imdn.Message-ID", MessageId);
    }
    if (!DispositionNotification.isEmpty()) {
        Bytes joined("", -1);
        for (const Bytes& entry : DispositionNotification) {
            if (!joined.isEmpty()) joined << ", ";
            joined << entry;
        }
        appendLine(out, "imdn.Disposition-Notification", joined);
    }
    out << kCrlf << Content;
    return out;
}

}  // namespace CPIM
}  // namespace Ovra
