#include "ovra/xml/parser.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/filesystem/filesystem.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"
#include "ovra/xml/name_chars.h"

OVRA_LOG_SOURCE("ovra/xml/xml_parser_main")

namespace Ovra {
namespace Xml {

// The log lines of the grammar itself name it as their source.
#define OVRA_XML_GRAMMAR_LOG(level) OVRA_LOG_AT("parser", level, "AppLogger")

namespace {

using Unit = unsigned char;  // the pass reads UTF-8

enum : uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kHex = 8, kDigit = 16 };

struct AsciiTable {
    uint8_t flags[128] = {};
    constexpr void set(char c, uint8_t f) { flags[static_cast<unsigned char>(c)] = f; }
    constexpr AsciiTable() {
        set(' ', kSpace);
        set('\t', kSpace);
        set('\r', kSpace);
        set('\n', kSpace);
        for (int c = 'a'; c <= 'z'; ++c) flags[c] = kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c) flags[c] = kNameStart | kNameChar;
        for (int c = 'a'; c <= 'f'; ++c) flags[c] |= kHex;
        for (int c = 'A'; c <= 'F'; ++c) flags[c] |= kHex;
        for (int c = '0'; c <= '9'; ++c) flags[c] = kNameChar | kHex | kDigit;
        set('_', kNameStart | kNameChar);
        set(':', kNameStart | kNameChar);
        set('.', kNameChar);
        set('-', kNameChar);
    }
};
constexpr AsciiTable kAscii;

inline bool isSpace(Unit c) { return c < 128 && (kAscii.flags[c] & kSpace); }
inline bool isNameStart(Unit c) { return c < 128 && (kAscii.flags[c] & kNameStart); }
inline bool isDigit(Unit c) { return c < 128 && (kAscii.flags[c] & kDigit); }
inline bool isHex(Unit c) { return c < 128 && (kAscii.flags[c] & kHex); }

inline Unit lower(Unit c) { return c >= 'A' && c <= 'Z' ? static_cast<Unit>(c + 32) : c; }

// Without the white space the tree never keeps at either end; null when
// nothing is left.
Bytes trimmedCopy(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && white(text[begin])) ++begin;
    while (end > begin && white(text[end - 1])) --end;
    return Bytes::Copy(text.data() + begin, static_cast<int>(end - begin));
}

// One of the five predefined entities by its name, 0 for any other name.
char predefinedEntity(const char* name, size_t n) {
    switch (n) {
        case 2:
            if (name[1] != 't') return 0;
            return name[0] == 'l' ? '<' : name[0] == 'g' ? '>' : 0;
        case 3:
            return std::memcmp(name, "amp", 3) == 0 ? '&' : 0;
        case 4:
            if (std::memcmp(name, "quot", 4) == 0) return '"';
            return std::memcmp(name, "apos", 4) == 0 ? '\'' : 0;
        default:
            return 0;
    }
}

