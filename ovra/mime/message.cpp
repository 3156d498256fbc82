#include "ovra/mime/message.h"

#include <cstdint>

#include "ovra/core/log.h"
#include "ovra/random/random.h"
#include "ovra/sip/escaping.h"

OVRA_LOG_SOURCE("ovra/mime/message")

namespace Ovra {
namespace Mime {
namespace {

const char kCrlf[] = "\r\n";

// The octets [from, to) of text; empty, never null, when there are none.
Bytes slice(const Bytes& text, unsigned long from, unsigned long to) {
    if (to <= from) return Bytes("", -1);
    return Bytes(text.Ptr() + from, static_cast<int>(to - from));
}

bool isWsp(unsigned char c) { return c == ' ' || c == '\t'; }

bool isNameChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!': case '%': case '\'': case '*': case '+': case '-': case '.':
        case '/': case ';': case '_': case '`': case '~':
            return true;
        default:
            return false;
    }
}

bool isTokenChar(unsigned char c) { return c != ';' && isNameChar(c); }

// How many continuation octets a UTF-8 lead octet announces; -1 for none.
int utf8Continuations(unsigned char c) {
    if (c >= 0xC0 && c <= 0xDF) return 1;
    if (c >= 0xE0 && c <= 0xEF) return 2;
    if (c >= 0xF0 && c <= 0xF7) return 3;
    if (c >= 0xF8 && c <= 0xFB) return 4;
    if (c >= 0xFC && c <= 0xFD) return 5;
    return -1;
}

// One pass over a part's header block. Every step either advances or stops
// at the first octet the header syntax does not allow.
class HeaderScanner {
public:
    HeaderScanner(const Bytes& text, Container::List<Header>& headers)
        : m_Text(text),
          m_P(reinterpret_cast<const unsigned char*>(text.Ptr())),
          m_N(text.Length()),
          m_I(0),
          m_Headers(headers) {}

    // True when the empty line was reached; position() is then the content.
    bool run() {
        for (;;) {
            if (atCrlf()) {
                m_I += 2;
                return true;
            }
            if (!field()) return false;
        }
    }

    unsigned long position() const { return m_I; }

private:
    // What the last item of a field was; it decides what may follow.
    enum Item { Value, ParamName, ParamValue };

    bool more() const { return m_I < m_N; }
    bool atCrlf() const { return m_I + 1 < m_N && m_P[m_I] == '\r' && m_P[m_I + 1] == '\n'; }
    // CRLF followed by a blank: the field goes on.
    bool atFold() const { return atCrlf() && m_I + 2 < m_N && isWsp(m_P[m_I + 2]); }

    void skipLws() {
        for (;;) {
            if (more() && isWsp(m_P[m_I])) {
                ++m_I;
            } else if (atFold()) {
                m_I += 3;
            } else {
                return;
            }
        }
    }

    bool field() {
        const unsigned long nameStart = m_I;
        while (more() && isNameChar(m_P[m_I])) ++m_I;
        if (m_I == nameStart) return false;
        Header header;
        header.setName(slice(m_Text, nameStart, m_I));
        while (more() && isWsp(m_P[m_I])) ++m_I;
        if (!more() || m_P[m_I] != ':') return false;
        ++m_I;
        while (more() && m_P[m_I] == ' ') ++m_I;
        if (atFold()) {
            m_I += 2;
            while (more() && isWsp(m_P[m_I])) ++m_I;
            while (more() && m_P[m_I] == ' ') ++m_I;
        }
        if (!more()) return false;
        if (m_P[m_I] == '<') return angleValue(header);

        const unsigned long valueStart = m_I;
        while (more()) {
            const unsigned char c = m_P[m_I];
            if (c == '\r' || c == '\n' || c == ' ' || c == ';' || c == '<' || c == '>') break;
            ++m_I;
        }
        if (m_I == valueStart) return false;
        header.setValue(slice(m_Text, valueStart, m_I));
        return parameters(header);
    }

    bool angleValue(Header& header) {
        const unsigned long start = m_I;
        while (more() && m_P[m_I] != '\r' && m_P[m_I] != '\n') ++m_I;
        if (!more() || m_P[m_I] == '\n') return false;
        if (m_I - start < 3 || m_P[m_I - 1] != '>') return false;
        if (!atCrlf()) {
            ++m_I;
            return false;
        }
        header.setValue(slice(m_Text, start, m_I));
        m_I += 2;
        // An angle value cannot be continued, and the block must go on.
        if (!more() || isWsp(m_P[m_I])) return false;
        m_Headers.Append(header);
        return true;
    }

