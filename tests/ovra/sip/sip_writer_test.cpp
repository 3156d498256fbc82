#include "ovra/sip/sip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/sip/transport.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/sip_writer")

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::MessagePtr;
using Ovra::Sip::ParamHeader;
using Ovra::Sip::RAck;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::TransmissionQueue;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Writer;
using Ovra::Sip::Headers::ViaPtr;
using Ovra::Test::LogCapture;
namespace Protocol = Ovra::Net::Protocol;

namespace {

using Strings = std::vector<std::string>;

Bytes b(const char* s) { return Bytes(s, -1); }
Bytes b(const std::string& s) { return Bytes(s.data(), static_cast<int>(s.size())); }
std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "" : std::string(bytes.Ptr(), bytes.Length());
}

// The header lines of a message text, without start line, blank line and body.
Strings headerLines(const std::string& text) {
    Strings lines;
    size_t start = text.find("\r\n") + 2;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos || end == start) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

SmartPtr<UriPtr> uri(const char* scheme, const char* user, const char* host, int port = -1) {
    SmartPtr<UriPtr> u(new UriPtr);
    u->setPrefix(b(scheme));
    u->setUsername(b(user));
    u->setDomain(b(host));
    u->setPort(port);
    return u;
}

SmartPtr<UriHeaderPtr> nameAddr(const SmartPtr<UriPtr>& u) {
    return SmartPtr<UriHeaderPtr>(new UriHeaderPtr(u));
}

SmartPtr<UriHeaderPtr> route(const char* host) {
    SmartPtr<UriPtr> u = uri("sip", "", host);
    u->Params().Set(b("lr"));
    return nameAddr(u);
}

SmartPtr<ViaPtr> via(Protocol::Type protocol, const char* host, int port, const char* branch) {
    SmartPtr<ViaPtr> v(new ViaPtr);
    v->setProtocol(protocol);
    v->getUri()->setDomain(b(host));
    v->getUri()->setPort(port);
    v->setBranch(b(branch));
    return v;
}

const char kAuthorization[] =
    "Digest username=\"alice\", realm=\"example.com\", nonce=\"n0\", "
    "uri=\"sip:example.com\", response=\"6629fae49393a05397450978507c4ef1\"";

SmartPtr<RequestPtr> registerRequest() {
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(b("REGISTER"));
    r->setRequestUri(uri("sip", "", "example.com"));
    r->getRoutes().Append(route("p1.example.com"));
    r->getRoutes().Append(route("p2.example.com"));
    SmartPtr<ViaPtr> top = via(Protocol::TLS, "192.0.2.1", 5061, "z9hG4bK1111");
    top->Params().Set(b("rport"));
    r->AppendVia(top);
    r->AppendVia(via(Protocol::UDP, "192.0.2.2", -1, "z9hG4bK2222"));
    r->AppendVia(via(Protocol::TCP, "[2001:db8::1]", 5060, "z9hG4bK3333"));
    r->setTo(nameAddr(uri("sip", "alice", "example.com")));
    SmartPtr<UriPtr> from = uri("sip", "alice", "example.com");
    from->setDisplayName(b("Alice"));
    r->setFrom(nameAddr(from));
    r->getFrom()->setTag(b("abc"));
    r->setCSeq(2);
    r->setCallId(b("0123456789abcdef0123456789abcdef"));
    SmartPtr<UriPtr> contact = uri("sip", "alice", "192.0.2.1", 5061);
    contact->Params().Set(b("transport"), b("tls"), false);
    r->getContacts().Append(nameAddr(contact));
    r->getContacts()[0]->Params().Set(b("expires"), b("3600"), false);
    r->addCustomHeader(b("X-Extra"), b("one"));
    r->addCustomHeader(b("Authorization"), b(kAuthorization));
    r->addCustomHeader(b("P-Preferred-Identity"), b("<sip:alice@example.com>"));
    r->setUserAgent(b("Pondrel"));
    r->getSupported().Append(b("path"));
    r->getSupported().Append(b("outbound"));
    r->setExpires(3600);
    r->getAllow().Append(b("INVITE"));
    r->getAllow().Append(b("ACK"));
    r->getAllow().Append(b("BYE"));
    return r;
}

