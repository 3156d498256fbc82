// Proxy auto-configuration: the native functions, the date and time rules
// through the clock seam, the script engine, and loading from files, from
// Python's http.server and from nginx.

#include "meshtide/bvutils/PacFile.h"
#include "meshtide/bvutils/PacNatives.h"
#include "meshtide/bvutils/PublicSuffix.h"
#include "meshtide/bvutils/Timing.h"
#include "tests/meshtide/support/pac_fixture.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/shared_peer.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <ctime>

namespace {

using Meshtide::Test::PacFixture;
using Meshtide::Test::RawHttpPeer;
using TestSupport::PeerProcess;
using TestSupport::SharedPeer;

// Has two distinct outcomes, so an answer shows which host the script was given: a name without
// dots gives DIRECT, any other the proxy list.
const QString kScript = QStringLiteral(
    "function FindProxyForURL(url, host) {\n"
    "  if (isPlainHostName(host)) return \"DIRECT\";\n"
    "  return \"PROXY proxy.example.com:8080; DIRECT\";\n"
    "}\n");

// Creates missing parent folders and replaces an existing file. The QFile closes on return, which
// flushes the text, so a server process can read it as soon as this function is done.
bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class PacTest : public ::testing::Test {
protected:
    // The scale is static and would carry over into later tests. Resetting it in the destructor
    // also covers a test that an ASSERT ended early.
    ~PacTest() override { TTiming::SetScale(1.0); }
    // Declared first, so the application exists before the other members and the loaders in the
    // test bodies, and outlives them.
    TestSupport::CoreApplication app;
    PacFixture pac{QStringLiteral("a.b"), {{"host.example.com", "192.168.1.20"}}};
};

// ---------------------------------------------------------------- natives

struct TExpression {
    const char* expression;
    // Compared as text, so a boolean is written "true", a number "2" and an empty string "".
    const char* expected;
};

class PacNatives : public PacTest, public ::testing::WithParamInterface<TExpression> {};

TEST_P(PacNatives, AnswerAsThePartSays) {
    EXPECT_EQ(pac.Eval(QString::fromLatin1(GetParam().expression)), QString::fromLatin1(GetParam().expected))
        << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PacNatives,
    ::testing::Values(
        TExpression{"myIpAddress", "10.1.2.3"},
        TExpression{"isPlainHostName('www')", "true"},
        TExpression{"isPlainHostName('www.example.com')", "false"},
        TExpression{"dnsDomainIs('WWW.Example.COM', '.example.com')", "true"},
        TExpression{"dnsDomainIs('www.example.com', '')", "false"},
        TExpression{"localHostOrDomainIs('www', 'www.example.com')", "true"},
        TExpression{"localHostOrDomainIs('WWW.example.com', 'www.EXAMPLE.com')", "true"},
        TExpression{"localHostOrDomainIs('www.other.com', 'www.example.com')", "false"},
        TExpression{"isResolvable('host.example.com')", "true"},
        TExpression{"isResolvable('nowhere.invalid')", "false"},
        TExpression{"isInNet('host.example.com', '192.168.1.0', '255.255.255.0')", "true"},
        TExpression{"isInNet('192.168.2.1', '192.168.1.0', '255.255.255.0')", "false"},
        TExpression{"isInNet('192.168.1.7', '192.168.1.0', 'mask.invalid')", "false"},
        TExpression{"dnsResolve('host.example.com')", "192.168.1.20"},
        TExpression{"dnsResolve('nowhere.invalid')", "nowhere.invalid"},
        TExpression{"dnsDomainLevels('a.b.c')", "2"},
        TExpression{"shExpMatch('WWW.Example.COM', '*.example.com')", "true"},
        TExpression{"shExpMatch('www.example.com', 'w?w.*.c[no]m')", "true"},
        TExpression{"shExpMatch('', '*')", "false"},
        TExpression{"shExpMatch('abc', '')", "false"},
        // Wrong argument counts.
        TExpression{"isPlainHostName()", "false"},
        TExpression{"isPlainHostName('a', 'b')", "false"},
        TExpression{"dnsDomainIs('a.b')", "false"},
        TExpression{"isInNet('1.2.3.4', '1.2.3.0')", "false"},
        TExpression{"dnsResolve()", ""},
        TExpression{"dnsResolve('a', 'b')", ""},
        TExpression{"dnsDomainLevels()", "0"},
        TExpression{"dnsDomainLevels('a.b', 'c')", "0"},
        TExpression{"shExpMatch('a')", "false"},
        TExpression{"weekdayRange()", "false"},
        TExpression{"dateRange()", "false"},
        TExpression{"timeRange()", "false"},
        // Only ECMAScript and the twelve functions.
        TExpression{"typeof print + ',' + typeof gc + ',' + typeof Math.max", "undefined,undefined,function"}));

// ---------------------------------------------------------------- dates and times

struct TDateCase {
    // The time the script sees as local. Rows sit on both sides of a boundary, such as 16:59:59
    // and 17:00:00.
    const char* local;  // yyyy-MM-ddTHH:mm:ss
    // Null when the row does not depend on UTC; the local text then serves for both.
    const char* utc;
    const char* expression;
    bool expected;
};

// Hour ranges leave out their end: timeRange(9, 17) holds at 16:59:59 but not at 17:00:00, and
// timeRange(9, 9) is empty even at 09:00:00. A single hour covers that whole hour. Weekday and
// date ranges include their end, so 'fri' to 'mon' holds on Monday the 21st. A range whose start
// lies after its end wraps: timeRange(22, 6) holds at 23:00, and dateRange(28, 3) holds on the
// 30th and the 2nd but not on the 15th.
class PacDates : public PacTest, public ::testing::WithParamInterface<TDateCase> {};

// With 'gmt' as last argument the UTC fields decide. At 23:30 on Friday the 18th local and 05:15
// on Saturday the 19th UTC, weekdayRange('sat', 'gmt') holds while weekdayRange('sat') does not.
TEST_P(PacDates, FollowTheRules) {
    const TDateCase& row = GetParam();
    const QDateTime local = QDateTime::fromString(QLatin1String(row.local), Qt::ISODate);
    // The text carries no zone, so Qt parses this value as local time too. Only its date and time
    // fields are meant to be UTC.
    const QDateTime utc = QDateTime::fromString(QLatin1String(row.utc ? row.utc : row.local), Qt::ISODate);
    // The clock has to be in place before Eval runs the expression. It captures both values by
    // copy, so it does not depend on the locals of this body.
    TPacNatives::SetClock([=] { return TPacNatives::TNow{local, utc}; });
    EXPECT_EQ(pac.Eval(QString::fromLatin1(row.expression)), row.expected ? "true" : "false")
        << row.expression << " at " << row.local;
}

// 2026-12-18 is a Friday.
INSTANTIATE_TEST_SUITE_P(
    Table, PacDates,
    ::testing::Values(
        TDateCase{"2026-12-18T09:00:00", nullptr, "timeRange(9, 17)", true},
        TDateCase{"2026-12-18T16:59:59", nullptr, "timeRange(9, 17)", true},
        TDateCase{"2026-12-18T17:00:00", nullptr, "timeRange(9, 17)", false},
        TDateCase{"2026-12-18T08:59:59", nullptr, "timeRange(9, 17)", false},
        TDateCase{"2026-12-18T09:00:00", nullptr, "timeRange(9)", true},
        TDateCase{"2026-12-18T09:59:59", nullptr, "timeRange(9)", true},
        TDateCase{"2026-12-18T10:00:00", nullptr, "timeRange(9)", false},
        TDateCase{"2026-12-18T16:59:59", nullptr, "timeRange(9, 17, 20)", true},
        TDateCase{"2026-12-18T17:00:00", nullptr, "timeRange(9, 17, 20)", false},
        TDateCase{"2026-12-18T23:00:00", nullptr, "timeRange(22, 6)", true},
        TDateCase{"2026-12-18T12:00:00", nullptr, "timeRange(22, 6)", false},
        TDateCase{"2026-12-18T17:29:00", nullptr, "timeRange(9, 0, 17, 30)", true},
        TDateCase{"2026-12-18T17:30:00", nullptr, "timeRange(9, 0, 17, 30)", false},
        TDateCase{"2026-12-18T16:59:59", nullptr, "timeRange(9, 0, 0, 17, 0, 0)", true},
        TDateCase{"2026-12-18T17:00:00", nullptr, "timeRange(9, 0, 0, 17, 0, 0)", false},
        TDateCase{"2026-12-18T09:00:00", nullptr, "timeRange(9, 9)", false},
        TDateCase{"2026-12-18T12:00:00", nullptr, "weekdayRange('fri', 'mon')", true},
        TDateCase{"2026-12-21T12:00:00", nullptr, "weekdayRange('fri', 'mon')", true},
        TDateCase{"2026-12-16T12:00:00", nullptr, "weekdayRange('fri', 'mon')", false},
        TDateCase{"2026-12-19T12:00:00", nullptr, "weekdayRange('SAT')", true},
        TDateCase{"2026-12-18T12:00:00", nullptr, "weekdayRange('sat')", false},
        TDateCase{"2026-12-01T00:00:00", nullptr, "dateRange('dec')", true},
        TDateCase{"2026-12-31T23:59:59", nullptr, "dateRange('DEC')", true},
        TDateCase{"2026-11-30T12:00:00", nullptr, "dateRange('dec')", false},
        TDateCase{"2026-12-30T12:00:00", nullptr, "dateRange(28, 3)", true},
        TDateCase{"2026-12-02T12:00:00", nullptr, "dateRange(28, 3)", true},
        TDateCase{"2026-12-15T12:00:00", nullptr, "dateRange(28, 3)", false},
        TDateCase{"2026-12-18T12:00:00", nullptr, "dateRange(2026)", true},
        TDateCase{"2026-12-18T12:00:00", nullptr, "dateRange('nov', 'jan')", true},
        TDateCase{"2026-12-18T12:00:00", nullptr, "dateRange(1, 'dec', 2026, 31, 'dec', 2026)", true},
        TDateCase{"2026-12-18T12:00:00", nullptr, "dateRange(20, 'dec', 5, 'jan')", false},
        // "gmt" reads the UTC date and time of the seam.
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "weekdayRange('sat', 'gmt')", true},
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "weekdayRange('sat')", false},
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "timeRange(5, 6, 'gmt')", true},
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "timeRange(5, 6)", false},
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "dateRange(19, 'GMT')", true},
        TDateCase{"2026-12-18T23:30:00", "2026-12-19T05:15:00", "dateRange(19)", false}));

