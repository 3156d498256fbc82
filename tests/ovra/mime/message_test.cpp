/*
 * Checks parsing and rendering of one MIME part (Body) and of a whole multipart text (Message).
 * Small helpers turn strings into Bytes and back and build headers and parts through setters, so
 * the render tests do not lean on the parser. Two parameterized suites feed field texts to
 * Body::Parse, one for accepted input and one for refused input with its log line. The Message
 * tests compare rendered octets, parse them back, and hand them to a Python program as a second
 * reader. A boundary has to be set, or be present in a leading Content-Type, before Message::Parse
 * can split anything.
 */
#include "ovra/mime/message.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>
#include <vector>

#include "tests/ovra/mime/rfc4662_example.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Mime::Body;
using Ovra::Mime::Header;
using Ovra::Mime::Message;
using Ovra::Mime::Param;
using Ovra::Test::LogCapture;

namespace {

// Takes the length from the string object rather than from a terminator. The size is narrowed to
// int, so the text must stay below that range.
Bytes raw(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }
// A null Bytes becomes "", so comparisons made through this helper cannot tell null from empty.
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

// Flattens the parameters to "name=value" in their stored order, so one vector comparison covers
// count, order and text. A parameter without a value shows as "c=", the same as one with an empty
// value.
std::vector<std::string> params(const Header& header) {
    std::vector<std::string> out;
    for (const Param& p : header.getParams()) out.push_back(str(p.getName()) + "=" + str(p.getValue()));
    return out;
}

// Goes through the setters instead of Parse, so a parser error cannot hide a rendering error.
// Parameters are appended in the order of ps, which the renderer's output is expected to keep.
Header header(const char* name, const char* value, std::vector<std::pair<const char*, const char*>> ps = {}) {
    Header h;
    h.setName(name);
    h.setValue(value);
    for (const auto& p : ps) {
        Param param;
        param.setName(p.first);
        param.setValue(p.second);
        h.getParams().Append(param);
    }
    return h;
}

// The order of headers is the order in which they are rendered, and content is set as it stands,
// with no line end added.
Body part(std::vector<Header> headers, const char* content) {
    Body body;
    for (const Header& h : headers) body.getHeaders().Append(h);
    body.setBody(content);
    return body;
}

TEST(MimeBody, ParsesHeaderAndContent) {
    Body body;
    ASSERT_TRUE(body.Parse(raw("Content-Type: application/pidf+xml\r\n\r\n<x/>")));
    ASSERT_EQ(body.getHeaders().Count(), 1u);
    EXPECT_EQ(str(body.getHeaders()[0].getName()), "Content-Type");
    EXPECT_EQ(str(body.getHeaders()[0].getValue()), "application/pidf+xml");
    EXPECT_TRUE(body.getHeaders()[0].getParams().isEmpty());
    EXPECT_EQ(str(body.getBody()), "<x/>");
}

// The shortest text that parses: zero fields, then the empty line that ends them. An empty string
// lacks that line and is refused, as the first BadCase shows.
TEST(MimeBody, OnlyTheEmptyLineGivesNoHeadersAndEmptyContent) {
    Body body;
    ASSERT_TRUE(body.Parse(raw("\r\n")));
    EXPECT_TRUE(body.getHeaders().isEmpty());
    EXPECT_TRUE(body.getBody().isEmpty());
}

// Each accepted field: the value stored and its parameters in order.
struct FieldCase {
    // One field with its own line end, folded lines included. The test adds the empty line and the
    // content behind it.
    const char* text;
    const char* value;
    std::vector<std::string> params;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. Printing through std::string escapes CR, LF and quotes, which keeps a case readable
// on one line.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class MimeFields : public ::testing::TestWithParam<FieldCase> {};

// Adds "\r\n" to end the header block and "rest" as content. Getting exactly "rest" back shows
// that the parser stopped at the right octet, neither eating content nor leaving part of a folded
// field behind.
TEST_P(MimeFields, StoreValueAndParameters) {
    const FieldCase& c = GetParam();
    Body body;
    ASSERT_TRUE(body.Parse(raw(std::string(c.text) + "\r\nrest"))) << c.text;
    ASSERT_EQ(body.getHeaders().Count(), 1u) << c.text;
    // The left side is a std::string, so this compares text and not pointers.
    EXPECT_EQ(str(body.getHeaders()[0].getValue()), c.value);
    EXPECT_EQ(params(body.getHeaders()[0]), c.params);
    EXPECT_EQ(str(body.getBody()), "rest");
}

// A line that starts with a space or tab continues the field, even in the middle of a parameter:
// ";a", line end, " =b" gives a=b. Spaces around the separators are dropped, but the tabs in
// "X:\tv\t" stay in the value. Inside quotes a backslash is removed before a quote or another
// backslash and kept elsewhere, so the octets a\"b\\c\d are stored as a"b\c\d. Octets above 127
// pass through quotes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Accepted, MimeFields,
    ::testing::Values(
        FieldCase{"Content-Type: multipart/related; type=\"application/rlmi+xml\"; boundary=b1\r\n",
                  "multipart/related", {"type=application/rlmi+xml", "boundary=b1"}},
        FieldCase{"X: v;a=b; c=d\r\n", "v", {"a=b", "c=d"}},
        FieldCase{"X: v;a=b;c\r\n", "v", {"a=b", "c="}},
        FieldCase{"X: v;c;a=b\r\n", "v", {"c=", "a=b"}},
        FieldCase{"Content-Type: text/plain\r\n ;charset=UTF-8\r\n", "text/plain", {"charset=UTF-8"}},
        FieldCase{"X: v\r\n\t; a = b ;\r\n c=\"d\"\r\n", "v", {"a=b", "c=d"}},
        FieldCase{"X: v ;a=b\r\n", "v", {"a=b"}},
        FieldCase{"X: v;a\r\n =b\r\n", "v", {"a=b"}},
        FieldCase{"Content-ID: <part-1>\r\n", "<part-1>", {}},
        FieldCase{"X:\tv\t\r\n", "\tv\t", {}},
        FieldCase{"X  :\r\n v\r\n", "v", {}},
        FieldCase{"X: v;q=\"a\\\"b\\\\c\\d\"\r\n", "v", {"q=a\"b\\c\\d"}},
        FieldCase{"X: v;q=\"\xc3\xa9 x\"\r\n", "v", {"q=\xc3\xa9 x"}}));

// Each refused text and the octets the error line shows from the stop.
struct BadCase {
    const char* text;
    const char* lookingAt;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class MimeSyntaxErrors : public ::testing::TestWithParam<BadCase> {};

// The body holds "kept" beforehand, so the test also proves that a failed Parse leaves the earlier
// content alone.
TEST_P(MimeSyntaxErrors, FailWithTheirLogLine) {
    LogCapture log;
    Body body;
    body.setBody("kept");
    EXPECT_FALSE(body.Parse(raw(GetParam().text))) << GetParam().text;
    EXPECT_EQ(str(body.getBody()), "kept");
    // Matched against the end of the log line, which leaves room for a prefix. With an empty
    // lookingAt the line must therefore end right after "at ", meaning that the parser had used up
    // its input.
    const std::string expected = std::string("MIME Headers incomplete, looking at ") + GetParam().lookingAt;
    bool found = false;
    // The size is compared first because the subtraction behind it is unsigned and would wrap for
    // a line shorter than the expected text.
    for (const auto& line : log.lines())
        if (line.level == LogCapture::error() && line.message.size() >= expected.size() &&
            line.message.compare(line.message.size() - expected.size(), expected.size(), expected) == 0)
            found = true;
    EXPECT_TRUE(found) << GetParam().text;
}

// The remainder tells where parsing gave up. In "Subject: hello world" the value is "hello", the
// space is skipped and the stop is at "world". A trailing space after a value is refused at the
// line end that follows it. After the bracketed value "<a>" a folded parameter is not taken, so
// the rest starts with the fold's own space, while after a plain "v" the fold is consumed and the
// stop is at "x". A bare LF does not end a line.
INSTANTIATE_TEST_SUITE_P(
    Refused, MimeSyntaxErrors,
    ::testing::Values(BadCase{"", ""},
                      BadCase{"Content-Type: text/plain\r\n", ""},
                      BadCase{"Content-Type: text/plain", ""},
                      BadCase{"Subject: hello world\r\n\r\n", "world\r\n\r\n"},
                      BadCase{"Subject: hello \r\n\r\n", "\r\n\r\n"},
                      BadCase{"X: v;a=b \r\n\r\n", "\r\n\r\n"},
                      BadCase{"Content-ID: <>\r\n\r\n", "\r\n\r\n"},
                      BadCase{"Content-ID: <a>\r\n ;x\r\n\r\n", " ;x\r\n\r\n"},
                      BadCase{"X: v\n\n", "\n\n"},
                      BadCase{"X: v;a=\"b\"c\r\n\r\n", "c\r\n\r\n"},
                      BadCase{"X: v\r\n x\r\n\r\n", "x\r\n\r\n"},
                      BadCase{" X: v\r\n\r\n", " X: v\r\n\r\n"},
                      BadCase{"X: a<b\r\n\r\n", "<b\r\n\r\n"},
                      BadCase{"Content-Type: multipart/related; type=\"application/rlmi+xml\"; boundary=b1 ",
                              ""}));

// Parse is not all-or-nothing: "A: 1" is stored before the second field stops at "words". The
// return value, not the header count, tells whether the text was complete.
TEST(MimeBody, IncompleteHeaderKeepsTheFieldsBeforeIt) {
    LogCapture log;
    Body body;
    EXPECT_FALSE(body.Parse(raw("A: 1\r\nB: two words\r\n\r\n")));
    ASSERT_EQ(body.getHeaders().Count(), 1u);
    EXPECT_EQ(str(body.getHeaders()[0].getName()), "A");
    EXPECT_TRUE(log.contains("MIME Headers incomplete, looking at words\r\n\r\n"));
}

// Parse does not clear the list first, so a Body that is used twice adds up the fields of both
// texts.
TEST(MimeBody, HeadersAreAppendedToThoseHeld) {
    Body body;
    body.getHeaders().Append(header("Old", "1"));
    ASSERT_TRUE(body.Parse(raw("New: 2\r\n\r\n")));
    ASSERT_EQ(body.getHeaders().Count(), 2u);
    EXPECT_EQ(str(body.getHeaders()[1].getName()), "New");
}

// Two fields match apart from case, and the first one in the text wins: text/plain, not x/y. The
// stored name keeps the spelling it arrived with, whatever spelling the lookup used.
TEST(MimeBody, GetHeaderIgnoresLetterCase) {
    Body body;
    ASSERT_TRUE(body.Parse(raw("Content-ID: <a>\r\nContent-Type: text/plain\r\ncontent-type: x/y\r\n\r\n")));
    EXPECT_EQ(str(body.getHeader("CONTENT-TYPE").getValue()), "text/plain");
    EXPECT_EQ(str(body.getHeader("Content-Type").getName()), "Content-Type");
    // A missing field yields a header whose name and value are both empty, so a caller detects
    // absence by the empty name.
    EXPECT_TRUE(body.getHeader("Content-Length").getName().isEmpty());
    EXPECT_TRUE(body.getHeader("Content-Length").getValue().isEmpty());
}

// Values are written in quotes even when they arrived bare, as type does here. A parameter without
// a value, such as flag, is written without "=" and quotes.
TEST(MimeBody, RendersParametersQuotedAndEscaped) {
    Body body;
    ASSERT_TRUE(body.Parse(raw("Content-Type: multipart/related;type=application/rlmi+xml\r\n"
                               "X: v;q=\"a\\\"b\";flag\r\n\r\nC")));
    // The value is held unescaped, as a"b. Render has to put the backslash back, or the inner
    // quote would end the value early.
    EXPECT_EQ(str(body.getHeaders()[1].getParams()[0].getValue()), "a\"b");
    Bytes out;
    body.Render(out);
    EXPECT_EQ(str(out),
              "Content-Type: multipart/related;type=\"application/rlmi+xml\"\r\n"
              "X: v;q=\"a\\\"b\";flag\r\n\r\nC");
}

// Without a preamble the output begins with the CRLF that belongs to the first delimiter. The
// content "v=0\r\n" keeps its own line end and the next delimiter adds a second, which is why two
// appear in a row. The closing delimiter has no line end after it.
TEST(MimeMessage, RendersByteForByte) {
    Message message;
    message.setBoundary("b1");
    message.getParts().Append(part({header("Content-Type", "application/sdp")}, "v=0\r\n"));
    message.getParts().Append(
        part({header("Content-Type", "application/resource-lists+xml"),
              header("Content-Disposition", "recipient-list")},
             "<x/>"));
    EXPECT_EQ(str(message.Render()),
              "\r\n--b1\r\n"
              "Content-Type: application/sdp\r\n\r\nv=0\r\n"
              "\r\n--b1\r\n"
              "Content-Type: application/resource-lists+xml\r\n"
              "Content-Disposition: recipient-list\r\n\r\n<x/>"
              "\r\n--b1--");

    // The preamble brings its own CRLF, and that one serves the first delimiter: the output starts
    // "pre\r\n--b1", not with two line ends.
    message.setPreamble("pre\r\n");
    message.setEpilogue("end");
    // rfind with position 0 can match at the start alone, so this is a starts-with test.
    EXPECT_TRUE(str(message.Render()).rfind("pre\r\n--b1\r\n", 0) == 0);
    // 11 is the length of the expected tail: CRLF 2, "--b1" 4, "--" 2 and "end" 3.
    EXPECT_EQ(str(message.Render()).substr(str(message.Render()).size() - 11), "\r\n--b1--end");
}

// Covers what the renderer adds and the parser must take away again: the quotes around UTF-8, the
// CRLF in front of the first delimiter and the one after "hi". The second part has headers but
// empty content.
TEST(MimeMessage, RenderedPartsParseBack) {
    Message out;
    out.setBoundary("b1");
    out.getParts().Append(part({header("Content-Type", "text/plain", {{"charset", "UTF-8"}})}, "hi"));
    out.getParts().Append(part({header("Content-ID", "<p2>")}, ""));
    Message in;
    // The rendered text does not announce its boundary, so the reader must be given the same one.
    in.setBoundary("b1");
    ASSERT_TRUE(in.Parse(out.Render()));
    ASSERT_EQ(in.getParts().Count(), 2u);
    EXPECT_EQ(params(in.getParts()[0].getHeaders()[0]), std::vector<std::string>{"charset=UTF-8"});
    EXPECT_EQ(str(in.getParts()[0].getBody()), "hi");
    EXPECT_EQ(str(in.getParts()[1].getHeader("content-id").getValue()), "<p2>");
    EXPECT_TRUE(in.getParts()[1].getBody().isEmpty());
}

// The Python program re-reads what we render; its lines describe the parts.
// The install script installs python3, so a missing one is a failure.
std::vector<std::string> reparseWithPython(const Bytes& body, const Bytes& boundary) {
    // QStringLiteral needs a string literal, so the build has to define the macro with its quotes.
    const QString python = QStringLiteral(OVRA_TEST_PYTHON);
    if (python.isEmpty() || !QFileInfo(python).isExecutable()) {
        // Records the failure and goes on; the empty list returned next then fails the caller's
        // comparison too.
        ADD_FAILURE() << "python3 is missing (Debian package python3): \"" << OVRA_TEST_PYTHON << '"';
        return {};
    }
    QProcess process;
    // The boundary is one element of the argument list and passes through no shell, so a generated
    // one with spaces or quotes arrives whole. The body itself goes through standard input.
    process.start(python, QStringList{QStringLiteral(OVRA_MIME_REPARSE_SCRIPT),
                                      QString::fromUtf8(boundary.Ptr(), static_cast<int>(boundary.Length()))});
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 did not start: " << OVRA_TEST_PYTHON << ": "
                      << process.errorString().toStdString();
        return {};
    }
    process.write(body.Ptr(), static_cast<qint64>(body.Length()));
    // Gives the program its end of input once the written data has gone out; a program that reads
    // to the end would otherwise wait until the timeout below.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
}

TEST(MimeMessage, RenderedMultipartReadsWithPythonEmail) {
    // Bodies are expected in Python's bytes notation, where CR, LF and non-ASCII octets are
    // escapes. That keeps a body on one line, which the splitting at newlines relies on, and
    // explains the doubled backslashes.
    const std::vector<std::string> expected = {
        "part",
        "header Content-Type: application/sdp",
        "body b'v=0\\r\\no=- 1 1 IN IP4 127.0.0.1\\r\\n'",
        "part",
        "header Content-Type: application/resource-lists+xml",
        "header Content-Disposition: recipient-list",
        "body b'<x/>'",
        "part",
        "header Content-Type: message/cpim",
        "body b'From: <sip:a@h>\\r\\n\\r\\nhello'",
        "part",
        "header Content-Type: text/plain;charset=\"UTF-8\";format=\"flowed\"",
        "param charset=UTF-8",
        "param format=flowed",
        "body b'\\xc3\\xa9'",
    };
    // The same four parts go out under a fixed boundary, one from generateBoundary and one from
    // generatePrettyBoundary; the lines read back must not depend on that choice.
    for (int kind = 0; kind < 3; ++kind) {
        Message message;
        if (kind == 0) message.setBoundary("b1");
        if (kind == 1) message.generateBoundary();
        if (kind == 2) message.generatePrettyBoundary();
        message.getParts().Append(
            part({header("Content-Type", "application/sdp")}, "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\n"));
        message.getParts().Append(part({header("Content-Type", "application/resource-lists+xml"),
                                        header("Content-Disposition", "recipient-list")},
                                       "<x/>"));
        message.getParts().Append(part({header("Content-Type", "message/cpim")}, "From: <sip:a@h>\r\n\r\nhello"));
        message.getParts().Append(
            part({header("Content-Type", "text/plain", {{"charset", "UTF-8"}, {"format", "flowed"}})}, "\xc3\xa9"));
        const std::vector<std::string> lines = reparseWithPython(message.Render(), message.getBoundary());
        // Two of the boundaries are generated, so the message names the one in use; without it a
        // failure could not be repeated.
        EXPECT_EQ(lines, expected) << "boundary " << str(message.getBoundary());
    }
}

// The text may start directly with the delimiter, without a CRLF. With no preamble in the input
// the earlier "old" stays. The CRLF before a delimiter belongs to the delimiter, so the content is
// "one" without a line end, and text after the closing delimiter is not stored as epilogue.
TEST(MimeMessage, ParsesPreambleAndParts) {
    Message message;
    message.setBoundary("b1");
    message.setPreamble("old");
    ASSERT_TRUE(message.Parse(raw("--b1\r\nA: 1\r\n\r\none\r\n--b1\r\n\r\ntwo\r\n--b1--\r\nignored")));
    EXPECT_EQ(str(message.getPreamble()), "old");
    ASSERT_EQ(message.getParts().Count(), 2u);
    EXPECT_EQ(str(message.getParts()[0].getBody()), "one");
    EXPECT_EQ(str(message.getParts()[1].getBody()), "two");
    EXPECT_TRUE(message.getEpilogue().isEmpty());

    Message withPreamble;
    withPreamble.setBoundary("b1");
    ASSERT_TRUE(withPreamble.Parse(raw("text\r\n--b1\r\n\r\none\r\n--b1--")));
    // The preamble keeps its CRLF, which fits Render: it expects the preamble to bring the line
    // end for the first delimiter.
    EXPECT_EQ(str(withPreamble.getPreamble()), "text\r\n");
}

// Separate blocks give the cases their own LogCapture, so a line logged by an earlier case cannot
// satisfy a later check.
TEST(MimeMessage, FailuresLogAndKeepEarlierParts) {
    {
        LogCapture log;
        Message message;
        EXPECT_FALSE(message.Parse(raw("no boundary here")));
        EXPECT_TRUE(log.contains("Boundary is empty and could not found one"));
    }
    {
        LogCapture log;
        Message message;
        message.setBoundary("b1");
        EXPECT_FALSE(message.Parse(raw("--b2\r\n\r\nx\r\n--b2--")));
        EXPECT_TRUE(log.contains("Boundary not found"));
    }
    {
        LogCapture log;
        Message message;
        message.setBoundary("b1");
        // The second part has no delimiter after it, so it is not stored, while the first one
        // stays. The logged rest starts right behind "--b1", hence the two line ends before "two".
        EXPECT_FALSE(message.Parse(raw("--b1\r\n\r\none\r\n--b1\r\n\r\ntwo")));
        ASSERT_EQ(message.getParts().Count(), 1u);
        EXPECT_TRUE(log.contains("Unterminated message: \r\n\r\ntwo"));
    }
    {
        LogCapture log;
        Message message;
        message.setBoundary("b1");
        // The closing delimiter follows the second one directly, so that part lacks even the empty
        // line Body::Parse needs.
        EXPECT_FALSE(message.Parse(raw("--b1\r\n\r\none\r\n--b1\r\n--b1--")));
        EXPECT_EQ(message.getParts().Count(), 1u);
        EXPECT_TRUE(log.contains("MIME Headers incomplete, looking at "));
        EXPECT_TRUE(log.contains("Parsing body part failed"));
    }
}

// With no boundary set, Parse takes it from the Content-Type in front of the first delimiter and
// stores it in the message. The second half shows that this search does not accept a boundary of
// one character.
TEST(MimeMessage, FindsItsBoundaryInALeadingContentType) {
    Message message;
    ASSERT_TRUE(message.Parse(raw("Content-Type: multipart/related;boundary=\"b1\"\r\n\r\n"
                                  "--b1\r\n\r\nx\r\n--b1--")));
    EXPECT_EQ(str(message.getBoundary()), "b1");
    EXPECT_EQ(message.getParts().Count(), 1u);

    LogCapture log;
    Message oneCharacter;
    EXPECT_FALSE(oneCharacter.Parse(raw("Content-Type: multipart/related;boundary=b\r\n\r\n--b\r\n\r\nx\r\n--b--")));
    EXPECT_TRUE(oneCharacter.getBoundary().isEmpty());
    EXPECT_TRUE(log.contains("Boundary is empty and could not found one"));
}

TEST(MimeMessage, ParsesTheRfc4662Notification) {
    Message message;
    message.setBoundary("50UBfW7LSCVLtggUPe5z");
    ASSERT_TRUE(message.Parse(raw(Ovra::Test::kRfc4662Notification)));
    ASSERT_EQ(message.getParts().Count(), 3u);
    const Body& list = message.getParts()[0];
    EXPECT_EQ(list.getHeaders().Count(), 3u);
    EXPECT_EQ(str(list.getHeader("content-type").getValue()), "application/rlmi+xml");
    EXPECT_EQ(params(list.getHeader("content-type")), std::vector<std::string>{"charset=UTF-8"});
    EXPECT_EQ(str(list.getHeader("Content-ID").getValue()), "<nXYxAE@pres.vancouver.example.com>");
    EXPECT_EQ(str(list.getBody()).rfind("<?xml", 0), 0u);
    // 9 is the length of "</list>" plus CRLF. The content's own last line end survives because the
    // delimiter claims just one.
    EXPECT_EQ(str(list.getBody()).substr(str(list.getBody()).size() - 9), "</list>\r\n");
    EXPECT_EQ(str(message.getParts()[1].getHeader("Content-Type").getValue()), "application/pidf+xml");

    // The folded parameters stay with their header.
    const Body& nested = message.getParts()[2];
    ASSERT_EQ(nested.getHeaders().Count(), 3u);
    const Header type = nested.getHeader("Content-Type");
    EXPECT_EQ(str(type.getValue()), "multipart/related");
    EXPECT_EQ(params(type), (std::vector<std::string>{"type=application/rlmi+xml",
                                                      "start=<cKhW8a@pres.stockholm.example.org>",
                                                      "boundary=TfZxoxgAvLqgj4wRWPDL"}));
    // The outer Parse leaves a nested multipart as plain content. Reading it takes a second
    // Message, given the boundary from the nested part's own header, here the third parameter.
    Message inner;
    inner.setBoundary(type.getParams()[2].getValue());
    ASSERT_TRUE(inner.Parse(nested.getBody()));
    ASSERT_EQ(inner.getParts().Count(), 1u);
    EXPECT_EQ(str(inner.getParts()[0].getHeader("Content-ID").getValue()), "<cKhW8a@pres.stockholm.example.org>");
}

TEST(MimeMessage, GeneratedBoundariesKeepTheirAlphabetAndLength) {
    const std::string pretty =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The characters RFC 2046 permits in a boundary: letters, digits, these marks and the space.
    const std::string any = pretty + "'()+_,-./:=? ";
    for (int i = 0; i < 300; ++i) {
        Message plain;
        // generateBoundary appends to the boundary already held. The "x" must stay in front, so
        // the limits are 1 to 70 generated characters plus one: 2 to 71.
        plain.setBoundary("x");
        const std::string b = str(plain.generateBoundary());
        ASSERT_EQ(b[0], 'x');
        ASSERT_GE(b.size(), 2u);
        ASSERT_LE(b.size(), 71u);
        // RFC 2046 forbids a space at the end, where it could not be told from padding after the
        // delimiter.
        ASSERT_NE(b.back(), ' ');
        ASSERT_EQ(b.find_first_not_of(any), std::string::npos);

        Message nice;
        const std::string p = str(nice.generatePrettyBoundary());
        ASSERT_GE(p.size(), 11u);
        ASSERT_LE(p.size(), 70u);
        ASSERT_EQ(p.find_first_not_of(pretty), std::string::npos);
    }
}

}  // namespace