const std::string kRegister = std::string() +
    "REGISTER sip:example.com SIP/2.0\r\n"
    "Route: <sip:p1.example.com;lr>\r\n"
    "Route: <sip:p2.example.com;lr>\r\n"
    "Via: SIP/2.0/TLS 192.0.2.1:5061;branch=z9hG4bK1111;rport\r\n"
    "Via: SIP/2.0/UDP 192.0.2.2;branch=z9hG4bK2222\r\n"
    "Via: SIP/2.0/TCP [2001:db8::1]:5060;branch=z9hG4bK3333\r\n"
    "Max-Forwards: 70\r\n"
    "To: sip:alice@example.com\r\n"
    "From: \"Alice\" <sip:alice@example.com>;tag=abc\r\n"
    "CSeq: 2 REGISTER\r\n"
    "Call-ID: 0123456789abcdef0123456789abcdef\r\n"
    "Contact: <sip:alice@192.0.2.1:5061;transport=tls>;expires=3600\r\n"
    "Authorization: " + kAuthorization + "\r\n"
    "P-Preferred-Identity: <sip:alice@example.com>\r\n"
    "X-Extra: one\r\n"
    "User-Agent: Pondrel\r\n"
    "Supported: path, outbound\r\n"
    "Expires: 3600\r\n"
    "Allow: INVITE, ACK, BYE\r\n"
    "Content-Length: 0\r\n"
    "\r\n";

class SipWriter : public ::testing::Test {
protected:
    void TearDown() override { Writer::setLogFilteringEnabled(true); }
};

TEST_F(SipWriter, WritesARegisterInTheWireOrder) {
    const SmartPtr<RequestPtr> request = registerRequest();
    EXPECT_EQ(str(Writer(request).write(false)), kRegister);
    // Without secrets the log form is the same text.
    request->getCustomHeaders().Unset(b("authorization"));
    const Writer writer(request);
    EXPECT_EQ(str(writer.write(true)), str(writer.write(false)));
}

