#include "ovra/xml/writer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/filesystem/filesystem.h"
#include "ovra/xml/element.h"
#include "ovra/xml/name_chars.h"

OVRA_LOG_SOURCE("ovra/xml/writer")

namespace Ovra {
namespace Xml {
namespace {

// Decodes one UTF-8 sequence at p[i]; false for bytes that are no valid
// sequence (overlong forms and encoded surrogates included).
bool decodeUtf8(const unsigned char* p, unsigned long n, unsigned long& i, uint32_t& cp) {
    const unsigned char b = p[i];
    if (b < 0x80) {
        cp = b;
        ++i;
        return true;
    }
    int more;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        ++i;
        return false;
    }
    unsigned long j = i + 1;
    for (int k = 0; k < more; ++k, ++j) {
        if (j >= n || p[j] < low || p[j] > high) {
            i = j > i + 1 ? j : i + 1;
            return false;
        }
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (p[j] & 0x3F);
    }
    i = j;
    return true;
}

bool isXmlChar(uint32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF;
}

// The parser's name rule over UTF-8.
bool isValidName(const Bytes& name) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.Ptr());
    const unsigned long n = name.Length();
    if (n == 0 || !isNameStartCode(p[0])) return false;
    for (unsigned long i = 1; i < n;) {
        // ASCII names are the rule: no decoding for them.
        if (p[i] < 0x80) {
            if (!isNameCode(p[i++])) return false;
            continue;
        }
        uint32_t cp;
        if (!decodeUtf8(p, n, i, cp) || !isNameCode(cp)) return false;
    }
    return true;
}

// The document as it is written: one growing buffer, handed over as a
// whole at the end, instead of an append to the result for every piece.
class Output {
public:
    // A presence document's worth: most documents never grow the buffer.
    Output() { m_Text.reserve(4096); }
    Output& operator<<(const char* text) { return Append(text, std::strlen(text)); }
    Output& operator<<(char c) {
        m_Text.push_back(c);
        return *this;
    }
    Output& operator<<(const Bytes& text) { return Append(text.Ptr(), text.Length()); }
    Output& Append(const char* p, size_t n) {
        if (n) m_Text.append(p, n);
        return *this;
    }
    const std::string& text() const { return m_Text; }

private:
    std::string m_Text;
};

// The ASCII bytes that are no plain text: markup, the references of line
// ends and tabs, and the control characters XML 1.0 cannot carry.
bool needsCare(unsigned char b) {
    return b < 0x20 || b == '"' || b == '&' || b == '\'' || b == '<' || b == '>';
}

// Escapes the markup characters and leaves out what XML 1.0 cannot carry.
// Carriage returns, and tabs and line feeds in attribute values, go out as
// character references so that a reader's line-end and attribute-value
// normalisation gives back the same text.
void appendEscaped(Output& out, const Bytes& text, bool attribute) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.Ptr());
    const unsigned long n = text.Length();
    unsigned long dropped = 0;
    unsigned long start = 0;
    for (unsigned long i = 0; i < n;) {
        if (p[i] < 0x80 && !needsCare(p[i])) {
            ++i;
            continue;
        }
        const unsigned long at = i;
        uint32_t cp;
        const bool ok = decodeUtf8(p, n, i, cp);
        const char* replacement = nullptr;
        if (!ok || !isXmlChar(cp)) {
            dropped += i - at;
            replacement = "";
        } else {
            switch (cp) {
                case '"': replacement = "&quot;"; break;
                case '&': replacement = "&amp;"; break;
                case '\'': replacement = "&apos;"; break;
                case '<': replacement = "&lt;"; break;
                case '>': replacement = "&gt;"; break;
                case '\r': replacement = "&#13;"; break;
                case '\t': replacement = attribute ? "&#9;" : nullptr; break;
                case '\n': replacement = attribute ? "&#10;" : nullptr; break;
                default: break;
            }
        }
        if (!replacement) continue;
        out.Append(text.Ptr() + start, at - start);
        out << replacement;
        start = i;
    }
    out.Append(text.Ptr() + start, n - start);
    if (dropped)
        OVRA_WARN << "Left out " << dropped << " bytes that XML 1.0 cannot carry";
}

bool usablePrefix(const Bytes& prefix) {
    return isValidName(prefix) && prefix.Find(':') < 0 && prefix != "xml" && prefix != "xmlns";
}

void appendSpaces(Output& out, unsigned long n) {
    static const char kSpaces[] = "                                ";
    while (n > 0) {
        const unsigned long k = n < 32 ? n : 32;
        out.Append(kSpaces, k);
        n -= k;
    }
}

}  // namespace