    // What follows a value: parameters, folds, the end of the field.
    bool parameters(Header& header) {
        Item last = Value;
        Param pending;
        bool hasPending = false;
        auto flush = [&]() {
            if (hasPending) header.getParams().Append(pending);
            hasPending = false;
        };
        for (;;) {
            if (!more()) return false;
            const unsigned char c = m_P[m_I];
            if (c == '\r') {
                if (!atCrlf()) {
                    ++m_I;
                    return false;
                }
                if (m_I + 2 >= m_N) {
                    m_I = m_N;
                    return false;
                }
                if (!isWsp(m_P[m_I + 2])) {
                    m_I += 2;
                    flush();
                    m_Headers.Append(header);
                    return true;
                }
                m_I += 2;
            } else if (!isWsp(c) && c != ';' && !(c == '=' && last == ParamName)) {
                return false;
            }
            // Whitespace and folds must lead on to ";" (or "=" after a name).
            skipLws();
            if (!more()) return false;
            const unsigned char next = m_P[m_I];
            if (next == '=' && last == ParamName) {
                ++m_I;
                skipLws();
                if (!paramValue(pending)) return false;
                hasPending = true;
                flush();
                last = ParamValue;
                continue;
            }
            if (next != ';') return false;
            flush();
            ++m_I;
            skipLws();
            const unsigned long nameStart = m_I;
            while (more() && isTokenChar(m_P[m_I])) ++m_I;
            if (m_I == nameStart) return false;
            pending = Param();
            pending.setName(slice(m_Text, nameStart, m_I));
            hasPending = true;
            last = ParamName;
        }
    }

    bool paramValue(Param& param) {
        if (!more()) return false;
        if (m_P[m_I] != '"') {
            const unsigned long start = m_I;
            while (more() && isTokenChar(m_P[m_I])) ++m_I;
            if (m_I == start) return false;
            param.setValue(slice(m_Text, start, m_I));
            return true;
        }
        const unsigned long start = ++m_I;
        for (;;) {
            if (!more()) return false;
            const unsigned char c = m_P[m_I];
            if (c == '"') break;
            if (c == '\\') {
                if (m_I + 1 >= m_N) {
                    m_I = m_N;
                    return false;
                }
                const unsigned char quoted = m_P[m_I + 1];
                if (quoted > 0x7F || quoted == '\r' || quoted == '\n') {
                    ++m_I;
                    return false;
                }
                m_I += 2;
            } else if (isWsp(c) || c == 0x21 || (c >= 0x23 && c <= 0x5B) ||
                       (c >= 0x5D && c <= 0x7E)) {
                ++m_I;
            } else if (atFold()) {
                m_I += 3;
            } else if (utf8Continuations(c) > 0) {
                const int follow = utf8Continuations(c);
                ++m_I;
                for (int k = 0; k < follow; ++k, ++m_I)
                    if (!more() || m_P[m_I] < 0x80 || m_P[m_I] > 0xBF) return false;
            } else {
                return false;
            }
        }
        param.setValue(Sip::DecodeDisplayName(slice(m_Text, start, m_I)));
        ++m_I;
        // After the closing quote only blanks, ";" or the line end.
        if (more() && !isWsp(m_P[m_I]) && m_P[m_I] != ';' && m_P[m_I] != '\r') return false;
        return true;
    }

    const Bytes& m_Text;
    const unsigned char* m_P;
    unsigned long m_N;
    unsigned long m_I;
    Container::List<Header>& m_Headers;
};

}  // namespace

void Header::Render(Bytes& out) const {
    out << m_Name << ": " << m_Value;
    for (const Param& param : m_Params) {
        out << ';' << param.getName();
        if (!param.getValue().isEmpty())
            out << "=\"" << Sip::EncodeDisplayName(param.getValue()) << '"';
    }
    out << kCrlf;
}

Header Body::getHeader(const Bytes& name) const {
    for (const Header& header : m_Headers)
        if (header.getName().caseInsensitiveAsciiCompare(name)) return header;
    return Header();
}

void Body::Render(Bytes& out) const {
    for (const Header& header : m_Headers) header.Render(out);
    out << kCrlf << m_Body;
}

