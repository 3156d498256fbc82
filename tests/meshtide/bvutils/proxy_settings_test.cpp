// The route search and the application proxy factory: route texts and
// factory answers, the search on loopback (the fake conference server, a
// shared tinyproxy and squid, scripted silent or refusing proxies), PAC
// scripts served by Python's http.server, and use from several threads.

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/SystemProxies.h"
#include "meshtide/bvutils/Timing.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/pac_fixture.h"
#include "tests/meshtide/support/proxy_fixture.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/meshtide/support/request_probe.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/shared_peer.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QNetworkProxyFactory>
#include <QRegExp>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

// Runs the route search of TProxySettings and asks the factory that answers Qt's proxy look-ups,
// checking both by the signals they send and the routes they give. A test sets up candidates (site
// proxy, saved settings, system source, environment), lets the search try them against a loopback
// server and compares the recorded events in order. Instances from TProxySettings::Get() outlive a
// test and are shared by id, so the tests calling it use ids of their own, and a factory with the
// same id answers from the same instance.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::ProxyFixture;
using Meshtide::Test::RawHttpPeer;
using Meshtide::Test::ScriptedHandler;
using TestSupport::PeerProcess;
using TestSupport::SharedPeer;

// A dotted address, so no name has to be resolved. The tests ask which route it would get, and
// none expects a connection to it.
const QUrl kOtherUrl(QStringLiteral("http://10.1.2.3/page"));

// The port was free when asked for, so with nothing listening there a connection is refused at
// once instead of timing out. Keep the result where the address is compared later, as each call
// asks for a port again.
QString closedProxy() { return QStringLiteral("127.0.0.1:%1").arg(PeerProcess::freeLoopbackPort()); }

// A partial write counts as failure. The file is flushed and closed when it goes out of scope, so
// another process can read the text once this returns.
bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(text) == text.size();
}

// The answer is put between double quotes as it is, so it must hold no double quote or backslash.
QString script(const QString& answer) {
    return QStringLiteral("function FindProxyForURL(url, host) { return \"%1\"; }\n").arg(answer);
}

// The system offers a PAC address (the macOS "automatic proxy configuration"
// switch), or no settings at all.
void systemOffersPac(const QString& address) {
    // The address is captured by value because the source is called long after this function has
    // returned.
    TSystemProxies::SetSource([address] {
        TSystemProxyDictionary dictionary;
        dictionary.SetNumber(TSystemProxyDictionary::ksConfigurationSelected, 1);
        dictionary.SetNumber(TSystemProxyDictionary::ksProxyAutoConfigEnable, 1);
        dictionary.SetText(TSystemProxyDictionary::ksProxyAutoConfigURLString, address);
        return std::optional<TSystemProxyDictionary>(dictionary);
    });
}

void systemOffersNothing() {
    TSystemProxies::SetSource([] { return std::optional<TSystemProxyDictionary>(); });
}

// Gives type, host, port, user and password as text, so that a failed comparison can be read. An
// HTTP proxy (type 3) at h:8080 with credentials reads "3 h:8080 alice/s3cret", and a no-proxy
// entry (type 2) reads "2 :0 /".
QString describe(const QList<QNetworkProxy>& proxies) {
    QStringList parts;
    for (const QNetworkProxy& proxy : proxies) {
        parts << QStringLiteral("%1 %2:%3 %4/%5")
                     .arg(int(proxy.type()))
                     .arg(proxy.hostName())
                     .arg(proxy.port())
                     .arg(proxy.user(), proxy.password());
    }
    return parts.join(QStringLiteral(", "));
}

QNetworkProxy httpProxy(const QString& host, quint16 port, const QString& user = QString(),
                        const QString& password = QString()) {
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, port, user, password);
}

const QNetworkProxy kNoProxy(QNetworkProxy::NoProxy);

// Python's http.server on a port of its own, serving a folder of the case.
class PacServer {
public:
    // The order matters: the script goes into the "served" folder, which is not made here and so
    // has to exist once ServeFolder returns. The && also skips the write when the server did not
    // start.
    bool Start(const QString& name, const QString& text) {
        return Meshtide::Test::ServeFolder(fServer, fFolder.path()) &&
               writeText(fFolder.filePath(QStringLiteral("served/") + name), text.toUtf8());
    }
    // The port is the running server's, so ask for the address only after Start().
    QString Address(const QString& name) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(fServer.port()).arg(name);
    }
    quint16 Port() const { return fServer.port(); }
    // The requests its log names for the path.
    int Fetches(const QString& path) const {
        // The blank and "HTTP" after the path make the match exact, so a longer path does not
        // count. The log belongs to another process and may lag behind the answer, so callers wait
        // before they rely on a number.
        return fServer.log().count(QStringLiteral("\"GET %1 HTTP").arg(path));
    }

private:
    // Members are destroyed in reverse order, so the server goes before the folder it serves.
    QTemporaryDir fFolder;
    PeerProcess fServer;
};