TEST_F(PacTest, TheDefaultClockAgreesWithPythonInKathmandu) {
    // Kathmandu is 5 h 45 min ahead of UTC, so an offset rounded to whole or half hours would
    // show. The tzset call after this makes the C library read the changed variable.
    qputenv("TZ", "Asia/Kathmandu");
    ::tzset();
    QProcess python;
    // Gives the child the same zone explicitly. The lambda is called on the spot to build the
    // environment.
    python.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Kathmandu"));
        return environment;
    }());
    // Both lines come from one time.time() value, so the local and the UTC text describe the same
    // second.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import time; t=time.time(); "
                                 "print(time.strftime('%Y-%m-%dT%H:%M:%S', time.localtime(t))); "
                                 "print(time.strftime('%Y-%m-%dT%H:%M:%S', time.gmtime(t)))")});
    ASSERT_TRUE(python.waitForFinished(30000));
    // Read after Python has ended. The 2 seconds of tolerance below cover the time between the two
    // readings and the fractions Python cuts off.
    const TPacNatives::TNow now = TPacNatives::Now();
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split('\n');
    // Both lines must be there before they are indexed. The newline at the end of the output adds
    // a further, empty element.
    ASSERT_GE(lines.size(), 2);
    const QDateTime pythonLocal = QDateTime::fromString(lines[0], Qt::ISODate);
    const QDateTime pythonUtc = QDateTime::fromString(lines[1], Qt::ISODate);
    // Rebuilding both values from date and time drops their time zone, so secsTo compares clock
    // readings. Between two values for the same instant it would give 0, not the 20700 seconds
    // expected at the end.
    const QDateTime ourLocal = QDateTime(now.fLocal.date(), now.fLocal.time());
    const QDateTime ourUtc = QDateTime(now.fUtc.date(), now.fUtc.time());
    EXPECT_LE(qAbs(pythonLocal.secsTo(ourLocal)), 2) << qPrintable(lines[0]);
    EXPECT_LE(qAbs(pythonUtc.secsTo(ourUtc)), 2) << qPrintable(lines[1]);
    // 5 h 45 min ahead.
    EXPECT_LE(qAbs(ourUtc.secsTo(ourLocal) - (5 * 3600 + 45 * 60)), 2);
}

