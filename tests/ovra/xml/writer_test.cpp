/*
 * Builds element trees, writes them as XML and compares the exact bytes, or reads the result back
 * through Parser and has the xmllint program judge it. Namespace suggestions map a URI to the
 * wanted prefix, and an empty prefix asks for the default namespace. A Writer numbers its own
 * prefixes ns0, ns1 and so on and keeps counting across documents, so tests that expect ns0 start
 * with a new one. TreeMaker supplies random trees limited to what the parser can return, and
 * sameOrWhy() compares such a tree with its read-back copy.
 */
#include "ovra/xml/writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Test::LogCapture;
using Ovra::Xml::Attribute;
using Ovra::Xml::Element;
using Ovra::Xml::Parser;
using Ovra::Xml::Writer;

namespace {

std::string text(const Bytes& b) { return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length()); }

// The URI comes first and its prefix second, so several URIs can ask for the same prefix, as some
// tests do to provoke a clash.
Writer::Namespaces suggest(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Writer::Namespaces map;
    for (const auto& p : pairs) map.Set(p.first, p.second);
    return map;
}

// The two elements lie in different namespaces, so the root can take the default one while the
// child needs a prefix.
Element twoNamespaces() {
    Element a = Element::createNew("a", "urn:a");
    a.appendChild("b", "urn:b");
    return a;
}

TEST(XmlWriter, TwoNamespaceDocument) {
    Writer writer;
    EXPECT_EQ(text(writer.write(twoNamespaces())),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<a xmlns=\"urn:a\"\n"
              "   xmlns:ns0=\"urn:b\">\n"
              "    <ns0:b/>\n"
              "</a>\n");
    // The counter carries over to the next document.
    EXPECT_NE(text(writer.write(twoNamespaces())).find("<ns1:b/>"), std::string::npos);

    // Here the suggested x stands where the generated ns0 stood before.
    Writer suggested;
    EXPECT_EQ(text(suggested.write(twoNamespaces(), suggest({{"urn:b", "x"}}))),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<a xmlns=\"urn:a\"\n"
              "   xmlns:x=\"urn:b\">\n"
              "    <x:b/>\n"
              "</a>\n");
}

TEST(XmlWriter, LayoutCases) {
    struct Case {
        const char* what;
        Element root;
        bool pretty;
        const char* expected;  // without the declaration
    };
    // The URI, not the order of use, decides the order of declarations: urn:a of the child comes
    // before urn:z of the root, though the root still gets the default.
    Element zFirst = Element::createNew("a", "urn:z");
    zFirst.appendChild("b", "urn:a");
    Element bare = Element::createNew("a", Bytes());
    bare.appendChild("b", "urn:b");
    // The namespace is the plain word xml, just as the parser reports it for xml:lang, and not a
    // URI.
    Element xmlAttr = Element::createNew("a", Bytes());
    xmlAttr.setAttribute("lang", "de", "xml");
    // x has no namespace and stays unprefixed. After declarations the first attribute moves to a
    // line of its own, and the next one follows it after a space.
    Element withAttrs = Element::createNew("r", "urn:r");
    withAttrs.setAttribute("x", "1", Bytes());
    withAttrs.setAttribute("y", "2", "urn:y");
    // Text on an element that also has a child is not written. This matches the parser, where only
    // leaves report text.
    Element mixed = Element::createNew("a", Bytes());
    mixed.setText("dropped");
    mixed.appendChild("c", Bytes()).setText("kept");
    // Both kinds of quote are escaped in text as well as in attribute values.
    Element escaped = Element::createNew("a", Bytes());
    escaped.setAttribute("v", "<\"&'>", Bytes());
    escaped.setText("a<b&c>\"'");
    Element plain = Element::createNew("a", Bytes());
    plain.setText("t");
    Case cases[] = {
        {"declarations in URI order", zFirst, true,
         "<a xmlns:ns0=\"urn:a\"\n   xmlns=\"urn:z\">\n    <ns0:b/>\n</a>\n"},
        {"a child's namespace becomes the default", bare, true, "<a xmlns=\"urn:b\">\n    <b/>\n</a>\n"},
        {"the xml namespace needs no declaration", xmlAttr, true, "<a xml:lang=\"de\"/>\n"},
        {"a break after the last declaration before attributes", withAttrs, true,
         "<r xmlns=\"urn:r\"\n   xmlns:ns0=\"urn:y\"\n   x=\"1\" ns0:y=\"2\"/>\n"},
        {"text only without children", mixed, true, "<a>\n    <c>kept</c>\n</a>\n"},
        {"escaping", escaped, false, "<a v=\"&lt;&quot;&amp;&apos;&gt;\">a&lt;b&amp;c&gt;&quot;&apos;</a>"},
        {"no pretty printing", plain, false, "<a>t</a>"},
    };
    for (const Case& c : cases) {
        // A new writer restarts the prefix counter; with a shared one the second case that needs a
        // generated prefix would get ns1 instead of ns0.
        Writer writer;
        writer.setPretty(c.pretty);
        writer.setPrintDeclaration(false);
        EXPECT_EQ(text(writer.write(c.root)), c.expected) << c.what;
    }
    Writer writer;
    // A null root gives empty bytes, without even the XML declaration that a new writer otherwise
    // prints.
    EXPECT_TRUE(writer.write(Element()).isEmpty());
}

