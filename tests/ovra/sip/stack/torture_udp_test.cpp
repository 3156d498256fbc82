// The RFC 4475 torture messages sent to the stack over UDP: the transport
// answers what it refuses before any transaction sees it, drops a response
// it cannot take, and hands the valid messages up (intmeth's Via says TCP:
// answered 480 "Via protocol mismatch", its To with the escaped NUL written
// back as read).
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "ovra/sip/identity.h"
#include "ovra/sip/uriheader.h"
#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/ovra/sip/torture_messages.h"

namespace {

using namespace SipStackTest;
using TestSupport::spinFor;

// What the stack does with one message: answers it with a status, or hands
// it up (kHandedUp), or neither (kDropped).
constexpr int kHandedUp = -1;
constexpr int kDropped = 0;

struct Case {
    const char* name;
    int answer;
};

class TortureOverUdp : public StackFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        if (HasFatalFailure()) return;
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:user@example.com")));
        identity.m_AssociatedUris.Append(SmartPtr<Ovra::Sip::UriHeaderPtr>(
            new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:t.watson@example.org")))));
        stack->setIdentity(identity);
        ASSERT_TRUE(start());
        collector.watch(layer());
        peer = std::make_unique<UdpPeer>(ports.port(kServerOffset - 1));
        ASSERT_TRUE(peer->bound());
    }

    Collector collector;
    std::unique_ptr<UdpPeer> peer;
};

TEST_P(TortureOverUdp, IsAnsweredAsTheRfcSays) {
    const std::string text = SipTest::tortureMessage(GetParam().name);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(peer->send(text, ports.first()));
    std::string answer;
    const bool answered = peer->receive(answer, GetParam().answer > 0 ? 3000 : 500);
    const std::string firstLine = answered ? answer.substr(0, answer.find("\r\n")) : "(none)";
    std::cout << GetParam().name << ": " << firstLine << " / handed up: "
              << collector.requests.size() + collector.responses.size() << std::endl;
    switch (GetParam().answer) {
    case kHandedUp:
        EXPECT_EQ(1u, collector.requests.size() + collector.responses.size());
        break;
    case kDropped:
        spinFor(100);
        EXPECT_FALSE(answered) << answer;
        EXPECT_TRUE(collector.responses.empty());
        break;
    default:
        ASSERT_TRUE(answered);
        EXPECT_EQ(0u, answer.find("SIP/2.0 " + std::to_string(GetParam().answer) + " ")) << answer;
        EXPECT_TRUE(collector.requests.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rfc4475, TortureOverUdp,
                         ::testing::Values(Case{"lwsdisp", kHandedUp}, Case{"transports", kHandedUp},
                                           Case{"unksm2", kHandedUp}, Case{"intmeth", 480},
                                           Case{"scalar02", 400}, Case{"scalarlg", kDropped},
                                           Case{"escruri", 400}, Case{"baddate", 400},
                                           Case{"badvers", 505}, Case{"mismatch01", 400},
                                           Case{"mismatch02", 501}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
