#include "meshtide/bvutils/qhttp.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace {

// --- First lines -------------------------------------------------------------

struct TStatusLineCase {
    const char* line;
    bool valid;
    int major;
    int minor;
    int code;
    const char* reason;  // nullptr: null text
};

void PrintTo(const TStatusLineCase& c, std::ostream* out) { *out << c.line; }

class StatusLine : public ::testing::TestWithParam<TStatusLineCase> {};

TEST_P(StatusLine, IsReadAtFixedPositionsOfTheSimplifiedLine) {
    const TStatusLineCase& c = GetParam();
    const QHttpResponseHeader header(QString::fromLatin1(c.line) + QStringLiteral("\r\nA: b\r\n"));
    EXPECT_EQ(header.isValid(), c.valid) << c.line;
    if (!c.valid) return;
    EXPECT_EQ(header.majorVersion(), c.major);
    EXPECT_EQ(header.minorVersion(), c.minor);
    EXPECT_EQ(header.statusCode(), c.code);
    if (c.reason) {
        EXPECT_EQ(header.reasonPhrase(), QString::fromLatin1(c.reason));
    } else {
        EXPECT_TRUE(header.reasonPhrase().isNull());
    }
    EXPECT_EQ(header.value(QStringLiteral("a")), QStringLiteral("b"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusLine,
    ::testing::Values(TStatusLineCase{"HTTP/1.1 200 OK", true, 1, 1, 200, "OK"},
                      TStatusLineCase{"HTTP/1.1 200", true, 1, 1, 200, nullptr},
                      TStatusLineCase{"HTTP/1.0   404   Not    Found", true, 1, 0, 404, "Not Found"},
                      TStatusLineCase{"  HTTP/1.1 204 No Content  ", true, 1, 1, 204, "No Content"},
                      TStatusLineCase{"HTTP/1.1 2xx Fine", true, 1, 1, 0, "Fine"},
                      TStatusLineCase{"http/1.1 200 OK", false, 0, 0, 0, nullptr},
                      TStatusLineCase{"HTTP/1.1200 OK", false, 0, 0, 0, nullptr},
                      TStatusLineCase{"HTTP/11 200", false, 0, 0, 0, nullptr},
                      TStatusLineCase{"HTTP/1.1 2", true, 1, 1, 2, nullptr},
                      TStatusLineCase{"HTTP/1.1 ", false, 0, 0, 0, nullptr},
                      TStatusLineCase{"HTTP/1.1 X00 OK", false, 0, 0, 0, nullptr},
                      TStatusLineCase{"ICY 200 OK", false, 0, 0, 0, nullptr}));

TEST(ResponseHeader, WithoutAFirstLineReportsZeroEverywhere) {
    const QHttpResponseHeader empty(QStringLiteral(" \r\n \t"));
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.statusCode(), 0);
    EXPECT_EQ(empty.majorVersion(), 0);
    EXPECT_EQ(empty.minorVersion(), 0);

    const QHttpResponseHeader none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.statusCode(), 0);
    EXPECT_TRUE(none.reasonPhrase().isNull());
    EXPECT_EQ(none.toString(), QStringLiteral("HTTP/0.0 0 \r\n\r\n"));
}

TEST(ResponseHeader, InvalidOneRendersItsStatusLineAndABlankLineOnly) {
    QHttpResponseHeader header(404, QStringLiteral("Not Found"), 1, 0);
    header.addValue(QStringLiteral("Server"), QStringLiteral("x"));
    header.setValid(false);
    EXPECT_EQ(header.toString(), QStringLiteral("HTTP/1.0 404 Not Found\r\n\r\n"));
    header.setValid(true);
    EXPECT_EQ(header.toString(), QStringLiteral("HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\n"));
}

TEST(ResponseHeader, PlaceMarkersInTheReasonStayAsWritten) {
    QHttpResponseHeader header(200, QStringLiteral("%5 %1"));
    header.addValue(QStringLiteral("A"), QStringLiteral("%2"));
    EXPECT_EQ(header.toString(), QStringLiteral("HTTP/1.1 200 %5 %1\r\nA: %2\r\n\r\n"));
}

