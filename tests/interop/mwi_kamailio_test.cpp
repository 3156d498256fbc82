// Message waiting through kamailio's presence and presence_mwi modules
// (templates/mwi.cfg): a Python peer publishes the user's summaries, the
// service subscribes through kamailio and reads its NOTIFYs.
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
        const Interop::PublishAnswer answer = Interop::publishMessageSummary(state, user, body, "", etag);
        EXPECT_EQ(answer.exitCode, 0) << answer.output << state.logTail();
        EXPECT_EQ(answer.output.rfind("SIP/2.0 200", 0), 0u) << answer.output;
        return answer.etag;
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
