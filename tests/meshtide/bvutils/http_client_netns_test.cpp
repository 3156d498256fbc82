// The HTTP client where names resolve: each case runs in a private network
// namespace whose hosts file names srv.test (cmake: NETNS), so port 80 is
// free and a name listed nowhere fails at once.

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/request_probe.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;

namespace {

// Holds just the application object, which the clients need for their event loop; the cases build
// their own peer and client.
class HttpClientNamespace : public ::testing::Test {
protected:
    TestSupport::CoreApplication app;
};

TEST_F(HttpClientNamespace, PortEightyLeavesTheHostFieldBare) {
    RawHttpPeer peer;
    // The port is asked for by number, unlike in cases that take whatever port the peer got,
    // because the default port is what is tested here.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
                               RawHttpPeer::readHead(),
                               RawHttpPeer::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}),
                           80));
    QHttp http;
    HttpClientRecorder recorder(http);
    http.setHost(QStringLiteral("srv.test"), 80);
    http.get(QStringLiteral("/named"));
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_FALSE(recorder.doneError) << http.errorString().toStdString();
    // The CRLF on both sides makes this the whole line: "Host: srv.test:80" would not match.
    EXPECT_TRUE(peer.received(0).contains("\r\nHost: srv.test\r\n")) << peer.received(0).constData();
    EXPECT_EQ(recorder.body, QByteArray("ok"));
}

TEST_F(HttpClientNamespace, ANameListedNowhereIsNotFound) {
    QHttp http;
    HttpClientRecorder recorder(http);
    http.setHost(QStringLiteral("nowhere.test"), 80);
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(http.error(), QHttp::HostNotFound);
    // The text carries the name that was looked up, so it has to follow the host set above.
    EXPECT_EQ(http.errorString(), QStringLiteral("Host nowhere.test not found"));
}

// The HTTP-client back-end compares a URL without a port as port 80: the
// second request keeps the first one's connection.
TEST_F(HttpClientNamespace, AUrlWithoutAPortIsPortEightyToTheBackEnd) {
    Meshtide::Test::TempUserHome home;
    // Selects the HTTP-client back-end before the request is created. The manager is global, so
    // the choice would last beyond this case.
    gHttpRequestManager.UseLibForTests(1);
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    RawHttpPeer peer;
    // Both answers are scripted for one connection; a client that opened a second would find no
    // script for it.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(ok),
                                                 RawHttpPeer::readHead(), RawHttpPeer::send(ok)}),
                           80));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    // QUrl reports -1 for the port of the first URL and 80 for the second. Compared as they are,
    // the two would look like different servers and cost a new connection.
    for (const char* url : {"http://srv.test/a", "http://srv.test:80/b"}) {
        // A new probe for each round, so that its end and its data belong to this request.
        Meshtide::Test::RequestProbe probe(request);
        ASSERT_TRUE(request.SetUrl(QUrl(QString::fromLatin1(url)), THttpRequest::eGet));
        ASSERT_TRUE(request.SubmitRequest(QString()));
        ASSERT_TRUE(probe.waitDone());
        EXPECT_FALSE(probe.fError) << url << " " << request.GetResponseError();
        EXPECT_EQ(probe.fData, QByteArray("ok")) << url;
    }
    // One connection, and the second request found on it: together they show that it was reused.
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_TRUE(peer.received(0).contains("GET /b HTTP/1.1\r\n"));
    // Puts the selection back for cases that run later in the same process.
    gHttpRequestManager.UseLibForTests(0);
}

}  // namespace