TEST(XmlWriter, NamesThatAreNoXmlNamesAreLeftOut) {
    LogCapture log;
    Element root = Element::createNew("root", Bytes());
    // The name is taken as it stands, colon included, so a declaration set by hand as an attribute
    // passes through, and the next attribute can use its prefix.
    root.setAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance", Bytes());
    root.setAttribute("xsi:schemaLocation", "urn:x x.xsd", Bytes());
    root.setAttribute("bad name", "1", Bytes());
    // A name cannot start with a digit. Leaving out 1st takes its child inner along, although that
    // name is valid.
    root.appendChild("1st", Bytes()).appendChild("inner", Bytes());
    // \xcc\x80 is U+0300, a combining accent, which a name may hold after its first character.
    root.appendChild("ok\xcc\x80", Bytes());
    root.appendChild(Bytes(), Bytes());
    Writer writer;
    writer.setPrintDeclaration(false);
    EXPECT_EQ(text(writer.write(root)),
              "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:x x.xsd\">\n"
              "    <ok\xcc\x80/>\n"
              "</root>\n");
    EXPECT_TRUE(log.contains("Left out the attribute with the invalid name bad name"));
    EXPECT_TRUE(log.contains("Left out the element with the invalid name 1st"));

    EXPECT_TRUE(writer.write(Element::createNew("a b", Bytes())).isEmpty());
}

TEST(XmlWriter, BytesXmlCannotCarryAreLeftOut) {
    LogCapture log;
    Element root = Element::createNew("a", "urn:\x01x");
    // Tab and line feed in an attribute become &#9; and &#10;, since an XML reader turns the raw
    // characters into spaces. The control character \x02 is dropped.
    root.setAttribute("v", "1\x02\t2\n3", Bytes());
    // Four things are dropped: the control character \x1f, the stray byte \xff, the encoded
    // surrogate \xed\xa0\x80 and U+FFFE. The carriage return is written as &#13; because a reader
    // would fold a raw one into the line feed.
    root.setText("x\x1f\xff\xed\xa0\x80y\xef\xbf\xbe\r\n");
    Writer writer;
    writer.setPrintDeclaration(false);
    EXPECT_EQ(text(writer.write(root)), "<a xmlns=\"urn:x\"\n   v=\"1&#9;2&#10;3\">xy&#13;\n</a>\n");
    // There is one message per string and not per byte: the URI, the attribute value and the text
    // make three.
    EXPECT_EQ(log.count("bytes that XML 1.0 cannot carry"), 3u);
}

TEST(XmlWriter, NamespaceUrisAreEscaped) {
    Element root = Element::createNew("a", "urn:a&\"b");
    Writer writer;
    writer.setPrintDeclaration(false);
    EXPECT_EQ(text(writer.write(root)), "<a xmlns=\"urn:a&amp;&quot;b\"/>\n");
}

TEST(XmlWriter, SuggestionsThatWouldBreakTheDocumentArePassedOver) {
    Element root = Element::createNew("a", "urn:a");
    root.appendChild("b", "urn:b");
    root.appendChild("c", "urn:c");
    root.appendChild("d", "urn:d");
    root.setAttribute("e", "1", "urn:e");
    Writer writer;
    writer.setPrintDeclaration(false);
    writer.setPretty(false);
    // The root holds the default namespace, so urn:b cannot have it, and urn:e cannot use it
    // because it belongs to an attribute. The root's attribute is served before the children and
    // takes ns0; urn:b then gets ns1, and since ns0 is gone, urn:c and urn:d get ns2 and ns3.
    const Bytes out = writer.write(
        root, suggest({{"urn:b", ""}, {"urn:c", "ns0"}, {"urn:d", "ns0"}, {"urn:e", ""}}));
    EXPECT_EQ(text(out),
              "<a xmlns=\"urn:a\" xmlns:ns1=\"urn:b\" xmlns:ns2=\"urn:c\" xmlns:ns3=\"urn:d\" "
              "xmlns:ns0=\"urn:e\" ns0:e=\"1\"><ns1:b/><ns2:c/><ns3:d/></a>");
}

