#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <map>
#include <regex>
#include <string>

#include "ovra/crypto/authentication/authenticator.h"
#include "ovra/crypto/authentication/challenge.h"
#include "ovra/crypto/authentication/state.h"
#include "tests/ovra/crypto/byte_text.h"
#include "tests/ovra/date/python_reference.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Crypto::Authenticator;
using Ovra::Crypto::Auth::Challenge;
using Ovra::Crypto::Auth::Info;
using Ovra::Crypto::Auth::State;
using Ovra::Test::LogCapture;
using Ovra::Test::str;
using Ovra::Test::bytes;

namespace {

// MD5 from OpenSSL, so expected responses do not come from the code under test.
std::string H(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < n; ++i) {
        hex += digits[out[i] >> 4];
        hex += digits[out[i] & 15];
    }
    return hex;
}

// name -> value of a Digest credentials text (quotes removed, escapes kept).
std::map<std::string, std::string> params(const std::string& value) {
    std::map<std::string, std::string> out;
    const std::regex param(R"re(([a-z]+)=("(([^"\\]|\\.)*)"|[^,\s]+))re");
    for (auto it = std::sregex_iterator(value.begin(), value.end(), param);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out[m[1]] = m[3].matched ? m[3].str() : m[2].str();
    }
    return out;
}

Challenge challenge(const std::string& text) {
    Challenge c;
    EXPECT_TRUE(c.Consume(bytes(text))) << text;
    return c;
}

const char* kRfcNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

// User u, password p, nonce n, GET /x in the given realm.
Authenticator configured(const char* realm) {
    Authenticator a;
    a.setUsername(bytes("u"));
    a.setPassword(bytes("p"));
    a.setRealm(bytes(realm));
    a.setNonce(bytes("n"));
    a.setEntityUri(bytes("/x"));
    a.setMethod(bytes("GET"));
    return a;
}

}  // namespace

TEST(Authenticator, Rfc2617Example) {
    Authenticator a;
    a.setUsername(bytes("Mufasa"));
    a.setPassword(bytes("Circle Of Life"));
    a.setRealm(bytes("testrealm@host.com"));
    a.setNonce(bytes(kRfcNonce));
    a.setEntityUri(bytes("/dir/index.html"));
    a.setMethod(bytes("GET"));
    a.setQop(1);
    a.setCustomCNonce(bytes("0a4f113b"));
    EXPECT_EQ(str(a.generateAuthResponse()),
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "response=\"6629fae49393a05397450978507c4ef1\", algorithm=MD5, cnonce=\"0a4f113b\", "
              "qop=auth, nc=00000001");

    // The same through the example's challenge: auth-int falls away without a
    // body, the opaque is echoed.
    Authenticator b;
    ASSERT_TRUE(b.ConsumeChallenge(bytes(
        "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
        "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"")));
    b.setUsername(bytes("Mufasa"));
    b.setPassword(bytes("Circle Of Life"));
    b.setEntityUri(bytes("/dir/index.html"));
    b.setMethod(bytes("GET"));
    b.setCustomCNonce(bytes("0a4f113b"));
    const auto p = params(str(b.generateAuthResponse()));
    EXPECT_EQ(p.at("response"), "6629fae49393a05397450978507c4ef1");
    EXPECT_EQ(p.at("opaque"), "5ccc069c403ebaf9f0171e9517f40e41");
    EXPECT_EQ(p.at("qop"), "auth");
    EXPECT_EQ(b.wantsAuthInt(), 2);
}

TEST(DigestState, ChallengeWithoutQop) {
    State state;
    ASSERT_TRUE(state.Initialize(bytes("alice"), bytes("secret")));
    EXPECT_FALSE(state.hasChallenge());
    ASSERT_TRUE(state.setChallenge(challenge("Digest realm=\"sip.example\", nonce=\"n1\"")));
    EXPECT_TRUE(state.hasChallenge());

    const std::string first = str(state.generateResponse(bytes("sip:bob@sip.example"),
                                                         bytes("INVITE"), Bytes(), Bytes()));
    const auto p = params(first);
    EXPECT_EQ(first.rfind("Digest username=\"alice\", realm=\"sip.example\", nonce=\"n1\", "
                          "uri=\"sip:bob@sip.example\", response=\"",
                          0),
              0u)
        << first;
    EXPECT_EQ(p.at("algorithm"), "MD5");
    EXPECT_TRUE(std::regex_match(p.at("cnonce"), std::regex("[0-9a-f]{23}"))) << p.at("cnonce");
    EXPECT_EQ(p.count("qop"), 0u);
    EXPECT_EQ(p.count("opaque"), 0u);
    EXPECT_EQ(p.at("nc"), "00000001");
    EXPECT_EQ(p.at("response"),
              H(H("alice:sip.example:secret") + ":n1:" + H("INVITE:sip:bob@sip.example")));

    const auto second = params(str(state.generateResponse(bytes("sip:bob@sip.example"),
                                                          bytes("INVITE"), Bytes(), Bytes())));
    EXPECT_EQ(second.at("nc"), "00000002");
    EXPECT_NE(second.at("cnonce"), p.at("cnonce"));

    // Authentication-Info brings the next nonce; the count runs on.
    Info info;
    ASSERT_TRUE(info.Consume(bytes("nextnonce=\"n2\"")));
    ASSERT_TRUE(state.updateState(info));
    const auto third = params(str(state.generateResponse(bytes("sip:bob@sip.example"),
                                                         bytes("BYE"), Bytes(), bytes("fixed"))));
    EXPECT_EQ(third.at("nonce"), "n2");
    EXPECT_EQ(third.at("nc"), "00000003");
    EXPECT_EQ(third.at("cnonce"), "fixed");

    // A new challenge starts the count again.
    ASSERT_TRUE(state.setChallenge(challenge("Digest realm=\"sip.example\", nonce=\"n3\"")));
    EXPECT_EQ(params(str(state.generateResponse(bytes("sip:x"), bytes("BYE"), Bytes(), Bytes())))
                  .at("nc"),
              "00000001");
}

TEST(DigestState, QopAuthIntNeedsABody) {
    State state;
    state.Initialize(bytes("u"), bytes("p"));
    state.setChallenge(challenge(
        "Digest realm=\"r\", nonce=\"n\", qop=\"auth,auth-int\", opaque=\"op\", algorithm=MD5"));

    const auto noBody =
        params(str(state.generateResponse(bytes("sip:a"), bytes("MESSAGE"), Bytes(), bytes("c"))));
    EXPECT_EQ(noBody.at("qop"), "auth");
    EXPECT_EQ(noBody.at("opaque"), "op");
    EXPECT_EQ(noBody.at("response"),
              H(H("u:r:p") + ":n:00000001:c:auth:" + H("MESSAGE:sip:a")));

    const auto withBody = params(
        str(state.generateResponse(bytes("sip:a"), bytes("MESSAGE"), bytes("hello"), bytes("c"))));
    EXPECT_EQ(withBody.at("qop"), "auth-int");
    EXPECT_EQ(withBody.at("response"),
              H(H("u:r:p") + ":n:00000002:c:auth-int:" + H("MESSAGE:sip:a:" + H("hello"))));
    // The stored options keep auth-int for the next request.
    EXPECT_EQ(state.challenge().qopOptions, 3);
}

TEST(DigestState, Md5Sess) {
    LogCapture capture;
    State state;
    state.Initialize(bytes("u"), bytes("p"));
    state.setChallenge(challenge("Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess"));
    EXPECT_TRUE(state.generateResponse(bytes("sip:a"), bytes("REGISTER"), Bytes(), Bytes()).isNull());
    EXPECT_TRUE(capture.contains("MD5-sess needs qop in the challenge!"));

    state.setChallenge(challenge("Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess, qop=\"auth\""));
    const auto p =
        params(str(state.generateResponse(bytes("sip:a"), bytes("REGISTER"), Bytes(), bytes("c"))));
    EXPECT_EQ(p.at("algorithm"), "MD5-sess");
    EXPECT_EQ(p.at("response"),
              H(H(H("u:r:p") + ":n:c") + ":n:00000001:c:auth:" + H("REGISTER:sip:a")));
}

TEST(DigestState, EmptyUriOrMethodGivesNothing) {
    LogCapture capture;
    State state;
    state.Initialize(bytes("u"), bytes("p"));
    state.setChallenge(challenge("Digest realm=\"r\", nonce=\"n\""));
    EXPECT_TRUE(state.generateResponse(Bytes(), bytes("INVITE"), Bytes(), Bytes()).isNull());
    EXPECT_TRUE(state.generateResponse(bytes("sip:a"), Bytes("", -1), Bytes(), Bytes()).isNull());
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(state.challenge().nonceCount, 1u);
}

TEST(DigestState, OwnValuesAreEscapedAndChallengeValuesEchoed) {
    State state;
    state.Initialize(bytes("DOMAIN\\al\"ice"), bytes("p"));
    state.setChallenge(challenge("Digest realm=\"r\\\"q\", nonce=\"n\\\\\", opaque=\"o\\x\""));
    const std::string value =
        str(state.generateResponse(bytes("sip:a"), bytes("INVITE"), Bytes(), bytes("c\"n")));
    EXPECT_NE(value.find("username=\"DOMAIN\\\\al\\\"ice\""), std::string::npos) << value;
    EXPECT_NE(value.find("realm=\"r\\\"q\""), std::string::npos) << value;
    EXPECT_NE(value.find("nonce=\"n\\\\\""), std::string::npos) << value;
    EXPECT_NE(value.find("opaque=\"o\\x\""), std::string::npos) << value;
    EXPECT_NE(value.find("cnonce=\"c\\\"n\""), std::string::npos) << value;
    // The digest is over the values themselves, not their escaped form: the
    // server's realm and nonce without their escapes too.
    EXPECT_EQ(params(value).at("response"),
              H(H("DOMAIN\\al\"ice:r\"q:p") + ":n\\:" + H("INVITE:sip:a")));
}

// Realms and nonces with quoted-string escapes, against RFC 2617's formula
// in Python's hashlib; the values still go back as received.
TEST(DigestState, EscapedChallengeValuesAreHashedUnescaped) {
    struct Case {
        const char* realm;  // as between the quotes of the challenge
        const char* nonce;
        const char* qop;    // "" for none
        bool sess;
    } cases[] = {
        {"r\\\"q", "n", "", false},
        {"sip\\\\example", "a\\\"b", "auth", false},
        {"x\\yz", "\\\\\\\"", "auth", true},
        {"\\\"corp\\\" realm", "plain", "auth-int", false},
    };
    std::string input;
    std::vector<std::string> responses;
    for (const Case& c : cases) {
        State state;
        ASSERT_TRUE(state.Initialize(bytes("alice"), bytes("secret")));
        std::string text = std::string("Digest realm=\"") + c.realm + "\", nonce=\"" + c.nonce + "\"";
        if (*c.qop) text += std::string(", qop=\"") + c.qop + "\"";
        if (c.sess) text += ", algorithm=MD5-sess";
        ASSERT_TRUE(state.setChallenge(challenge(text)));
        const std::string value = str(state.generateResponse(bytes("sip:bob@h"), bytes("INVITE"),
                                                             bytes("body"), bytes("cn")));
        EXPECT_NE(value.find(std::string("realm=\"") + c.realm + "\""), std::string::npos) << value;
        EXPECT_NE(value.find(std::string("nonce=\"") + c.nonce + "\""), std::string::npos) << value;
        responses.push_back(params(value).at("response"));
        input += std::string(c.realm) + "\t" + c.nonce + "\t" + (*c.qop ? c.qop : "-") + "\t" +
                 (c.sess ? "1" : "0") + "\n";
    }
    const auto expected = Ovra::Test::runPython(
        "import sys, re, hashlib\n"
        "H = lambda s: hashlib.md5(s.encode()).hexdigest()\n"
        "unq = lambda s: re.sub(r'\\\\(.)', r'\\1', s)\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if not line: continue\n"
        "    realm, nonce, qop, sess = line.split('\\t')\n"
        "    realm, nonce = unq(realm), unq(nonce)\n"
        "    ha1 = H('alice:' + realm + ':secret')\n"
        "    if sess == '1': ha1 = H(ha1 + ':' + nonce + ':cn')\n"
        "    ha2 = H('INVITE:sip:bob@h' + (':' + H('body') if qop == 'auth-int' else ''))\n"
        "    print(H(ha1 + ':' + nonce + ':00000001:cn:' + qop + ':' + ha2) if qop != '-'\n"
        "          else H(ha1 + ':' + nonce + ':' + ha2))\n",
        input);
    EXPECT_EQ(responses, expected);
}

TEST(DigestCredentials, LineBreaksInOwnValuesAreRefused) {
    for (const char* bad : {"a\r\nX-Injected: 1", "a\nb", "a\rb"}) {
        SCOPED_TRACE(bad);
        LogCapture capture;
        State user, uri, cnonce;
        for (State* s : {&user, &uri, &cnonce}) {
            s->Initialize(s == &user ? bytes(bad) : bytes("u"), bytes("p"));
            s->setChallenge(challenge("Digest realm=\"r\", nonce=\"n\""));
        }
        EXPECT_TRUE(user.generateResponse(bytes("sip:a"), bytes("INVITE"), Bytes(), Bytes()).isNull());
        EXPECT_TRUE(uri.generateResponse(bytes(bad), bytes("INVITE"), Bytes(), Bytes()).isNull());
        EXPECT_TRUE(
            cnonce.generateResponse(bytes("sip:a"), bytes("INVITE"), Bytes(), bytes(bad)).isNull());
        EXPECT_EQ(uri.challenge().nonceCount, 1u);

        Authenticator a;
        a.setUsername(bytes(bad));
        a.setEntityUri(bytes("sip:a"));
        a.setMethod(bytes("INVITE"));
        EXPECT_TRUE(a.generateDigestResponse().isNull());
        EXPECT_EQ(capture.count("Digest credentials refused: a line break in the user name, URI "
                                "or client nonce"),
                  4u);
    }
}

TEST(Authenticator, ClientNonceServesOneValue) {
    Authenticator a = configured("r");
    a.setCustomCNonce(bytes("once"));
    const auto first = params(str(a.generateDigestResponse()));
    EXPECT_EQ(first.at("cnonce"), "once");
    EXPECT_EQ(first.at("nc"), "00000001");
    EXPECT_EQ(first.at("response"), H(H("u:r:p") + ":n:" + H("GET:/x")));
    const auto second = params(str(a.generateDigestResponse()));
    EXPECT_EQ(second.count("cnonce"), 0u);
    EXPECT_EQ(second.at("nc"), "00000002");

    // Authentication-Info sets the next nonce and the count.
    ASSERT_TRUE(a.ConsumeAuthInfo(bytes("nextnonce=\"n9\", nc=00000010")));
    const auto third = params(str(a.generateDigestResponse()));
    EXPECT_EQ(third.at("nonce"), "n9");
    EXPECT_EQ(third.at("nc"), "00000010");
}

TEST(Authenticator, MultiLineStyleBreaksAfterEachComma) {
    Authenticator a = configured("r,s");
    a.setQop(1);
    a.setCustomCNonce(bytes("c"));
    a.setStyle(Authenticator::MultiLine);
    const std::string value = str(a.generateDigestResponse());
    EXPECT_EQ(value,
              "Digest username=\"u\",\r\n     realm=\"r,s\",\r\n     nonce=\"n\",\r\n     "
              "uri=\"/x\",\r\n     response=\"" +
                  H(H("u:r,s:p") + ":n:00000001:c:auth:" + H("GET:/x")) +
                  "\",\r\n     algorithm=MD5,\r\n     cnonce=\"c\",\r\n     qop=auth,\r\n     "
                  "nc=00000001");
}

TEST(Authenticator, Md5SessWithoutQopAndOtherTypes) {
    LogCapture capture;
    Authenticator a;
    ASSERT_TRUE(a.ConsumeChallenge(bytes("Digest realm=\"r\", algorithm=MD5-sess")));
    a.setEntityUri(bytes("/x"));
    a.setMethod(bytes("GET"));
    EXPECT_TRUE(a.generateAuthResponse().isNull());
    EXPECT_TRUE(capture.contains("MD5-sess depends on Qop argument being present in challenge!"));

    // With qop the nonce and client nonce are made up when missing.
    ASSERT_TRUE(a.ConsumeChallenge(bytes("Digest realm=\"r\", algorithm=MD5-sess, qop=\"auth\"")));
    const auto p = params(str(a.generateAuthResponse()));
    EXPECT_TRUE(std::regex_match(p.at("nonce"), std::regex("[0-9a-f]{23}")));
    EXPECT_TRUE(std::regex_match(p.at("cnonce"), std::regex("[0-9a-f]{23}")));

    a.Initialize(static_cast<Authenticator::type_map>(2));
    EXPECT_TRUE(a.generateAuthResponse().isNull());
}

TEST(Authenticator, MissingMethodOrUriIsAnAssertion) {
    LogCapture capture;
    Authenticator a;
    a.generateDigestResponse();
    EXPECT_TRUE(capture.contains("Assertion '!m_Method.isEmpty()' failed: \"You must set a method "
                                 "for digest calculation to work\""));
    EXPECT_TRUE(capture.contains("Assertion '!m_EntityUri.isEmpty()' failed: \"You must set a uri "
                                 "for digest calculation to work\""));
}

TEST(Authenticator, Basic) {
    Authenticator a;
    ASSERT_TRUE(a.Initialize(Authenticator::Basic));
    EXPECT_EQ(str(a.generateAuthResponse()), "Basic Og==");
    a.setUsername(bytes("Aladdin"));
    a.setPassword(bytes("open sesame"));
    EXPECT_EQ(str(a.generateAuthResponse()), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(str(a.generateBasicResponse()), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // A Basic challenge switches the type.
    Authenticator b;
    ASSERT_TRUE(b.ConsumeChallenge(bytes("Basic realm=\"files\"")));
    EXPECT_EQ(str(b.generateAuthResponse()), "Basic Og==");
}

TEST(Authenticator, WantsAuthInt) {
    const std::pair<unsigned char, int> cases[] = {{2, 0}, {3, 1}, {0, 2}, {1, 2}};
    for (const auto& c : cases) {
        Authenticator a;
        a.setQop(c.first);
        EXPECT_EQ(a.wantsAuthInt(), c.second) << int(c.first);
    }
}

TEST(DigestCredentials, SecretsNeverReachTheLog) {
    LogCapture capture;
    State state;
    state.Initialize(bytes("user"), bytes("hunter2-password"));
    state.setChallenge(challenge("Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess"));
    state.generateResponse(bytes("sip:a"), bytes("INVITE"), Bytes(), Bytes());
    Authenticator a;
    a.setPassword(bytes("hunter2-password"));
    a.ConsumeChallenge(bytes("Digest realm=\"r\", algorithm=MD5-sess"));
    a.generateDigestResponse();
    a.ConsumeChallenge(bytes("Digest realm=\"r\", x"));
    ASSERT_FALSE(capture.lines().empty());
    const std::string ha1 = H("user:r:hunter2-password");
    for (const std::string& line : capture.messages()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find(ha1), std::string::npos) << line;
    }
}
