// Digest authentication of a sender's requests: failure counting per realm
// and the authorization values put on each request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/crypto/authentication/challenge.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::Authentication;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;

std::string challenge(const std::string& realm, const std::string& extra = "") {
    return "Digest realm=\"" + realm + "\", nonce=\"n-" + realm + "\", qop=\"auth\"" + extra;
}

SmartPtr<ResponsePtr> response(unsigned short code, const std::vector<std::string>& challenges = {}) {
    SmartPtr<ResponsePtr> r(new ResponsePtr);
    r->setStatusCode(code);
    for (const std::string& c : challenges)
        r->addCustomHeader(Bytes(code == 407 ? "Proxy-Authenticate" : "WWW-Authenticate"), bytes(c));
    return r;
}

std::vector<std::string> values(const SmartPtr<RequestPtr>& request, const char* name) {
    std::vector<std::string> out;
    for (const Bytes& v : request->getCustomHeaderValue(Bytes(name))) out.push_back(str(v));
    return out;
}

class DigestAuthentication : public ::testing::Test {
protected:
    void SetUp() override {
        Ovra::Sip::ServerSettings settings;
        settings.setSipDomain(Bytes("example.test"));
        stack->setServerSettings(settings);
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")));
        stack->setIdentity(identity);
        for (Ovra::Sip::AuthType kind : {Ovra::Sip::AuthServer, Ovra::Sip::AuthProxy}) {
            stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(
                new AuthenticatorPtr(Bytes("example.test"), kind, Bytes("alice"), Bytes("pw"))));
            stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(
                new AuthenticatorPtr(Bytes("other.test"), kind, Bytes("alice"), Bytes("pw2"))));
        }
        ASSERT_TRUE(auth.Initialize(stack));
    }
    SmartPtr<RequestPtr> request(const char* method = "MESSAGE") {
        SmartPtr<RequestPtr> r(new RequestPtr);
        r->setMethod(Bytes(method));
        r->setRequestUri(Ovra::Sip::parseUri(Bytes("\"Bob\" <sip:bob@example.test;transport=udp>")));
        return r;
    }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<Ovra::Sip::StackPtr> stack{new Ovra::Sip::StackPtr};
    Authentication auth;
};

