/*
 * Feeds XML documents to the parser and checks the tree or the null element that comes back, along
 * with the log lines a refusal leaves behind. Many tests are tables of cases passed through
 * parse(), which makes a new Parser per call, while text() turns Bytes into a string that keeps
 * null and empty apart. Tests that read the log create a LogCapture before parsing, so that it
 * sees the messages of that parse. Other tests build large or deep documents in code to exercise
 * namespace scope, attribute placement and the nesting limit.
 */
#include "ovra/xml/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/string/encodings/encodings.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Test::LogCapture;
using Ovra::Xml::Element;
using Ovra::Xml::Parser;
namespace Enc = Ovra::Strings::Encodings;

namespace {

// Null becomes "<null>" and empty becomes "", so a table can expect either one. The length is
// passed along, so a zero byte would not cut the string short.
std::string text(const Bytes& b) { return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length()); }

// The parser lives for one call, so no state passes from one case to the next.
// ParserIsReusableAfterAFailure keeps its own parser to test reuse.
Element parse(const std::string& doc) {
    Parser parser;
    return parser.parse(Bytes(doc.data(), static_cast<int>(doc.size())), Enc::Utf8);
}

// Outer white space goes and inner white space stays, line breaks included. CDATA content is
// dropped, an unknown reference such as &foo; remains as written, an end tag may carry another
// name than its start tag, and input after the root element is ignored. &#65;&#x42; gives AB,
// since decimal 65 is A and hexadecimal 42 is B.
TEST(XmlParser, ElementsTextsAndReferences) {
    struct Case {
        const char* doc;
        const char* name;
        const char* text;
    } cases[] = {
        {"<a/>", "a", "<null>"},
        {"<a>  x y  </a>", "a", "x y"},
        {"<a>1 &lt; 2 &#65;&#x42;</a>", "a", "1 < 2 AB"},
        {"<a>&foo;</a>", "a", "&foo;"},
        {"<a>&amp;&gt;&quot;&apos;</a>", "a", "&>\"'"},
        {"<a>&#xe4;&#x1F600;</a>", "a", "\xc3\xa4\xf0\x9f\x98\x80"},
        {"<a><![CDATA[<b>]]></a>", "a", "<null>"},
        {"<a><![CDATA[x]]]></a>", "a", "<null>"},
        {"<a>x<!-- c -->y</a>", "a", "xy"},
        {"<a>x\r\n y\t</a>", "a", "x\r\n y"},
        {"<a></b>", "a", "<null>"},
        {"<a/>garbage <<", "a", "<null>"},
        {"<a></a><b/>", "a", "<null>"},
        {"<a></a >", "a", "<null>"},
        {"<?xml version='1.0' encoding=\"UTF-8\" standalone='YES' ?><a/>", "a", "<null>"},
        {"<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE a SYSTEM \"x\"> <!--d--><a>t</a>", "a", "t"},
        {"<a>]]</a>", "a", "]]"},
        {"<a x='>'/>", "a", "<null>"},
        {"<a\xcc\x80.-_b/>", "a\xcc\x80.-_b", "<null>"},
        {"<:a/>", ":a", "<null>"},
    };
    for (const Case& c : cases) {
        Element e = parse(c.doc);
        ASSERT_FALSE(e.isNull()) << c.doc;
        EXPECT_EQ(text(e.Name()), c.name) << c.doc;
        EXPECT_EQ(text(e.Text()), c.text) << c.doc;
    }
}

TEST(XmlParser, TextOnlyOnLeafElements) {
    // x and y stand beside child elements, so a reports no text at all, while d holds nothing but
    // text and reports it. The end tag of c shows that white space may follow the name.
    Element a = parse("<a>x<b/>y<c><d>in</d></c ></a>");
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(a.Text().isNull());
    EXPECT_EQ(a.Children().Count(), 2u);
    EXPECT_TRUE(a.getChild("b", Bytes()).Text().isEmpty());
    EXPECT_EQ(text(a.getChild("c", Bytes()).getChild("d", Bytes()).Text()), "in");
}

