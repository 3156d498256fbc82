// Call-diversion notices: MESSAGEs sent to the stack by sipp, the
// service's answer and its one signal.
#include <string>
#include <vector>

#include "ovra/sip/services/calldiversion/calldiversion.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/service_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::DiversionRole;
using Interop::Driver;
using TestSupport::spinUntil;

const char* kMarker = "urn%3Aurn-xxx%3A3gpp-service.ims.icsi.mmtel";

class CallDiversion : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        ASSERT_TRUE(startDriver(ports.port(30)));
    }

    // A sipp UAC sending one request and expecting code and reason.
    Interop::SippResult send(const std::string& method, const std::string& headers, int code,
                             const std::string& reason, const std::string& body = std::string()) {
        Interop::SippRun run = sipp("uac_request.xml", driver.sipPort());
        run.fields = {{"METHOD", method},
                      {"HEADERS", headers},
                      {"CODE", std::to_string(code)},
                      {"REASON", reason},
                      {"BODY", body}};
        return Interop::runSipp(run);
    }
};

TEST_F(CallDiversion, MarkedMessagesAreAcceptedAndSignalledOnceAfterTheAnswer) {
    DiversionRole role(driver);
    const struct {
        const char* name;
        std::string headers;
        std::string body;
    } cases[] = {
        {"marker", std::string("\nAccept-Contact: *;") + kMarker, ""},
        {"marker in capitals",
         "\nAccept-Contact: *;URN%3AURN-XXX%3A3GPP-SERVICE.IMS.ICSI.MMTEL;explicit", "diverted"},
        {"two marker headers",
         std::string("\nContent-Type: text/plain\nAccept-Contact: *;") + kMarker +
             "\nAccept-Contact: *;" + kMarker,
         "ignored"},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const Interop::SippResult result = send("MESSAGE", c.headers, 200, "OK", c.body);
        EXPECT_TRUE(result.passed) << result.output;
        ++expected;
        ASSERT_TRUE(spinUntil([&] { return role.notifications >= expected; }, 3000));
        EXPECT_TRUE(log.contains("Messenger looking at incoming message"));
        EXPECT_EQ(1u, log.count("Call Diversion notification received"));
        EXPECT_FALSE(log.contains("Message rejected"));
    }
    TestSupport::spinFor(200);
    EXPECT_EQ(expected, role.notifications);
    EXPECT_EQ(std::vector<bool>(3, true), role.answeredFirst);
}

TEST_F(CallDiversion, OtherRequestsAreLeftToTheStack) {
    DiversionRole role(driver);
    const struct {
        const char* name;
        const char* method;
        std::string headers;
        int code;
        const char* reason;
        bool looked;
    } cases[] = {
        {"marker as a parameter's value", "MESSAGE",
         std::string("\nAccept-Contact: *;+g.3gpp.icsi-ref=\"") + kMarker + "\"", 480,
         "No handlers installed", true},
        {"no Accept-Contact", "MESSAGE", "", 480, "No handlers installed", true},
        {"OPTIONS", "OPTIONS", std::string("\nAccept-Contact: *;") + kMarker, 480,
         "No handlers installed", false},
        {"NOTIFY", "NOTIFY", std::string("\nEvent: dialog\nAccept-Contact: *;") + kMarker, 481,
         "Subscription does not exist", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const Interop::SippResult result = send(c.method, c.headers, c.code, c.reason);
        EXPECT_TRUE(result.passed) << result.output;
        EXPECT_EQ(c.looked, log.contains("Messenger looking at incoming message"));
        EXPECT_EQ(c.looked, log.contains("Message rejected"));
    }
    TestSupport::spinFor(200);
    EXPECT_EQ(0, role.notifications);
}

// A listener ahead of the service that takes every MESSAGE.
class TakesMessages : public Ovra::Events::Object {
public:
    void onNewRequest(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Transactions::NistPtr> t) {
        t->m_Handled = true;
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::ResponsePtr> response = t->m_Request->generateResponse();
        response->getTo()->generateTag();
        response->setStatusCode(202);
        response->setReasonPhrase(Ovra::Bytes("Taken"));
        t->sendResponse(response);
    }
};

TEST_F(CallDiversion, AMessageAnEarlierListenerTookIsLeftAlone) {
    TakesMessages earlier;
    Ovra::Events::Connect(driver.stack()->newRequest, &earlier, &TakesMessages::onNewRequest);
    DiversionRole role(driver);
    const Interop::SippResult result =
        send("MESSAGE", std::string("\nAccept-Contact: *;") + kMarker, 202, "Taken");
    EXPECT_TRUE(result.passed) << result.output;
    TestSupport::spinFor(200);
    EXPECT_EQ(0, role.notifications);
    EXPECT_FALSE(log.contains("Messenger looking at incoming message"));
}

}  // namespace