TEST(XmlWriter, DeepTreesAreWrittenWithoutRecursion) {
    Element root = Element::createNew("d", "urn:d");
    Element at = root;
    // at moves down with the handle that appendChild returns, while root keeps hold of the whole
    // tree.
    for (int i = 0; i < 100000; ++i) at = at.appendChild("d", "urn:d");
    at.setText("leaf");
    Writer writer;
    writer.setPretty(false);
    const Bytes out = writer.write(root);
    EXPECT_NE(text(out).find("<d>leaf</d></d></d>"), std::string::npos);
    EXPECT_TRUE(out.endsWith("</d></d>"));
    LogCapture log;
    Parser parser;
    // A tree this deep can be written, but the parser's nesting limit refuses it on reading.
    EXPECT_TRUE(parser.parse(out, Ovra::Strings::Encodings::Utf8).isNull());
    EXPECT_TRUE(log.contains("nested deeper than"));
}

// Random trees inside the model the parser can give back: every element in
// a namespace, text only on leaves and without outer white space, attribute
// names unique per element (some in the root's default namespace).
class TreeMaker {
public:
    // The same seed gives the same tree, so a seed named in a failure can be run again. This holds
    // within one standard library, as the distribution may differ between libraries.
    explicit TreeMaker(unsigned seed) : m_Random(seed) {}

    // Fills suggestions along with the tree; both are meant for the same write() call.
    Element make(Writer::Namespaces& suggestions) {
        // The URIs hold ampersands, quotes and characters beyond ASCII, so declarations need
        // escaping too.
        const std::vector<std::string> pool = {"urn:a", "urn:b&c", "http://example.com/p?q=1&r=\"2\"",
                                               "urn:\xc3\xa4\xe2\x82\xac", "urn:e"};
        m_Root = pool[pick(pool.size())];
        m_Namespaces = pool;
        // substr(4, 1) takes the fifth byte of the URI: urn:a gives qa, but the http URI gives q
        // followed by a colon, and the fourth entry gives q and half a character. These do not
        // work as prefixes, and the document must come out well-formed all the same.
        for (const std::string& ns : pool) {
            // A 3 suggests nothing, and neither does a 1 for a namespace other than the root's.
            // Several namespaces can draw p, so clashes occur.
            const int choice = static_cast<int>(pick(4));
            if (choice == 0) suggestions.Set(ns.c_str(), "p");
            // Only the root may ask for the default namespace.
            else if (choice == 1 && ns == m_Root) suggestions.Set(ns.c_str(), Bytes(""));
            else if (choice == 2) suggestions.Set(ns.c_str(), Bytes(("q" + ns.substr(4, 1)).c_str()));
        }
        Element root = Element::createNew(name().c_str(), m_Root.c_str());
        fill(root, 0);
        return root;
    }

private:
    // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap around for 0.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_Random); }

    // One starting character and up to four more. Digits, the dot, the hyphen, U+0300 and U+00B7
    // may appear in a name but not begin it. No piece holds a colon, which the parser would take
    // for the end of a prefix.
    std::string name() {
        static const std::vector<std::string> first = {"a", "B", "_", "c"};
        static const std::vector<std::string> rest = {"a", "z", "0", "9", ".", "-", "_", "\xcc\x80", "\xc2\xb7"};
        std::string n = first[pick(first.size())];
        for (size_t i = pick(5); i > 0; --i) n += rest[pick(rest.size())];
        return n;
    }

    std::string content() {
        // The pieces include markup characters, a ready-made &amp; that must not be decoded twice,
        // and line breaks that a reader would change if they were written raw.
        static const std::vector<std::string> pieces = {"a", " ", "<", "&", ">", "\"", "'", "]]>",
                                                        "\t", "\n", "\r", "\xc3\xa4", "\xe2\x82\xac",
                                                        "\xf0\x9f\x98\x80", "&amp;", "x y"};
        std::string t;
        for (size_t i = pick(8); i > 0; --i) t += pieces[pick(pieces.size())];
        // The parser strips outer white space, so it is cut here to keep the comparison exact. For
        // " x y " the first kept index is 1 and the last is 3, which gives a length of 3; a string
        // of nothing but blanks becomes empty.
        const size_t b = t.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
    }

