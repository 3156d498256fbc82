#include "ovra/sip/uriheader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ovra/core/log.h"
#include "ovra/net/qt/address.h"
#include "ovra/sip/escaping.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/uriheader")

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Headers::ViaPtr;
using Ovra::Test::LogCapture;

namespace {

Bytes b(const char* s) { return Bytes(s, -1); }
std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "" : std::string(bytes.Ptr(), bytes.Length());
}

struct UriFields {
    const char* display = "";
    const char* scheme = "";
    const char* user = "";
    const char* password = "";
    const char* host = "";
    int port = -1;
};

SmartPtr<UriPtr> makeUri(const UriFields& s) {
    SmartPtr<UriPtr> uri(new UriPtr);
    uri->setDisplayName(b(s.display));
    uri->setPrefix(b(s.scheme));
    uri->setUsername(b(s.user));
    uri->setPassword(b(s.password));
    uri->setDomain(b(s.host));
    uri->setPort(s.port);
    return uri;
}

class SipUri : public ::testing::Test {
protected:
    void TearDown() override { Ovra::Sip::setEricssonEncodingRules(false); }
};

TEST_F(SipUri, TextForms) {
    const struct {
        const char* what;
        UriFields uri;
        const char* params;  // "k=v" pairs separated by blanks; "k=" no value
        const char* headers;  // the same
        const char* plain;
        const char* nameAddr;
    } cases[] = {
        {"plain sip", {"", "sip", "alice", "", "example.com"}, "", "", "sip:alice@example.com",
         "sip:alice@example.com"},
        {"display name", {"Alice \"A\" \\", "sip", "alice", "", "example.com"}, "", "",
         "sip:alice@example.com", "\"Alice \\\"A\\\" \\\\\" <sip:alice@example.com>"},
        {"semicolon in user", {"", "sip", "a;b", "", "h"}, "", "", "sip:a;b@h", "<sip:a;b@h>"},
        {"comma in user", {"", "sip", "a,b", "", "h"}, "", "", "sip:a,b@h", "<sip:a,b@h>"},
        {"question mark in user", {"", "sip", "a?b", "", "h"}, "", "", "sip:a?b@h",
         "<sip:a?b@h>"},
        {"one parameter", {"", "sip", "bob", "", "h"}, "transport=tcp", "",
         "sip:bob@h;transport=tcp", "<sip:bob@h;transport=tcp>"},
        {"flag parameter and empty name", {"", "sip", "", "", "proxy"}, "lr =x", "",
         "sip:proxy;lr", "<sip:proxy;lr>"},
        {"escaped parameter", {"", "sip", "", "", "h"}, "a,b=c;d", "", "sip:h;a%2Cb=c%3Bd",
         "<sip:h;a%2Cb=c%3Bd>"},
        {"headers", {"", "sip", "u", "", "h"}, "", "subject=hi x=", "sip:u@h?subject=hi&x=",
         "<sip:u@h?subject=hi&x=>"},
        {"escaped headers", {"", "sip", "u", "", "h"}, "", "a&b=c=d", "sip:u@h?a%26b=c%3Dd",
         "<sip:u@h?a%26b=c%3Dd>"},
        {"port 0", {"", "sip", "u", "", "h", 0}, "", "", "sip:u@h", "sip:u@h"},
        {"port -1", {"", "sip", "u", "", "h", -1}, "", "", "sip:u@h", "sip:u@h"},
        {"port 65536", {"", "sip", "u", "", "h", 65536}, "", "", "sip:u@h", "sip:u@h"},
        {"port 1", {"", "sip", "u", "", "h", 1}, "", "", "sip:u@h:1", "sip:u@h:1"},
        {"port 65535", {"", "sip", "u", "", "h", 65535}, "", "", "sip:u@h:65535",
         "sip:u@h:65535"},
        {"password", {"", "sips", "u", "p@:x", "h", 5061}, "", "", "sips:u:p%40%3Ax@h:5061",
         "sips:u:p%40%3Ax@h:5061"},
        {"no scheme", {"", "", "u", "", "h"}, "", "", "u@h", "u@h"},
        {"no host", {"", "sip", "u", "", ""}, "", "", "sip:u", "sip:u"},
        {"IPv6 reference", {"", "sip", "u", "", "[2001:db8::1]", 5060}, "", "",
         "sip:u@[2001:db8::1]:5060", "sip:u@[2001:db8::1]:5060"},
        {"tel", {"", "tel", "+49 30 12", "", ""}, "", "", "tel:+49%2030%2012", "tel:+49%2030%2012"},
        {"tel with context", {"", "tel", "7042", "", ""}, "phone-context=example.com", "",
         "tel:7042;phone-context=example.com", "<tel:7042;phone-context=example.com>"},
        {"TEL in capitals uses the tel rules", {"", "TEL", "1/2", "", ""}, "", "", "TEL:1%2F2",
         "TEL:1%2F2"},
        {"sip user with plus and blank", {"", "sip", "+1 2", "", "h"}, "", "", "sip:+1%202@h",
         "sip:+1%202@h"},
        {"SIP in capitals", {"", "SIP", "u", "", "H"}, "", "", "SIP:u@H", "SIP:u@H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<UriPtr> uri = makeUri(c.uri);
        for (const Bytes& pair : b(c.params).split(b(" "))) {
            const int eq = pair.Find('=');
            if (eq < 0)
                uri->Params().Set(pair);
            else
                uri->Params().Set(pair.subString(0, eq), pair.subString(eq + 1), false);
        }
        for (const Bytes& pair : b(c.headers).split(b(" "))) {
            const int eq = pair.Find('=');
            uri->Headers().Set(pair.subString(0, eq), pair.subString(eq + 1), false);
        }
        EXPECT_EQ(str(uri->toString(false)), c.plain);
        EXPECT_EQ(str(uri->toString(true)), c.nameAddr);
        EXPECT_EQ(str(Bytes(*uri.Raw())), c.nameAddr);
        EXPECT_TRUE(*uri.Raw() == b(c.nameAddr));
        EXPECT_FALSE(*uri.Raw() != b(c.nameAddr));
        EXPECT_TRUE(*uri.Raw() != b(c.plain) || std::string(c.plain) == c.nameAddr);
    }
}

TEST_F(SipUri, AlternativeRulesEscapeThePlusOfSipButNotOfTel) {
    Ovra::Sip::setEricssonEncodingRules(true);
    EXPECT_EQ(str(makeUri({"", "sip", "+1 2", "", "h"})->toString(false)), "sip:%2B1%202@h");
    EXPECT_EQ(str(makeUri({"", "tel", "+1 2", "", ""})->toString(false)), "tel:+1%202");
}

TEST_F(SipUri, ConferenceValuesNeverAppearInTheText) {
    SmartPtr<UriPtr> uri = makeUri({"", "sip", "conf", "", "h"});
    uri->setRoomId(b("room7"));
    uri->setConferenceId(b("c9"));
    uri->setSecurityPin(b("1234"));
    EXPECT_EQ(str(uri->toString(true)), "sip:conf@h");
    EXPECT_EQ(str(uri->RoomId()), "room7");
    EXPECT_EQ(str(uri->ConferenceId()), "c9");
    EXPECT_EQ(str(uri->SecurityPin()), "1234");
}

TEST_F(SipUri, DomainFromANetworkAddress) {
    SmartPtr<UriPtr> uri = makeUri({"", "sip", "u", "", ""});
    uri->setDomain(Ovra::Net::Address(b("fe80::1%eth0"), 5060));
    EXPECT_EQ(str(uri->Domain()), "[fe80::1]");
    uri->setDomain(Ovra::Net::Address(b("192.0.2.7"), 5060));
    EXPECT_EQ(str(uri->Domain()), "192.0.2.7");
    uri->setPort(5070);
    EXPECT_EQ(str(uri->toString(false)), "sip:u@192.0.2.7:5070");
}

TEST_F(SipUri, PhoneContextIsSetInPlace) {
    SmartPtr<UriPtr> uri = makeUri({"", "tel", "1234", "", ""});
    EXPECT_TRUE(uri->PhoneContext().isEmpty());
    uri->Params().Set(b("ext"), b("1"), false);
    uri->setPhoneContext(b("+49"));
    uri->setPhoneContext(b("example.com"));
    EXPECT_EQ(uri->Params().Count(), 2);
    EXPECT_EQ(str(uri->PhoneContext()), "example.com");
    EXPECT_EQ(str(uri->toString(false)), "tel:1234;ext=1;phone-context=example.com");
}

TEST_F(SipUri, OrderingIsStrictWeakAndIgnoresCaseOfSchemeAndHostOnly) {
    const UriFields base{"", "sip", "alice", "pw", "example.com", 5060};
    const struct {
        const char* what;
        UriFields other;
        bool same;
    } cases[] = {
        {"scheme and host case", {"", "SIP", "alice", "pw", "EXAMPLE.com", 5060}, true},
        {"display name", {"Alice", "sip", "alice", "pw", "example.com", 5060}, true},
        {"user case", {"", "sip", "Alice", "pw", "example.com", 5060}, false},
        {"password", {"", "sip", "alice", "PW", "example.com", 5060}, false},
        {"port", {"", "sip", "alice", "pw", "example.com", 5061}, false},
        {"scheme", {"", "sips", "alice", "pw", "example.com", 5060}, false},
        {"host", {"", "sip", "alice", "pw", "example.org", 5060}, false},
    };
    const SmartPtr<UriPtr> a = makeUri(base);
    a->Params().Set(b("transport"), b("tcp"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SmartPtr<UriPtr> other = makeUri(c.other);
        other->Headers().Set(b("subject"), b("x"), false);
        const bool same = !(*a.Raw() < *other.Raw()) && !(*other.Raw() < *a.Raw());
        EXPECT_EQ(same, c.same);
        // Through the smart pointers, as containers compare them.
        EXPECT_EQ(!(a < other) && !(other < a), c.same);
        // Never both ways.
        EXPECT_FALSE(*a.Raw() < *other.Raw() && *other.Raw() < *a.Raw());
    }

    // Fields decide in turn, so no cycles: a < b < c implies a < c.
    const SmartPtr<UriPtr> x = makeUri({"", "sip", "b", "", "a.com"});
    const SmartPtr<UriPtr> y = makeUri({"", "sip", "a", "", "b.com"});
    const SmartPtr<UriPtr> z = makeUri({"", "sip", "a", "", "c.com"});
    EXPECT_TRUE(*y.Raw() < *x.Raw());
    EXPECT_FALSE(*x.Raw() < *y.Raw());
    EXPECT_TRUE(*y.Raw() < *z.Raw());
    EXPECT_TRUE(*z.Raw() < *x.Raw());

    // A null pointer sorts first.
    EXPECT_TRUE(SmartPtr<UriPtr>() < x);
    EXPECT_FALSE(x < SmartPtr<UriPtr>());

    // A map keyed by URIs keeps equivalent ones as one entry.
    std::map<SmartPtr<UriPtr>, int> seen;
    seen[makeUri({"", "sip", "alice", "", "Example.COM"})] = 1;
    seen[makeUri({"Someone", "SIP", "alice", "", "example.com"})] = 2;
    seen[makeUri({"", "sip", "bob", "", "example.com"})] = 3;
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SipUri, CloneIsIndependentAndDropsHeadersAndPin) {
    SmartPtr<UriPtr> uri = makeUri({"Bob", "sip", "bob", "pw", "h", 5070});
    uri->Params().Set(b("transport"), b("tls"), false);
    uri->Headers().Set(b("subject"), b("x"), false);
    uri->setRoomId(b("r"));
    uri->setConferenceId(b("c"));
    uri->setSecurityPin(b("1234"));

    SmartPtr<UriPtr> copy(uri->Clone());
    EXPECT_EQ(copy->Headers().Count(), 0);
    EXPECT_TRUE(copy->SecurityPin().isEmpty());
    EXPECT_EQ(str(copy->RoomId()), "r");
    EXPECT_EQ(str(copy->ConferenceId()), "c");
    EXPECT_EQ(str(copy->toString(true)), "\"Bob\" <sip:bob:pw@h:5070;transport=tls>");
    copy->Params().Set(b("transport"), b("udp"), false);
    copy->setUsername(b("carol"));
    EXPECT_EQ(str(uri->Params().Get(b("transport")).Value()), "tls");
    EXPECT_EQ(str(uri->Username()), "bob");
}

TEST_F(SipUri, Anonymous) {
    const struct {
        const char* user;
        const char* host;
        bool anonymous;
    } cases[] = {
        {"anonymous", "anonymous.invalid", true},
        {"AnOnYmOuS", "ANONYMOUS.INVALID", true},
        {"anonymous", "example.com", false},
        {"someone", "ANONYMOUS.INVALID", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeUri({"", "sip", c.user, "", c.host})->isAnonymous(), c.anonymous)
            << c.user << "@" << c.host;
}

TEST_F(SipUri, PasswordsNeverReachALogLine) {
    LogCapture log;
    SmartPtr<UriPtr> uri = makeUri({"", "sip", "alice", "s3cret", "h"});
    EXPECT_EQ(str(uri->toMaskedString(false)), "sip:alice:******@h");
    UriHeaderPtr from(uri);
    from.setTag(b("t1"));
    EXPECT_EQ(str(from.toMaskedString()), "sip:alice:******@h;tag=t1");
    OVRA_INFO << "uri " << *uri.Raw() << " from " << from;
    EXPECT_TRUE(log.contains("uri sip:alice:******@h from sip:alice:******@h;tag=t1"));
    EXPECT_FALSE(log.contains("s3cret"));
}

TEST(SipNameAddr, TextSharingAndClone) {
    SmartPtr<UriPtr> uri = makeUri({"Alice", "sip", "alice", "", "example.com"});
    UriHeaderPtr to(uri);
    EXPECT_EQ(to.getUri().Raw(), uri.Raw());
    to.Params().Set(b("tag"), b("a,b"), false);
    to.Params().Set(b("flag"));
    to.Params().Set(Bytes(), b("dropped"), false);
    // Header parameters are written as stored, a comma included.
    EXPECT_EQ(str(Bytes(to)), "\"Alice\" <sip:alice@example.com>;tag=b;flag");
    to.setTag(b("x,y"));
    EXPECT_EQ(str(to.Tag()), "y");

    // A URI parameter brackets the URI, so header parameters stay apart.
    UriHeaderPtr contact;
    contact.getUri()->setPrefix(b("sip"));
    contact.getUri()->setDomain(b("10.0.0.1"));
    contact.getUri()->Params().Set(b("transport"), b("tcp"), false);
    contact.Params().Set(b("expires"), b("60"), false);
    EXPECT_EQ(str(Bytes(contact)), "<sip:10.0.0.1;transport=tcp>;expires=60");
    EXPECT_TRUE(contact == b("<sip:10.0.0.1;transport=tcp>;expires=60"));

    // Changes through one holder are seen by the other; a clone is apart.
    uri->setUsername(b("alicia"));
    EXPECT_EQ(str(to.getUri()->Username()), "alicia");
    SmartPtr<UriHeaderPtr> copy(to.Clone());
    EXPECT_NE(copy->getUri().Raw(), uri.Raw());
    copy->getUri()->setUsername(b("other"));
    copy->setTag(b("z"));
    EXPECT_EQ(str(uri->Username()), "alicia");
    EXPECT_EQ(str(to.Tag()), "y");
    EXPECT_EQ(str(Bytes(*copy.Raw())), "\"Alice\" <sip:other@example.com>;tag=z;flag");
}

TEST(SipNameAddr, TagGenerationOverwritesInPlace) {
    UriHeaderPtr from;
    from.Params().Set(b("first"));
    from.setTag(b("old"));
    from.Params().Set(b("last"));
    const Bytes tag = from.generateTag();
    EXPECT_EQ(tag.Length(), 32u);
    EXPECT_EQ(str(tag).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(str(from.Tag()), str(tag));
    EXPECT_EQ(from.Params().Count(), 3);
    auto it = from.Params().begin();
    ++it;
    EXPECT_EQ(str(it->Key()), "tag");
    EXPECT_TRUE(it->caseSensitiveValue());
    EXPECT_NE(str(from.generateTag()), str(tag));
}

TEST(SipNameAddr, MissingUriIsAssertedAndParametersStillWritten) {
    LogCapture log;
    UriHeaderPtr value{SmartPtr<UriPtr>()};
    value.setTag(b("t"));
    EXPECT_EQ(str(Bytes(value)), ";tag=t");
    EXPECT_EQ(log.count("Assertion '!m_Uri.isNull()' failed: \"URI is 0\""), 1u);
    EXPECT_TRUE(log.contains("ovra/sip/uriheader("));
    EXPECT_TRUE(log.contains("operator Bytes"));
    SmartPtr<UriHeaderPtr> copy(value.Clone());
    EXPECT_EQ(copy->getUri().Raw(), nullptr);
}

TEST(SipVia, TextBranchAndProtocol) {
    ViaPtr via;
    EXPECT_EQ(via.Protocol(), Ovra::Net::Protocol::Undecided);
    EXPECT_EQ(static_cast<int>(Ovra::Net::Protocol::TCP), 1);
    EXPECT_EQ(static_cast<int>(Ovra::Net::Protocol::UDP), 2);
    EXPECT_EQ(static_cast<int>(Ovra::Net::Protocol::TLS), 3);
    via.setProtocol(Ovra::Net::Protocol::TLS);
    EXPECT_EQ(via.Protocol(), Ovra::Net::Protocol::TLS);

    via.getUri()->setDomain(b("[::1]"));
    via.getUri()->setPort(5061);
    via.setBranch(b("z9hG4bKabc"));
    via.Params().Set(b("rport"));
    via.Params().Set(b("received"), b("a,b"), false);
    via.Params().Set(b("alias"), b("x;y"), false);
    EXPECT_EQ(str(Bytes(via)), "[::1]:5061;branch=z9hG4bKabc;rport;received=b;alias=x%3By");
    via.Params().Set(b("received"), b("1.2.3.4"), false);
    EXPECT_EQ(str(via.Branch()), "z9hG4bKabc");

    const Bytes branch = via.generateBranch();
    EXPECT_EQ(branch.Length(), 23u);
    EXPECT_TRUE(branch.startsWith("z9hG4bK"));
    EXPECT_EQ(str(branch).find_first_not_of("0123456789abcdef", 7), std::string::npos);
    EXPECT_EQ(str(via.Branch()), str(branch));
    EXPECT_EQ(str(via.Params().begin()->Key()), "branch");
    EXPECT_TRUE(via.Params().begin()->caseSensitiveValue());

    // Cloning through the name-addr gives a plain value: no transport.
    SmartPtr<UriHeaderPtr> copy(via.Clone());
    EXPECT_EQ(dynamic_cast<ViaPtr*>(copy.Raw()), nullptr);
    EXPECT_EQ(copy->Params().Count(), via.Params().Count());
}

TEST(SipVia, ParametersAreEscapedInViaButNotInNameAddr) {
    ViaPtr via;
    via.getUri()->setDomain(b("h"));
    UriHeaderPtr nameAddr;
    nameAddr.getUri()->setDomain(b("h"));
    for (auto* params : {&via.Params(), &nameAddr.Params()})
        params->Set(b("x y"), b("a;b=c"), false);
    EXPECT_EQ(str(Bytes(via)), "h;x%20y=a%3Bb%3Dc");
    EXPECT_EQ(str(Bytes(nameAddr)), "h;x y=a;b=c");
}

}  // namespace
