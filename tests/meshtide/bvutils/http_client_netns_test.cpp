// The HTTP client where names resolve: each case runs in a private network
// namespace whose hosts file names srv.test (cmake: NETNS), so port 80 is
// free and a name listed nowhere fails at once.

#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;

namespace {

class HttpClientNamespace : public ::testing::Test {
protected:
    TestSupport::CoreApplication app;
};

TEST_F(HttpClientNamespace, PortEightyLeavesTheHostFieldBare) {
    RawHttpPeer peer;
    ASSERT_TRUE(peer.start(QJsonArray{QJsonArray{
                               RawHttpPeer::readHead(),
                               RawHttpPeer::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}},
                           80));
    QHttp http;
    HttpClientRecorder recorder(http);
    http.setHost(QStringLiteral("srv.test"), 80);
    http.get(QStringLiteral("/named"));
    ASSERT_TRUE(recorder.waitForDone());
    ASSERT_FALSE(recorder.doneError) << http.errorString().toStdString();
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
    EXPECT_EQ(http.errorString(), QStringLiteral("Host nowhere.test not found"));
}

}  // namespace