TEST_F(SipWriter, WritesEveryTypedHeaderInItsPlace) {
    SmartPtr<ResponsePtr> r(new ResponsePtr);
    r->setStatusCode(200);
    r->setReasonPhrase(b("OK"));
    r->setMethod(b("SUBSCRIBE"));
    r->getRecordRoutes().Append(route("rr.example.com"));
    r->getServiceRoutes().Append(route("sr.example.com"));
    r->getRoutes().Append(route("r.example.com"));
    r->AppendVia(via(Protocol::UDP, "192.0.2.9", 5060, "z9hG4bKx"));
    r->setMaxForwards(69);
    r->setTo(nameAddr(uri("sip", "bob", "h")));
    r->setFrom(nameAddr(uri("sip", "alice", "h")));
    r->setCSeq(7);
    r->setCallId(b("c1"));
    ParamHeader event;
    event.setValue(b("presence"));
    event.Params().Set(b("id"), b("a;b"), false);
    event.Params().Set(b("flag"));
    r->setEvent(event);
    r->getHistoryInfo().Append(nameAddr(uri("sip", "h1", "h")));
    r->getHistoryInfo().Append(nameAddr(uri("sip", "h2", "h")));
    r->setEtag(b("e1"));
    r->setIfMatch(b("m1"));
    r->getAllowEvents().Append(b("presence"));
    r->getAllowEvents().Append(b("dialog"));
    ParamHeader state;
    state.setValue(b("active"));
    state.Params().Set(b("expires"), b("600"), false);
    r->setSubscriptionState(state);
    r->getContacts().Append(nameAddr(uri("sip", "c1", "h")));
    r->getContacts().Append(nameAddr(uri("sip", "c2", "h")));
    r->setServer(b("srv/1"));
    r->addCustomHeader(b("Zz"), b("last"));
    r->addCustomHeader(b("Aa"), b("first"));
    r->addCustomHeader(b("aA"), b("second"));
    r->setSubject(b("hi"));
    r->setUserAgent(b("ua"));
    r->setRSeq(12);
    r->getSupported().Append(b("timer"));
    r->getRequire().Append(b("100rel"));
    r->getPrivacy().Append(b("id"));
    r->getPrivacy().Append(b("header"));
    r->setExpires(0);
    r->setMinExpires(60);
    ParamHeader type;
    type.setValue(b("application/pidf+xml"));
    type.Params().Set(b("charset"), b("utf-8"), false);
    r->setContentType(type);
    ParamHeader audio;
    audio.setValue(b("*"));
    audio.Params().Set(b("audio"));
    ParamHeader video;
    video.setValue(b("*"));
    video.Params().Set(b("video"));
    r->getAcceptContact().Append(audio);
    r->getAcceptContact().Append(video);
    r->getRejectContact().Append(video);
    r->getPAssociatedUris().Append(nameAddr(uri("sip", "pau", "h")));
    r->getPAssertedIdentities().Append(nameAddr(uri("tel", "+15551234", "")));
    r->getSessionExpires().setValue(1800);
    r->getSessionExpires().setRefresher(b("uac"));
    r->getSessionExpires().Params().Set(b("x"), b("1"), false);
    r->setReferredBy(nameAddr(uri("sip", "carol", "h")));
    r->getAllow().Append(b("INVITE"));
    r->setCallInfo(b("<http://never.written>"));
    r->setBody(b("<presence/>"));

    EXPECT_EQ(str(Writer(r).write(false)),
              "SIP/2.0 200 OK\r\n"
              "Route: <sip:r.example.com;lr>\r\n"
              "Record-Route: <sip:rr.example.com;lr>\r\n"
              "Service-Route: <sip:sr.example.com;lr>\r\n"
              "Via: SIP/2.0/UDP 192.0.2.9:5060;branch=z9hG4bKx\r\n"
              "Max-Forwards: 69\r\n"
              "To: sip:bob@h\r\n"
              "From: sip:alice@h\r\n"
              "CSeq: 7 SUBSCRIBE\r\n"
              "Call-ID: c1\r\n"
              "Event: presence;id=a%3Bb;flag\r\n"
              "History-Info: sip:h1@h,sip:h2@h\r\n"
              "SIP-Etag: e1\r\n"
              "SIP-If-Match: m1\r\n"
              "Allow-Events: presence,dialog\r\n"
              "Subscription-State: active;expires=600\r\n"
              "Contact: sip:c1@h\r\n"
              "Contact: sip:c2@h\r\n"
              "Server: srv/1\r\n"
              "Aa: first\r\n"
              "Aa: second\r\n"
              "Zz: last\r\n"
              "Subject: hi\r\n"
              "User-Agent: ua\r\n"
              "RSeq: 12\r\n"
              "Supported: timer\r\n"
              "Require: 100rel\r\n"
              "Privacy: id;header\r\n"
              "Expires: 0\r\n"
              "Min-Expires: 60\r\n"
              "Content-Type: application/pidf+xml;charset=utf-8\r\n"
              "Accept-Contact: *;audio, *;video\r\n"
              "Reject-Contact: *;video\r\n"
              "P-Associated-Uri: sip:pau@h\r\n"
              "P-Asserted-Identity: tel:+15551234\r\n"
              "Session-Expires: 1800;refresher=uac;x=1\r\n"
              "Referred-By: sip:carol@h\r\n"
              "Allow: INVITE\r\n"
              "Content-Length: 11\r\n"
              "\r\n"
              "<presence/>");
}

TEST_F(SipWriter, AbsentHeadersAreLeftOutButTheMandatoryOnesStay) {
    SmartPtr<ResponsePtr> r(new ResponsePtr);
    r->setStatusCode(100);
    r->setReasonPhrase(b("Trying"));
    EXPECT_EQ(str(Writer(r).write(false)),
              "SIP/2.0 100 Trying\r\n"
              "Max-Forwards: 70\r\n"
              "CSeq: 0 \r\n"
              "Call-ID: \r\n"
              "Content-Length: 0\r\n"
              "\r\n");

    SmartPtr<RequestPtr> prack(new RequestPtr);
    prack->setMethod(b("PRACK"));
    prack->setRequestUri(uri("sip", "bob", "h"));
    prack->setUserAgent(b("ua"));
    prack->getSupported().Append(b("100rel"));
    RAck rack;
    rack.setResponseNumber(-1);
    rack.setCSeqNumber(1);
    rack.setMethod(b("INVITE"));
    prack->setRAck(rack);
    EXPECT_EQ(str(Writer(prack).write(false)).find("RAck"), std::string::npos);
    rack.setResponseNumber(776656);
    prack->setRAck(rack);
    const Strings lines = headerLines(str(Writer(prack).write(false)));
    EXPECT_EQ(lines, (Strings{"Max-Forwards: 70", "CSeq: 0 PRACK", "Call-ID: ", "User-Agent: ua",
                              "RAck: 776656 1 INVITE", "Supported: 100rel",
                              "Content-Length: 0"}));
}