void appendCodePoint(Bytes& out, uint32_t cp) {
    char b[4];
    int n;
    if (cp < 0x80) {
        b[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        b[0] = static_cast<char>(0xC0 | (cp >> 6));
        b[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        b[0] = static_cast<char>(0xE0 | (cp >> 12));
        b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        b[0] = static_cast<char>(0xF0 | (cp >> 18));
        b[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        b[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        b[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.Append(b, static_cast<unsigned long>(n));
}

// The namespace bindings of the open elements, by prefix (the null prefix
// is the default namespace), so that a declaration and a lookup cost the
// same however many prefixes are bound. Ordered maps: a peer cannot choose
// prefixes that collide.
class NamespaceScopes {
public:
    // A second declaration of a prefix on one element replaces the first.
    void bind(const Bytes& prefix, const Bytes& ns, int depth) {
        std::vector<Scope>& scopes = scopesOf(prefix);
        if (!scopes.empty() && scopes.back().depth == depth) {
            scopes.back().ns = ns;
            return;
        }
        scopes.push_back({ns, depth});
        m_Opened.push_back({prefix, depth});
    }

    // Drops the bindings of the element at depth; whether there were any.
    bool close(int depth) {
        const size_t before = m_Opened.size();
        while (!m_Opened.empty() && m_Opened.back().depth == depth) {
            scopesOf(m_Opened.back().prefix).pop_back();
            m_Opened.pop_back();
        }
        return m_Opened.size() != before;
    }

    // The innermost non-empty binding of the prefix: an empty one hands the
    // prefix on to the enclosing elements' bindings. Null when none.
    const Bytes& lookup(const Bytes& prefix) const {
        static const Bytes none;
        const std::vector<Scope>* scopes = &m_Default;
        if (!prefix.isNull()) {
            const auto found = m_Prefixed.find(std::string_view(prefix.Ptr(), prefix.Length()));
            if (found == m_Prefixed.end()) return none;
            scopes = &found->second;
        }
        for (auto it = scopes->rbegin(); it != scopes->rend(); ++it)
            if (!it->ns.isEmpty()) return it->ns;
        return none;
    }

private:
    struct Scope {
        Bytes ns;
        int depth;
    };
    struct Opened {
        Bytes prefix;
        int depth;
    };

    std::vector<Scope>& scopesOf(const Bytes& prefix) {
        if (prefix.isNull()) return m_Default;
        const std::string_view key(prefix.Ptr(), prefix.Length());
        auto found = m_Prefixed.find(key);
        if (found == m_Prefixed.end())
            found = m_Prefixed.emplace(std::string(key), std::vector<Scope>()).first;
        return found->second;
    }

    std::vector<Scope> m_Default;
    std::map<std::string, std::vector<Scope>, std::less<>> m_Prefixed;
    std::vector<Opened> m_Opened;  // in the order declared, for close()
};

// Tags with up to this many attributes place them through setAttribute.
constexpr size_t kWalkedAttributes = 16;

// The attributes of one start tag joining a new element, as setAttribute
// would place them one by one: a name without namespace updates the first
// attribute of that name, a name with one the first of that name and
// namespace; anything else is appended. setAttribute itself walks the
// attributes, which a long tag cannot afford.
class StartTagAttributes {
public:
    explicit StartTagAttributes(Element& element) : m_Element(element) {}

    // Names and namespaces must outlive this object.
    void set(const Bytes& name, const Bytes& value, const Bytes& ns) {
        const std::string_view local(name.Ptr(), name.Length());
        const std::string_view space(ns.Ptr(), ns.Length());
        if (ns.isEmpty()) {
            const auto found = m_ByName.find(local);
            if (found != m_ByName.end()) {
                found->second.setValue(value);
                return;
            }
        } else {
            const auto found = m_ByNameAndNamespace.find({local, space});
            if (found != m_ByNameAndNamespace.end()) {
                found->second.setValue(value);
                return;
            }
        }
        const Attribute added = m_Element.appendAttribute(name, value, ns);
        m_ByName.emplace(local, added);
        m_ByNameAndNamespace.emplace(std::make_pair(local, space), added);
    }

private:
    Element& m_Element;
    std::map<std::string_view, Attribute> m_ByName;
    std::map<std::pair<std::string_view, std::string_view>, Attribute> m_ByNameAndNamespace;
};

}  // namespace

// One pass over the text in UTF-8 (whole characters only); each grammar
// point calls the parser's step for it. Nesting is a counter, so the call
// stack stays flat. Positions in the log count UTF-16 units.
struct Parser::Machine {
    enum Result { Complete, Error, Incomplete, TooDeep };

    // A distinct name of the document, split and classified once per pass.
    struct Name {
        enum Role { Plain, DefaultDeclaration, PrefixDeclaration };

        Bytes prefix;  // null without one
        Bytes local;
        Role role = Plain;
        // The namespace the prefix (or, without one, the default) stood for
        // at bindings version resolvedAt; looked up again once they change.
        Bytes ns;
        unsigned resolvedAt = 0;
    };

    Machine(Parser& parser, const Unit* s, size_t n) : m_P(parser), s(s), n(n) {}

    Parser& m_P;
    const Unit* s;
    size_t n;
    size_t p = 0;

    // The tree so far; m_Current is the innermost open element, and m_Leaf
    // says it has no children yet (only such an element keeps its text).
    Element m_Root;
    Element m_Current;
    bool m_Leaf = false;
    int m_Depth = 0;

    NamespaceScopes m_Bindings;
    unsigned m_BindingsVersion = 1;  // moves on whenever m_Bindings changes

    // The start tag being read: its name and its attributes in order.
    Name* m_Tag = nullptr;
    std::vector<std::pair<Name*, Bytes>> m_Attributes;

    // Text and attribute values grow here and become byte strings only when
    // stored.
    std::string m_TextBuffer;
    std::string m_ValueBuffer;
    // Keyed by the names' bytes in the text, which outlives the pass.
    std::unordered_map<std::string_view, Name> m_Names;

    Name& name(size_t from) {
        const std::string_view key(chars(from), p - from);
        auto found = m_Names.find(key);
        if (found != m_Names.end()) return found->second;
        Name& entry = m_Names[key];
        const Bytes qname = Bytes::Copy(chars(from), static_cast<int>(p - from));
        Parser::split(qname, entry.prefix, entry.local);
        // "xmlns:" binds the empty prefix, which is the default namespace.
        if (entry.local == "xmlns" || (entry.prefix == "xmlns" && entry.local.isEmpty()))
            entry.role = Name::DefaultDeclaration;
        else if (entry.prefix == "xmlns")
            entry.role = Name::PrefixDeclaration;
        return entry;
    }

    Result run();

    // The error position in UTF-16 units, and the unit there (0 at the end).
    size_t unitPosition() const {
        size_t units = 0;
        for (size_t i = 0; i < p; ++i) {
            if ((s[i] & 0xC0) != 0x80) units += s[i] >= 0xF0 ? 2 : 1;
        }
        return units;
    }
    uint32_t unitAt() const {
        if (p >= n) return 0;
        size_t length;
        const uint32_t c = codeAt(p, length);
        return c < 0x10000 ? c : 0xD800 + ((c - 0x10000) >> 10);
    }

private:
    Result xmlDeclaration();
    Result comment();
    Result doctype();
    Result element();
    Result startTagRest();
    Result reference(std::string& out);
    Result eq();
    Result literal(const char* text, bool anyCase);
    void openElement();
    void closeElement();
    void bind(const Bytes& prefix, const Bytes& ns);
    const Bytes& namespaceOf(Name& name);
    void skipSpace() {
        while (p < n && isSpace(s[p])) ++p;
    }
    const char* chars(size_t from) const { return reinterpret_cast<const char*>(s + from); }
    Bytes slice(size_t from) const { return Bytes::Copy(chars(from), static_cast<int>(p - from)); }

    uint32_t codeAt(size_t at, size_t& length) const {
        const uint32_t c = s[at];
        if (c < 0x80) {
            length = 1;
            return c;
        }
        if (c < 0xE0) {
            length = 2;
            return ((c & 0x1F) << 6) | (s[at + 1] & 0x3Fu);
        }
        if (c < 0xF0) {
            length = 3;
            return ((c & 0x0F) << 12) | ((s[at + 1] & 0x3Fu) << 6) | (s[at + 2] & 0x3Fu);
        }
        length = 4;
        return ((c & 0x07) << 18) | ((s[at + 1] & 0x3Fu) << 12) | ((s[at + 2] & 0x3Fu) << 6) |
               (s[at + 3] & 0x3Fu);
    }
    // Characters beyond the Basic Multilingual Plane are never name characters.
    size_t nameCharLength(size_t at) const {
        if (s[at] < 0x80) return (kAscii.flags[s[at]] & kNameChar) ? 1 : 0;
        size_t length;
        const uint32_t c = codeAt(at, length);
        return c < 0x10000 && isNameCode(c) ? length : 0;
    }
    void skipNameChars() {
        while (p < n) {
            const size_t length = nameCharLength(p);
            if (!length) return;
            p += length;
        }
    }
};

#define NEED()                                     \
    do {                                           \
        if (p >= n) return Incomplete;             \
    } while (false)
#define TRY(step)                                  \
    do {                                           \
        const Result r_ = (step);                  \
        if (r_ != Complete) return r_;             \
    } while (false)

Parser::Machine::Result Parser::Machine::literal(const char* text, bool anyCase) {
    for (; *text; ++text, ++p) {
        NEED();
        const Unit c = anyCase ? lower(s[p]) : s[p];
        if (c != static_cast<Unit>(*text)) return Error;
    }
    return Complete;
}

Parser::Machine::Result Parser::Machine::eq() {
    skipSpace();
    NEED();
    if (s[p] != '=') return Error;
    ++p;
    skipSpace();
    return Complete;
}

// After "<?": the declaration up to and including "?>".
Parser::Machine::Result Parser::Machine::xmlDeclaration() {
    TRY(literal("xml", false));
    NEED();
    if (!isSpace(s[p])) return Error;
    skipSpace();
    TRY(literal("version", false));
    TRY(eq());
    NEED();
    const Unit quote = s[p];
    if (quote != '"' && quote != '\'') return Error;
    ++p;
    TRY(literal("1.0", false));
    NEED();
    if (s[p] != quote) return Error;
    ++p;

    bool encoding = false;
    bool standalone = false;
    for (;;) {
        const size_t before = p;
        skipSpace();
        const bool spaced = p > before;
        NEED();
        const Unit c = s[p];
        if (c == '?') {
            ++p;
            NEED();
            if (s[p] != '>') return Error;
            ++p;
            return Complete;
        }
        if (spaced && c == 'e' && !encoding && !standalone) {
            TRY(literal("encoding", false));
            TRY(eq());
            NEED();
            const Unit q = s[p];
            if (q != '"' && q != '\'') return Error;
            ++p;
            NEED();
            if (!(s[p] < 128 && (s[p] | 0x20) >= 'a' && (s[p] | 0x20) <= 'z')) return Error;
            for (++p;; ++p) {
                NEED();
                const Unit e = s[p];
                if (e == q) break;
                const bool ok = e < 128 && ((kAscii.flags[e] & (kNameStart | kDigit)) || e == '.' || e == '-');
                if (!ok || e == ':') return Error;
            }
            ++p;
            encoding = true;
            continue;
        }
        if (spaced && (c == 's' || c == 'S') && !standalone) {
            TRY(literal("standalone", true));
            TRY(eq());
            NEED();
            const Unit q = s[p];
            if (q != '"' && q != '\'') return Error;
            ++p;
            NEED();
            const Unit first = lower(s[p]);
            if (first == 'y') TRY(literal("yes", true));
            else if (first == 'n') TRY(literal("no", true));
            else return Error;
            NEED();
            if (s[p] != q) return Error;
            ++p;
            standalone = true;
            continue;
        }
        return Error;
    }
}

// At the first "-" after "<!": the comment up to and including "-->"; the
// first "--" inside ends it.
Parser::Machine::Result Parser::Machine::comment() {
    ++p;
    NEED();
    if (s[p] != '-') return Error;
    ++p;
    for (;;) {
        NEED();
        if (s[p++] != '-') continue;
        NEED();
        if (s[p] != '-') continue;
        ++p;
        NEED();
        if (s[p] != '>') return Error;
        ++p;
        return Complete;
    }
}

// After "<!": the word DOCTYPE in any case, at least one character and ">".
Parser::Machine::Result Parser::Machine::doctype() {
    TRY(literal("doctype", true));
    NEED();
    if (s[p] == '>') return Error;
    for (++p;; ++p) {
        NEED();
        if (s[p] == '>') break;
    }
    ++p;
    return Complete;
}

// After "&": the whole reference, decoded into out.
Parser::Machine::Result Parser::Machine::reference(std::string& out) {
    const size_t start = p - 1;
    NEED();
    if (s[p] == '#') {
        ++p;
        NEED();
        bool (*digit)(Unit) = isDigit;
        if (s[p] == 'x') {
            ++p;
            NEED();
            digit = isHex;
        }
        if (!digit(s[p])) return Error;
        for (++p; p < n && digit(s[p]); ++p) {
        }
    } else {
        if (!isNameStart(s[p])) return Error;
        ++p;
        skipNameChars();
    }
    NEED();
    if (s[p] != ';') return Error;
    ++p;
    if (const char c = predefinedEntity(chars(start + 1), p - start - 2)) {
        out.push_back(c);
        return Complete;
    }
    const Bytes decoded = m_P.decode_reference(slice(start));
    out.append(decoded.isNull() ? "" : decoded.Ptr(), decoded.Length());
    return Complete;
}

// After "<" of a start or empty-element tag, at the name's first character.
Parser::Machine::Result Parser::Machine::element() {
    const size_t start = p;
    ++p;
    skipNameChars();
    NEED();
    const Unit c = s[p];
    if (!isSpace(c) && c != '/' && c != '>') return Error;
    if (m_Depth >= Parser::kMaxDepth) return TooDeep;
    m_Tag = &name(start);
    return startTagRest();
}

Parser::Machine::Result Parser::Machine::startTagRest() {
    m_Attributes.clear();
    for (;;) {
        const size_t before = p;
        skipSpace();
        const bool spaced = p > before;
        NEED();
        const Unit c = s[p];
        if (c == '>' || c == '/') {
            ++p;
            if (c == '/') {
                NEED();
                if (s[p] != '>') return Error;
                ++p;
            }
            openElement();
            if (c == '/') closeElement();
            return Complete;
        }
        if (!spaced || !isNameStart(c)) return Error;

        const size_t nameStart = p;
        ++p;
        skipNameChars();
        NEED();
        if (!isSpace(s[p]) && s[p] != '=') return Error;
        Name& attribute = name(nameStart);
        TRY(eq());
        NEED();
        const Unit quote = s[p];
        if (quote != '"' && quote != '\'') return Error;
        ++p;
        m_ValueBuffer.clear();
        for (;;) {
            NEED();
            const Unit v = s[p];
            if (v == quote) break;
            if (v == '<') return Error;
            if (v == '&') {
                ++p;
                TRY(reference(m_ValueBuffer));
                continue;
            }
            const size_t run = p;
            while (p < n && s[p] != quote && s[p] != '<' && s[p] != '&') ++p;
            m_ValueBuffer.append(chars(run), p - run);
        }
        ++p;
        m_Attributes.emplace_back(
            &attribute, Bytes::Copy(m_ValueBuffer.data(), static_cast<int>(m_ValueBuffer.size())));
    }
}

// The start tag is read: its declarations bind first, so they apply to
// every attribute of the tag, then the element joins the tree whole.
void Parser::Machine::openElement() {
    ++m_Depth;
    for (const auto& a : m_Attributes) {
        if (a.first->role == Name::DefaultDeclaration)
            bind(Bytes(), a.second);
        else if (a.first->role == Name::PrefixDeclaration)
            bind(a.first->local, a.second);
    }
    Element element = Element::createNew(m_Tag->local, namespaceOf(*m_Tag));
    const Bytes noNamespace;
    if (m_Attributes.size() <= kWalkedAttributes) {
        for (const auto& a : m_Attributes) {
            Name& attribute = *a.first;
            if (attribute.role != Name::Plain) continue;
            const Bytes& ns = attribute.prefix.isNull() ? noNamespace : namespaceOf(attribute);
            element.setAttribute(attribute.local, Normalize(a.second), ns);
        }
    } else {
        StartTagAttributes attributes(element);
        for (const auto& a : m_Attributes) {
            Name& attribute = *a.first;
            if (attribute.role != Name::Plain) continue;
            const Bytes& ns = attribute.prefix.isNull() ? noNamespace : namespaceOf(attribute);
            attributes.set(attribute.local, Normalize(a.second), ns);
        }
    }
    m_Attributes.clear();
    if (m_Current.isNull())
        m_Root = element;
    else
        m_Current.appendChild(element);
    m_Current = element;
    m_Leaf = true;
    m_TextBuffer.clear();
}

void Parser::Machine::closeElement() {
    if (m_Leaf) m_Current.setText(trimmedCopy(m_TextBuffer));
    m_Leaf = false;
    if (m_Bindings.close(m_Depth)) ++m_BindingsVersion;
    --m_Depth;
    m_Current = m_Current.ParentNode();
}

void Parser::Machine::bind(const Bytes& prefix, const Bytes& ns) {
    ++m_BindingsVersion;
    m_Bindings.bind(prefix, ns, m_Depth);
}

// "xml" needs no binding.
const Bytes& Parser::Machine::namespaceOf(Name& name) {
    if (name.resolvedAt == m_BindingsVersion) return name.ns;
    name.resolvedAt = m_BindingsVersion;
    name.ns = name.prefix == "xml" ? name.prefix : m_Bindings.lookup(name.prefix);
    return name.ns;
}

Parser::Machine::Result Parser::Machine::run() {
    // Prolog: an optional declaration (only as the very first characters),
    // white space and comments, at most one document type declaration.
    NEED();
    bool doctypeSeen = false;
    bool atStart = true;
    for (;;) {
        NEED();
        if (isSpace(s[p])) {
            ++p;
            atStart = false;
            continue;
        }
        if (s[p] != '<') return Error;
        ++p;
        NEED();
        const Unit c = s[p];
        if (c == '?' && atStart) {
            ++p;
            TRY(xmlDeclaration());
        } else if (c == '!') {
            ++p;
            NEED();
            if (s[p] == '-') {
                TRY(comment());
            } else if ((s[p] == 'D' || s[p] == 'd') && !doctypeSeen) {
                TRY(doctype());
                doctypeSeen = true;
            } else {
                return Error;
            }
        } else if (isNameStart(c)) {
            break;
        } else {
            return Error;
        }
        atStart = false;
    }

    TRY(element());
    if (m_Depth == 0) return Complete;  // an empty-element root

    for (;;) {
        NEED();
        const Unit c = s[p];
        if (c == '<') {
            ++p;
            NEED();
            const Unit m = s[p];
            if (m == '/') {
                ++p;
                NEED();
                if (!isNameStart(s[p])) return Error;
                ++p;
                skipNameChars();
                NEED();
                if (!isSpace(s[p]) && s[p] != '>') return Error;
                closeElement();
                if (m_Depth == 0) return Complete;
                skipSpace();
                NEED();
                if (s[p] != '>') return Error;
                ++p;
            } else if (m == '!') {
                ++p;
                NEED();
                if (s[p] == '-') {
                    TRY(comment());
                } else if (s[p] == '[') {
                    ++p;
                    TRY(literal("CDATA[", false));
                    int brackets = 0;
                    for (;; ++p) {
                        NEED();
                        if (s[p] == ']') {
                            ++brackets;
                        } else if (s[p] == '>' && brackets >= 2) {
                            break;
                        } else {
                            brackets = 0;
                        }
                    }
                    ++p;
                } else {
                    return Error;
                }
            } else if (isNameStart(m)) {
                TRY(element());
            } else {
                return Error;
            }
        } else if (c == '&') {
            ++p;
            TRY(reference(m_TextBuffer));
        } else {
            // Character data up to the next markup; "]]>" may not occur in it.
            const size_t run = p;
            for (; p < n; ++p) {
                const Unit d = s[p];
                if (d == '<' || d == '&') break;
                if (d == '>' && p - run >= 2 && s[p - 1] == ']' && s[p - 2] == ']') return Error;
            }
            // Only an element without children keeps its text.
            if (m_Leaf) m_TextBuffer.append(chars(run), p - run);
        }
    }
}

#undef NEED
#undef TRY

// Parser ----------------------------------------------------------------------

Parser::Parser() = default;

Parser::~Parser() = default;

Element Parser::parse(const Bytes& text, Strings::Encodings::Encoding encoding) {
    // Other encodings go through UTF-16 to UTF-8; input the decoder refuses
    // leaves nothing to read.
    Bytes utf8 = text;
    if (encoding != Strings::Encodings::Utf8)
        utf8 = text.isEmpty() ? Bytes() : text.toUnicode(encoding).fromUnicode(Strings::Encodings::Utf8);
    const long length = Strings::Encodings::validUtf8Length(utf8.Ptr(), utf8.Length());
    Machine machine(*this, reinterpret_cast<const Unit*>(utf8.Ptr()),
                    length > 0 ? static_cast<size_t>(length) : 0);
    const Machine::Result result = machine.run();

    switch (result) {
        case Machine::Complete:
            return machine.m_Root;
        case Machine::Incomplete:
            OVRA_XML_GRAMMAR_LOG(Core::Logging::LevelInfo) << "Incomplete";
            break;
        case Machine::Error:
            OVRA_XML_GRAMMAR_LOG(Core::Logging::LevelError)
                << "XML error at position " << machine.unitPosition();
            OVRA_XML_GRAMMAR_LOG(Core::Logging::LevelInfo)
                << "p value is " << static_cast<char>(machine.unitAt() & 0xFF);
            break;
        case Machine::TooDeep:
            OVRA_XML_GRAMMAR_LOG(Core::Logging::LevelError)
                << "XML error at position " << machine.unitPosition();
            OVRA_XML_GRAMMAR_LOG(Core::Logging::LevelInfo)
                << "Elements nested deeper than " << kMaxDepth << " levels";
            break;
    }
    return Element();
}

Element Parser::parseDetectEncoding(const Bytes& text, Strings::Encodings::Encoding encoding) {
    const String units = text.toUnicode(encoding);
    const unsigned length = units.Length() < 256 ? units.Length() : 256;
    char head[256];
    for (unsigned i = 0; i < length; ++i) head[i] = static_cast<char>(units.Ptr()[i] & 0xFF);
    const Bytes prefix = Bytes::Copy(head, static_cast<int>(length));

    const int open = prefix.Find("<?");
    if (open < 0) return parse(text, encoding);
    const int close = prefix.Find('>', static_cast<unsigned long>(open));
    const unsigned long end = close < 0 ? length : static_cast<unsigned long>(open + close);
    const int found = prefix.Find("encoding", static_cast<unsigned long>(open), case_insensitive);
    if (found < 0) return parse(text, encoding);
    const unsigned long at = static_cast<unsigned long>(open + found);
    if (at > end) return parse(text, encoding);

    const int q1 = prefix.Find('"', at);
    if (q1 < 0 || at + q1 > end) return Element();
    const unsigned long first = at + static_cast<unsigned long>(q1);
    const int q2 = prefix.Find('"', first + 1);
    if (q2 < 0 || first + 1 + q2 > end) return Element();
    const Bytes name = prefix.subString(first + 1, q2);

    Strings::Encodings::Encoding id = Strings::Encodings::Utf8;
    if (!Bytes("UTF-8").caseInsensitiveAsciiCompare(name))
        id = Strings::Encodings::getEncodingIdByName(name.isNull() ? "" : name.Ptr());
    return parse(text, id);
}

Element Parser::parseFromFile(const Bytes& path) {
    const Bytes content = Filesystem::readFile(path);
    if (content.isEmpty()) return Element();
    return parse(content, Strings::Encodings::Utf8);
}

void Parser::split(const Bytes& name, Bytes& prefix, Bytes& local) {
    const int colon = name.Find(':');
    if (colon <= 0) {
        prefix = Bytes();
        local = name;
        return;
    }
    prefix = name.subString(0, colon);
    // A ":" at the end leaves an empty local part.
    const unsigned long rest = static_cast<unsigned long>(colon) + 1;
    local = rest < name.Length() ? name.subString(rest) : Bytes("");
}

Bytes Parser::decode_reference(const Bytes& reference) {
    if (reference == "&amp;") return Bytes("&");
    if (reference == "&lt;") return Bytes("<");
    if (reference == "&gt;") return Bytes(">");
    if (reference == "&quot;") return Bytes("\"");
    if (reference == "&apos;") return Bytes("'");
    if (!reference.startsWith("&#")) return reference;

    const unsigned long length = reference.Length();
    const bool hex = length > 2 && reference[2] == 'x';
    uint32_t value = 0;
    bool ok = true;
    for (unsigned long i = hex ? 3 : 2; i + 1 < length; ++i) {
        const char c = reference[i];
        const uint32_t digit = c <= '9' ? static_cast<uint32_t>(c - '0')
                                        : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF) {
            ok = false;
            break;
        }
    }
    // A surrogate or a value beyond Unicode has no UTF-8 form.
    if (value >= 0xD800 && value <= 0xDFFF) ok = false;
    if (!ok) {
        OVRA_INFO << "Unable to convert " << reference.subString(2, static_cast<int>(length) - 3);
        return reference;
    }
    Bytes out;
    appendCodePoint(out, value);
    return out;
}

}  // namespace Xml
}  // namespace Ovra