class ProxySettingsTest : public ::testing::Test {
protected:
    QUrl serverUrl() const { return QUrl(server.baseUrl() + QStringLiteral("/")); }

    // Runs the search; its result.
    bool search(TProxySettings& settings, bool useBrowser = false) {
        // -1 is a value the search does not report in these tests, so a status left unwritten can
        // be told from the 0 of a route that gave no HTTP answer.
        status = -1;
        return settings.FindProxyForUrl(serverUrl(), route, status, useBrowser);
    }
    QString routeText() const {
        unsigned short port = 0;
        const QString host = route.GetAddress(port);
        // An empty route means a direct connection and gives a null string rather than ":0".
        return route.IsEmpty() ? QString() : host + QLatin1Char(':') + QString::number(port);
    }

    // Declared first, so the application object exists before the members that may need an event
    // loop and is destroyed after them.
    TestSupport::CoreApplication app;
    ProxyFixture proxies;
    FakeConferenceServer server;
    // Built directly rather than through Get(), so it ends with the test. Tests that also ask a
    // factory use Get() instead, because the factory finds its instance by id.
    TProxySettings settings{0};
    TWebAddress route;
    int status = -1;
};

// ------------------------------------------------------------ route texts

struct TRouteRow {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* proxy;  // nullptr: nothing set, kind -1
    // With false the route text starts with DIRECT and the proxy follows; with true the proxy
    // stands alone.
    bool proxyOnly;
    const char* route;
    // The factory's answer; empty: the system proxy.
    QList<QNetworkProxy> answer;
};

// WithParamInterface instead of TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class RouteText : public ProxySettingsTest, public ::testing::WithParamInterface<TRouteRow> {};

TEST_P(RouteText, AndTheFactorysAnswer) {
    // The system proxy has something to say for kind -1.
    qputenv("http_proxy", "http://10.7.7.7:3128");
    // The credentials are for host "h" alone. The rows with that host expect them in the factory's
    // answer, and the row with host "other" expects none.
    THttpRequest::fgAuthParamList.Add(QStringLiteral("h"), QStringLiteral("Proxy"), QStringLiteral("alice"),
                                      QStringLiteral("s3cret"), true);
    // Static, so rows run in one process get the ids 101, 102 and so on. Each then starts from an
    // untouched instance, which the row that sets nothing depends on.
    static long id = 100;
    TProxySettings* instance = TProxySettings::Get(++id);
    if (GetParam().proxy) instance->SetProxy(QString::fromLatin1(GetParam().proxy), GetParam().proxyOnly);
    EXPECT_EQ(instance->GetProxiesForUrl(kOtherUrl), QString::fromLatin1(GetParam().route));

    TNetworkProxyFactory factory(id);
    const QNetworkProxyQuery query(kOtherUrl);
    const QList<QNetworkProxy> expected =
        GetParam().answer.isEmpty() ? QNetworkProxyFactory::systemProxyForQuery(query) : GetParam().answer;
    // Two empty lists would compare as equal, so the expected side has to hold something. For the
    // row without an answer the http_proxy value above provides it.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(describe(factory.queryProxy(query)), describe(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RouteText,
    ::testing::Values(
        TRouteRow{"Direct", "", false, "DIRECT", {kNoProxy}},
        TRouteRow{"DirectThenProxy", "h:8080", false, "DIRECT; PROXY h:8080",
                  {kNoProxy, httpProxy("h", 8080, "alice", "s3cret")}},
        TRouteRow{"ProxyOnly", "h:8080", true, "PROXY h:8080", {httpProxy("h", 8080, "alice", "s3cret")}},
        TRouteRow{"ProxyWithoutPort", "other", true, "PROXY other", {httpProxy("other", 0)}},
        TRouteRow{"NoneChosen", nullptr, false, "", {}}),
    [](const ::testing::TestParamInfo<TRouteRow>& info) { return std::string(info.param.name); });

TEST_F(ProxySettingsTest, InitializeLoadsTheSavedSettingsOfTheMappedIdAndInstallsTheFactory) {
    TFileUtils::SetInstallFolder(proxies.Home().home());
    {
        // The inner block ends the store's life before Initialize() looks for the values.
        TSettings store;
        store.BeginGroup(TSettings::ksNetwork);
        store.SetValue(TSettings::ksProxyInitialized, 1);
        // With this type the factory's answer below is the saved proxy alone, without a direct
        // entry.
        store.SetValue(TSettings::ksProxyType, 2);
        store.SetValue(TSettings::ksProxyAddr, QStringLiteral("saved"));
        store.SetValue(TSettings::ksProxyPort, 3128);
    }
    // Session id 5 is mapped to 12, so the saved settings have to turn up in Get(12).
    TProxySettings::fgListOfSessionMgrIDs.insert(5, 12);
    TProxySettings::Initialize(5);
    EXPECT_EQ(TProxySettings::Get(12)->GetProxy(), QStringLiteral("saved:3128"));
    // Asks Qt rather than a factory made here, so it passes only if Initialize() installed one for
    // the whole application.
    EXPECT_EQ(describe(QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(kOtherUrl))),
              describe({httpProxy("saved", 3128)}));

    // An id without an entry gains one, for the instance of id 0.
    TProxySettings::Initialize(6);
    // The default of -1 tells a missing entry from one that maps to 0.
    EXPECT_EQ(TProxySettings::fgListOfSessionMgrIDs.value(6, -1), 0);
    EXPECT_EQ(TProxySettings::Get(0)->GetProxy(), QStringLiteral("saved:3128"));
}