TEST(XmlParser, NamespacesResolveWithinTheTag) {
    Element a = parse("<p:a xmlns:p='urn:p' p:x='1' y='2'/>");
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(text(a.Name()), "a");
    EXPECT_EQ(text(a.Namespace()), "urn:p");
    EXPECT_EQ(text(a.getAttribute("x", Bytes()).Namespace()), "urn:p");
    EXPECT_TRUE(a.getAttribute("y", Bytes()).Namespace().isNull());
    // Declarations are consumed: neither xmlns nor the declared prefix p turns up as an attribute,
    // which leaves x and y for a count of 2.
    EXPECT_TRUE(a.getAttribute("xmlns", Bytes()).isNull());
    EXPECT_TRUE(a.getAttribute("p", Bytes()).isNull());
    EXPECT_EQ(a.Attributes().Count(), 2u);

    // The prefix is used before the same tag declares it and still resolves, so an attribute's
    // namespace cannot be settled until the whole tag has been read.
    Element later = parse("<a p:x='1' xmlns:p='urn:p'/>");
    EXPECT_EQ(text(later.getAttribute("x", Bytes()).Namespace()), "urn:p");

    // An empty xmlns does not undeclare anything here: b stays in the urn:d of its parent.
    Element inner = parse("<a xmlns='urn:d'><b xmlns=''/></a>");
    EXPECT_EQ(text(inner.getChild("b", Bytes()).Namespace()), "urn:d");

    // An undeclared prefix is cut off the name and leaves no namespace. The prefix xml needs no
    // declaration and yields the plain word xml as its namespace.
    Element unbound = parse("<q:a q:x='1' xml:lang='de'/>");
    EXPECT_EQ(text(unbound.Name()), "a");
    EXPECT_TRUE(unbound.Namespace().isNull());
    EXPECT_TRUE(unbound.getAttribute("x", Bytes()).Namespace().isEmpty());
    EXPECT_EQ(text(unbound.getAttribute("lang", Bytes()).Namespace()), "xml");

    // Attribute values lose their outer spaces, but a namespace URI keeps them, so padding in a
    // declaration makes a different namespace.
    Element spaced = parse("<a x=' 1 ' xmlns=' urn:d '/>");
    EXPECT_EQ(text(spaced.getAttribute("x", Bytes()).Value()), "1");
    EXPECT_EQ(text(spaced.Namespace()), " urn:d ");

    // An attribute without a prefix also matches one of the same name that has a namespace. v='2'
    // therefore overwrites p:v='1' instead of standing beside it, and v='3' overwrites it again,
    // which leaves one attribute.
    Element repeated = parse("<a xmlns:p='urn:p' p:v='1' v='2' v='3'/>");
    EXPECT_EQ(repeated.Attributes().Count(), 1u);
    EXPECT_EQ(text(repeated.getAttribute("v", Bytes()).Value()), "3");

    // References in values decode as they do in text: &#33; gives an exclamation mark, and the
    // unknown reference stays as written.
    Element value = parse("<a v='&lt;&#33;x&unknown;'/>");
    EXPECT_EQ(text(value.getAttribute("v", Bytes()).Value()), "<!x&unknown;");
}

TEST(XmlParser, BindingsEndWithTheirElement) {
    // x rebinds p twice and the default once. Inside x the later p, urn:3, counts; after x has
    // ended, the next p:a is back at urn:1 and the next b at urn:d.
    Element r = parse(
        "<r xmlns:p='urn:1' xmlns='urn:d'>"
        "<p:a/><x xmlns:p='urn:2' xmlns:p='urn:3' xmlns='urn:e'><p:a/><b/></x><p:a/><b/>"
        "<y xmlns:p=''><p:a/></y></r>");
    ASSERT_FALSE(r.isNull());
    const auto children = r.Children();
    // The indexes below rely on this count: p:a, x, p:a, b and y are the direct children of r.
    ASSERT_EQ(children.Count(), 5u);
    EXPECT_EQ(text(children[0].Namespace()), "urn:1");
    EXPECT_EQ(text(children[1].Namespace()), "urn:e");
    EXPECT_EQ(text(children[1].getChild("a", Bytes()).Namespace()), "urn:3");
    EXPECT_EQ(text(children[1].getChild("b", Bytes()).Namespace()), "urn:e");
    EXPECT_EQ(text(children[2].Namespace()), "urn:1");
    EXPECT_EQ(text(children[3].Namespace()), "urn:d");
    // An empty binding leaves the enclosing one in force.
    EXPECT_EQ(text(children[4].getChild("a", Bytes()).Namespace()), "urn:1");
}