    // Empty becomes null, which as a namespace means that the attribute has none.
    Bytes bytes(const std::string& s) { return s.empty() ? Bytes() : Bytes(s.data(), static_cast<int>(s.size())); }

    void fill(Element& root, int) {
        // A work list replaces recursion. The element added last is filled first, which does not
        // disturb the order of children, as they are attached before they are queued.
        std::vector<std::pair<Element, int>> todo = {{root, 0}};
        while (!todo.empty()) {
            Element e = todo.back().first;
            const int depth = todo.back().second;
            todo.pop_back();
            std::vector<std::string> used;
            for (size_t i = pick(4); i > 0; --i) {
                std::string n = name();
                // Names must differ even between namespaces, because an unprefixed attribute
                // overwrites one of the same name in another namespace. A repeated draw is
                // skipped, so an element may get fewer attributes than were drawn.
                if (std::find(used.begin(), used.end(), n) != used.end()) continue;
                used.push_back(n);
                std::string ns;
                // With five namespaces k runs from 0 to 6: 0 to 4 choose one of them, 5 chooses
                // xml and 6 leaves the attribute without a namespace.
                const size_t k = pick(m_Namespaces.size() + 2);
                if (k < m_Namespaces.size()) ns = m_Namespaces[k];
                else if (k == m_Namespaces.size()) ns = "xml";
                e.setAttribute(n.c_str(), bytes(content()), bytes(ns));
            }
            // Elements at depth 6 get no children, which bounds the tree at seven levels.
            const size_t children = depth < 6 ? pick(5) : 0;
            if (children == 0) {
                e.setText(bytes(content()));
                continue;
            }
            for (size_t i = 0; i < children; ++i) {
                // A child is always given a namespace, since one without would be read back in the
                // default namespace.
                Element c = e.appendChild(name().c_str(), m_Namespaces[pick(m_Namespaces.size())].c_str());
                todo.push_back({c, depth + 1});
            }
        }
    }

    std::mt19937 m_Random;
    std::string m_Root;
    std::vector<std::string> m_Namespaces;
};

// Empty and null texts read the same: the parser gives null for nothing.
std::string sameOrWhy(const Element& a, const Element& b) {
    // Walks both trees in step and returns a description of the first difference it meets, or an
    // empty string if there is none.
    std::vector<std::pair<Element, Element>> todo = {{a, b}};
    while (!todo.empty()) {
        // The pair is copied out, because pop_back() destroys the entry it came from.
        auto [x, y] = todo.back();
        todo.pop_back();
        const std::string where = text(x.Name());
        if (text(x.Name()) != text(y.Name())) return "name " + where + " vs " + text(y.Name());
        if (text(x.Namespace()) != text(y.Namespace())) return "namespace of " + where;
        // Emptiness is compared first, so null and empty count as equal, and the contents matter
        // only when both texts hold something.
        if (x.Text().isEmpty() != y.Text().isEmpty() || (!x.Text().isEmpty() && x.Text() != y.Text()))
            return "text of " + where + ": " + text(x.Text()) + " vs " + text(y.Text());
        const auto xa = x.Attributes();
        const auto ya = y.Attributes();
        // Equal counts keep the index below within both lists. Attributes are compared by
        // position, so their order must survive as well.
        if (xa.Count() != ya.Count()) return "attribute count of " + where;
        for (unsigned i = 0; i < xa.Count(); ++i) {
            const Attribute p = xa[i];
            const Attribute q = ya[i];
            if (p.Name() != q.Name() || text(p.Namespace()) != text(q.Namespace()) ||
                
                p.Value().isEmpty() != q.Value().isEmpty() || (!p.Value().isEmpty() && p.Value() != q.Value()))
                return "attribute " + text(p.Name()) + " of " + where;
        }
        const auto xc = x.Children();
        const auto yc = y.Children();
        if (xc.Count() != yc.Count()) return "child count of " + where;
        for (unsigned i = 0; i < xc.Count(); ++i) todo.push_back({xc[i], yc[i]});
    }
    return "";
}