TEST_F(ProxySettingsTest, NoneChosenFailsTheCheckAtOnce) {
    proxies.Record(settings);
    EXPECT_FALSE(settings.CheckForConnectivity(kOtherUrl));
    // No event at all means the check gave up before it named a route or began an attempt.
    EXPECT_TRUE(proxies.fEvents.isEmpty()) << qPrintable(proxies.fEvents.join('\n'));
}

TEST_F(ProxySettingsTest, OtherQueriesGetTheSystemProxy) {
    qputenv("http_proxy", "http://10.7.7.7:3128");
    // A proxy-only setting that would show up as h:8080 if the factory used it for either query.
    // The first query is for a plain TCP socket, the second for a scheme other than HTTP.
    TProxySettings::Get(7)->SetProxy(QStringLiteral("h:8080"), true);
    TNetworkProxyFactory factory(7);
    const QNetworkProxyQuery queries[] = {
        QNetworkProxyQuery(QStringLiteral("10.1.2.3"), 80, QStringLiteral("http"), QNetworkProxyQuery::TcpSocket),
        QNetworkProxyQuery(QUrl(QStringLiteral("ftp://10.1.2.3/file"))),
    };
    for (const QNetworkProxyQuery& query : queries) {
        EXPECT_EQ(describe(factory.queryProxy(query)),
                  describe(QNetworkProxyFactory::systemProxyForQuery(query)));
    }
}

TEST_F(ProxySettingsTest, AFileUrlIsUsedAsItsPathAndAScriptAnswersEveryQuery) {
    const QString path = proxies.Pac().Path(QStringLiteral("x.pac"));
    ASSERT_TRUE(writeText(path, script(QStringLiteral("DIRECT; PROXY p:1; DIRECT")).toUtf8()));
    systemOffersPac(QStringLiteral("file://") + path);
    TProxySettings* instance = TProxySettings::Get(8);
    // Takes over the PAC address from the system source, so the instance has a script to answer
    // from without a search.
    ASSERT_TRUE(instance->GetMacProxySettings(QStringLiteral("http")));
    proxies.Record(*instance);
    // The script's text comes back unchanged, with both DIRECT entries. It is only the factory
    // further down that drops the repeated one.
    EXPECT_EQ(instance->GetProxiesForUrl(kOtherUrl), QStringLiteral("DIRECT; PROXY p:1; DIRECT"));
    EXPECT_EQ(instance->GetPacAddress(), path);
    EXPECT_EQ(proxies.fEvents, QStringList{QStringLiteral("proxy 2 ") + path});

    // Two "DIRECT" entries give one no-proxy entry.
    TNetworkProxyFactory factory(8);
    EXPECT_EQ(describe(factory.queryProxy(QNetworkProxyQuery(kOtherUrl))),
              describe({kNoProxy, httpProxy("p", 1)}));
}

TEST_F(ProxySettingsTest, AnAddressNamingNoFileIsFetchedOverHttp) {
    PacServer pac;
    ASSERT_TRUE(pac.Start(QStringLiteral("x.pac"), script(QStringLiteral("PROXY p:2"))));
    const QString bare = QStringLiteral("127.0.0.1:%1/x.pac").arg(pac.Port());
    systemOffersPac(bare);
    ASSERT_TRUE(settings.GetMacProxySettings(QStringLiteral("http")));
    EXPECT_EQ(settings.GetProxiesForUrl(kOtherUrl), QStringLiteral("PROXY p:2"));
    EXPECT_EQ(settings.GetPacAddress(), QStringLiteral("http://") + bare);
    // The server's log line can arrive after the answer, so the count is polled.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return pac.Fetches(QStringLiteral("/x.pac")) == 1; }, 5000));
    // Held: asked again, it is not fetched again.
    EXPECT_EQ(settings.GetProxiesForUrl(kOtherUrl), QStringLiteral("PROXY p:2"));
    // A fetch that must not happen cannot be waited for, so this gives one 300 ms to reach the log
    // before counting.
    TestSupport::spinFor(300);
    EXPECT_EQ(pac.Fetches(QStringLiteral("/x.pac")), 1);
}