// ---------------------------------------------------------------- engine

TEST_F(PacTest, ReadingMyIpAddressAsANameAnswersAtOnce) {
    TPacFile loader;
    TestSupport::QtMessageCapture capture;
    // The script uses myIpAddress as a plain value. A new loader offers it as a string, which the
    // typeof check below confirms.
    ASSERT_TRUE(pac.LoadScript(loader, "function FindProxyForURL(u, h) { return 'PROXY ' + myIpAddress + ':1'; }"));
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY 10.1.2.3:1"));
    ASSERT_TRUE(pac.LoadScript(loader, "function FindProxyForURL(u, h) { return typeof myIpAddress; }"));
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("string"));
}

TEST_F(PacTest, CallingMyIpAddressRebuildsTheEngineOnceInFunctionMode) {
    TPacFile loader;
    // Here the script calls myIpAddress. In ECMAScript, calling a string is a TypeError, so the
    // engine has to be rebuilt with a function in its place before the script can answer.
    ASSERT_TRUE(pac.LoadScript(loader, "function FindProxyForURL(u, h) { return 'PROXY ' + myIpAddress() + ':2'; }"));
    TestSupport::QtMessageCapture capture;
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY 10.1.2.3:2"));
    // The second evaluation must give the same answer. The check below covers both, so neither may
    // log the failed call as an uncaught exception.
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY 10.1.2.3:2"));
    EXPECT_TRUE(capture.texts(QtDebugMsg).filter(QStringLiteral("uncaught exception")).isEmpty());
    // The loader stays in function mode.
    ASSERT_TRUE(pac.LoadScript(loader, "function FindProxyForURL(u, h) { return typeof myIpAddress; }"));
    // The same script gave "string" on a new loader in the test above. The mode therefore belongs
    // to the loader and survives loading another script.
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("function"));
}

