#include "ovra/sip/escaping.h"

#include "ovra/net/http/url.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

namespace {

struct ByteSet {
    bool contains[256];
};

// Letters, digits and the given bytes.
constexpr ByteSet makeSet(const char* extra) {
    ByteSet set{};
    for (int c = '0'; c <= '9'; ++c) set.contains[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set.contains[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) set.contains[c] = true;
    for (const char* p = extra; *p; ++p) set.contains[static_cast<unsigned char>(*p)] = true;
    return set;
}

constexpr ByteSet kUser = makeSet("!'()*,-./;=?_~$&+");
constexpr ByteSet kUserAlternative = makeSet("!'()*,-./;=?_~");
constexpr ByteSet kTelUser = makeSet("#()*+-.");
constexpr ByteSet kPassword = makeSet("!$&'()*+,-.=_~");
constexpr ByteSet kParam = makeSet("!$%&'()*+-./:[]_~");
// Values add the one token byte that the set above lacks: a branch such as
// "z9hG4bK`1" must go out as it came.
constexpr ByteSet kParamValue = makeSet("!$%&'()*+-./:[]_`~");
constexpr ByteSet kUriParam = makeSet("!$&'()*+-./:[]_~");
constexpr ByteSet kHeaderValue = makeSet("!$'()*+-./:?[]_~");
constexpr ByteSet kReasonPhrase = makeSet("\t !$&'()*+,-./:;=?@_~");

bool gAlternativeUserRules = false;

void appendEscape(Bytes& out, unsigned char c, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const char escape[3] = {'%', digits[c >> 4], digits[c & 0x0F]};
    out.Append(escape, 3);
}

// Copies a text while some of its bytes are written differently: runs of
// bytes that stay are copied in one go. Walks the whole length, so a NUL
// byte is handled like any other.
class Rewriter {
public:
    explicit Rewriter(const Bytes& text) : m_In(text.Ptr()), m_Length(text.Length()), m_Run(0) {
        if (m_Length) m_Out.Preallocate(m_Length);
    }

    const char* in() const { return m_In; }
    unsigned long length() const { return m_Length; }

    // The bytes up to i stay; the next `consumed` ones are replaced by what
    // the caller appends to the returned text.
    Bytes& replace(unsigned long i, unsigned long consumed) {
        copyRun(i);
        m_Run = i + consumed;
        return m_Out;
    }
    // The result, with the bytes up to end copied as they are.
    Bytes finish(unsigned long end) {
        copyRun(end);
        return m_Out;
    }
    Bytes finish() { return finish(m_Length); }

private:
    void copyRun(unsigned long end) {
        if (end > m_Run) m_Out.Append(m_In + m_Run, end - m_Run);
        m_Run = end;
    }

    const char* m_In;
    unsigned long m_Length;
    unsigned long m_Run;
    Bytes m_Out;
};

Bytes encodeWith(const Bytes& text, const ByteSet& set) {
    Rewriter r(text);
    for (unsigned long i = 0; i < r.length(); ++i) {
        const auto c = static_cast<unsigned char>(r.in()[i]);
        if (!set.contains[c]) appendEscape(r.replace(i, 1), c, true);
    }
    return r.finish();
}

// Bytes a quoted string carries only after a backslash.
bool onlyInQuotedPair(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

// How many continuation bytes a UTF-8 lead byte announces; 0 for none.
int continuationBytes(unsigned char c) {
    if (c >= 0xC0 && c <= 0xDF) return 1;
    if (c >= 0xE0 && c <= 0xEF) return 2;
    if (c >= 0xF0 && c <= 0xF7) return 3;
    if (c >= 0xF8 && c <= 0xFB) return 4;
    if (c == 0xFC || c == 0xFD) return 5;
    return 0;
}

}  // namespace

Bytes encodeUsername(const Bytes& text) {
    return encodeWith(text, gAlternativeUserRules ? kUserAlternative : kUser);
}

Bytes encodeTelUriUsername(const Bytes& text) { return encodeWith(text, kTelUser); }

Bytes encodePassword(const Bytes& text) { return encodeWith(text, kPassword); }

Bytes encodeParam(const Bytes& text) { return encodeWith(text, kParam); }

namespace {

// A whole quoted string: the quotes at both ends, and between them no bare
// quote or backslash and no byte that would end the line or the text.
bool isQuotedString(const Bytes& text) {
    const unsigned long n = text.Length();
    if (n < 2 || text[0] != '"' || text[static_cast<int>(n) - 1] != '"') return false;
    const char* p = text.Ptr();
    for (unsigned long i = 1; i + 1 < n; ++i) {
        char c = p[i];
        if (c == '"') return false;
        if (c == '\\') {
            if (++i + 1 >= n) return false;
            c = p[i];
        }
        if (c == '\0' || c == '\r' || c == '\n') return false;
    }
    return true;
}

}  // namespace

Bytes encodeParamValue(const Bytes& text) {
    return isQuotedString(text) ? text : encodeWith(text, kParamValue);
}

Bytes encodeUriParam(const Bytes& text) { return encodeWith(text, kUriParam); }

Bytes encodeHValue(const Bytes& text) { return encodeWith(text, kHeaderValue); }

Bytes encodeReasonPhrase(const Bytes& text) {
    Rewriter r(text);
    int expected = 0;
    for (unsigned long i = 0; i < r.length(); ++i) {
        const auto c = static_cast<unsigned char>(r.in()[i]);
        const bool continuation = c >= 0x80 && c <= 0xBF;
        if (expected > 0) {
            // A broken sequence ends the phrase here.
            if (!continuation) return r.finish(i);
            --expected;
        } else if (!kReasonPhrase.contains[c] && !continuation) {
            expected = continuationBytes(c);
            if (!expected) appendEscape(r.replace(i, 1), c, false);
        }
    }
    return r.finish();
}

void setEricssonEncodingRules(bool on) { gAlternativeUserRules = on; }

Bytes UrlDecode(const Bytes& text) { return Net::Http::Url::Decode(text); }

Bytes EncodeDisplayName(const Bytes& name) {
    Rewriter r(name);
    for (unsigned long i = 0; i < r.length(); ++i) {
        const char c = r.in()[i];
        if (c == '\\' && i + 1 < r.length() && onlyInQuotedPair(static_cast<unsigned char>(r.in()[i + 1]))) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '"') r.replace(i, 1) << '\\' << c;
    }
    return r.finish();
}

Bytes DecodeDisplayName(const Bytes& quoted) {
    if (quoted.Length() <= 1) return quoted;
    Rewriter r(quoted);
    for (unsigned long i = 0; i + 1 < r.length(); ++i) {
        const char c = r.in()[i];
        const char next = r.in()[i + 1];
        if (c == '\\' && (next == '\\' || next == '"')) {
            r.replace(i, 2) << next;
            ++i;
        }
    }
    return r.finish();
}

}  // namespace Sip
}  // namespace Ovra