TEST(RequestHeader, RendersThePathAsWritten) {
    QHttpRequestHeader header(QStringLiteral("GET"), QStringLiteral("/a%1b"), 1, 1);
    header.addValue(QStringLiteral("Host"), QStringLiteral("x"));
    EXPECT_EQ(header.toString(), QStringLiteral("GET /a%1b HTTP/1.1\r\nHost: x\r\n\r\n"));
}

struct TRequestLineCase {
    const char* line;
    bool valid;
    const char* method;
    const char* path;
    int major;
    int minor;
};

void PrintTo(const TRequestLineCase& c, std::ostream* out) { *out << c.line; }

class RequestLine : public ::testing::TestWithParam<TRequestLineCase> {};

TEST_P(RequestLine, KeepsMethodAndPathEvenWhenTheVersionFails) {
    const TRequestLineCase& c = GetParam();
    const QHttpRequestHeader header{QString::fromLatin1(c.line)};
    EXPECT_EQ(header.isValid(), c.valid) << c.line;
    EXPECT_EQ(header.method(), QString::fromLatin1(c.method));
    EXPECT_EQ(header.path(), QString::fromLatin1(c.path));
    if (c.valid) {
        EXPECT_EQ(header.majorVersion(), c.major);
        EXPECT_EQ(header.minorVersion(), c.minor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestLine,
    ::testing::Values(TRequestLineCase{"GET /x HTTP/1.1", true, "GET", "/x", 1, 1},
                      TRequestLineCase{"POST   /y?a=1   HTTP/1.0 extra", true, "POST", "/y?a=1", 1, 0},
                      TRequestLineCase{"GET /x", false, "GET", "/x", 0, 0},
                      TRequestLineCase{"GET /x http/1.1", false, "GET", "/x", 0, 0},
                      TRequestLineCase{"GET /x HTTP/1", false, "GET", "/x", 0, 0},
                      TRequestLineCase{"GET /x HTTP/1-1", false, "GET", "/x", 0, 0}));

// --- Fields ------------------------------------------------------------------

TEST(HeaderFields, KeysMatchInAnyCaseAndKeepTheirSpelling) {
    QHttpResponseHeader header(QStringLiteral("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"));
    for (const char* key : {"Content-Length", "content-length", "CONTENT-LENGTH"}) {
        EXPECT_EQ(header.value(QString::fromLatin1(key)), QStringLiteral("5")) << key;
        EXPECT_TRUE(header.hasKey(QString::fromLatin1(key)));
    }
    header.setValue(QStringLiteral("content-length"), QStringLiteral("7"));
    ASSERT_EQ(header.values().size(), 1);
    EXPECT_EQ(header.values().at(0).first, QStringLiteral("Content-Length"));
    EXPECT_EQ(header.contentLength(), 7);

    header.setContentType(QStringLiteral("text/plain"));
    EXPECT_EQ(header.values().at(1).first, QStringLiteral("content-type"));
    EXPECT_TRUE(header.value(QStringLiteral("absent")).isNull());
}

TEST(HeaderFields, RepeatedKeysKeepTheirOrder) {
    QHttpResponseHeader header(QStringLiteral("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n"
                                              "X: y\r\nset-cookie: b=2\r\n"));
    EXPECT_EQ(header.value(QStringLiteral("Set-Cookie")), QStringLiteral("a=1"));
    EXPECT_EQ(header.allValues(QStringLiteral("SET-COOKIE")),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_EQ(header.keys(), (QStringList{QStringLiteral("Set-Cookie"), QStringLiteral("X")}));

    QHttpResponseHeader once(header);
    once.removeValue(QStringLiteral("set-cookie"));
    EXPECT_EQ(once.allValues(QStringLiteral("Set-Cookie")), QStringList{QStringLiteral("b=2")});
    header.removeAllValues(QStringLiteral("Set-Cookie"));
    EXPECT_FALSE(header.hasKey(QStringLiteral("Set-Cookie")));
    EXPECT_EQ(header.keys(), QStringList{QStringLiteral("X")});
    header.removeValue(QStringLiteral("absent"));
    EXPECT_EQ(header.values().size(), 1);
}

struct TContentCase {
    const char* value;  // nullptr: no field
    qint64 length;
};

void PrintTo(const TContentCase& c, std::ostream* out) {
    *out << (c.value ? c.value : "(absent)");
}

class ContentLength : public ::testing::TestWithParam<TContentCase> {};

TEST_P(ContentLength, IsAnUnsignedDecimalOrUnknown) {
    QHttpResponseHeader header(200);
    if (GetParam().value) header.addValue(QStringLiteral("Content-Length"), GetParam().value);
    EXPECT_EQ(header.contentLength(), GetParam().length) << GetParam().value;
    EXPECT_EQ(header.hasContentLength(), GetParam().value != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, ContentLength,
                         ::testing::Values(TContentCase{"12", 12}, TContentCase{"0", 0},
                                           TContentCase{"4294967295", 4294967295LL},
                                           TContentCase{"4294967296", 4294967296LL},
                                           TContentCase{"9223372036854775807", 9223372036854775807LL},
                                           TContentCase{"9223372036854775808", -1}, TContentCase{"-1", -1},
                                           TContentCase{"12a", -1}, TContentCase{"", -1},
                                           TContentCase{"+3", -1}, TContentCase{nullptr, -1}));

TEST(HeaderFields, ContentTypeIsTheMediaTypeBeforeItsParameters) {
    QHttpResponseHeader header(200);
    EXPECT_TRUE(header.contentType().isNull());
    header.setContentType(QStringLiteral("text/html; charset=utf-8"));
    EXPECT_EQ(header.contentType(), QStringLiteral("text/html"));
    header.setContentType(QStringLiteral(" text/plain ;x"));
    EXPECT_EQ(header.contentType(), QStringLiteral("text/plain"));
    header.setContentType(QString(""));
    EXPECT_TRUE(header.hasContentType());
    EXPECT_TRUE(header.contentType().isNull());
}

TEST(HeaderFields, SetContentLengthWritesDecimal) {
    QHttpRequestHeader header(QStringLiteral("POST"), QStringLiteral("/"));
    header.setContentLength(4000000000u);
    EXPECT_EQ(header.value(QStringLiteral("content-length")), QStringLiteral("4000000000"));
    EXPECT_EQ(header.values().at(0).first, QStringLiteral("content-length"));
}

// --- Parsing blocks ----------------------------------------------------------

TEST(HeaderParse, LfOnlyBlockReadsLikeCrLf) {
    const QHttpResponseHeader crlf(QStringLiteral("HTTP/1.1 200 OK\r\nA: 1\r\nB:2\r\n\r\n"));
    const QHttpResponseHeader lf(QStringLiteral("HTTP/1.1 200 OK\nA: 1\nB:2\n\n"));
    ASSERT_TRUE(lf.isValid());
    EXPECT_EQ(lf.values(), crlf.values());
    EXPECT_EQ(lf.statusCode(), 200);
}

TEST(HeaderParse, BareLfAfterACrLfFirstLineStaysInsideTheValue) {
    const QHttpResponseHeader header(QStringLiteral("HTTP/1.1 200 OK\r\nA: 1\nB: 2\r\nC: 3\r\n"));
    ASSERT_TRUE(header.isValid());
    EXPECT_EQ(header.value(QStringLiteral("A")), QStringLiteral("1\nB: 2"));
    EXPECT_FALSE(header.hasKey(QStringLiteral("B")));
    EXPECT_EQ(header.value(QStringLiteral("C")), QStringLiteral("3"));
}

TEST(HeaderParse, ContinuationLinesJoinWithOneBlank) {
    const QHttpResponseHeader header(
        QStringLiteral("HTTP/1.1 200 OK\r\nA: one\r\n   two  \r\n\tthree\r\nB: x\r\n"));
    EXPECT_EQ(header.value(QStringLiteral("A")), QStringLiteral("one two three"));
    EXPECT_EQ(header.value(QStringLiteral("B")), QStringLiteral("x"));

    // Right after the first line it extends that line before it is read.
    const QHttpResponseHeader status(QStringLiteral("HTTP/1.1 404\r\n Not Found\r\nA: 1\r\n"));
    EXPECT_EQ(status.statusCode(), 404);
    EXPECT_EQ(status.reasonPhrase(), QStringLiteral("Not Found"));
    EXPECT_EQ(status.values().size(), 1);
}

TEST(HeaderParse, LineWithoutColonInvalidatesAndKeepsEarlierFields) {
    QHttpResponseHeader header(QStringLiteral("HTTP/1.1 200 OK\r\nA: 1\r\nbroken\r\nC: 3\r\n"));
    EXPECT_FALSE(header.isValid());
    EXPECT_EQ(header.value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_FALSE(header.hasKey(QStringLiteral("C")));
    EXPECT_EQ(header.statusCode(), 200);

    // A later parse adds to the fields and never makes the header valid again.
    EXPECT_TRUE(header.parse(QStringLiteral("HTTP/1.1 201 Created\r\nD: 4")));
    EXPECT_FALSE(header.isValid());
    EXPECT_EQ(header.statusCode(), 201);
    EXPECT_EQ(header.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("D")}));
}

TEST(HeaderParse, EmptyKeysAndValuesAreAccepted) {
    const QHttpResponseHeader header(QStringLiteral("HTTP/1.1 200 OK\r\n: v\r\nk:\r\n"));
    ASSERT_TRUE(header.isValid());
    EXPECT_EQ(header.value(QString("")), QStringLiteral("v"));
    EXPECT_EQ(header.value(QStringLiteral("k")), QString(""));
}

// --- Values ------------------------------------------------------------------

TEST(HeaderValues, ChangingACopyLeavesTheSourceUnchanged) {
    QHttpResponseHeader source(QStringLiteral("HTTP/1.1 200 OK\r\nA: 1\r\n"));
    QHttpResponseHeader copy(source);
    copy.setValue(QStringLiteral("A"), QStringLiteral("2"));
    copy.addValue(QStringLiteral("B"), QStringLiteral("3"));
    copy.setStatusLine(500, QStringLiteral("Oops"));
    EXPECT_EQ(source.value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_FALSE(source.hasKey(QStringLiteral("B")));
    EXPECT_EQ(source.statusCode(), 200);

    QHttpResponseHeader assigned;
    assigned = source;
    assigned.removeAllValues(QStringLiteral("A"));
    assigned.setValid(false);
    EXPECT_TRUE(source.hasKey(QStringLiteral("A")));
    EXPECT_TRUE(source.isValid());
    EXPECT_EQ(assigned.statusCode(), 200);

    QHttpRequestHeader request(QStringLiteral("GET"), QStringLiteral("/a"));
    QHttpRequestHeader requestCopy(request);
    requestCopy.setRequest(QStringLiteral("PUT"), QStringLiteral("/b"));
    requestCopy.addValue(QStringLiteral("X"), QStringLiteral("y"));
    EXPECT_EQ(request.method(), QStringLiteral("GET"));
    EXPECT_EQ(request.values().size(), 0);
}

TEST(HeaderValues, AssigningThroughTheBaseCopiesFieldsAndValidityOnly) {
    const QHttpResponseHeader source(QStringLiteral("HTTP/1.1 404 Gone\r\nA: 1\r\n"));
    QHttpResponseHeader target(200, QStringLiteral("OK"));
    static_cast<QHttpHeader&>(target) = source;
    EXPECT_EQ(target.value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(target.statusCode(), 200);
}

TEST(HeaderValues, ResponseHeaderTravelsInQVariants) {
    const QVariant variant =
        QVariant::fromValue(QHttpResponseHeader(QStringLiteral("HTTP/1.1 302 Found\r\nL: x")));
    const QHttpResponseHeader back = variant.value<QHttpResponseHeader>();
    EXPECT_EQ(back.statusCode(), 302);
    EXPECT_EQ(back.value(QStringLiteral("l")), QStringLiteral("x"));
}

}  // namespace