TEST_F(PacTest, AThrowingScriptIsLoggedAndLeavesTheAnswer) {
    TPacFile loader;
    ASSERT_TRUE(pac.LoadScript(loader, "function inner() { throw new Error('boom'); }\n"
                                       "function FindProxyForURL(u, h) { return inner(); }"));
    TestSupport::QtMessageCapture capture;
    // "<unchanged>" comes back when the evaluation set no answer, which keeps a failure distinct
    // from an empty result.
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("<unchanged>"));
    const QStringList lines = capture.texts(QtDebugMsg);
    const int at = lines.indexOf(QStringLiteral("uncaught exception at line 1: Error: boom"));
    ASSERT_GE(at, 0) << qPrintable(lines.join('\n'));
    // Guards the two reads below, which expect the backtrace heading and its first frame directly
    // after the message.
    ASSERT_GT(lines.size(), at + 2);
    EXPECT_EQ(lines.at(at + 1), QStringLiteral("Backtrace:"));
    EXPECT_TRUE(lines.at(at + 2).contains(QStringLiteral("inner"))) << qPrintable(lines.at(at + 2));
}

TEST_F(PacTest, AScriptThatNeverEndsIsAbortedAndTheNextEvaluationWorks) {
    TTiming::SetScale(0.02);  // the 5 s limit becomes 100 ms
    TPacFile loader;
    ASSERT_TRUE(pac.LoadScript(loader, "function FindProxyForURL(u, h) {\n  while (true) {}\n}"));
    TestSupport::QtMessageCapture capture;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("<unchanged>"));
    // 95 ms is 5 % below the scaled limit, which leaves room for a timer that fires slightly
    // early. An evaluation that came back sooner would have failed for some reason other than the
    // time limit.
    EXPECT_GE(clock.elapsed(), 95);
    // The line is matched with \d+ because the abort can hit any point of the loop.
    EXPECT_FALSE(capture.texts(QtDebugMsg)
                     .filter(QRegularExpression(QStringLiteral("^uncaught exception at line \\d+: .*time limit")))
                     .isEmpty())
        << qPrintable(capture.texts(QtDebugMsg).join('\n'));
    // Uses the same loader on purpose: an abort must not leave it unable to load and run the next
    // script.
    ASSERT_TRUE(pac.LoadScript(loader, kScript));
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY proxy.example.com:8080; DIRECT"));
}

