// Where the HTTP client's connections go when Qt's default proxy lookup would
// route them: each case runs in a private network namespace whose hosts file
// names srv.test and proxy.test (cmake: NETNS), with its own tinyproxy named
// by http_proxy, so that the lookup has a proxy to offer.

#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

#include <sys/stat.h>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;

namespace {

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// An application proxy factory that answers with the system's proxy.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    // Qt calls this for connections that are left to the application's default proxy. The system
    // lookup reads http_proxy from the environment, which SetUp has pointed at tinyproxy.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        ++queries;
        return systemProxyForQuery(query);
    }
    int queries = 0;
};

class HttpClientRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // QTemporaryDir makes its folder accessible to the owner alone. The mode is widened next
        // so that a process running under another user can enter it too.
        ASSERT_TRUE(folder.isValid());
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        TestSupport::PeerProcess::TLaunch launch;
        QString error;
        ASSERT_TRUE(TestSupport::TinyproxyLaunch(folder.path(),
                                                 TestSupport::PeerProcess::freeLoopbackPort(),
                                                 launch, error))
            << qPrintable(error);
        ASSERT_TRUE(tinyproxy.start(launch)) << qPrintable(tinyproxy.error());
        // The variable can be set only now, when tinyproxy's port is known, and it must be there
        // before the first lookup.
        qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(tinyproxy.port()).toLatin1());
        // Qt takes ownership of the application factory and deletes it when another one, or null,
        // is set. The member is therefore a plain pointer that must not be used after TearDown.
        factory = new SystemProxyFactory;
        QNetworkProxyFactory::setApplicationProxyFactory(factory);
        // The origin listens on the default port for HTTP, so the URL expected in the proxied case
        // has no port in it.
        ASSERT_TRUE(origin.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)}),
                                 80));
    }
    // The factory and the variable belong to the whole process and would otherwise route the
    // connections of a later case.
    void TearDown() override {
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
        qunsetenv("http_proxy");
    }

    // What tinyproxy forwarded: its lines naming a request.
    QStringList tinyproxyRequests() const {
        // A log that cannot be opened counts as one without requests.
        QFile log(folder.filePath(QStringLiteral("tinyproxy.log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n').filter(QStringLiteral("Request"));
    }

    TestSupport::CoreApplication app;
    QTemporaryDir folder;
    TestSupport::PeerProcess tinyproxy;
    SystemProxyFactory* factory = nullptr;
    RawHttpPeer origin;
    QHttp http;
    HttpClientRecorder recorder{http};
};

// This case gives the others their meaning. It proves that the lookup does offer tinyproxy, so an
// empty tinyproxy log elsewhere shows that the client did not follow the offer.
TEST_F(HttpClientRouting, TheLookupOffersTinyproxyToOthers) {
    const QList<QNetworkProxy> offered =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://srv.test/"))));
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.first().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(offered.first().port(), tinyproxy.port());
}

TEST_F(HttpClientRouting, WithoutAProxyTheClientGoesDirect) {
    http.setHost(QStringLiteral("srv.test"), 80);
    http.get(QStringLiteral("/direct"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(origin.connections(), 1);
    // The request line holds the bare path, as for a server that is spoken to directly.
    EXPECT_TRUE(origin.received(0).startsWith("GET /direct HTTP/1.1\r\n"));
    EXPECT_TRUE(tinyproxyRequests().isEmpty()) << qPrintable(tinyproxyRequests().join('\n'));
}

TEST_F(HttpClientRouting, TheClientsOwnProxyIsReachedDirectly) {
    RawHttpPeer recordingProxy;
    ASSERT_TRUE(recordingProxy.start(
        TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    // The two names separate the roles: the client has to connect to proxy.test, while srv.test
    // appears just in the URL it sends there. The origin must see no connection.
    http.setHost(QStringLiteral("srv.test"), 80);
    http.setProxy(QStringLiteral("proxy.test"), recordingProxy.port());
    http.get(QStringLiteral("/proxied"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_TRUE(recordingProxy.received(0).startsWith("GET http://srv.test/proxied HTTP/1.1\r\n"))
        << recordingProxy.received(0).constData();
    EXPECT_EQ(origin.connections(), 0);
    EXPECT_TRUE(tinyproxyRequests().isEmpty()) << qPrintable(tinyproxyRequests().join('\n'));
}

}  // namespace