Writer::Writer() : m_Counter(0), m_Pretty(true), m_PrintDeclaration(true) {}

Bytes Writer::write(const Element& root, const Namespaces& suggestions) {
    Bytes text;
    if (root.isNull()) return text;
    if (!isValidName(root.Name())) {
        OVRA_WARN << "Not writing a document whose root has the invalid name " << root.Name();
        return text;
    }
    if (m_PrintDeclaration) {
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        if (m_Pretty) text << '\n';
    }
    m_Namespaces = Namespaces();
    m_DefaultNamespaceAttributePrefix = Bytes();
    collectNamespaces(root, suggestions);
    writeElement(text, root, 0, true);
    return text;
}

bool Writer::writeToFile(const Bytes& path, const Element& root, const Namespaces& suggestions) {
    if (root.isNull()) return false;
    return Filesystem::writeFile(path, write(root, suggestions), 3);
}

bool Writer::prefixInUse(const Bytes& prefix) const {
    if (!prefix.isEmpty() && prefix == m_DefaultNamespaceAttributePrefix) return true;
    for (auto it = m_Namespaces.begin(); it != m_Namespaces.end(); ++it)
        if (prefix.isEmpty() ? it.value().isEmpty() : it.value() == prefix) return true;
    return false;
}

// A suggestion that would give an invalid or doubly used prefix, or the
// default namespace to a second namespace or to an attribute, is passed over
// for a made-up prefix: the document must stay well-formed.
Bytes Writer::pickPrefix(const Bytes& uri, const Namespaces& suggestions, bool forElement) {
    if (suggestions.Contains(uri)) {
        const Bytes wanted = suggestions.Value(uri);
        if (wanted.isEmpty() ? forElement && !prefixInUse(wanted)
                             : usablePrefix(wanted) && !prefixInUse(wanted))
            return wanted;
        OVRA_INFO << "Not using the prefix " << wanted << " for " << uri;
    } else if (forElement && m_Namespaces.isEmpty()) {
        return Bytes();
    }
    for (;;) {
        Bytes made("ns");
        made << m_Counter++;
        if (!prefixInUse(made)) return made;
    }
}

void Writer::collectNamespaces(const Element& root, const Namespaces& suggestions) {
    // Pre-order with an explicit stack: trees may be deeper than the call stack.
    struct Frame {
        Container::List<Element> children;
        Container::List<Element>::const_iterator it;
    };
    std::vector<Frame> stack;
    Element element = root;
    // Neighbouring elements mostly share a namespace, known after the first.
    Bytes lastNamespace;
    for (;;) {
        if (!element.isNull() && isValidName(element.Name())) {
            const Bytes ns = element.Namespace();
            if (!ns.isEmpty() && !(ns == lastNamespace)) {
                if (!m_Namespaces.Contains(ns)) m_Namespaces.Set(ns, pickPrefix(ns, suggestions, true));
                lastNamespace = ns;
            }
            const Container::List<Attribute> attributes = element.Attributes();
            for (const Attribute& a : attributes) {
                const Bytes ans = a.Namespace();
                if (ans.isEmpty() || ans == "xml") continue;
                if (!m_Namespaces.Contains(ans))
                    m_Namespaces.Set(ans, pickPrefix(ans, suggestions, false));
                else if (m_Namespaces.Value(ans).isEmpty() && m_DefaultNamespaceAttributePrefix.isEmpty())
                    m_DefaultNamespaceAttributePrefix = pickPrefix(ans, Namespaces(), false);
            }
            if (element.hasChildren()) {
                stack.push_back(Frame{element.Children(), {}});
                stack.back().it = static_cast<const Container::List<Element>&>(stack.back().children).begin();
            }
        }
        while (!stack.empty() &&
               stack.back().it == static_cast<const Container::List<Element>&>(stack.back().children).end())
            stack.pop_back();
        if (stack.empty()) return;
        element = *stack.back().it;
        ++stack.back().it;
    }
}