bool Body::Parse(const Bytes& text) {
    HeaderScanner scanner(text, m_Headers);
    if (!scanner.run()) {
        const unsigned long at = scanner.position() < text.Length() ? scanner.position()
                                                                    : text.Length();
        const unsigned long left = text.Length() - at;
        OVRA_ERROR << "MIME Headers incomplete, looking at "
                   << slice(text, at, at + (left < 10 ? left : 10));
        return false;
    }
    m_Body = slice(text, scanner.position(), text.Length());
    return true;
}

bool Message::findBoundary(const Bytes& text) {
    const int dashes = text.Find("--");
    if (dashes <= 0) return false;
    static const char kMarker[] = "multipart/related;boundary=";
    const int marker = text.Find(kMarker, 0, case_insensitive);
    if (marker < 0) return false;
    const unsigned long from = static_cast<unsigned long>(marker) + sizeof(kMarker) - 1;
    if (from >= static_cast<unsigned long>(dashes)) return false;
    Bytes candidate = slice(text, from, static_cast<unsigned long>(dashes));
    const int lineEnd = candidate.Find(kCrlf);
    if (lineEnd <= 0) return false;
    candidate = slice(candidate, 0, static_cast<unsigned long>(lineEnd));
    if (candidate.Length() == 1) return false;
    if (candidate.startsWith("\"") && candidate.endsWith(Bytes("\"")))
        candidate = slice(candidate, 1, candidate.Length() - 1);
    if (candidate.isEmpty()) return false;
    candidate.Replace("\"", "", case_sensitive, 0, true);
    if (candidate.isEmpty()) return false;
    m_Boundary = candidate;
    return true;
}

bool Message::Parse(const Bytes& text) {
    if (m_Boundary.isEmpty() && !findBoundary(text)) {
        OVRA_INFO << "Boundary is empty and could not found one";
        return false;
    }
    Bytes delimiter("--");
    delimiter << m_Boundary;
    const unsigned long length = text.Length();
    const int first = text.Find(delimiter);
    if (first < 0) {
        OVRA_ERROR << "Boundary not found";
        return false;
    }
    if (first > 0) m_Preamble = slice(text, 0, static_cast<unsigned long>(first));

    unsigned long last = static_cast<unsigned long>(first);
    unsigned long start = last + delimiter.Length() + 2;
    for (;;) {
        const int distance = text.Find(delimiter, start);
        if (distance < 0) break;
        const unsigned long at = start + static_cast<unsigned long>(distance);
        Body part;
        if (!part.Parse(at - start >= 2 ? slice(text, start, at - 2) : Bytes("", -1))) {
            OVRA_INFO << "Parsing body part failed";
            return false;
        }
        m_Parts.Append(part);
        last = at;
        start = at + delimiter.Length() + 2;
    }
    const unsigned long after = last + delimiter.Length();
    if (after + 2 <= length && text[after] == '-' && text[after + 1] == '-') return true;
    OVRA_INFO << "Unterminated message: " << slice(text, after, length);
    return false;
}

Bytes Message::Render() const {
    Bytes out("", -1);
    out << m_Preamble;
    if (!out.endsWith(Bytes(kCrlf))) out << kCrlf;
    out << "--" << m_Boundary;
    for (const Body& part : m_Parts) {
        out << kCrlf;
        part.Render(out);
        out << kCrlf << "--" << m_Boundary;
    }
    out << "--" << m_Epilogue;
    return out;
}

const Bytes& Message::generateBoundary() {
    // The boundary characters of RFC 2046, the space last so that the final
    // character, drawn from all but the last, is never a space.
    static const char kAlphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXZY'()+_,-./:=? ";
    Random::Source source;
    const uint32_t n = source.Next() % 70;
    for (uint32_t i = 0; i < n; ++i) m_Boundary << kAlphabet[source.Next() % 75];
    m_Boundary << kAlphabet[source.Next() % 74];
    return m_Boundary;
}

const Bytes& Message::generatePrettyBoundary() {
    static const char kAlphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXZY";
    Random::Source source;
    const uint32_t n = source.Next() % 60 + 10;
    for (uint32_t i = 0; i <= n; ++i) m_Boundary << kAlphabet[source.Next() % 62];
    return m_Boundary;
}

}  // namespace Mime
}  // namespace Ovra
