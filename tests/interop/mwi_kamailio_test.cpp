// Message waiting through kamailio's presence and presence_mwi modules
// (templates/mwi.cfg): a Python peer publishes the user's summaries, the
// service subscribes through kamailio and reads its NOTIFYs.
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::MwiRole;
using Ovra::Sip::Service::MwiPtr;

class MwiKamailio : public Interop::KamailioInteropTest {
protected:

    // A PUBLISH of the body for the user; the answer's ETag, empty unless
    // kamailio answered 200.
    std::string publish(const std::string& user, const std::string& body,
                        const std::string& etag = "") {
        QStringList arguments{QString::fromStdString(std::string(PONDREL_INTEROP_PEERS) +
                                                     "/sip_message.py"),
                              "--method", "PUBLISH", "--to", QString::number(state.sipPort),
                              "--user", QString::fromStdString(user), "--host",
                              QString::fromStdString(state.domain), "--content-type",
                              "application/simple-message-summary", "--header",
                              "Event: message-summary", "--header", "Expires: 3600",
                              "--body-hex",
                              QString::fromLatin1(QByteArray::fromStdString(body).toHex())};
        if (!etag.empty()) arguments << "--header" << QString::fromStdString("SIP-If-Match: " + etag);
        QProcess peer;
        peer.start("python3", arguments);
        if (!peer.waitForFinished(30000)) return "";
        const QString out = QString::fromUtf8(peer.readAllStandardOutput());
        EXPECT_EQ(peer.exitCode(), 0) << out.toStdString() << state.logTail();
        EXPECT_TRUE(out.startsWith("SIP/2.0 200")) << out.toStdString();
        const int at = out.indexOf("SIP-ETag: ");
        return at < 0 ? "" : out.mid(at + 10).section('\n', 0, 0).trimmed().toStdString();
    }
};

TEST_F(MwiKamailio, SummariesPublishedForTheUserReachTheService) {
    const std::string etag = publish("alice",
                                     "Messages-Waiting: yes\r\n"
                                     "Message-Account: sip:alice@example.test\r\n"
                                     "Voice-Message: 4/8 (1/2)\r\n"
                                     "\r\n"
                                     "To: <alice@example.test>\r\n"
                                     "Subject: hi\r\n");
    ASSERT_FALSE(etag.empty());

    Interop::Description d;
    d.password = state.users.empty() ? "" : state.users[0].second;
    d.serverPort = state.sipPort;
    d.firstPort = ports.first();
    Interop::Driver driver;
    ASSERT_TRUE(driver.start(d));
    MwiRole mwi(driver);
    ASSERT_TRUE(mwi.initialize(MwiPtr::Active));
    ASSERT_TRUE(mwi.service->Start());
    ASSERT_TRUE(mwi.waitForSignals(3, 10000)) << testing::PrintToString(mwi.seen())
                                              << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "summary 0:4,8,1,2 waiting"}),
              mwi.seen());
    // kamailio passes the body on as published, message headers included.
    EXPECT_TRUE(log.contains("Subject: hi"));

    publish("alice", "Messages-Waiting: no\r\nVoice-Message: 0/8\r\n", etag);
    ASSERT_TRUE(mwi.waitForSignals(4, 10000)) << testing::PrintToString(mwi.seen());
    EXPECT_EQ("summary 0:0,8,0,0 none", mwi.seen()[3]);

    // kamailio's "terminated" NOTIFY repeats the last summary before the end.
    EXPECT_TRUE(mwi.service->Stop());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return mwi.has("inactive true"); }, 10000))
        << testing::PrintToString(mwi.seen()) << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"pending", "summary 0:0,8,0,0 none", "inactive true"}),
              std::vector<std::string>(mwi.seen().begin() + 4, mwi.seen().end()));
    driver.stop();
}

}  // namespace
