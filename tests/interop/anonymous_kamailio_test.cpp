// The anonymous presence fetch through kamailio's presence server
// (templates/presence_fetch.cfg): a Python peer publishes bob's document,
// and the service fetches it once without revealing the user.
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transport.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"

namespace {

using Interop::AnonymousRole;
using Ovra::Core::Refcounting::SmartPtr;

const char* kPidf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:bob@example.test\">"
    "<tuple id=\"bob-1\"><status><basic>open</basic></status><note>at lunch</note></tuple>"
    "</presence>";

struct SubscribeAnswers : Ovra::Events::Object {
    void onResponse(SmartPtr<Ovra::Sip::ResponsePtr> r) {
        if (Interop::str(r->getMethod()) == "SUBSCRIBE") answers.push_back(r);
    }
    std::vector<SmartPtr<Ovra::Sip::ResponsePtr>> answers;
};

using AnonymousKamailio = Interop::KamailioInteropTest;

TEST_F(AnonymousKamailio, FetchesThePublishedDocumentOnce) {
    QProcess peer;
    peer.start("python3",
               {QString::fromStdString(std::string(PONDREL_INTEROP_PEERS) + "/sip_message.py"),
                "--method", "PUBLISH", "--to", QString::number(state.sipPort), "--user", "bob",
                "--host", QString::fromStdString(state.domain), "--content-type",
                "application/pidf+xml", "--header", "Event: presence", "--header", "Expires: 3600",
                "--body-hex", QString::fromLatin1(QByteArray(kPidf).toHex())});
    ASSERT_TRUE(peer.waitForFinished(30000));
    const std::string published = peer.readAllStandardOutput().toStdString();
    ASSERT_EQ(0, peer.exitCode()) << published << state.logTail();
    EXPECT_EQ(0u, published.rfind("SIP/2.0 200", 0)) << published;

    Interop::Description d;
    d.password = state.users.at(0).second;
    d.serverPort = state.sipPort;
    d.firstPort = ports.first();
    Interop::Driver driver;
    ASSERT_TRUE(driver.start(d));
    SubscribeAnswers answers;
    Ovra::Events::Connect(driver.stack()->m_TransportLayer->responseReceived, &answers,
                          &SubscribeAnswers::onResponse);
    AnonymousRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.service->Start(Ovra::Sip::parseUri(Ovra::Bytes("sip:bob@example.test"))));
    ASSERT_TRUE(role.waitForSignals(4, 10000)) << testing::PrintToString(role.seen())
                                               << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"pending", "event sip:bob@example.test",
                                        "ended sip:bob@example.test", "inactive true"}),
              role.seen());
    ASSERT_FALSE(answers.answers.empty());
    EXPECT_EQ(200, answers.answers[0]->StatusCode());
    EXPECT_EQ(0, answers.answers[0]->getExpires());
    // The document reached the service's log line unchanged.
    EXPECT_TRUE(log.contains("<note>at lunch</note>"));
    EXPECT_TRUE(log.contains("notf_state_t: 0"));
    driver.stop();
}

}  // namespace