TEST_F(ProxySettingsTest, AScriptThatFailsToLoadLeavesTheHeldOneAnswering) {
    const QString path = proxies.Pac().Path(QStringLiteral("held.pac"));
    ASSERT_TRUE(writeText(path, script(QStringLiteral("PROXY held:3")).toUtf8()));
    systemOffersPac(path);
    ASSERT_TRUE(settings.GetMacProxySettings(QStringLiteral("http")));
    // This first question loads the script. Without it nothing would be held when the next address
    // fails.
    ASSERT_EQ(settings.GetProxiesForUrl(kOtherUrl), QStringLiteral("PROXY held:3"));

    systemOffersPac(QStringLiteral("http://%1/missing.pac").arg(closedProxy()));
    // True although nothing can be fetched from the address: taking over the setting does not load
    // the script. The load is tried, and fails, at the next question.
    ASSERT_TRUE(settings.GetMacProxySettings(QStringLiteral("http")));
    EXPECT_EQ(settings.GetProxiesForUrl(kOtherUrl), QStringLiteral("PROXY held:3"));
}

// ------------------------------------------------------------ the search

// When each attempt started and when the system's settings came up next.
struct AttemptClock {
    // The slots capture this and stay connected as long as the settings object, so no search may
    // run on those settings after the clock is gone.
    explicit AttemptClock(TProxySettings& settings) {
        QObject::connect(&settings, &TProxySettings::sigCheckingProxyRetry,
                         [this](long) { fRetries.push_back(fClock.elapsed()); });
        QObject::connect(&settings, &TProxySettings::sigCheckingProxySettings, [this](int value) {
            // In these tests 15 is the candidate after the site proxy, so its time marks the end
            // of the site proxy's last attempt.
            if (value == 15) fSystemCandidate = fClock.elapsed();
        });
        fClock.start();
    }
    QElapsedTimer fClock;
    std::vector<qint64> fRetries;
    // Stays at -1 when the search does not get that far, which the tests check before they
    // subtract.
    qint64 fSystemCandidate = -1;
};

class ProxySearch : public ProxySettingsTest {
protected:
    // Only the search needs a server that answers. The tests on the base fixture ask for route
    // texts and do without it.
    void SetUp() override { ASSERT_TRUE(server.start()); }
};

TEST_F(ProxySearch, ATinyproxyGivenAsSiteProxyIsAccepted) {
    SharedPeer tinyproxy(QStringLiteral("tinyproxy"));
    ASSERT_TRUE(tinyproxy.isReady()) << qPrintable(tinyproxy.error());
    const QString site = QStringLiteral("127.0.0.1:%1").arg(tinyproxy.state().port);
    settings.SetSiteProxy(site);
    proxies.Record(settings);
    ASSERT_TRUE(search(settings));
    EXPECT_EQ(routeText(), site);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kProxyOnly);
    // One candidate, its route and a first attempt numbered 0, with nothing after it: the search
    // stops at the first route that works.
    EXPECT_EQ(proxies.fEvents, (QStringList{"settings 18", "proxy 1 " + site, "retry 0"}));
    QFile log(tinyproxy.state().folder + QStringLiteral("/tinyproxy.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A client sends a proxy the full URL, so this line in the proxy's own log shows that the
    // check went through it and not straight to the server.
    EXPECT_TRUE(log.readAll().contains(
        QStringLiteral("%1/bv/bv.dll/EnumServices").arg(server.baseUrl()).toUtf8()));
}

TEST_F(ProxySearch, ASilentRouteCostsThreeGrowingAttemptsBeforeTheNextCandidate) {
    // Shortens the waits to a twentieth: the nominal 2333, 6666 and 10999 ms become about 117, 333
    // and 550 ms.
    constexpr double kScale = 0.05;
    TTiming::SetScale(kScale);
    RawHttpPeer silent;
    const QJsonArray never{RawHttpPeer::readHead(), RawHttpPeer::waitFile(QStringLiteral("never"))};
    // Each connection is read and then left without an answer, so an attempt can end only by its
    // timeout. Three attempts are expected; the fourth entry is a spare.
    ASSERT_TRUE(silent.start(QJsonArray{never, never, never, never}));
    settings.SetSiteProxy(QStringLiteral("127.0.0.1:%1").arg(silent.port()));
    proxies.Record(settings);
    AttemptClock clock(settings);
    // The system names no proxy: the next candidate goes direct.
    ASSERT_TRUE(search(settings));
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(proxies.fEvents,
              (QStringList{"settings 18", QStringLiteral("proxy 1 127.0.0.1:%1").arg(silent.port()), "retry 0",
                           "retry 1", "retry 2", "settings 15", "proxy 0", "retry 0"}));
    const std::vector<qint64>& retries = clock.fRetries;
    // Three attempts on the silent proxy and one on the direct route.
    ASSERT_EQ(retries.size(), 4u);
    ASSERT_GE(clock.fSystemCandidate, 0);
    // No fourth attempt marks the end of the third, so its wait runs up to the next candidate's
    // event.
    const qint64 waits[] = {retries[1] - retries[0], retries[2] - retries[1], clock.fSystemCandidate - retries[2]};
    // Each attempt waits 4333 ms longer than the one before: 2333, then 6666, then 10999.
    const qint64 nominal[] = {2333, 6666, 10999};
    for (int i = 0; i < 3; ++i) {
        // Only a lower bound, since a busy machine may take longer. The tenth taken off allows for
        // rounding and timer precision.
        EXPECT_GE(waits[i], qint64(0.9 * TTiming::Scaled(nominal[i]))) << "attempt " << i;
    }
}

TEST_F(ProxySearch, ProxyCredentialsSquidKeepsRefusingAreTriedBeyondTheThirdAttempt) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    ScriptedHandler handler;
    handler.SetCredentials(QString::fromLatin1(TestSupport::kSquidUser), QStringLiteral("wrong"));
    THttpRequest::SetAuthenticationHandler(&handler);
    const QString site = QStringLiteral("127.0.0.1:%1").arg(squid.state().port);
    settings.SetSiteProxy(site);
    proxies.Record(settings);
    // The user finds the password at the sixth prompt.
    QObject::connect(&settings, &TProxySettings::sigCheckingProxyRetry, [&](long count) {
        // Attempts count from 0, so 5 is the sixth. The slot runs inside the signal, so the right
        // password is in place for that same attempt.
        if (count == 5) {
            handler.SetCredentials(QString::fromLatin1(TestSupport::kSquidUser),
                                   QString::fromLatin1(TestSupport::kSquidPassword));
        }
    });
    ASSERT_TRUE(search(settings));
    EXPECT_EQ(routeText(), site);
    EXPECT_EQ(status, 200);
    // Six attempts where a silent proxy gets three: a refusal of credentials asks for one more
    // each time.
    EXPECT_EQ(proxies.Events("retry"), (QStringList{"0", "1", "2", "3", "4", "5"}));
}