void Writer::writeElement(Bytes& result, const Element& root, int indent, bool declare) {
    Output out;
    // Neighbouring elements mostly share a namespace: its prefix is looked
    // up once for a run of them.
    Bytes lastNamespace;
    Bytes lastPrefix;
    const auto prefixOf = [&](const Bytes& ns) -> const Bytes& {
        if (lastNamespace.isNull() || !(ns == lastNamespace)) {
            lastNamespace = ns;
            lastPrefix = m_Namespaces.Value(ns);
        }
        return lastPrefix;
    };
    // An element's prefix and name, written without joining them first.
    struct QName {
        Bytes prefix;
        Bytes name;
        void writeTo(Output& out) const {
            if (!prefix.isEmpty()) out << prefix << ':';
            out << name;
        }
        unsigned long length() const {
            return (prefix.isEmpty() ? 0 : prefix.Length() + 1) + name.Length();
        }
    };
    struct Frame {
        QName qname;
        int indent;
        Container::List<Element> children;
        Container::List<Element>::const_iterator it;
    };
    std::vector<Frame> stack;
    Element element = root;
    for (;;) {
        QName qname;
        if (!element.isNull()) qname.name = element.Name();
        if (element.isNull()) {
        } else if (!isValidName(qname.name)) {
            OVRA_WARN << "Left out the element with the invalid name " << qname.name;
        } else {
            if (m_Pretty) appendSpaces(out, static_cast<unsigned long>(indent));
            const Bytes ns = element.Namespace();
            if (!ns.isEmpty()) qname.prefix = prefixOf(ns);
            out << '<';
            qname.writeTo(out);

            // Attributes with an invalid name are left out (and told once).
            const Container::List<Attribute> attributes = element.Attributes();
            bool anyAttribute = false;
            for (const Attribute& a : attributes) {
                if (isValidName(a.Name())) anyAttribute = true;
                else OVRA_WARN << "Left out the attribute with the invalid name " << a.Name();
            }
            if (declare) {
                const unsigned long align = static_cast<unsigned long>(indent) + 1 + qname.length();
                unsigned int left = m_Namespaces.Count() + (m_DefaultNamespaceAttributePrefix.isEmpty() ? 0 : 1);
                const auto writeDeclaration = [&](const Bytes& prefix, const Bytes& uri) {
                    out << " xmlns";
                    if (!prefix.isEmpty()) out << ':' << prefix;
                    out << "=\"";
                    appendEscaped(out, uri, true);
                    out << '"';
                    if (m_Pretty && (--left > 0 || anyAttribute)) {
                        out << '\n';
                        appendSpaces(out, align);
                    }
                };
                Bytes defaultNamespace;
                for (auto it = m_Namespaces.begin(); it != m_Namespaces.end(); ++it) {
                    writeDeclaration(it.value(), it.key());
                    if (it.value().isEmpty()) defaultNamespace = it.key();
                }
                if (!m_DefaultNamespaceAttributePrefix.isEmpty())
                    writeDeclaration(m_DefaultNamespaceAttributePrefix, defaultNamespace);
                declare = false;
            }
            for (const Attribute& a : attributes) {
                if (!anyAttribute) break;
                const Bytes name = a.Name();
                if (!isValidName(name)) continue;
                const Bytes ans = a.Namespace();
                Bytes prefix;
                if (ans == "xml") prefix = "xml";
                else if (!ans.isEmpty())
                    prefix = prefixOf(ans);
                if (!ans.isEmpty() && prefix.isEmpty()) prefix = m_DefaultNamespaceAttributePrefix;
                out << ' ';
                if (!prefix.isEmpty()) out << prefix << ':';
                out << name << "=\"";
                appendEscaped(out, a.Value(), true);
                out << '"';
            }

            if (element.hasChildren()) {
                out << '>';
                if (m_Pretty) out << '\n';
                stack.push_back(Frame{qname, indent, element.Children(), {}});
                stack.back().it = static_cast<const Container::List<Element>&>(stack.back().children).begin();
            } else if (element.Text().isEmpty()) {
                out << "/>";
                if (m_Pretty) out << '\n';
            } else {
                out << '>';
                appendEscaped(out, element.Text(), false);
                out << "</";
                qname.writeTo(out);
                out << '>';
                if (m_Pretty) out << '\n';
            }
        }

        while (!stack.empty() &&
               stack.back().it == static_cast<const Container::List<Element>&>(stack.back().children).end()) {
            const Frame& done = stack.back();
            if (m_Pretty) appendSpaces(out, static_cast<unsigned long>(done.indent));
            out << "</";
            done.qname.writeTo(out);
            out << '>';
            if (m_Pretty) out << '\n';
            stack.pop_back();
        }
        if (stack.empty()) {
            result.Append(out.text().data(), out.text().size());
            return;
        }
        element = *stack.back().it;
        ++stack.back().it;
        indent = stack.back().indent + 4;
    }
}

}  // namespace Xml
}  // namespace Ovra