TEST_F(DigestAuthentication, RepeatedChallengesGiveUpPerKind) {
    const struct {
        unsigned short code;
        std::vector<bool> results;
    } cases[] = {{401, {true, true, true, false}}, {407, {true, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Authentication fresh;
        fresh.Initialize(stack);
        log.clear();
        std::vector<bool> got;
        for (size_t i = 0; i < c.results.size(); ++i)
            got.push_back(fresh.consumeResponse(response(c.code, {challenge("example.test")})));
        EXPECT_EQ(c.results, got);
        EXPECT_EQ(1u, log.count("Too many authentication failures for example.test"));
        if (c.code == 401) {
            EXPECT_EQ(1u, log.count("Setting count to zero"));
            for (const char* v : {"Current value is 0", "Current value is 1", "Current value is 2"})
                EXPECT_EQ(1u, log.count(v)) << v;
            EXPECT_EQ(3u, log.count("Added authentication state for realm example.test"));
            // The refusal is the last thing said.
            EXPECT_TRUE(has(log.messages().back(), "Too many authentication failures for "));
        } else {
            EXPECT_EQ(0u, log.count("Setting count to zero"));
            EXPECT_EQ(0u, log.count("Current value is"));
        }
    }
}

// RFC 7616's stale: the last try answered another nonce. One such retry in a
// row; a second stale answer, or one for the nonce just answered, ends it; a
// final answer that is no challenge re-arms both the count and the retry.
TEST_F(DigestAuthentication, AStaleChallengeIsRetriedOnceInARow) {
    const auto stale = [](const std::string& nonce) {
        return "Digest realm=\"example.test\", nonce=\"" + nonce + "\", qop=\"auth\", stale=true";
    };
    for (unsigned short code : {401, 407}) {
        SCOPED_TRACE(code);
        Authentication a;
        a.Initialize(stack);
        EXPECT_TRUE(a.consumeResponse(response(code, {stale("n1")})));  // nothing answered yet
        EXPECT_TRUE(a.consumeResponse(response(code, {stale("n2")})));
        EXPECT_FALSE(a.consumeResponse(response(code, {stale("n3")})));
        EXPECT_TRUE(log.contains("Stale challenge again for example.test"));
        EXPECT_EQ(0u, (code == 401 ? a.serverRealms() : a.proxyRealms()).Value(Bytes("example.test")));

        // Stale for the very nonce just answered is no stale nonce at all.
        Authentication b;
        b.Initialize(stack);
        EXPECT_TRUE(b.consumeResponse(response(code, {stale("n1")})));
        EXPECT_FALSE(b.consumeResponse(response(code, {stale("n1")})));

        // Two counted failures, a 200, and the realm and its stale retry answer again.
        Authentication c;
        c.Initialize(stack);
        EXPECT_TRUE(c.consumeResponse(response(code, {challenge("example.test")})));
        EXPECT_TRUE(c.consumeResponse(response(code, {stale("n2")})));
        EXPECT_TRUE(c.consumeResponse(response(code, {challenge("example.test")})));
        c.consumeResponse(response(code, {challenge("example.test")}));
        EXPECT_TRUE(c.consumeResponse(response(200)));
        EXPECT_EQ(1u, (code == 401 ? c.serverRealms() : c.proxyRealms()).Count());
        EXPECT_TRUE(c.consumeResponse(response(code, {stale("n4")})));
        EXPECT_TRUE(c.consumeResponse(response(code, {challenge("example.test")})));
    }
}

TEST_F(DigestAuthentication, ChallengesThatCannotBeAnswered) {
    const struct {
        const char* what;
        unsigned short code;
        std::vector<std::string> challenges;
        const char* line;
        unsigned int realmsAfter;
    } cases[] = {
        {"second realm unknown", 401, {challenge("example.test"), challenge("nowhere.test")},
         "No credentials for realm: nowhere.test", 1},
        {"unknown proxy realm", 407, {challenge("nowhere.test")}, "No credentials for realm: nowhere.test", 0},
        {"unparsable", 401, {"Digest realm=\"x\", nonce"}, "Invalid challenge?!", 0},
        {"no WWW-Authenticate", 401, {}, nullptr, 0},
        {"no Proxy-Authenticate", 407, {}, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Authentication a;
        a.Initialize(stack);
        log.clear();
        EXPECT_FALSE(a.consumeResponse(response(c.code, c.challenges)));
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        EXPECT_EQ(c.realmsAfter, a.serverRealms().Count() + a.proxyRealms().Count());
    }
}

TEST_F(DigestAuthentication, EveryChallengedRealmIsAnsweredOnLaterRequests) {
    ASSERT_TRUE(auth.consumeResponse(response(401, {challenge("example.test"), challenge("other.test")})));
    ASSERT_TRUE(auth.consumeResponse(response(407, {challenge("example.test")})));
    SmartPtr<RequestPtr> r = request();
    r->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"old\""));
    r->addCustomHeader(Bytes("Proxy-Authorization"), Bytes("Digest username=\"old\""));
    ASSERT_TRUE(auth.decorateRequest(r));
    const std::vector<std::string> server = values(r, "authorization");
    ASSERT_EQ(2u, server.size());
    EXPECT_TRUE(has(server[0], "realm=\"example.test\"")) << server[0];
    EXPECT_TRUE(has(server[1], "realm=\"other.test\"")) << server[1];
    for (const std::string& v : server) {
        // The bare Request-URI, our nonce count, the challenge's nonce back.
        EXPECT_TRUE(has(v, "uri=\"sip:bob@example.test;transport=udp\"")) << v;
        EXPECT_TRUE(has(v, "qop=auth")) << v;
        EXPECT_TRUE(has(v, "nc=00000001")) << v;
    }
    const std::vector<std::string> proxy = values(r, "proxy-authorization");
    ASSERT_EQ(1u, proxy.size());
    EXPECT_TRUE(has(proxy[0], "nonce=\"n-example.test\"")) << proxy[0];
    EXPECT_FALSE(has(proxy[0], "old"));

    // The states belong to the stack: another sender's request counts on.
    Authentication copy = auth;
    SmartPtr<RequestPtr> next = request();
    copy.decorateRequest(next);
    EXPECT_TRUE(has(values(next, "authorization")[0], "nc=00000002"));
}

TEST_F(DigestAuthentication, WithoutRealmsOldValuesGoAndNoneComes) {
    SmartPtr<RequestPtr> r = request();
    r->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"a\""));
    r->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"b\""));
    ASSERT_TRUE(auth.decorateRequest(r));
    EXPECT_TRUE(values(r, "authorization").empty());
    EXPECT_TRUE(values(r, "proxy-authorization").empty());
    EXPECT_EQ(2u, log.count("   Removing existing auth header"));
}

TEST_F(DigestAuthentication, Md5SessWithoutQopAddsNoValue) {
    ASSERT_TRUE(auth.consumeResponse(
        response(401, {"Digest realm=\"example.test\", nonce=\"n\", algorithm=MD5-sess"})));
    SmartPtr<RequestPtr> r = request();
    auth.decorateRequest(r);
    EXPECT_TRUE(values(r, "authorization").empty());
    EXPECT_TRUE(log.contains("MD5-sess needs qop in the challenge!"));
}

TEST_F(DigestAuthentication, InitialRegistrationValue) {
    SmartPtr<RequestPtr> r = request("REGISTER");
    r->addCustomHeader(Bytes("Authorization"), Bytes("Digest username=\"kept\""));
    ASSERT_TRUE(auth.addAuthenticationInitialRegistration(r));
    EXPECT_EQ((std::vector<std::string>{
                  "Digest username=\"kept\"",
                  "Digest username=\"alice@example.test\", realm=\"example.test\", nonce=\"\", "
                  "uri=\"sip:example.test\", response=\"\", algorithm=MD5"}),
              values(r, "authorization"));
}

TEST_F(DigestAuthentication, UseBeforeInitializeIsReported) {
    Authentication unbound;
    SmartPtr<RequestPtr> r = request();
    EXPECT_TRUE(unbound.decorateRequest(r));
    EXPECT_FALSE(unbound.consumeResponse(response(401, {challenge("example.test")})));
    EXPECT_TRUE(unbound.addAuthenticationInitialRegistration(r));
    EXPECT_EQ(3u, log.count("Assertion '!m_Stack.isNull()' failed: \"BUG\""));
}

}  // namespace
