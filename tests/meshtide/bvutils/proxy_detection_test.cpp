// Automatic detection in the route search, where names resolve: the case
// runs in a private network namespace (cmake: NETNS) whose hosts file names
// the WPAD server, with Python's http.server on port 80 serving wpad.dat, a
// tinyproxy and the fake conference server of its own.

#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/SystemProxies.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/proxy_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/peer_recipes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

#include <sys/stat.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::ProxyFixture;
using TestSupport::PeerProcess;

QString describe(const QList<QNetworkProxy>& proxies) {
    QStringList parts;
    for (const QNetworkProxy& proxy : proxies) {
        parts << QStringLiteral("%1 %2:%3").arg(int(proxy.type())).arg(proxy.hostName()).arg(proxy.port());
    }
    return parts.join(QStringLiteral(", "));
}

TEST(ProxyDetection, AfterDetectionSucceededTheFactoryGivesTheSystemProxy) {
    TestSupport::CoreApplication app;
    ASSERT_TRUE(Meshtide::Test::AppendToHosts("127.0.0.1 wpad.b.c.test.")) << "not in the test's own namespace";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    PeerProcess tinyproxy;
    {
        PeerProcess::TLaunch launch;
        QString error;
        ASSERT_TRUE(TestSupport::TinyproxyLaunch(folder.path(), PeerProcess::freeLoopbackPort(), launch, error))
            << qPrintable(error);
        ASSERT_TRUE(tinyproxy.start(launch)) << qPrintable(tinyproxy.error());
    }
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(tinyproxy.port());
    PeerProcess wpad;
    ASSERT_TRUE(Meshtide::Test::ServeFolder(wpad, folder.path(), 80));
    {
        QFile script(folder.filePath("served/wpad.dat"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("function FindProxyForURL(url, host) { return \"PROXY %1\"; }\n")
                         .arg(proxy)
                         .toUtf8());
    }
    FakeConferenceServer server;
    ASSERT_TRUE(server.start());

    ProxyFixture proxies(QStringLiteral("a.b.c.test"));
    // The system has nothing to offer, and only a proxy may be used, so the
    // search comes down to detection.
    TSystemProxies::SetSource([] { return std::optional<TSystemProxyDictionary>(); });
    TProxySettings::fgSkipDirect = true;
    qputenv("http_proxy", "http://10.7.7.7:3128");
    TProxySettings* settings = TProxySettings::Get(3);
    proxies.Record(*settings);
    const QUrl url(server.baseUrl() + QStringLiteral("/"));
    TWebAddress route;
    int status = -1;
    ASSERT_TRUE(settings->FindProxyForUrl(url, route, status, false));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(settings->GetProxyKind(), TProxySettings::kAutoDetect);
    unsigned short port = 0;
    EXPECT_EQ(route.GetAddress(port), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, tinyproxy.port());
    EXPECT_EQ(proxies.fEvents, (QStringList{"settings 17", "proxy 3", "proxy 1 " + proxy, "retry 0"}));

    // Until the next search, the detected script gives no route text.
    EXPECT_TRUE(settings->GetProxiesForUrl(url).isEmpty());
    TNetworkProxyFactory factory(3);
    const QNetworkProxyQuery query(QUrl(QStringLiteral("http://10.1.2.3/")));
    EXPECT_EQ(describe(factory.queryProxy(query)), describe(QNetworkProxyFactory::systemProxyForQuery(query)));
    EXPECT_EQ(describe(factory.queryProxy(query)), QStringLiteral("3 10.7.7.7:3128"));

    // The next search evaluates the detected script again without fetching it.
    proxies.fEvents.clear();
    ASSERT_TRUE(settings->FindProxyForUrl(url, route, status, false));
    EXPECT_EQ(proxies.fEvents, (QStringList{"proxy 3", "proxy 1 " + proxy, "retry 0"}));
    EXPECT_EQ(wpad.log().count(QStringLiteral("\"GET /wpad.dat HTTP")), 1) << qPrintable(wpad.log());
}

}  // namespace
