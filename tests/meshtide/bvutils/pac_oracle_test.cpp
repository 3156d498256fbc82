// The PAC functions and three realistic scripts against python3-pacparser,
// on cases where both follow the same rules (case-exact names, dotted
// addresses). pacparser runs inside "unshare -n", so no look-up it makes can
// leave the machine.

#include "meshtide/bvutils/PacFile.h"
#include "tests/meshtide/support/pac_fixture.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using Meshtide::Test::PacFixture;

struct TCase {
    QString script;
    QString url;
    QString host;
};

QString expressionScript(const char* expression) {
    return QStringLiteral("function FindProxyForURL(url, host) { return String(%1); }")
        .arg(QLatin1String(expression));
}

const char* const kCorporate =
    "function FindProxyForURL(url, host) {\n"
    "  if (isPlainHostName(host) || dnsDomainIs(host, \".corp.example.com\")) return \"DIRECT\";\n"
    "  if (isInNet(host, \"10.0.0.0\", \"255.0.0.0\")) return \"DIRECT\";\n"
    "  if (shExpMatch(url, \"https://*\")) return \"PROXY secure.example.com:8443\";\n"
    "  return \"PROXY proxy.example.com:8080; DIRECT\";\n"
    "}\n";
const char* const kByAddress =
    "function FindProxyForURL(url, host) {\n"
    "  var me = myIpAddress();\n"
    "  if (isInNet(me, \"10.1.0.0\", \"255.255.0.0\")) return \"PROXY branch.example.com:3128\";\n"
    "  return \"PROXY head.example.com:3128\";\n"
    "}\n";
// cdn1.example.com matches the second pattern, and the bare name intranet passes
// localHostOrDomainIs. a.b.c.d.example.com has five dots and goes to the deep proxy, while
// wiki.corp.example.com with three does not exceed the limit.
const char* const kByPattern =
    "function FindProxyForURL(url, host) {\n"
    "  var lists = [\"*.video.example.com\", \"cdn?.example.com\"];\n"
    "  for (var i = 0; i < lists.length; i++)\n"
    "    if (shExpMatch(host, lists[i])) return \"DIRECT\";\n"
    "  if (localHostOrDomainIs(host, \"intranet.example.com\")) return \"DIRECT\";\n"
    "  if (dnsDomainLevels(host) > 3) return \"PROXY deep.example.com:80\";\n"
    "  return \"PROXY proxy.example.com:80\";\n"
    "}\n";

std::vector<TCase> cases() {
    std::vector<TCase> all;
    const QString url = QStringLiteral("http://www.example.com/");
    const QString host = QStringLiteral("www.example.com");
    for (const char* expression :
         {"isPlainHostName('www')", "isPlainHostName('www.example.com')",
          "dnsDomainIs('www.example.com', '.example.com')",
          "dnsDomainIs('www.example.org', '.example.com')",
          "shExpMatch('www.example.com', '*.example.com')",
          "shExpMatch('www.example.com', '*.org')", "shExpMatch('abc', 'a?c')",
          "localHostOrDomainIs('www', 'www.example.com')",
          "localHostOrDomainIs('www.example.com', 'www.example.com')",
          "localHostOrDomainIs('www.other.com', 'www.example.com')",
          "dnsDomainLevels('www.example.com')", "dnsDomainLevels('www')",
          "isInNet('192.168.1.20', '192.168.1.0', '255.255.255.0')",
          "isInNet('10.0.0.1', '192.168.0.0', '255.255.0.0')", "myIpAddress()"}) {
        all.push_back({expressionScript(expression), url, host});
    }
    // Three scripts times nine targets give 27 cases, which with the 15 expressions above makes
    // 42.
    for (const char* script : {kCorporate, kByAddress, kByPattern}) {
        for (const char* target :
             {"http://printer/", "http://wiki.corp.example.com/", "http://10.2.3.4/x",
              "https://bank.example.org/", "http://www.example.net/", "http://a.video.example.com/",
              "http://cdn1.example.com/", "http://intranet/", "http://a.b.c.d.example.com/"}) {
            const QUrl u(QString::fromLatin1(target));
            // The oracle takes the host as a field of its own, whereas the loader below is handed
            // the URL alone.
            all.push_back({QString::fromLatin1(script), u.toString(), u.host()});
        }
    }
    return all;
}

TEST(PacOracle, AnswersAgreeWithPacparser) {
    TestSupport::CoreApplication app;
    PacFixture pac(QStringLiteral("a.b"));  // myIpAddress: 10.1.2.3
    const std::vector<TCase> all = cases();

    QJsonArray requests;
    for (const TCase& c : all) requests.append(QJsonObject{{"script", c.script}, {"url", c.url}, {"host", c.host}});
    QProcess oracle;
    oracle.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("/usr/bin/python3"),
                                             QStringLiteral(MESHTIDE_PACPARSER_ORACLE)});
    ASSERT_TRUE(oracle.waitForStarted(10000));
    oracle.write(QJsonDocument(QJsonObject{{"myip", "10.1.2.3"}, {"cases", requests}}).toJson());
    // Ends the child's input. A reader that takes the whole stream before parsing would otherwise
    // block until the wait below runs out.
    oracle.closeWriteChannel();
    ASSERT_TRUE(oracle.waitForFinished(60000));
    const QByteArray output = oracle.readAllStandardOutput();
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().constData()
                                    << " (Debian package python3-pacparser)";
    const QJsonArray expected = QJsonDocument::fromJson(output).array();
    // Output that is not a JSON array parses to an empty one, so this check catches it and shows
    // the raw text. It also keeps the index below in range.
    ASSERT_EQ(expected.size(), int(all.size())) << output.constData();

    for (size_t i = 0; i < all.size(); ++i) {
        // A new loader for each case, so no script held from the case before can answer.
        TPacFile loader;
        ASSERT_TRUE(pac.LoadScript(loader, all[i].script));
        // The call's result is not checked. If it writes no answer, this mark stays and shows up
        // in the comparison.
        QString answer = QStringLiteral("<none>");
        loader.FindProxyForUrl(QUrl(all[i].url), answer);
        EXPECT_EQ(answer, expected.at(int(i)).toString())
            << qPrintable(all[i].script) << " for " << qPrintable(all[i].url);
    }
}

}  // namespace