TEST_F(PacTest, UnusableUrlsLeaveTheAnswer) {
    TPacFile loader;
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("<unchanged>")) << "no script";
    ASSERT_TRUE(pac.LoadScript(loader, kScript));
    // A relative URL has no host to pass to the script, so the answer stays untouched although a
    // script is loaded.
    EXPECT_EQ(PacFixture::Answer(loader, QStringLiteral("/relative")), QStringLiteral("<unchanged>"));
    // The counterpart with a usable URL: "intranet" has no dot, so kScript returns DIRECT.
    EXPECT_EQ(PacFixture::Answer(loader, QStringLiteral("http://intranet/")), QStringLiteral("DIRECT"));
}

// Needs no fixture, since the lookups are static and take plain strings.
TEST(PublicSuffixes, ComeFromDebiansList) {
    EXPECT_TRUE(TPublicSuffix::IsPublicSuffix(QStringLiteral("co.uk")));
    EXPECT_TRUE(TPublicSuffix::IsPublicSuffix(QStringLiteral("CO.UK")));
    EXPECT_TRUE(TPublicSuffix::IsPublicSuffix(QStringLiteral("uk")));
    EXPECT_TRUE(TPublicSuffix::IsPublicSuffix(QStringLiteral("github.io")));
    // Only the suffix itself counts. A name with one more label in front of it, as here, is an
    // ordinary domain.
    EXPECT_FALSE(TPublicSuffix::IsPublicSuffix(QStringLiteral("example.co.uk")));
    EXPECT_FALSE(TPublicSuffix::IsPublicSuffix(QStringLiteral("c.test")));
    // A wildcard rule and its exception: "*.ck", "!www.ck".
    EXPECT_TRUE(TPublicSuffix::IsPublicSuffix(QStringLiteral("anything.ck")));
    EXPECT_FALSE(TPublicSuffix::IsPublicSuffix(QStringLiteral("www.ck")));
    // A lower bound, not the exact count, so the list may change while one that was cut short is
    // still noticed.
    EXPECT_GT(TPublicSuffix::kRuleCount, 5000);
}

// ---------------------------------------------------------------- loading

class PacLoading : public PacTest {
protected:
    void SetUp() override {
        // The server has to run before at() is used, because that function puts its port into the
        // URL. If an assertion fails here, the test body is skipped.
        ASSERT_TRUE(Meshtide::Test::ServeFolder(server, folder.path()));
        ASSERT_TRUE(writeText(served("proxy.pac"), kScript.toUtf8()));
    }
    // Gives the path on disk of a file that at() addresses over HTTP by the same name. Tests may
    // add or replace files here while the server runs.
    QString served(const QString& name) const { return folder.filePath("served/" + name); }
    QString at(const QString& name) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(name);
    }

    // Declared before the server and so destroyed after it, which keeps the served folder in place
    // for as long as the server object exists.
    QTemporaryDir folder;
    PeerProcess server;
};

