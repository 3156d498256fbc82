#include "ovra/crypto/authentication/challenge.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/crypto/authentication/authenticator.h"
#include "tests/ovra/crypto/byte_text.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Auth::Challenge;
using Ovra::Crypto::Auth::Info;
using Ovra::Test::LogCapture;
using Ovra::Test::str;
using Ovra::Test::bytes;

namespace {

enum Outcome { Accepted, Fails, Incomplete };

struct ChallengeCase {
    std::string text;
    Outcome outcome;
    int scheme;
    const char* realm;   // nullptr: left null
    const char* nonce;
    const char* opaque;
    int qop;
    int algorithm;
    bool stale;
    const char* rest;    // the text logged after the error prefix
};

const ChallengeCase kChallenges[] = {
    {"Digest realm=\"a\", nonce=\"b\"", Accepted, 1, "a", "b", nullptr, 0, 0, false, nullptr},
    {"DIGEST REALM=\"a\", NONCE=\"b\"", Accepted, 1, "a", "b", nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"r\",nonce=\"n\",qop=\"auth,auth-int\",algorithm=MD5-sess,stale=TRUE,"
     "opaque=\"x\"",
     Accepted, 1, "r", "n", "x", 3, 1, true, nullptr},
    {"Digest algorithm=md5-SESS,qop=\"auth-int\"", Accepted, 1, nullptr, nullptr, nullptr, 2, 1,
     false, nullptr},
    // Spaces around the equals sign: listed parameters only.
    {"Digest realm = \"a\"", Accepted, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest foo = \"a\"", Fails, 1, nullptr, nullptr, nullptr, 0, 0, false, " = \"a\""},
    // A token value makes a listed name an unknown parameter.
    {"Digest realm=abc", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm = abc", Fails, 1, nullptr, nullptr, nullptr, 0, 0, false, "abc"},
    {"Digest realm=\"a\",", Incomplete, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest", Incomplete, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest ", Incomplete, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"a\",,nonce=\"b\"", Fails, 1, "a", nullptr, nullptr, 0, 0, false,
     ",nonce=\"b\""},
    {"Digest realm=\"a\"\r\n nonce=\"b\"", Fails, 1, "a", nullptr, nullptr, 0, 0, false,
     "nonce=\"b\""},
    {"Digest realm=\"a\",\r\n nonce=\"b\"", Accepted, 1, "a", "b", nullptr, 0, 0, false, nullptr},
    {"Digest\r\n realm=\"a\"", Accepted, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"a\" \t ", Accepted, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"a\"\r\n", Incomplete, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"a\"\r\n ", Incomplete, 1, "a", nullptr, nullptr, 0, 0, false, nullptr},
    {"Basic realm=\"x\"", Accepted, 0, "x", nullptr, nullptr, 0, 0, false, nullptr},
    {"basic REALM=\"x\"", Accepted, 0, "x", nullptr, nullptr, 0, 0, false, nullptr},
    {"Basic realm=\"x\" ", Fails, 0, nullptr, nullptr, nullptr, 0, 0, false, " "},
    {"Basic nonce=\"x\"", Fails, 0, nullptr, nullptr, nullptr, 0, 0, false, "nonce=\"x\""},
    {"Digest qop=\"authx,auth-int\"", Accepted, 1, nullptr, nullptr, nullptr, 2, 0, false, nullptr},
    {"Digest qop=\" auth\"", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest qop = \"auth , auth-int\"", Accepted, 1, nullptr, nullptr, nullptr, 3, 0, false,
     nullptr},
    {"Digest qop=\"AUTH\"", Accepted, 1, nullptr, nullptr, nullptr, 1, 0, false, nullptr},
    {"Digest algorithm=SHA-256", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest stale=yes", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest stale = \"true\"", Fails, 1, nullptr, nullptr, nullptr, 0, 0, false, "\"true\""},
    {"Digest stale = false", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    // Raw bytes between the quotes, escapes kept; an empty value is not null.
    {"Digest realm=\"a\\\"b\", nonce=\"\"", Accepted, 1, "a\\\"b", "", nullptr, 0, 0, false,
     nullptr},
    {"Digest realm=\"a\\\"", Accepted, 1, "a\\", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest realm=\"line\r\n folded\"", Accepted, 1, "line\r\n folded", nullptr, nullptr, 0, 0,
     false, nullptr},
    {"Digest realm=\"a\", realm=\"b\"", Accepted, 1, "b", nullptr, nullptr, 0, 0, false, nullptr},
    {"Digest domain=\"sip:a \"b\" c\", realm=\"r\"", Accepted, 1, "r", nullptr, nullptr, 0, 0,
     false, nullptr},
    {"Digest x=\"\xe9\", y=\xe9", Accepted, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    // Values read before the failing byte are kept.
    {"Digest realm=\"kept\", @", Fails, 1, "kept", nullptr, nullptr, 0, 0, false, "@"},
    {"Digest realm=\"unclosed", Incomplete, 1, nullptr, nullptr, nullptr, 0, 0, false, nullptr},
    {"Negotiate realm=\"a\"", Fails, 1, nullptr, nullptr, nullptr, 0, 0, false,
     "Negotiate realm=\"a\""},
};

}  // namespace

TEST(ChallengeParser, TableOfChallenges) {
    for (const ChallengeCase& c : kChallenges) {
        SCOPED_TRACE(c.text);
        LogCapture capture;
        Challenge challenge;
        const bool ok = challenge.Consume(bytes(c.text));
        EXPECT_EQ(ok, c.outcome == Accepted);
        EXPECT_EQ(challenge.scheme, c.scheme);
        EXPECT_EQ(str(challenge.realm), c.realm ? c.realm : "(null)");
        EXPECT_EQ(str(challenge.nonce), c.nonce ? c.nonce : "(null)");
        EXPECT_EQ(str(challenge.opaque), c.opaque ? c.opaque : "(null)");
        EXPECT_EQ(challenge.qopOptions, c.qop);
        EXPECT_EQ(challenge.algorithm, c.algorithm);
        EXPECT_EQ(challenge.stale, c.stale);
        EXPECT_EQ(challenge.nonceCount, 1u);
        if (c.outcome == Fails) {
            EXPECT_TRUE(capture.contains("Error parsing authorization challenge: " +
                                         std::string(c.rest)))
                << (capture.messages().empty() ? "" : capture.messages().back());
        } else if (c.outcome == Incomplete) {
            EXPECT_TRUE(capture.contains("Authorization challenge parse incomplete"));
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }

        // The authenticator reads the same language into its own fields.
        Ovra::Crypto::Authenticator authenticator;
        EXPECT_EQ(authenticator.ConsumeChallenge(bytes(c.text)), c.outcome == Accepted);
        EXPECT_EQ(authenticator.isDigestInitialized(), c.outcome == Accepted);
        EXPECT_EQ(str(authenticator.Realm()), c.realm ? c.realm : "(null)");
        EXPECT_EQ(authenticator.Stale(), c.stale);
    }
}

TEST(ChallengeParser, EachParseResetsQopAndAlgorithmOnly) {
    Challenge challenge;
    ASSERT_TRUE(challenge.Consume(bytes(
        "Digest realm=\"r\", qop=\"auth\", algorithm=MD5-sess, stale=true, opaque=\"o\"")));
    ASSERT_TRUE(challenge.Consume(bytes("Digest nonce=\"n2\"")));
    EXPECT_EQ(challenge.qopOptions, 0);
    EXPECT_EQ(challenge.algorithm, Challenge::MD5);
    EXPECT_TRUE(challenge.stale);
    EXPECT_EQ(str(challenge.realm), "r");
    EXPECT_EQ(str(challenge.opaque), "o");
    EXPECT_EQ(str(challenge.nonce), "n2");
}

TEST(ChallengeParser, EmptyValueIsAnAssertionAndIncomplete) {
    LogCapture capture;
    Challenge challenge;
    EXPECT_FALSE(challenge.Consume(Bytes()));
    EXPECT_TRUE(capture.contains("Assertion '!data.isEmpty()' failed: \"Data is empty\""));
    EXPECT_TRUE(capture.contains("Authorization challenge parse incomplete"));
    Info info;
    EXPECT_FALSE(info.Consume(Bytes("", -1)));
    EXPECT_TRUE(capture.contains("Authentication-Info parse incomplete"));
}

TEST(AuthInfoParser, TableOfValues) {
    struct Case {
        std::string text;
        Outcome outcome;
        const char* nextNonce;
        int qop;
        unsigned nc;
        const char* rest;
    };
    const Case cases[] = {
        {"nextnonce=\"abc\", qop=auth, rspauth=\"0123abcdef\", cnonce=\"x\", nc=0000000a", Accepted,
         "abc", 1, 10, nullptr},
        {"NEXTNONCE = \"n\",qop=auth-int ", Accepted, "n", 2, 0, nullptr},
        {"qop=other", Accepted, nullptr, 0, 0, nullptr},
        {"nc=ffffffff", Accepted, nullptr, 0, 0xffffffffu, nullptr},
        {"nc=0000000A", Fails, nullptr, 0, 0, "A"},
        {"nc=0000001", Incomplete, nullptr, 0, 0, nullptr},
        {"nc=0000001, qop=auth", Fails, nullptr, 0, 0, ", qop=auth"},
        {"nc=000000001", Fails, nullptr, 0, 0, "1"},
        {"rspauth=\"ABC\"", Fails, nullptr, 0, 0, "ABC\""},
        {"nextnonce=\"a\", realm=\"r\"", Fails, "a", 0, 0, "ealm=\"r\""},  // r may begin rspauth
        {"nextnonce=\"a\",", Incomplete, "a", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture capture;
        Info info;
        EXPECT_EQ(info.Consume(bytes(c.text)), c.outcome == Accepted);
        EXPECT_EQ(str(info.nextNonce), c.nextNonce ? c.nextNonce : "(null)");
        EXPECT_EQ(info.qopOptions, c.qop);
        EXPECT_EQ(info.nonceCount, c.nc);
        Ovra::Crypto::Authenticator authenticator;
        EXPECT_EQ(authenticator.ConsumeAuthInfo(bytes(c.text)), c.outcome == Accepted);
        if (c.outcome == Fails) {
            EXPECT_TRUE(capture.contains("Error parsing Authentication-Info: " + std::string(c.rest)));
            EXPECT_TRUE(capture.contains("Error parsing authorization-info: " + std::string(c.rest)));
        } else if (c.outcome == Incomplete) {
            EXPECT_TRUE(capture.contains("Authentication-Info parse incomplete"));
            EXPECT_TRUE(capture.contains("Authorization info parse incomplete"));
        }
    }
}