TEST_F(ProxySearch, AttemptsAskedForBeyondTheThirdWaitLongerStill) {
    constexpr double kScale = 0.05;
    TTiming::SetScale(kScale);
    gHttpRequestManager.UseLibForTests(1);
    ScriptedHandler handler;
    handler.SetCredentials(QStringLiteral("u"), QStringLiteral("wrong"));
    THttpRequest::SetAuthenticationHandler(&handler);
    // A proxy that refuses every credential four times, each answer on a
    // connection of its own, and then says nothing.
    const QByteArray refused =
        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"Proxy\"\r\n"
        "Content-Length: 0\r\nConnection: close\r\n\r\n";
    const QJsonArray refuse{RawHttpPeer::readHead(), RawHttpPeer::send(refused), RawHttpPeer::close()};
    const QJsonArray never{RawHttpPeer::readHead(), RawHttpPeer::waitFile(QStringLiteral("never"))};
    QJsonArray connections;
    // Eight refusals serve four attempts, which is two connections for each. The ninth connection,
    // for the fifth attempt, gets no answer.
    for (int i = 0; i < 8; ++i) connections.append(refuse);
    connections.append(never);
    RawHttpPeer proxy;
    ASSERT_TRUE(proxy.start(connections));
    settings.SetSiteProxy(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    proxies.Record(settings);
    AttemptClock clock(settings);
    ASSERT_TRUE(search(settings));
    EXPECT_TRUE(route.IsEmpty());
    // Four refusals ask for more; the fifth attempt times out, which asks
    // for no more than three.
    EXPECT_EQ(proxies.Events("retry"), (QStringList{"0", "1", "2", "3", "4", "0"}));
    // Five attempts on the proxy and the first one on the direct route.
    ASSERT_EQ(clock.fRetries.size(), 6u);
    ASSERT_GE(clock.fSystemCandidate, 0);
    // The wait goes on growing past the third attempt. The fifth has 2333 + 4 * 4333 = 19665 ms,
    // about 983 ms at this scale, of which nine tenths are required.
    EXPECT_GE(clock.fSystemCandidate - clock.fRetries[4], qint64(0.9 * TTiming::Scaled(2333 + 4 * 4333)));
}

struct TSkipRow {
    const char* name;
    // Chooses where the configuration comes from: a PAC script that names DIRECT first, or a plain
    // proxy setting that allows a direct route.
    bool pac;
};

class SkipDirect : public ProxySearch, public ::testing::WithParamInterface<TSkipRow> {};

TEST_P(SkipDirect, NoDirectRouteIsCheckedAndTheSearchFails) {
    TProxySettings::fgSkipDirect = true;
    const QString closed = closedProxy();
    if (GetParam().pac) {
        const QString path = proxies.Pac().Path(QStringLiteral("direct.pac"));
        ASSERT_TRUE(writeText(path, script(QStringLiteral("DIRECT; PROXY ") + closed).toUtf8()));
        systemOffersPac(path);
        ASSERT_TRUE(settings.GetMacProxySettings(QStringLiteral("http")));
        // Checked once, as the configuration in force.
        systemOffersNothing();
    } else {
        // With false the setting stands for direct and then the proxy, so there is a direct route
        // to leave out.
        settings.SetProxy(closed, false);
    }
    proxies.Record(settings);
    EXPECT_FALSE(search(settings));
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kNone);
    // The proxy alone, as often as the configuration in force names it.
    const QStringList checked = proxies.Events("proxy").filter(QRegExp(QStringLiteral("^[01]")));
    // Without this the next comparison would also hold for two empty lists.
    EXPECT_FALSE(checked.isEmpty());
    // Filtering changes nothing only if each entry names the closed proxy. A direct check would
    // drop out and make the lists differ.
    EXPECT_EQ(checked.filter(QStringLiteral("1 ") + closed), checked) << qPrintable(checked.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Sources, SkipDirect,
                         ::testing::Values(TSkipRow{"KindOne", false}, TSkipRow{"PacScript", true}),
                         [](const ::testing::TestParamInfo<TSkipRow>& info) { return std::string(info.param.name); });

TEST_F(ProxySearch, WithEveryRouteRefusedTheCandidatesComeInTheirOrder) {
    // The target is closed as well, so the direct candidates fail just as the proxies do and the
    // search has to go through its whole list.
    const QUrl closedServer(QStringLiteral("http://%1/").arg(closedProxy()));
    settings.SetSiteProxy(closedProxy());
    const QString saved = closedProxy();
    TFileUtils::SetInstallFolder(proxies.Home().home());
    // One store for each version group, all with the same proxy. The search still reports and
    // tries each of them, as the events 0 to 3 show.
    for (const QString& group : {TSettings::ksVersion_120, TSettings::ksVersion_110, TSettings::ksVersion_100,
                                 TSettings::ksVersion_90}) {
        TSettings store(group, TSettings::ksProduct_Client, TSettings::ksCompany);
        store.BeginGroup(TSettings::ksNetwork);
        store.SetValue(TSettings::ksProxyInitialized, 1);
        store.SetValue(TSettings::ksProxyType, 2);
        store.SetValue(TSettings::ksProxyAddr, QStringLiteral("127.0.0.1"));
        store.SetValue(TSettings::ksProxyPort, saved.section(':', 1).toInt());
    }
    const QString system = closedProxy();
    qputenv("http_proxy", ("http://" + system).toLatin1());
    proxies.Record(settings);
    status = -1;
    // Called directly because search() would use the running server's URL.
    EXPECT_FALSE(settings.FindProxyForUrl(closedServer, route, status, false));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kNone);
    // The site proxy comes first, then the four saved groups, then the system's candidates, and
    // detection last.
    EXPECT_EQ(proxies.Events("settings"), (QStringList{"18", "0", "1", "2", "3", "15", "16", "17"}));
    EXPECT_EQ(proxies.Events("proxy").filter(QStringLiteral("1 ") + system).size(), 1);
    // Three attempts for each of the seven routes; detection found nothing.
    EXPECT_EQ(proxies.Events("retry").size(), 21);
    EXPECT_EQ(proxies.Events("proxy").filter(QRegExp(QStringLiteral("^3"))).size(), 1);
}