TEST_F(PacLoading, AScriptOverHttpAndFromALocalFileIsLoaded) {
    TPacFile loader;
    ASSERT_TRUE(loader.LoadPacFile(at("proxy.pac")));
    EXPECT_TRUE(loader.HasPacFile());
    // The loader reports the address it was given: the URL here, and the plain path for the local
    // file below.
    EXPECT_EQ(loader.GetPacUrl(), at("proxy.pac"));
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY proxy.example.com:8080; DIRECT"));

    TPacFile local;
    ASSERT_TRUE(local.LoadPacFile(served("proxy.pac")));
    EXPECT_EQ(local.GetPacUrl(), served("proxy.pac"));
}

TEST_F(PacLoading, AnEmptyLocalFileIsTriedAsAUrlAndFails) {
    ASSERT_TRUE(writeText(pac.Path("empty.pac"), QByteArray()));
    TPacFile loader;
    TestSupport::QtMessageCapture capture;
    EXPECT_FALSE(loader.LoadPacFile(pac.Path("empty.pac")));
    EXPECT_FALSE(loader.HasPacFile());
    // This message shows that the empty file did not end the attempt: the path went on to be
    // fetched as a URL, and that failed.
    EXPECT_TRUE(capture.texts(QtDebugMsg).contains(QStringLiteral("PAC fetch successful: false")));
}

TEST_F(PacLoading, AnIniTextLeadsToTheScriptItNames) {
    // The key stands between two other sections and the lines end in CRLF, so the parser has to
    // find the right section and keep the carriage return out of the URL.
    ASSERT_TRUE(writeText(served("wpad.ini"), "[Other]\r\nx=1\r\n[URL]\r\nAutoConfigJSURL=" +
                                                  at("proxy.pac").toUtf8() + "\r\n[More]\r\ny=2\r\n"));
    ASSERT_TRUE(writeText(served("nokey.ini"), "[URL]\r\nOther=1\r\n"));
    TPacFile loader;
    ASSERT_TRUE(loader.LoadPacFile(at("wpad.ini")));
    // The URL held is that of the script at the end of the chain, not that of the ini text that
    // led to it.
    EXPECT_EQ(loader.GetPacUrl(), at("proxy.pac"));
    // This text has the [URL] section but lacks the key, so there is nothing to follow and the
    // load fails.
    EXPECT_FALSE(loader.LoadPacFile(at("nokey.ini")));
    EXPECT_EQ(loader.GetPacUrl(), at("proxy.pac")) << "a failed load keeps the script held";
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY proxy.example.com:8080; DIRECT"));
}

TEST_F(PacLoading, FiveIniIndirectionsAreFollowedAndTheSixthFails) {
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(writeText(served(QStringLiteral("i%1.ini").arg(i)),
                              "[URL]\nAutoConfigJSURL=" + at(QStringLiteral("i%1.ini").arg(i + 1)).toUtf8() + "\n"));
    }
    // Replaces the sixth file, which the loop pointed at i7.ini. From i2.ini the chain is now i2,
    // i3, i4, i5, i6 and then the script, which makes five indirections.
    ASSERT_TRUE(writeText(served("i6.ini"), "[URL]\nAutoConfigJSURL=" + at("proxy.pac").toUtf8() + "\n"));
    TPacFile loader;
    EXPECT_TRUE(loader.LoadPacFile(at("i2.ini"))) << "five indirections";
    // Puts i7.ini between i6.ini and the script. The same start now needs six indirections, one
    // more than the loader follows.
    ASSERT_TRUE(writeText(served("i6.ini"), "[URL]\nAutoConfigJSURL=" + at("i7.ini").toUtf8() + "\n"));
    ASSERT_TRUE(writeText(served("i7.ini"), "[URL]\nAutoConfigJSURL=" + at("proxy.pac").toUtf8() + "\n"));
    // A new loader starts without a script, so nothing from the successful load above can affect
    // the result.
    TPacFile other;
    EXPECT_FALSE(other.LoadPacFile(at("i2.ini"))) << "the sixth";
}

