#include "tests/meshtide/support/fake_conference_server.h"

#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

using Meshtide::Test::FakeConferenceServer;

class FakeServerFixture : public ::testing::Test {
protected:
    // Waits for the reply and answers its status and body.
    std::pair<int, QByteArray> fetch(const QUrl& url, const QByteArray& post = QByteArray()) {
        QNetworkRequest request(url);
        std::unique_ptr<QNetworkReply> reply(post.isNull() ? fManager.get(request)
                                                           : fManager.post(request, post));
        EXPECT_TRUE(TestSupport::spinUntil([&] { return reply->isFinished(); }, 10000));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    TestSupport::CoreApplication fApp;
    QNetworkAccessManager fManager;
};

TEST_F(FakeServerFixture, ServesTheCaseScenarioAndReportsEveryRequest) {
    FakeConferenceServer server;
    ASSERT_TRUE(server.start(QJsonObject{
        {"enum_services", QJsonObject{{"status", 503}}},
        {"join_reply", QJsonObject{{"Class", "77"}}}}));
    ASSERT_NE(server.port(), 0);
    EXPECT_NE(server.udpPort(), 0);

    const auto enumServices = fetch(QUrl(server.baseUrl() + "/bv/bv.dll/EnumServices"));
    EXPECT_EQ(enumServices.first, 503);

    const auto join = fetch(QUrl(server.baseUrl() + "/bv/bv.dll/JoinSession?cn=room&dn=ann"),
                            QByteArray("Type=7&Name=RG9j&Path=YS9i\n"));
    EXPECT_EQ(join.first, 200);
    EXPECT_TRUE(join.second.contains("Class=77\r\n")) << join.second.constData();
    EXPECT_TRUE(join.second.contains("ServerVersion=12.0.5.0")) << join.second.constData();

    QJsonObject request;
    ASSERT_TRUE(server.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "request" &&
                   e.value("path").toString() == "/bv/bv.dll/JoinSession";
        },
        &request));
    EXPECT_EQ(request.value("body_lines").toArray().at(0).toString(), "Type=7&Name=RG9j&Path=YS9i");
    EXPECT_TRUE(request.value("query").toArray().contains(QJsonArray{"dn", "ann"}));

    ASSERT_TRUE(server.control(QJsonObject{{"cmd", "answer"}, {"path", "EnumServices"},
                                           {"status", 204}}));
    EXPECT_EQ(fetch(QUrl(server.baseUrl() + "/bv/bv.dll/EnumServices")).first, 204);
    EXPECT_FALSE(server.control(QJsonObject{{"cmd", "no such command"}}));
}

TEST_F(FakeServerFixture, IsStoppedByItsProcessIdAndRefusesOtherThanLoopback) {
    FakeConferenceServer server;
    ASSERT_TRUE(server.start(QJsonObject(), QStringLiteral("127.0.0.3")));
    const qint64 pid = server.pid();
    EXPECT_TRUE(TestSupport::PeerProcess::isAlive(pid));
    server.stop();
    EXPECT_FALSE(TestSupport::PeerProcess::isAlive(pid));

    FakeConferenceServer outside;
    bool started = true;
    EXPECT_NONFATAL_FAILURE(started = outside.start(QJsonObject(), QStringLiteral("192.0.2.1")),
                            "did not come up");
    EXPECT_FALSE(started);
}

}  // namespace