TEST_F(ProxySearch, ACheckAnsweredWithRetryZeroEndsTheSearch) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    // The user gives no credentials.
    ScriptedHandler handler;
    // The handler was given no credentials, so the proxy's demand for them stays unanswered.
    THttpRequest::SetAuthenticationHandler(&handler);
    settings.SetSiteProxy(QStringLiteral("127.0.0.1:%1").arg(squid.state().port));
    proxies.Record(settings);
    EXPECT_FALSE(search(settings));
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kNone);
    EXPECT_EQ(proxies.Events("settings"), QStringList{"18"});
    // One attempt and no further candidate: unlike a refused connection or a timeout, this outcome
    // stops the whole search.
    EXPECT_EQ(proxies.Events("retry"), QStringList{"0"});
}

TEST_F(ProxySearch, CancelFromTheProgressSlotEndsTheSearch) {
    settings.SetSiteProxy(closedProxy());
    proxies.Record(settings);
    QObject::connect(&settings, &TProxySettings::sigCheckingProxy, [&](int value, const QString&) {
        // The route is announced before its first attempt, so cancelling here has to keep that
        // attempt from starting. The missing "retry" event below shows it did not.
        if (value == 1) settings.Cancel();
    });
    EXPECT_FALSE(search(settings));
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kNone);
    EXPECT_EQ(proxies.Events("settings"), QStringList{"18"});
    EXPECT_TRUE(proxies.Events("retry").isEmpty());
}