// Unprefixed attributes are in no namespace for every reader, so an
// attribute in the default namespace needs a prefix bound to it as well.
TEST(XmlWriter, AttributesInTheDefaultNamespaceKeepIt) {
    Element root = Element::createNew("a", "urn:a");
    root.setAttribute("x", "1", "urn:a");
    root.setAttribute("y", "2", Bytes());
    Element child = root.appendChild("b", "urn:a");
    child.setAttribute("z", "3", "urn:a");
    Writer writer;
    writer.setPrintDeclaration(false);
    writer.setPretty(false);
    // urn:a ends up bound twice: as the default for the elements and as ns0 for the attributes.
    // The child reuses ns0, and y stays bare because it has no namespace.
    const Bytes out = writer.write(root, suggest({{"urn:a", ""}}));
    EXPECT_EQ(text(out),
              "<a xmlns=\"urn:a\" xmlns:ns0=\"urn:a\" ns0:x=\"1\" y=\"2\"><b ns0:z=\"3\"/></a>");

    Parser parser;
    Element back = parser.parse(out, Ovra::Strings::Encodings::Utf8);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(sameOrWhy(root, back), "");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("default.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out.Ptr(), static_cast<qint64>(out.Length()));
    // Closing flushes the buffered bytes, so that xmllint finds the complete file.
    file.close();
    // libxml2 reads the attributes in the namespace too.
    QProcess lint;
    // The query counts attributes in urn:a: x and z qualify and y does not, hence the 2 below.
    lint.start("xmllint", QStringList{"--noout", "--xpath",
                                      "count(//@*[namespace-uri()='urn:a'])", path});
    // Also fails if xmllint cannot be started, so the program must be installed.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    EXPECT_EQ(lint.readAllStandardOutput().trimmed().toStdString(), "2");

    // A suggested prefix is not taken twice.
    Writer clash;
    clash.setPrintDeclaration(false);
    clash.setPretty(false);
    // The attribute x needs a prefix for urn:a and takes ns0 before the child is reached, so the
    // ns0 suggested for urn:c is passed over for ns1.
    Element two = Element::createNew("a", "urn:a");
    two.setAttribute("x", "1", "urn:a");
    two.appendChild("c", "urn:c");
    EXPECT_EQ(text(clash.write(two, suggest({{"urn:a", ""}, {"urn:c", "ns0"}}))),
              "<a xmlns=\"urn:a\" xmlns:ns1=\"urn:c\" xmlns:ns0=\"urn:a\" ns0:x=\"1\"><ns1:c/></a>");
}

TEST(XmlWriter, GeneratedTreesRoundTripAndAreWellFormed) {
    // The directory and its files last until the end of the test, as xmllint reads them after the
    // loop.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        TreeMaker maker(seed);
        Writer::Namespaces suggestions;
        Element tree = maker.make(suggestions);
        Writer writer;
        // Every third seed is written without line breaks and indentation, so both layouts must
        // read back as the same tree.
        writer.setPretty(seed % 3 != 0);
        const Bytes doc = writer.write(tree, suggestions);
        Parser parser;
        Element back = parser.parse(doc, Ovra::Strings::Encodings::Utf8);
        ASSERT_FALSE(back.isNull()) << text(doc);
        EXPECT_EQ(sameOrWhy(tree, back), "") << "seed " << seed << "\n" << text(doc);

        const QString path = dir.filePath(QString("doc%1.xml").arg(seed));
        // The file closes at the end of each pass, which flushes it before xmllint runs.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(doc.Ptr(), static_cast<qint64>(doc.Length()));
        files << path;
    }
    QProcess lint;
    // One process checks all 300 files, and its exit code is 0 only if it accepts them all.
    lint.start("xmllint", QStringList{"--noout"} + files);
    ASSERT_TRUE(lint.waitForFinished(60000));
    // The exit code has a meaning only after a normal exit, so this is checked as well.
    EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

}  // namespace

namespace {

TEST(XmlWriter, FilesAreWrittenAndReadBack) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("doc.xml").toUtf8();
    // path is a named variable, so the characters stay alive for as long as file is used.
    const Bytes file(path.constData(), path.size());
    Writer writer;
    // A null root is refused before anything is created on disk.
    EXPECT_FALSE(writer.writeToFile(file, Element()));
    EXPECT_FALSE(QFile::exists(dir.filePath("doc.xml")));
    ASSERT_TRUE(writer.writeToFile(file, twoNamespaces()));

    Parser parser;
    Element back = parser.parseFromFile(file);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(text(back.getChild("b", "urn:b").Name()), "b");

    const QByteArray missing = dir.filePath("missing.xml").toUtf8();
    LogCapture log;
    // A missing file gives the null element without a log message, unlike empty input to parse(),
    // which is reported as incomplete.
    EXPECT_TRUE(parser.parseFromFile(Bytes(missing.constData(), missing.size())).isNull());
    EXPECT_TRUE(log.messages().empty());
    // The directory does not exist, and writing reports failure instead of creating it.
    EXPECT_FALSE(writer.writeToFile(Bytes((dir.path() + "/no/such/dir/x.xml").toUtf8().constData()),
                                    twoNamespaces()));
}

}  // namespace