// "name{namespace}=value" for each attribute, in order, without the padding.
std::string attributesOf(const Element& e) {
    std::string out;
    for (const auto& a : e.Attributes()) {
        const std::string name = text(a.Name());
        // With start 0, rfind can match only at the beginning, so this is a prefix test. The
        // attributes under test must therefore not have names that begin with pad.
        if (name.rfind("pad", 0) == 0) continue;
        out += name + "{" + text(a.Namespace()) + "}=" + text(a.Value()) + " ";
    }
    return out;
}

// A long tag places its attributes through an index; the outcome is the one
// setAttribute gives on a short tag, repeated names and namespaces included.
TEST(XmlParser, LongTagsPlaceAttributesAsShortOnes) {
    // The rows repeat names under differing, equal, undeclared and absent namespaces, since a
    // repeat may either replace an earlier attribute or be added beside it.
    const char* tags[] = {
        "xmlns:p='urn:p' p:v='1' v='2' v='3'",
        "xmlns:p='urn:p' v='1' p:v='2' p:v='3' v='4'",
        "xmlns:p='urn:p' xmlns:q='urn:q' p:v='1' q:v='2' p:v='3' v='4'",
        "xmlns:p='urn:p' xmlns:q='urn:p' p:v='1' q:v='2'",
        "xmlns:p='urn:p' u:v='1' v='2' p:v='3'",
        "xml:lang='de' lang='en' xml:lang='fr'",
        "a='1' b='2' a='3' c='4' b='5'",
    };
    for (const char* tag : tags) {
        SCOPED_TRACE(tag);
        std::string padding;
        // The names pad0 to pad39 are distinct, so the padding adds forty attributes and
        // overwrites none.
        for (int i = 0; i < 40; ++i) padding += " pad" + std::to_string(i) + "='x'";
        // The same attributes are parsed alone, behind the padding and in front of it, because
        // their place in a long tag must not change which of them win.
        const Element shortTag = parse(std::string("<a ") + tag + "/>");
        const Element before = parse("<a" + padding + " " + tag + "/>");
        const Element after = parse(std::string("<a ") + tag + padding + "/>");
        ASSERT_FALSE(shortTag.isNull());
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(after.isNull());
        EXPECT_EQ(attributesOf(before), attributesOf(shortTag));
        EXPECT_EQ(attributesOf(after), attributesOf(shortTag));
    }
}

// Tens of thousands of declarations on one element: the last of a prefix
// wins, each prefix resolves to its own, and all end with the element.
TEST(XmlParser, ManyDeclarationsOnOneElement) {
    const int n = 20000;
    std::string doc = "<r xmlns:keep='urn:keep'><e";
    for (int i = 0; i < n; ++i)
        doc += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    // p7 is declared a second time and must end up as urn:seven. The empty binding for keep leaves
    // the urn:keep of r in force.
    doc += " xmlns:p7='urn:seven' xmlns:keep=''";
    // These attributes share the local name a but differ in namespace, so all twenty, from p0:a to
    // p19000:a, are kept.
    for (int i = 0; i < n; i += 1000) doc += " p" + std::to_string(i) + ":a='v'";
    doc += "><p7:c/><p19999:c/><keep:c/></e><p7:c/><keep:c/></r>";
    const Element r = parse(doc);
    ASSERT_FALSE(r.isNull());
    const Element e = r.getChild("e", Bytes());
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e.Attributes().Count(), static_cast<size_t>(n / 1000));
    EXPECT_EQ(text(e.getAttribute("a", "urn:5000").Value()), "v");
    const auto inner = e.Children();
    ASSERT_EQ(inner.Count(), 3u);
    EXPECT_EQ(text(inner[0].Namespace()), "urn:seven");
    EXPECT_EQ(text(inner[1].Namespace()), "urn:19999");
    EXPECT_EQ(text(inner[2].Namespace()), "urn:keep");
    // outer[0] is e itself. After it has ended, p7 has no binding and resolves to null, while keep
    // still comes from r.
    const auto outer = r.Children();
    ASSERT_EQ(outer.Count(), 3u);
    EXPECT_TRUE(outer[1].Namespace().isNull());
    EXPECT_EQ(text(outer[2].Namespace()), "urn:keep");
}