TEST_F(ProxySearch, CancelWhileACheckWaitsEndsItAtOnce) {
    RawHttpPeer silent;
    // One scripted connection is enough, because the cancel has to leave no second attempt.
    ASSERT_TRUE(silent.start(
        TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::waitFile(QStringLiteral("never"))})));
    settings.SetSiteProxy(QStringLiteral("127.0.0.1:%1").arg(silent.port()));
    QObject::connect(&settings, &TProxySettings::sigCheckingProxyRetry, [&](long) {
        // The delay lets the request go out first, so the cancel meets a check that is already
        // waiting. The timer can fire only because that wait runs an event loop.
        QTimer::singleShot(200, &settings, [&] { settings.Cancel(); });
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(search(settings));
    // Well before the first attempt's 2333 ms.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(settings.GetProxyKind(), TProxySettings::kNone);
    EXPECT_EQ(status, 0);
}

// ------------------------------------------------------------ PAC in the search

TEST_F(ProxySearch, APacScriptNamingTinyproxyLeadsToTheProxyRoute) {
    SharedPeer tinyproxy(QStringLiteral("tinyproxy"));
    ASSERT_TRUE(tinyproxy.isReady()) << qPrintable(tinyproxy.error());
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(tinyproxy.state().port);
    PacServer pac;
    // The proxy works, so the DIRECT entry behind it is not tried, but the factory still lists it
    // below.
    ASSERT_TRUE(pac.Start(QStringLiteral("x.pac"), script("PROXY " + proxy + "; DIRECT")));
    systemOffersPac(pac.Address(QStringLiteral("x.pac")));
    // Fetched by id rather than taken from the fixture, so that the factory further down answers
    // from the same instance.
    TProxySettings* instance = TProxySettings::Get(9);
    proxies.Record(*instance);
    status = -1;
    ASSERT_TRUE(instance->FindProxyForUrl(serverUrl(), route, status, false));
    EXPECT_EQ(routeText(), proxy);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(instance->GetProxyKind(), TProxySettings::kPacScript);
    // No site proxy is set, so the search starts with the system's settings. It reports the
    // script's address first and then the route the script names.
    EXPECT_EQ(proxies.fEvents, (QStringList{"settings 15", "proxy 2 " + pac.Address("x.pac"), "proxy 1 " + proxy,
                                            "retry 0"}));
    // The factory answers from the same script.
    TNetworkProxyFactory factory(9);
    EXPECT_EQ(describe(factory.queryProxy(QNetworkProxyQuery(kOtherUrl))),
              describe({httpProxy("127.0.0.1", tinyproxy.state().port), kNoProxy}));
}

// ------------------------------------------------------------ threads

// Asks the factory again and again, through Qt's lookup and directly, and
// now and then makes a request, until told to stop.
class Asker : public QThread {
public:
    // An answer holding scriptMark came from the script.
    Asker(long id, QUrl requestUrl, QString scriptMark)
        : fId(id), fRequestUrl(std::move(requestUrl)), fScriptMark(std::move(scriptMark)) {}

    // Atomic, since the test's thread sets or reads these while run() is at work.
    std::atomic<bool> fStop{false};
    std::atomic<int> fQueries{0};
    std::atomic<int> fRequests{0};
    std::atomic<int> fScriptAnswers{0};
    // Answers that are none of the expected ones.
    QStringList fUnexpected;
    // Fill this before start(); run() reads it without a lock.
    std::set<QString> fAllowed;

protected:
    void run() override {
        TNetworkProxyFactory factory(fId);
        int round = 0;
        // The same question goes to a factory made here and to the one installed in Qt, and each
        // answer has to be one of the allowed ones, however far the search has come.
        while (!fStop) {
            const QString direct = describe(factory.queryProxy(QNetworkProxyQuery(kOtherUrl)));
            const QString viaQt = describe(QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(kOtherUrl)));
            for (const QString& answer : {direct, viaQt}) {
                if (!fAllowed.count(answer)) fUnexpected << answer;
                if (answer.contains(fScriptMark)) ++fScriptAnswers;
            }
            ++fQueries;
            // Every twentieth round also makes a real request, so that requests too run beside the
            // search.
            if (++round % 20 == 0) Request();
        }
    }

private:
    void Request() {
        THttpRequest request;
        QEventLoop loop;
        // The loop is the receiver, so quit() runs in this worker's thread and the connection ends
        // with the loop.
        QObject::connect(&request, &THttpRequest::sigDone, &loop, [&](bool) { loop.quit(); });
        // Ends the wait after 10 seconds if sigDone does not come, so the thread can still see
        // fStop.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // The loop is entered only for a request that was submitted; otherwise nothing would end
        // it before the timer. The count takes in requests that ran out of time.
        if (request.Initialize(TWebAddress()) && request.SetUrl(fRequestUrl, THttpRequest::eGet) &&
            request.SubmitRequest(QString())) {
            loop.exec();
            ++fRequests;
        }
    }

    long fId;
    QUrl fRequestUrl;
    QString fScriptMark;
};