TEST_F(SipWriter, ShortFormsChangeExactlyTheCompactHeaders) {
    SmartPtr<RequestPtr> r = registerRequest();
    r->setSubject(b("s"));
    r->setReferredBy(nameAddr(uri("sip", "carol", "h")));
    r->setBody(b("x"));
    Writer writer(r);
    const Strings full = headerLines(str(writer.write(false)));
    writer.setShortForms(true);
    EXPECT_TRUE(writer.shortForms());
    const Strings compact = headerLines(str(writer.write(false)));
    ASSERT_EQ(full.size(), compact.size());

    Strings changed;
    for (size_t i = 0; i < full.size(); ++i) {
        const std::string fullName = full[i].substr(0, full[i].find(':'));
        const std::string compactName = compact[i].substr(0, compact[i].find(':'));
        EXPECT_EQ(full[i].substr(fullName.size()), compact[i].substr(compactName.size()));
        if (fullName != compactName) changed.push_back(fullName + ">" + compactName);
    }
    EXPECT_EQ(changed, (Strings{"Via>v", "Via>v", "Via>v", "To>t", "From>f", "Call-ID>i",
                                "Contact>m", "Subject>s", "Referred-By>b", "Content-Length>l"}));

    r->getContacts().setAsterisk(true);
    EXPECT_NE(str(writer.write(false)).find("\r\nm: *\r\n"), std::string::npos);
}