// Positions count UTF-16 units from zero and name the unit that was refused. In <a x='1'y='2'/>
// the y at index 8 stands where white space is required. In the DOCTYPE with declarations in
// brackets, the > at index 28 already ends the DOCTYPE, so the ] at 29 is refused.
TEST(XmlParser, ErrorsNameTheirPosition) {
    struct Case {
        std::string doc;
        int position;
        // The low byte of the refused unit. The byte order mark U+FEFF gives \xff, and U+1F600
        // begins with the surrogate 0xD83D, which gives \x3d, an equals sign.
        char unit;
    } cases[] = {
        {"<?xml version='1.1'?><a/>", 17, '1'},
        {"\xef\xbb\xbf<a/>", 0, '\xff'},
        {"<a><?pi x?></a>", 4, '?'},
        {"<1a/>", 1, '1'},
        {"< a/>", 1, ' '},
        {"<a x='1'y='2'/>", 8, 'y'},
        {" <?xml version='1.0'?><a/>", 2, '?'},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", 29, ']'},
        {"x<a/>", 0, 'x'},
        {"<a>]]></a>", 5, '>'},
        {"<a>&#;</a>", 5, ';'},
        {"<a>&#X41;</a>", 5, 'X'},
        {"<a b='<'/>", 6, '<'},
        {"<a><b></b x></a>", 10, 'x'},
        {"<a><!-- x -- y --></a>", 12, ' '},
        {"<a\xc3\xa9/>", 2, '\xe9'},
        {"<a/ >", 3, ' '},
        {"<!DOCTYPE a><!DOCTYPE a><a/>", 14, 'D'},
        // Characters beyond the Basic Multilingual Plane count two units.
        {"<a>\xf0\x9f\x98\x80&#;</a>", 7, ';'},
        {"<a\xf0\x9f\x98\x80/>", 2, '\x3d'},
    };
    for (const Case& c : cases) {
        // A new capture per case ties lines[0] and lines[1] below to this document.
        LogCapture log;
        EXPECT_TRUE(parse(c.doc).isNull()) << c.doc;
        EXPECT_TRUE(log.contains("XML error at position " + std::to_string(c.position))) << c.doc;
        // Units beyond ASCII reach the log as the back end renders the byte.
        if (static_cast<unsigned char>(c.unit) < 0x80)
            EXPECT_TRUE(log.contains(std::string("p value is ") + c.unit)) << c.doc;
        else
            EXPECT_TRUE(log.contains("p value is ")) << c.doc;
        const auto lines = log.lines();
        // Guards the two indexes below. A refusal logs an error line first and an info line after
        // it.
        ASSERT_GE(lines.size(), 2u) << c.doc;
        EXPECT_EQ(lines[0].level, LogCapture::error());
        EXPECT_EQ(lines[0].logger, "AppLogger");
        EXPECT_NE(lines[0].message.find("parser("), std::string::npos) << lines[0].message;
        EXPECT_NE(lines[0].message.find(" parse: "), std::string::npos) << lines[0].message;
        EXPECT_EQ(lines[1].level, LogCapture::info());
    }
}