TEST_F(ProxySearch, FactoryQueriesOnWorkerThreadsMeetASearchSafely) {
    constexpr long kId = 11;
    const QString closed = closedProxy();
    // A second closed address that appears only in the script. An answer with its port must come
    // from the script, whereas the first address is also the site proxy.
    const QString scripted = closedProxy();
    const quint16 closedPort = closed.section(':', 1).toUShort();
    const quint16 scriptedPort = scripted.section(':', 1).toUShort();
    PacServer pac;
    ASSERT_TRUE(pac.Start(QStringLiteral("t.pac"),
                          script("PROXY " + closed + "; PROXY " + scripted + "; DIRECT")));
    systemOffersPac(pac.Address(QStringLiteral("t.pac")));
    qputenv("http_proxy", "http://10.7.7.7:3128");
    // Qt takes ownership of the factory.
    QNetworkProxyFactory::setApplicationProxyFactory(new TNetworkProxyFactory(kId));
    TProxySettings* instance = TProxySettings::Get(kId);
    instance->SetSiteProxy(closed);

    const QNetworkProxyQuery query(kOtherUrl);
    // The states a query may meet: the system proxy before a route is chosen, the site proxy while
    // it is tried, the script's full list, and direct. A mixture of two would not be in the set.
    std::set<QString> allowed{
        describe(QNetworkProxyFactory::systemProxyForQuery(query)),
        describe({httpProxy("127.0.0.1", closedPort)}),
        describe({httpProxy("127.0.0.1", closedPort), httpProxy("127.0.0.1", scriptedPort), kNoProxy}),
        describe({kNoProxy}),
    };
    std::vector<std::unique_ptr<Asker>> askers;
    for (int i = 0; i < 2; ++i) {
        // The mark follows the format of describe(), where a blank comes after the port. It keeps
        // a port such as 4000 from matching 40001.
        askers.push_back(std::make_unique<Asker>(kId, serverUrl(), QStringLiteral(":%1 ").arg(scriptedPort)));
        // Set before start(), because the thread reads it without a lock.
        askers.back()->fAllowed = allowed;
        askers.back()->start();
    }
    status = -1;
    // The site proxy is refused; the system's script then leads direct.
    ASSERT_TRUE(instance->FindProxyForUrl(serverUrl(), route, status, false));
    // Both proxies in the script refuse, so its DIRECT entry gives the route, yet the kind stays
    // that of the script.
    EXPECT_EQ(instance->GetProxyKind(), TProxySettings::kPacScript);
    // Both have met the script by now or do so shortly.
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] {
            return askers[0]->fScriptAnswers > 0 && askers[1]->fScriptAnswers > 0 && askers[0]->fRequests > 0 &&
                   askers[1]->fRequests > 0;
        },
        20000))
        << askers[0]->fScriptAnswers << " " << askers[1]->fScriptAnswers << " " << askers[0]->fRequests << " "
        << askers[1]->fRequests << " " << askers[0]->fQueries;
    for (auto& asker : askers) {
        // Stop first and then wait: only after wait() has returned may fUnexpected be read here.
        asker->fStop = true;
        asker->wait();
        EXPECT_TRUE(asker->fUnexpected.isEmpty()) << qPrintable(asker->fUnexpected.join('\n'));
        EXPECT_GT(asker->fQueries, 0);
    }
    // Only the search fetched the script.
    EXPECT_EQ(pac.Fetches(QStringLiteral("/t.pac")), 1);
}

TEST_F(ProxySettingsTest, FirstGetsOfNewIdsFromSeveralThreadsAgreeOnOneInstancePerId) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    // Atomic, since a QThread's end is no synchronisation the thread checks
    // can see.
    std::vector<std::atomic<TProxySettings*>> got(kThreads * 4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            ++ready;
            // Holds each thread until all have started, so that the first calls of Get() fall
            // together.
            while (ready < kThreads) {
            }
            // Threads start at different ids: thread 3 asks for 503, 500, 501 and 502. Two threads
            // begin with each id and so compete to create its instance.
            for (int i = 0; i < 4; ++i) got[t * 4 + i] = TProxySettings::Get(500 + (t + i) % 4);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) thread->wait();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[t * 4 + i].load(), TProxySettings::Get(500 + (t + i) % 4));
    }
    std::set<TProxySettings*> distinct;
    for (const auto& each : got) distinct.insert(each.load());
    // The checks above would also pass if all ids shared one instance. Four distinct pointers rule
    // that out.
    EXPECT_EQ(distinct.size(), 4u);
}

// The instances are the process's own: they go at its end, so the leak
// check needs no entry for them.
TEST(ProxySettingsInstances, GoWhenTheProcessEnds) {
    // In this style the child runs the test program anew instead of going on from a fork, so
    // threads left by earlier tests have no part in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit() runs the destructors of static objects, which a plain _exit() would skip. The
    // line on stderr comes from the destroyed signal, so it appears only if the instance is really
    // deleted at the end.
    EXPECT_EXIT(
        {
            TProxySettings* settings = TProxySettings::Get(4242);
            settings->SetProxy(QStringLiteral("h:8080"), true);
            QObject::connect(settings, &QObject::destroyed, [] { std::fputs("proxy settings freed\n", stderr); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "proxy settings freed");
}

}  // namespace