TEST_F(SipWriter, TheLogFormMasksSecrets) {
    SmartPtr<RequestPtr> r = registerRequest();
    r->getCustomHeaders().Unset(b("authorization"));
    for (const char* name : {"WWW-Authenticate", "Authentication-Info", "Proxy-Authenticate",
                             "Authorization", "Proxy-Authorization"})
        r->addCustomHeader(b(name), b("Qx7Rw2Zp9K"));
    r->addCustomHeader(b("X-Authorization-Hint"), b("plain"));
    SmartPtr<UriPtr> target = uri("sip", "4711", "conf.example.com", 5060);
    target->setRoomId(b("r1"));
    target->setSecurityPin(b("9876"));
    r->setRequestUri(target);
    r->getFrom()->getUri()->setPassword(b("s3cret"));
    r->getTo()->getUri()->setPassword(b("s3cret"));
    r->getContacts()[0]->getUri()->setPassword(b("s3cret"));

    const Writer writer(r);
    const std::string wire = str(writer.write(false));
    const std::string log = str(writer.write(true));
    for (const char* line : {"WWW-Authenticate: ", "Authentication-Info: ", "Proxy-Authenticate: ",
                             "Authorization: ", "Proxy-Authorization: "}) {
        SCOPED_TRACE(line);
        EXPECT_NE(wire.find(std::string("\r\n") + line + "Qx7Rw2Zp9K\r\n"), std::string::npos);
        EXPECT_NE(log.find(std::string("\r\n") + line + "**********\r\n"), std::string::npos);
    }
    EXPECT_NE(log.find("\r\nX-Authorization-Hint: plain\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Qx7Rw2Zp9K"), std::string::npos);
    EXPECT_EQ(log.find("9876"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_EQ(log.substr(0, log.find("\r\n")),
              "REGISTER sip:4711;roomid=r1;pin=****@conf.example.com:5060;user=phone SIP/2.0");
    EXPECT_NE(log.find("\r\nFrom: \"Alice\" <sip:alice:******@example.com>;tag=abc\r\n"),
              std::string::npos);
    EXPECT_NE(wire.find("\r\nFrom: \"Alice\" <sip:alice:s3cret@example.com>;tag=abc\r\n"),
              std::string::npos);
    EXPECT_EQ(str(Writer::filteredFieldsForLogging()[3]), "authorization");
    EXPECT_EQ(Writer::filteredFieldsForLogging().Count(), 5u);

    {
        LogCapture capture;
        OVRA_INFO << writer;
        EXPECT_TRUE(capture.contains("\r\nAuthorization: **********\r\n"));
        EXPECT_FALSE(capture.contains("Qx7Rw2Zp9K"));
    }

    Writer::setLogFilteringEnabled(false);
    EXPECT_FALSE(Writer::isLogFilteringEnabled());
    EXPECT_TRUE(Writer::filteredFieldsForLogging().isEmpty());
    EXPECT_EQ(str(writer.write(true)), wire);
}

// A name that reached the message's map without the token check, blanks
// around it, is masked as its token reads.
TEST_F(SipWriter, TheLogFormMasksByTheNamesToken) {
    SmartPtr<RequestPtr> r = registerRequest();
    r->getCustomHeaders().Unset(b("authorization"));
    Ovra::Sip::BytesList values;
    values.Append(b("Qx7Rw2Zp9K"));
    r->getCustomHeaders().Set(b("proxy-authorization\t"), values);
    const std::string log = str(Writer(r).write(true));
    EXPECT_EQ(log.find("Qx7Rw2Zp9K"), std::string::npos) << log;
    EXPECT_NE(log.find("proxy-authorization\t: **********\r\n"), std::string::npos) << log;
}

TEST_F(SipWriter, RequestUris) {
    const struct {
        const char* what;
        const char* scheme;
        const char* user;
        const char* host;
        int port;
        const char* room;
        const char* conference;
        const char* pin;
        const char* params;  // "k=v" pairs separated by blanks; "k" a flag
        const char* wire;
        const char* log;
    } cases[] = {
        {"numeric user in a room", "sip", "4711", "h", 5060, "r1", "", "1234", "transport=tcp",
         "sip:4711;roomid=r1;pin=1234@h:5060;user=phone;transport=tcp",
         "sip:4711;roomid=r1;pin=****@h:5060;user=phone;transport=tcp"},
        {"named user in a room", "sip", "conf", "h", 5060, "r1", "", "1234", "",
         "sip:conf;roomid=r1;pin=1234@h:5060", "sip:conf;roomid=r1;pin=****@h:5060"},
        {"room before conference", "sips", "12", "h", -1, "r1", "c1", "", "",
         "sips:12;roomid=r1@h;user=phone", nullptr},
        {"conference", "sip", "12", "h", 0, "", "c1", "", "", "sip:12;confid=c1@h;user=phone",
         nullptr},
        {"numeric user without room", "sip", "12", "h", -1, "", "", "", "", "sip:12@h", nullptr},
        {"escaped user and parameters", "sip", "a b", "h", -1, "", "", "", "x=a;b lr p=%41",
         "sip:a%20b@h;x=a%3Bb;lr;p=%2541", nullptr},
        {"no user", "sip", "", "h", -1, "r1", "", "1", "", "sip:h", nullptr},
        {"case-sensitive scheme", "SIP", "u", "h", 5060, "", "", "", "", "SIP::5060", nullptr},
        {"tel without host", "tel", "+49 (30) 1", "", -1, "", "", "", "",
         "tel:+49%20(30)%201", nullptr},
        {"tel with host and port", "tel", "123", "h", 5060, "", "", "", "", "tel:123@h:5060",
         nullptr},
        {"other scheme", "urn", "u", "h", -1, "", "", "", "k=v", "urn:;k=v", nullptr},
        {"no scheme", "", "u", "h", 7, "", "", "", "", "::7", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<UriPtr> u = uri(c.scheme, c.user, c.host, c.port);
        u->setRoomId(b(c.room));
        u->setConferenceId(b(c.conference));
        u->setSecurityPin(b(c.pin));
        u->setDisplayName(b("Never"));
        u->Headers().Set(b("subject"), b("never"), false);
        u->setPassword(b("never"));
        std::string params = c.params;
        for (size_t start = 0; start < params.size();) {
            size_t end = params.find(' ', start);
            if (end == std::string::npos) end = params.size();
            const std::string item = params.substr(start, end - start);
            const size_t eq = item.find('=');
            if (eq == std::string::npos)
                u->Params().Set(b(item));
            else
                u->Params().Set(b(item.substr(0, eq)), b(item.substr(eq + 1)), false);
            start = end + 1;
        }
        SmartPtr<RequestPtr> r(new RequestPtr);
        r->setMethod(b("INVITE"));
        r->setRequestUri(u);
        const Writer writer(r);
        const std::string wire = str(writer.write(false));
        const std::string log = str(writer.write(true));
        EXPECT_EQ(wire.substr(0, wire.find("\r\n")), std::string("INVITE ") + c.wire + " SIP/2.0");
        EXPECT_EQ(log.substr(0, log.find("\r\n")),
                  std::string("INVITE ") + (c.log ? c.log : c.wire) + " SIP/2.0");
    }
}

TEST_F(SipWriter, StatusLinesEscapeTheReasonPhrase) {
    SmartPtr<ResponsePtr> r(new ResponsePtr);
    r->setStatusCode(486);
    r->setReasonPhrase(b("Besetzt \xc3\xbc \"jetzt\""));
    const std::string text = str(Writer(r).write(false));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "SIP/2.0 486 Besetzt \xc3\xbc %22jetzt%22");
}

TEST_F(SipWriter, LineBreaksThatAreNoFoldsAreRefused) {
    const struct {
        const char* what;
        void (*set)(RequestPtr&, const Bytes&);
        bool foldAllowed;
    } places[] = {
        {"generic value", [](RequestPtr& r, const Bytes& v) { r.addCustomHeader(b("X-A"), v); },
         true},
        {"generic name",
         [](RequestPtr& r, const Bytes& v) {
             Ovra::Sip::CustomHeaderMap map;
             map.Set(v, Ovra::Sip::BytesList() << b("x"));
             r.setCustomHeaders(map);
         },
         false},
        {"masked generic value",
         [](RequestPtr& r, const Bytes& v) { r.addCustomHeader(b("Authorization"), v); }, true},
        {"subject", [](RequestPtr& r, const Bytes& v) { r.setSubject(v); }, true},
        {"user agent", [](RequestPtr& r, const Bytes& v) { r.setUserAgent(v); }, true},
        {"call id", [](RequestPtr& r, const Bytes& v) { r.setCallId(v); }, true},
        {"event", [](RequestPtr& r, const Bytes& v) { r.getEvent().setValue(v); }, true},
        {"supported", [](RequestPtr& r, const Bytes& v) { r.getSupported().Append(v); }, true},
        {"contact parameter",
         [](RequestPtr& r, const Bytes& v) {
             r.getContacts().Append(nameAddr(uri("sip", "u", "h")));
             r.getContacts()[0]->Params().Set(b("p"), v, false);
         },
         true},
        {"request uri host", [](RequestPtr& r, const Bytes& v) { r.getUri()->setDomain(v); },
         false},
        {"request uri parameter",
         [](RequestPtr& r, const Bytes& v) { r.getUri()->Params().Set(b("p"), v, false); },
         false},
        {"method", [](RequestPtr& r, const Bytes& v) { r.setMethod(v); }, false},
    };
    const char* breaks[] = {"a\r\nX-Injected: 1", "a\nX-Injected: 1", "a\rX-Injected: 1",
                            "a\r\n\r\nbody", "a\r\nb"};
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        for (const char* value : breaks) {
            SCOPED_TRACE(value);
            LogCapture log;
            SmartPtr<RequestPtr> r(new RequestPtr);
            r->setMethod(b("OPTIONS"));
            r->setRequestUri(uri("sip", "", "h"));
            // Values are trimmed on the way into the generic map; the break
            // sits inside.
            place.set(*r.Raw(), b(value));
            const Writer writer(r);
            EXPECT_TRUE(writer.write(false).isEmpty());
            EXPECT_TRUE(writer.write(true).isEmpty());
            EXPECT_TRUE(log.contains("would start a header of its own"));
            EXPECT_FALSE(log.contains("Injected"));
        }
        SmartPtr<RequestPtr> r(new RequestPtr);
        r->setMethod(b("OPTIONS"));
        r->setRequestUri(uri("sip", "", "h"));
        place.set(*r.Raw(), b("a\r\n\tb"));
        const std::string text = str(Writer(r).write(false));
        if (place.foldAllowed)
            EXPECT_NE(text.find("a\r\n\tb"), std::string::npos);
        else
            EXPECT_TRUE(text.empty());
    }
}

TEST_F(SipWriter, NullEntriesAreReportedAndSkipped) {
    LogCapture log;
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(b("INVITE"));
    r->getRoutes().Append(SmartPtr<UriHeaderPtr>());
    r->getRecordRoutes().Append(SmartPtr<UriHeaderPtr>());
    r->getServiceRoutes().Append(SmartPtr<UriHeaderPtr>());
    r->setVias(Ovra::Sip::ViaList() << SmartPtr<ViaPtr>());
    r->getHistoryInfo().Append(nameAddr(uri("sip", "h1", "h")));
    r->getHistoryInfo().Append(SmartPtr<UriHeaderPtr>());
    r->getHistoryInfo().Append(nameAddr(uri("sip", "h2", "h")));
    r->getContacts().Append(SmartPtr<UriHeaderPtr>());
    r->getPAssociatedUris().Append(SmartPtr<UriHeaderPtr>());
    r->getPAssertedIdentities().Append(SmartPtr<UriHeaderPtr>());

    const std::string text = str(Writer(r).write(false));
    EXPECT_EQ(text,
              "INVITE  SIP/2.0\r\n"
              "Max-Forwards: 70\r\n"
              "CSeq: 0 INVITE\r\n"
              "Call-ID: \r\n"
              "History-Info: sip:h1@h,sip:h2@h\r\n"
              "Content-Length: 0\r\n"
              "\r\n");
    for (const char* line :
         {"Assertion 'uri' failed: \"Request uri is 0\"",
          "Assertion '!value.isNull()' failed: \"Route is 0\"",
          "Assertion '!value.isNull()' failed: \"Record-Route is 0\"",
          "Assertion '!value.isNull()' failed: \"Service-Route is 0\"",
          "Assertion '!value.isNull()' failed: \"Via is 0\"",
          "Assertion '!value.isNull()' failed: \"History-Info is 0\"",
          "Assertion '!value.isNull()' failed: \"Contact is 0\"",
          "Assertion '!value.isNull()' failed: \"P-Associated-Uri is 0\"",
          "Assertion '!value.isNull()' failed: \"P-Asserted-Identity is 0\""}) {
        EXPECT_EQ(log.count(line), 1u) << line;
    }
    EXPECT_TRUE(log.contains("ovra/sip/sip_writer"));
}

TEST_F(SipWriter, MessagesComeFromTheConstructorsAndSetters) {
    SmartPtr<RequestPtr> request(new RequestPtr);
    request->setMethod(b("BYE"));
    request->setRequestUri(uri("sip", "", "h"));
    SmartPtr<ResponsePtr> response(new ResponsePtr);
    response->setStatusCode(200);
    response->setReasonPhrase(b("OK"));
    const auto startLine = [](const Writer& w) {
        const std::string text = str(w.write(false));
        return text.substr(0, text.find("\r\n"));
    };

    TransmissionQueue both;
    both.m_Request = request;
    both.m_Response = response;
    EXPECT_EQ(startLine(Writer(&both)), "SIP/2.0 200 OK");
    TransmissionQueue requestOnly;
    requestOnly.m_Request = request;
    EXPECT_EQ(startLine(Writer(&requestOnly)), "BYE sip:h SIP/2.0");

    Writer writer(response);
    writer.setMessage(request);
    EXPECT_EQ(startLine(writer), "BYE sip:h SIP/2.0");
    writer.setMessage(response);
    EXPECT_EQ(startLine(writer), "SIP/2.0 200 OK");
    EXPECT_FALSE(writer.shortForms());

    // The steps alone: the header lines and the bottom from Supported on.
    const std::string top = str(writer.writeMessageTop(false));
    EXPECT_EQ(top, "Max-Forwards: 70\r\nCSeq: 0 \r\nCall-ID: \r\n");
    EXPECT_EQ(str(writer.writeMessageBottom(false)), "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(str(writer.writeResponse(false)), str(writer.write(false)));

    LogCapture log;
    EXPECT_TRUE(writer.writeRequest(false).isEmpty());
    EXPECT_TRUE(log.contains("Assertion 'r' failed: \"Request is 0\""));
    writer.setMessage(request);
    EXPECT_TRUE(writer.writeResponse(false).isEmpty());
    EXPECT_TRUE(log.contains("Assertion 'r' failed: \"Response is 0\""));

    const Writer empty;
    EXPECT_TRUE(empty.write(false).isEmpty());
    EXPECT_TRUE(log.contains("Assertion 'm_Message' failed: \"Message is 0\""));
    EXPECT_TRUE(empty.writeMessageTop(false).isEmpty());
    EXPECT_TRUE(empty.writeMessageBottom(true).isEmpty());
    EXPECT_EQ(log.count("Assertion 'm' failed: \"Message is 0\""), 2u);
    const Writer none(static_cast<const TransmissionQueue*>(nullptr));
    EXPECT_TRUE(log.contains("Assertion 'q' failed: \"TransmissionQueue is 0\""));
    EXPECT_TRUE(none.write(false).isEmpty());
    const TransmissionQueue nothing;
    EXPECT_TRUE(Writer(&nothing).write(false).isEmpty());
}

TEST_F(SipWriter, FilterMasksRawText) {
    const Bytes raw = b(
        "SIP/2.0 407 Proxy Authentication Required\r\n"
        "Proxy-Authorization: Digest abc\r\n"
        "PROXY-AUTHENTICATE:Digest xyz\r\n"
        "WWW-Authenticate:x\r\n"
        "Authentication-Info: y\r\n"
        "Authorization :Digest kept\r\n"
        "Subject: plain\r\n"
        "no colon here\r\n"
        "\r\n"
        "body: Digest\r\n");
    EXPECT_EQ(str(Writer::filter(raw)),
              "SIP/2.0 407 Proxy Authentication Required\r\n"
              "Proxy-Authorization: **********\r\n"
              "PROXY-AUTHENTICATE: **********\r\n"
              "WWW-Authenticate: *\r\n"
              "Authentication-Info: *\r\n"
              "Authorization: ***********\r\n"
              "Subject: plain\r\n"
              "no colon here\r\n"
              "\r\n"
              "body: Digest\r\n");
    Writer::setLogFilteringEnabled(false);
    EXPECT_NE(str(Writer::filter(raw)).find("Proxy-Authorization: Digest abc\r\n"),
              std::string::npos);
}

// A REGISTER in each form the parser accepts: the credential's letters
// (upper case, used nowhere else in the text) never reach the log line.
TEST_F(SipWriter, FilterMasksEveryFormTheParserAccepts) {
    const std::string credential = "Digest username=\"QZ\", response=\"XJVK\"";
    const std::string start = "REGISTER sip:example.com SIP/2.0";
    const struct {
        const char* form;
        std::string text;
    } cases[] = {
        {"blank before the colon", start + "\r\nAuthorization : " + credential + "\r\n\r\n"},
        {"tab before the colon", start + "\r\nProxy-Authorization\t:" + credential + "\r\n\r\n"},
        {"bare LF line ends",
         start + "\nCall-ID: a\nAuthorization: " + credential + "\nCSeq: 1 REGISTER\n\n"},
        {"folded value",
         start + "\r\nAuthorization: Digest\r\n username=\"QZ\",\r\n\t response=\"XJVK\"\r\n\r\n"},
        {"folded with bare LF", start + "\nauthorization:\n  " + credential + "\n\n"},
        {"no blank after the colon", start + "\r\nAuthorization:" + credential + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        LogCapture log;
        OVRA_INFO << Writer::filter(b(c.text));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& logged = lines[0].message;
        EXPECT_NE(logged.find("REGISTER sip:example.com SIP/2.0"), std::string::npos);
        for (const char secret : std::string("QZXJVK"))
            EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
        EXPECT_NE(logged.find("uthorization:"), std::string::npos) << logged;
        EXPECT_NE(logged.find('*'), std::string::npos) << logged;
    }
    // Lines after the masked value and their ends are kept as written.
    EXPECT_EQ(str(Writer::filter(b("A: 1\nAuthorization: x\n y\nB: 2\n\nbody"))),
              "A: 1\nAuthorization: *\n *\nB: 2\n\nbody");
}

}  // namespace