// Input that ends too early is not reported with a position: it gives the null element and a
// single message. The empty document counts as incomplete as well.
TEST(XmlParser, IncompleteInputGivesNull) {
    for (const char* doc : {"", "<a>", "<a><b/>", "<a></a", "<?xml version='1.0'", "<a x='1"}) {
        LogCapture log;
        EXPECT_TRUE(parse(doc).isNull()) << doc;
        EXPECT_EQ(log.messages().size(), 1u) << doc;
        EXPECT_TRUE(log.contains("Incomplete")) << doc;
    }
    // Bytes the decoder refuses give no text at all.
    LogCapture log;
    // The byte \xff occurs nowhere in valid UTF-8, so the outcome is the same as for a document
    // that was cut off.
    EXPECT_TRUE(parse("<a>\xff</a>").isNull());
    EXPECT_TRUE(log.contains("Incomplete"));
}

TEST(XmlParser, UnconvertibleCharacterReferencesStayAsWritten) {
    LogCapture log;
    // 99999999999 lies far above U+10FFFF, the last code point, and D800 is a surrogate, which is
    // no character by itself. The log names what stands between &# and the semicolon.
    Element a = parse("<a>&#99999999999;&#xD800;</a>");
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(text(a.Text()), "&#99999999999;&#xD800;");
    EXPECT_TRUE(log.contains("Unable to convert 99999999999"));
    EXPECT_TRUE(log.contains("Unable to convert xD800"));
    EXPECT_TRUE(log.contains("xml_parser_main"));
    EXPECT_TRUE(log.contains("decode_reference: "));
}

TEST(XmlParser, ParserIsReusableAfterAFailure) {
    LogCapture log;
    Parser parser;
    // Both documents stop inside a tag, with an element still open in the first. Nothing left over
    // from them may reach the third, whose root must be c with one child.
    EXPECT_TRUE(parser.parse("<a><b", Enc::Utf8).isNull());
    EXPECT_TRUE(parser.parse("<a x", Enc::Utf8).isNull());
    Element c = parser.parse("<c><d/></c>", Enc::Utf8);
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(text(c.Name()), "c");
    EXPECT_EQ(c.Children().Count(), 1u);
}

TEST(XmlParser, DeepNestingIsRefusedWithoutCrashing) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    LogCapture log;
    EXPECT_TRUE(parse(deep).isNull());
    // With kMaxDepth elements open, the next tag starts at 3 * kMaxDepth, as each tag before it
    // takes three units. It is refused at its >, two units further on.
    EXPECT_TRUE(log.contains("XML error at position " + std::to_string(3 * Parser::kMaxDepth + 2)));
    EXPECT_TRUE(log.contains("nested deeper than"));

    std::string allowed;
    // Exactly kMaxDepth levels still parse, so the limit is inclusive.
    for (int i = 0; i < Parser::kMaxDepth; ++i) allowed += "<a>";
    allowed += "leaf";
    for (int i = 0; i < Parser::kMaxDepth; ++i) allowed += "</a>";
    Element root = parse(allowed);
    ASSERT_FALSE(root.isNull());
    int depth = 1;
    // A null name and namespace let getChild take a child whatever it is called. The root counts
    // as 1, and the loop ends at the innermost element, which has no child.
    for (Element e = root; !(e = e.getChild(Bytes(), Bytes())).isNull();) ++depth;
    EXPECT_EQ(depth, Parser::kMaxDepth);
}

