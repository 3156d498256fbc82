// The registration documents (RFC 3680) that tell whether a monitored
// user is signed in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/corlen/sip_service/registration_info.h"

namespace {

using Corlen::SipService::RegistrationInfo;

const char kBob[] = "sip:bob@example.test";

std::string reginfo(const std::string& state, const std::string& registrations) {
    return "<?xml version=\"1.0\"?>\n<reginfo xmlns=\"urn:ietf:params:xml:ns:reginfo\" version=\"4\" state=\"" + state +
           "\">" + registrations + "</reginfo>";
}

std::string registration(const std::string& aor, const std::string& state, const std::string& contactState) {
    return "<registration aor=\"" + aor + "\" id=\"r1\" state=\"" + state + "\"><contact id=\"c1\" state=\"" +
           contactState + "\" event=\"registered\"><uri>sip:bob@127.0.0.1:5070</uri></contact></registration>";
}

struct Case {
    const char* what;
    std::string document;
    bool readable;
    std::optional<bool> registered;
};

TEST(RegistrationInfo, SaysWhetherTheAddressIsRegistered) {
    std::string many;
    for (size_t i = 0; i <= RegistrationInfo::kMaxRegistrations; ++i)
        many += registration("sip:u" + std::to_string(i) + "@example.test", "active", "active");
    const Case cases[] = {
        {"an active registration", reginfo("full", registration(kBob, "active", "active")), true, true},
        {"the address in other case", reginfo("full", registration("SIP:Bob@Example.Test", "active", "active")), true,
         true},
        {"a terminated one", reginfo("full", registration(kBob, "terminated", "terminated")), true, false},
        {"one without contacts", reginfo("full", registration(kBob, "init", "terminated")), true, false},
        {"a full document of others", reginfo("full", registration("sip:carol@example.test", "active", "active")),
         true, false},
        {"an empty full document", reginfo("full", ""), true, false},
        {"a partial document of others", reginfo("partial", registration("sip:carol@example.test", "active", "active")),
         true, std::nullopt},
        {"a partial one that ends it", reginfo("partial", registration(kBob, "terminated", "terminated")), true, false},
        {"no reginfo", "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\"/>", false, std::nullopt},
        {"no state", "<reginfo xmlns=\"urn:ietf:params:xml:ns:reginfo\" version=\"1\"/>", false, std::nullopt},
        {"broken XML", "<reginfo xmlns=\"urn:ietf:params:xml:ns:reginfo\" state=\"full\"><registr", false,
         std::nullopt},
        {"too many registrations", reginfo("full", many), false, std::nullopt},
        {"nothing", "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        RegistrationInfo info;
        const bool read = info.read(Ovra::Bytes::Copy(c.document.data(), static_cast<int>(c.document.size())), kBob);
        EXPECT_EQ(read, c.readable) << c.what;
        EXPECT_EQ(info.registered(), c.registered) << c.what;
    }
}

TEST(RegistrationInfo, ReadsVersionAndKind) {
    RegistrationInfo info;
    const std::string text = reginfo("partial", registration(kBob, "active", "active"));
    ASSERT_TRUE(info.read(Ovra::Bytes::Copy(text.data(), static_cast<int>(text.size())), kBob));
    EXPECT_FALSE(info.isFull());
    EXPECT_EQ(info.version(), 4);
}

}  // namespace
