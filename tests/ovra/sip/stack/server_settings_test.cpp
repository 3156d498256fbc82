#include "ovra/sip/server_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using Ovra::Bytes;
using Ovra::Sip::FeatureTag;
using Ovra::Sip::ServerSettings;

std::string str(const Bytes& b) { return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length()); }

struct Case {
    const char* name;
    std::function<void(ServerSettings&)> change;  // applied to a fresh record
    std::function<void(const ServerSettings&)> check;
};

TEST(ServerSettings, DefaultsAndSetterRules) {
    const std::vector<Case> cases = {
        {"timers", nullptr,
         [](const ServerSettings& s) {
             EXPECT_EQ(500u, s.getSipTimerT1());
             EXPECT_EQ(4000u, s.getSipTimerT2());
             EXPECT_EQ(5000u, s.getSipTimerT4());
         }},
        {"intervals", nullptr,
         [](const ServerSettings& s) {
             EXPECT_EQ(3600, s.getSubscribeInterval());
             EXPECT_EQ(3600, s.getPublishInterval());
             EXPECT_EQ(3600, s.getRegisterInterval());
             EXPECT_EQ(3600, s.getSessionExpires());
         }},
        {"texts", nullptr,
         [](const ServerSettings& s) {
             EXPECT_EQ("0.8", str(s.getQValue()));
             EXPECT_EQ("Kelvane-client", str(s.getSipUserAgent()));
             EXPECT_EQ(1200u, s.getUdpSizeLimit());
         }},
        {"keep-alives off", nullptr,
         [](const ServerSettings& s) {
             EXPECT_EQ(-1, s.getTCPKeepaliveInterval());
             EXPECT_EQ(-1, s.getUDPKeepaliveInterval());
             EXPECT_FALSE(s.useTCPKeepalive());
             EXPECT_FALSE(s.useUDPKeepalive());
         }},
        {"display-name order", nullptr,
         [](const ServerSettings& s) {
             std::vector<int> order;
             for (auto source : s.getDisplaynameSourceOrder()) order.push_back(source);
             EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
         }},
        {"switches", nullptr,
         [](const ServerSettings& s) {
             EXPECT_TRUE(s.reuseTCPConnections());
             EXPECT_TRUE(s.waitForNotify());
             EXPECT_TRUE(s.is100RelEnabled());
             EXPECT_TRUE(s.subscribeConferenceInfo());
             EXPECT_TRUE(s.allowInfo());
             EXPECT_FALSE(s.allowUpdate());
             EXPECT_FALSE(s.useRport());
             EXPECT_FALSE(s.useMediasec());
             EXPECT_FALSE(s.remoteControllingEnabled());
             EXPECT_FALSE(s.ignoreSslErrors());
             EXPECT_FALSE(s.useIsComposing(true));
             EXPECT_FALSE(s.useIsComposing(false));
         }},
        {"feature tags empty, not null", nullptr,
         [](const ServerSettings& s) {
             for (int key = 0; key < 8; ++key) {
                 const Bytes tag = s.getFeatureTag(static_cast<FeatureTag>(key));
                 EXPECT_FALSE(tag.isNull()) << key;
                 EXPECT_TRUE(tag.isEmpty()) << key;
             }
         }},
        {"empty q value keeps 0.8", [](ServerSettings& s) { s.setQValue(Bytes("")); },
         [](const ServerSettings& s) { EXPECT_EQ("0.8", str(s.getQValue())); }},
        {"null user agent keeps the default", [](ServerSettings& s) { s.setSipUserAgent(Bytes()); },
         [](const ServerSettings& s) { EXPECT_EQ("Kelvane-client", str(s.getSipUserAgent())); }},
        {"empty group chat URI clears it",
         [](ServerSettings& s) {
             s.setGroupChatServiceUri(Bytes("sip:chat@example.org"));
             s.setGroupChatServiceUri(Bytes(""));
         },
         [](const ServerSettings& s) { EXPECT_TRUE(s.getGroupChatServiceUri().isEmpty()); }},
        {"session expires 0 is ignored", [](ServerSettings& s) { s.setSessionExpires(0); },
         [](const ServerSettings& s) { EXPECT_EQ(3600, s.getSessionExpires()); }},
        {"session expires -5 is stored", [](ServerSettings& s) { s.setSessionExpires(-5); },
         [](const ServerSettings& s) { EXPECT_EQ(-5, s.getSessionExpires()); }},
        {"UDP keep-alive interval 0 changes nothing",
         [](ServerSettings& s) { s.setUDPKeepalive(0, Bytes("x")); },
         [](const ServerSettings& s) {
             EXPECT_EQ(-1, s.getUDPKeepaliveInterval());
             EXPECT_TRUE(s.getUDPKeepalivePayload().isEmpty());
             EXPECT_FALSE(s.useUDPKeepalive());
         }},
        {"UDP keep-alive without payload is stored but unused",
         [](ServerSettings& s) { s.setUDPKeepalive(30, Bytes("")); },
         [](const ServerSettings& s) {
             EXPECT_EQ(30, s.getUDPKeepaliveInterval());
             EXPECT_TRUE(s.getUDPKeepalivePayload().isEmpty());
             EXPECT_FALSE(s.useUDPKeepalive());
         }},
        {"keep-alives once set stay",
         [](ServerSettings& s) {
             s.setTCPKeepalive(20, Bytes("\r\n\r\n"));
             s.setTCPKeepalive(-1, Bytes(""));
         },
         [](const ServerSettings& s) {
             EXPECT_EQ(20, s.getTCPKeepaliveInterval());
             EXPECT_TRUE(s.useTCPKeepalive());
         }},
        {"feature tag replaced",
         [](ServerSettings& s) {
             s.setFeatureTag(static_cast<FeatureTag>(3), Bytes("a"));
             s.setFeatureTag(static_cast<FeatureTag>(3), Bytes("b"));
         },
         [](const ServerSettings& s) {
             EXPECT_EQ("b", str(s.getFeatureTag(static_cast<FeatureTag>(3))));
             EXPECT_TRUE(s.getFeatureTag(static_cast<FeatureTag>(2)).isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSettings settings;
        if (c.change) c.change(settings);
        c.check(settings);
    }
}

TEST(ServerSettings, ChangingACopyLeavesTheOriginal) {
    ServerSettings original;
    original.setFeatureTag(static_cast<FeatureTag>(4), Bytes("+g.chat"));
    original.setSipDomain(Bytes("example.org"));

    ServerSettings copy(original);
    copy.setFeatureTag(static_cast<FeatureTag>(4), Bytes("+g.other"));
    copy.setFeatureTag(static_cast<FeatureTag>(0), Bytes("+g.call"));
    copy.setSipDomain(Bytes("other.org"));
    ServerSettings::DisplaynameOrder order;
    order.Append(ServerSettings::DisplaynamePreferredTel);
    copy.setDisplaynameSourceOrder(order);

    EXPECT_EQ("+g.chat", str(original.getFeatureTag(static_cast<FeatureTag>(4))));
    EXPECT_TRUE(original.getFeatureTag(static_cast<FeatureTag>(0)).isEmpty());
    EXPECT_EQ("example.org", str(original.getSipDomain()));
    EXPECT_EQ(5u, original.getDisplaynameSourceOrder().Count());
    EXPECT_EQ(1u, copy.getDisplaynameSourceOrder().Count());

    ServerSettings assigned;
    assigned = original;
    assigned.setFeatureTag(static_cast<FeatureTag>(4), Bytes("+g.third"));
    EXPECT_EQ("+g.chat", str(original.getFeatureTag(static_cast<FeatureTag>(4))));
}

TEST(ServerSettings, RportReadIsLogged) {
    Ovra::Test::LogCapture log;
    ServerSettings settings;
    settings.setUseRport(true);
    EXPECT_TRUE(settings.useRport());
    EXPECT_TRUE(log.contains("dbg-rport3: useRport() "));
}

}  // namespace