// The byte \xe4 is ä in ISO-8859-1, and the tree holds it in UTF-8 as \xc3\xa4.
TEST(XmlParser, OtherEncodings) {
    Parser parser;
    Element latin = parser.parse("<a>\xe4</a>", Enc::Iso8859_1);
    EXPECT_EQ(text(latin.Text()), "\xc3\xa4");

    struct Case {
        const char* doc;
        const char* text;  // <null> for the null element
    } cases[] = {
        {"<?xml version=\"1.0\" encoding='ISO_8859-1'?><a>\xe4</a>", "<null>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe4</a>", "\xc3\xa4"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xc3\xa4</a>", "\xc3\xa4"},
        {"<?xml version=\"1.0\"?><a>\xe4</a>", "\xc3\xa4"},  // the fallback
        {"<a>\xe4</a>", "\xc3\xa4"},
        {"<?xml version=\"1.0\" encoding=\"no-such\"?><a/>", "<null>"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The second argument applies when the document names no encoding. An unknown name such as
        // no-such does not fall back to it but gives the null element.
        Element e = parser.parseDetectEncoding(c.doc, Enc::Iso8859_1);
        if (std::string(c.text) == "<null>") {
            EXPECT_TRUE(e.isNull()) << c.doc;
        } else {
            ASSERT_FALSE(e.isNull()) << c.doc;
            EXPECT_EQ(text(e.Text()), c.text) << c.doc;
        }
    }
}

// A colon at the very start does not cut, so :a has a null prefix and keeps its colon, while p:
// has an empty local part.
TEST(XmlParser, SplitCutsAtTheFirstColon) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* local;
    } cases[] = {{"a", "<null>", "a"}, {"p:a", "p", "a"}, {":a", "<null>", ":a"}, {"p:", "p", ""}, {"p:a:b", "p", "a:b"}};
    for (const Case& c : cases) {
        // Declared inside the loop, so a prefix that split() leaves null cannot show the value of
        // the case before.
        Bytes prefix, local;
        Parser::split(c.name, prefix, local);
        EXPECT_EQ(text(prefix), c.prefix) << c.name;
        if (*c.local) EXPECT_EQ(text(local), c.local) << c.name;
        else EXPECT_TRUE(local.isEmpty()) << c.name;
    }
}

// Peer input with a ":" at the end of a name: an empty local part, no
// assertion and no back-trace in the log.
TEST(XmlParser, NamesEndingInAColonHaveAnEmptyLocalPart) {
    LogCapture log;
    Element element = parse("<p:/>");
    ASSERT_FALSE(element.isNull());
    EXPECT_TRUE(element.Name().isEmpty());
    EXPECT_TRUE(element.Namespace().isEmpty());

    // The prefix still resolves when nothing follows the colon, so the attribute has a namespace
    // but no name.
    Element attribute = parse("<a xmlns:b='urn:b' b:='x'/>");
    ASSERT_FALSE(attribute.isNull());
    ASSERT_EQ(attribute.Attributes().Count(), 1u);
    EXPECT_TRUE(attribute.Attributes()[0].Name().isEmpty());
    EXPECT_EQ(text(attribute.Attributes()[0].Namespace()), "urn:b");
    EXPECT_EQ(text(attribute.Attributes()[0].Value()), "x");

    Element unbound = parse("<a b:='x'/>");
    ASSERT_FALSE(unbound.isNull());
    ASSERT_EQ(unbound.Attributes().Count(), 1u);
    EXPECT_TRUE(unbound.Attributes()[0].Name().isEmpty());
    EXPECT_TRUE(unbound.Attributes()[0].Namespace().isEmpty());

    // "xmlns:" binds the empty prefix: the default namespace.
    Element declaration = parse("<a xmlns:='u'><b/></a>");
    ASSERT_FALSE(declaration.isNull());
    EXPECT_EQ(text(declaration.Namespace()), "u");
    EXPECT_EQ(text(declaration.getChild("b", Bytes()).Namespace()), "u");
    EXPECT_EQ(declaration.Attributes().Count(), 0u);

    // The capture covers all the documents above. The condition guards lines()[0], which exists
    // only if something was logged.
    EXPECT_EQ(log.lines().size(), 0u) << (log.lines().empty() ? "" : log.lines()[0].message);
}

}  // namespace

namespace {

TEST(XmlParser, ManyElementsShareOneNamespace) {
    std::string doc = "<a xmlns='urn:x'>";
    // 70000 is more than 65535, so a 16-bit count of the elements sharing the URI would wrap.
    for (int i = 0; i < 70000; ++i) doc += "<b/>";
    doc += "</a>";
    Element root = parse(doc);
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.Children().Count(), 70000u);
    EXPECT_EQ(text(root.Children()[69999].Namespace()), "urn:x");
    // Lets go of the tree inside the test body, so that releasing it is part of what is tested.
    root = Element();
}

}  // namespace