TEST_F(PacLoading, AServerThatNeverAnswersFailsAfterTheFetchWait) {
    TTiming::SetScale(0.05);  // 10 s become 500 ms
    RawHttpPeer silent;
    // The peer takes the request and then waits for a file that this test does not create, so the
    // connection stands but no answer comes.
    ASSERT_TRUE(silent.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(),
                                                   RawHttpPeer::waitFile(QStringLiteral("never"))})));
    TPacFile loader;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(loader.LoadPacFile(QStringLiteral("http://127.0.0.1:%1/x.pac").arg(silent.port())));
    // 475 ms is the scaled wait of 500 ms less 5 %, again to allow for a timer that fires early. A
    // refused connection would fail well before that.
    EXPECT_GE(clock.elapsed(), 475);
}

TEST_F(PacLoading, CancelFromASlotEndsTheFetchEmpty) {
    RawHttpPeer silent;
    ASSERT_TRUE(silent.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(),
                                                   RawHttpPeer::waitFile(QStringLiteral("never"))})));
    TPacFile loader;
    // Loads a script first, so that the end of the test can show that a cancelled fetch leaves it
    // in place.
    ASSERT_TRUE(loader.LoadPacFile(at("proxy.pac")));
    // Once the request reached the silent peer, cancel from an event.
    QTimer poll;
    // LoadPacFile does not return until the fetch is over, but events are handled meanwhile, which
    // lets this slot run inside the call. Waiting for a connection ensures that there is a fetch
    // in progress to cancel.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (silent.connections() > 0) loader.Cancel();
    });
    poll.start(20);
    EXPECT_FALSE(loader.LoadPacFile(QStringLiteral("http://127.0.0.1:%1/x.pac").arg(silent.port())));
    // A cancelled load counts as a failed one: the earlier script and its URL stay.
    EXPECT_EQ(loader.GetPacUrl(), at("proxy.pac"));
}

// nginx: a chain of 301s, a 300, and https with the test CA.
class PacNginx : public PacTest {
protected:
    void SetUp() override {
        // The shared peer starts with the fixture's members, so its state is examined first; the
        // folder and port used below are only meaningful when it is ready.
        ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error());
        TestSupport::CertificateMaker maker(nginx.state().folder);
        // The server's certificate comes from the test CA, so the CA must be trusted before a test
        // makes its first https request.
        ASSERT_TRUE(maker.trustCa());
    }
    // The path begins with its own slash, unlike the name passed to PacLoading::at.
    QString at(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(nginx.state().port).arg(path);
    }
    SharedPeer nginx{QStringLiteral("nginx-ca")};
};

TEST_F(PacNginx, AScriptOverHttpsIsLoaded) {
    TPacFile loader;
    ASSERT_TRUE(loader.LoadPacFile(at("/proxy.pac")));
    // Differs from the answer of kScript, so it proves that the script came from nginx.
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY nginx.example.com:3128"));
}

TEST_F(PacNginx, FiveRedirectsAreFollowedTheSixthAndA300Fail) {
    TPacFile loader;
    // The number in the path names the length of the chain: five redirects are still followed, the
    // sixth is not.
    EXPECT_TRUE(loader.LoadPacFile(at("/five/1")));
    EXPECT_FALSE(loader.LoadPacFile(at("/six/1")));
    // A 300 offers a choice instead of one target, and the loader treats it as a failure. The
    // script from the first load is still held, so only the return value shows this.
    EXPECT_FALSE(loader.LoadPacFile(at("/multiple")));
}

}  // namespace
