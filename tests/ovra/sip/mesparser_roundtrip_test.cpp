// What the writer writes, the parser reads back: a few hundred messages built
// at random (fixed seed) from every field the writer puts on the wire.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/ovra/sip/message_summary.h"
#include "tests/support/log_capture.h"

namespace Ovra {
namespace Sip {
namespace {

using Core::Refcounting::SmartPtr;

class Generator {
public:
    explicit Generator(unsigned seed) : m_Random(seed) {}

    SmartPtr<MessagePtr> message() {
        SmartPtr<MessagePtr> m;
        if (chance(2)) {
            SmartPtr<ResponsePtr> r(new ResponsePtr());
            r->setStatusCode(static_cast<unsigned short>(between(100, 699)));
            r->setReasonPhrase(reason());
            if (chance(4)) r->setRSeq(between(0, 100000));
            m = r;
        } else {
            SmartPtr<RequestPtr> r(new RequestPtr());
            r->setRequestUri(requestUri());
            if (chance(4)) {
                RAck rack;
                rack.setResponseNumber(between(0, 99999));
                rack.setCSeqNumber(between(0, 99999));
                rack.setMethod(pick({"INVITE", "UPDATE"}));
                r->setRAck(rack);
            }
            // A response never reads back a User-Agent.
            if (chance(2)) r->setUserAgent(product());
            m = r;
        }
        fill(*m.Raw());
        return m;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }
    Bytes pick(std::initializer_list<const char*> items) {
        auto it = items.begin();
        std::advance(it, between(0, static_cast<int>(items.size()) - 1));
        return Bytes(*it);
    }
    Bytes from(const char* alphabet, int low, int high) {
        const int n = between(low, high);
        const int size = static_cast<int>(std::strlen(alphabet));
        Bytes out("", -1);
        for (int i = 0; i < n; ++i) out << alphabet[between(0, size - 1)];
        return out;
    }
    Bytes token() { return from("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.!*_+~", 1, 10); }
    Bytes hostname() {
        Bytes host = from("abcdefghijklmnopqrstuvwxyz", 1, 8);
        if (chance(2)) host << "." << from("abcdefghijklmnopqrstuvwxyz0123456789", 1, 6) << ".example";
        return host;
    }
    Bytes host() {
        if (chance(5)) {
            Bytes ip;
            ip << between(0, 255) << "." << between(0, 255) << "." << between(0, 255) << "." << between(0, 255);
            return ip;
        }
        if (chance(8)) return Bytes("[2001:db8::") << between(1, 9999) << "]";
        return hostname();
    }
    Bytes reason() {
        Bytes text = from("abcdefghijklmnopqrstuvwxyz \"%<>", 0, 15);
        if (chance(3)) text << "\xc3\xa9t\xc3\xa9";
        return text;
    }
    Bytes product() {
        Bytes text = token();
        if (chance(2)) text << "/" << token();
        if (chance(2)) text << " (" << from("abcdefgh ;:,", 1, 10) << ")";
        return text;
    }
    Bytes text() { return from("abcdefghijklmnopqrstuvwxyz0123456789 ,;:<>\"'", 0, 20).trimWhiteSpace(); }

    void params(ParamList& list, int most) {
        for (int i = between(0, most); i > 0; --i) {
            if (chance(3))
                list.Set(token());
            else
                list.Set(token(), token(), false);
        }
    }

    SmartPtr<UriPtr> uri(bool nameAddr) {
        SmartPtr<UriPtr> u(new UriPtr());
        if (chance(6)) {
            u->setPrefix(Bytes("tel"));
            u->setUsername(Bytes("+") << from("0123456789-.()", 1, 12) << between(0, 9));
            params(u->Params(), 2);
        } else {
            u->setPrefix(pick({"sip", "sips"}));
            if (chance(4) == false) {
                u->setUsername(from("abcdefghij0123456789 @%:;?,$&+!'()*-._~/=", 1, 10));
                if (chance(4)) u->setPassword(from("abcdef0123 @%:$&+,=", 1, 8));
            }
            u->setDomain(host());
            if (chance(3)) u->setPort(between(1, 65535));
            params(u->Params(), 3);
            if (nameAddr && chance(5)) u->Headers().Set(token(), from("abc =&?%", 0, 6), false);
        }
        if (nameAddr && chance(2)) u->setDisplayName(from("abcdef ABC\"\\<>,;:@", 1, 12));
        return u;
    }

    SmartPtr<UriPtr> requestUri() {
        SmartPtr<UriPtr> u(new UriPtr());
        if (chance(6)) {
            u->setPrefix(Bytes("tel"));
            u->setUsername(Bytes("+") << from("0123456789", 1, 12));
        } else {
            u->setPrefix(pick({"sip", "sips"}));
            if (chance(4) == false) u->setUsername(from("abcdefghij0123456789 @%:;?,$&+!'()*-._~/=", 1, 10));
            u->setDomain(host());
            if (chance(3)) u->setPort(between(1, 65535));
        }
        // Request-URI parameters are written as stored.
        params(u->Params(), 3);
        return u;
    }

    // bracketed: the header needs the name-addr form, so the URI gets a
    // parameter that forces the brackets.
    SmartPtr<UriHeaderPtr> value(bool bracketed) {
        SmartPtr<UriHeaderPtr> v(new UriHeaderPtr(uri(true)));
        if (bracketed) v->getUri()->Params().Set(Bytes("lr"));
        params(v->Params(), 2);
        return v;
    }

    void values(UriHeaderList& list, bool bracketed) {
        for (int i = between(0, 3); i > 0; --i) list.Append(value(bracketed));
    }

    void tokens(BytesList& list) {
        for (int i = between(0, 3); i > 0; --i) list.Append(token());
    }

    ParamHeader paramHeader(const Bytes& v) {
        ParamHeader h;
        h.setValue(v);
        params(h.Params(), 3);
        return h;
    }

    // Media-type parameters always have a value.
    ParamHeader contentType() {
        ParamHeader h;
        h.setValue(pick({"application/sdp", "text/plain", "multipart/mixed"}));
        for (int i = between(0, 2); i > 0; --i) h.Params().Set(token(), token(), false);
        return h;
    }

    void fill(MessagePtr& m) {
        const Bytes method = pick({"INVITE", "ACK", "BYE", "OPTIONS", "SUBSCRIBE", "NOTIFY", "PRACK"});
        m.setMethod(method);
        m.setMaxForwards(static_cast<unsigned char>(between(0, 255)));
        m.setCSeq(static_cast<unsigned int>(between(0, 2147483647)));
        if (chance(3)) m.setExpires(between(0, 100000));
        if (chance(4)) m.setMinExpires(between(0, 100000));
        if (chance(8) == false) m.setFrom(value(false));
        if (chance(8) == false) m.setTo(value(false));
        for (int i = between(1, 3); i > 0; --i) {
            SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr());
            via->setProtocol(static_cast<Net::Protocol::Type>(between(1, 3)));
            via->getUri()->setDomain(host());
            if (chance(2)) via->getUri()->setPort(between(1, 65535));
            via->generateBranch();
            if (chance(2)) via->Params().Set(Bytes("rport"));
            params(via->Params(), 2);
            m.AppendVia(via);
        }
        m.setCallId(Bytes(from("abcdef0123456789-.!%*_+`'~()<>:\\\"/[]?{}", 1, 20)) << "@" << hostname());
        values(m.getRoutes(), true);
        values(m.getRecordRoutes(), true);
        values(m.getServiceRoutes(), true);
        values(m.getHistoryInfo(), true);
        values(m.getPAssociatedUris(), true);
        values(m.getPAssertedIdentities(), false);
        if (chance(4)) m.setReferredBy(value(false));
        if (chance(4)) m.setEtag(token());
        if (chance(4)) m.setIfMatch(token());
        if (chance(6))
            m.getContacts().setAsterisk(true);
        else
            values(m.getContacts(), false);
        for (int i = between(0, 2); i > 0; --i) m.getAllowEvents().Append(Bytes(pick({"presence", "dialog", "reg"})) << (chance(2) ? ".winfo" : ""));
        if (chance(3)) m.setSubscriptionState(paramHeader(pick({"active", "pending", "terminated"})));
        if (chance(3)) m.setEvent(paramHeader(pick({"presence", "dialog", "conference.x"})));
        if (chance(2)) m.setContentType(contentType());
        for (int i = between(0, 3); i > 0; --i) {
            Bytes name("X-");
            name << token();
            Bytes v = text();
            if (v.isEmpty()) v = token();
            m.addCustomHeader(name, v);
        }
        if (chance(3)) m.setSubject(text());
        tokens(m.getRequire());
        tokens(m.getSupported());
        tokens(m.getAllow());
        tokens(m.getPrivacy());
        if (chance(3)) m.setServer(product());
        if (chance(3)) {
            SessionExpiresHeader se;
            se.setValue(between(0, 100000));
            if (chance(2)) se.setRefresher(pick({"uac", "uas"}));
            params(se.Params(), 2);
            m.setSessionExpires(se);
        }
        for (int i = between(0, 2); i > 0; --i) m.getAcceptContact().Append(paramHeader(Bytes("*")));
        for (int i = between(0, 2); i > 0; --i) m.getRejectContact().Append(paramHeader(Bytes("*")));
        if (chance(2)) m.setBody(from("abc\r\n =:\x01\xff", 1, 200));
    }

    std::mt19937 m_Random;
};

class Collector : public Events::Object {
public:
    void onRequest(SmartPtr<RequestPtr> r) { parsed = SmartPtr<MessagePtr>(r.Raw()); }
    void onResponse(SmartPtr<ResponsePtr> r) { parsed = SmartPtr<MessagePtr>(r.Raw()); }
    SmartPtr<MessagePtr> parsed;
};

TEST(SipParserRoundTrip, ReadsBackEveryFieldTheWriterWrites) {
    Ovra::Test::LogCapture log;
    Generator generate(20261217);
    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    Connect(parser.responseParsed, &collector, &Collector::onResponse);
    for (int i = 0; i < 400; ++i) {
        const SmartPtr<MessagePtr> original = generate.message();
        Writer writer;
        if (original->isResponse())
            writer.setMessage(SmartPtr<ResponsePtr>(static_cast<ResponsePtr*>(original.Raw())));
        else
            writer.setMessage(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(original.Raw())));
        const Bytes wire = writer.write(false);
        ASSERT_FALSE(wire.isEmpty()) << "message " << i;
        const std::string text(wire.Ptr(), wire.Length());
        collector.parsed = nullptr;
        ASSERT_TRUE(parser.Consume(wire))
            << "message " << i << ":\n" << text << testing::PrintToString(log.messages());
        log.clear();
        ASSERT_FALSE(collector.parsed.isNull()) << "message " << i << ":\n" << text;
        EXPECT_EQ(Ovra::Test::summary(*collector.parsed.Raw()), Ovra::Test::summary(*original.Raw()))
            << "message " << i << ":\n" << text;
    }
}

// Messages as peers send them: read, written and read again, the two
// readings have equal fields.
TEST(SipParserRoundTrip, PeerMessagesReadBackAfterWriting) {
    Ovra::Test::LogCapture log;
    const auto invite = [](const std::string& requestUri, const std::string& headers) {
        return "INVITE " + requestUri + " SIP/2.0\r\n" + headers +
               "To: <sip:bob@example.com>\r\n"
               "From: <sip:alice@example.com>;tag=1\r\n"
               "Call-ID: c1@h\r\nCSeq: 1 INVITE\r\nMax-Forwards: 70\r\n"
               "Content-Length: 0\r\n\r\n";
    };
    const std::string via = "Via: SIP/2.0/UDP h;branch=z9hG4bK1\r\n";
    std::vector<std::string> messages = {
        // Routes with and without ";lr".
        invite("sip:bob@example.com", via + "Route: <sip:p1.example.com;lr>, <sip:p2.example.com>\r\n"
                                            "Route: <sip:p3.example.com>;x=1\r\n"
                                            "Record-Route: <sip:p4.example.com>, <sip:p5.example.com;lr>\r\n"),
        // Every transport, known or not.
        invite("sip:bob@example.com",
               "Via: SIP/2.0/UDP a;branch=z9hG4bK1\r\nVia: SIP/2.0/TCP b;branch=z9hG4bK2\r\n"
               "Via: SIP/2.0/TLS c;branch=z9hG4bK3\r\nVia: SIP/2.0/WS d.invalid;branch=z9hG4bK4\r\n"
               "Via: SIP/2.0/WSS e.invalid;branch=z9hG4bK5\r\nVia: SIP/2.0/SCTP f;branch=z9hG4bK6\r\n"
               "Via: SIP/2.0/TLS-SCTP g;branch=z9hG4bK7\r\nVia: SIP/2.0/Foo h:5070;branch=z9hG4bK8\r\n"),
        // Escapes in URI parameter values, in the Request-URI and in a header.
        invite("sip:bob@example.com;a=%25;b=value%41;c=x%3By;d=x%3Dy;e%25=1",
               via + "Contact: <sip:bob@h;a=%25;b=value%41;c=x%3By;d=x%3Dy>\r\n"),
    };
    // A display name with each backslash escape a peer may write.
    const std::vector<std::string> escapes = {"\\\\", "\\\"", "\\a", "\\ ", "\\\t", "\\\x01", "\\\x1f",
                                        "\\\x7f", "\\\\\\\x02"};
    // Escaped control bytes go out as they were read.
    for (const std::string& e : escapes)
        messages.push_back(invite("sip:bob@example.com", via + "Contact: \"x" + e + "y" + e + "\" <sip:c@h>\r\n"));

    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    Connect(parser.responseParsed, &collector, &Collector::onResponse);
    const auto read = [&](const Bytes& text) {
        collector.parsed = nullptr;
        EXPECT_TRUE(parser.Consume(text)) << testing::PrintToString(log.messages());
        return collector.parsed;
    };
    for (const std::string& message : messages) {
        const SmartPtr<MessagePtr> first = read(Bytes(message.data(), static_cast<int>(message.size())));
        ASSERT_FALSE(first.isNull()) << message;
        const Bytes wire = Writer(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(first.Raw()))).write(false);
        ASSERT_FALSE(wire.isEmpty()) << message;
        const std::string written(wire.Ptr(), wire.Length());
        const SmartPtr<MessagePtr> second = read(wire);
        ASSERT_FALSE(second.isNull()) << written;
        EXPECT_EQ(Ovra::Test::summary(*second.Raw()), Ovra::Test::summary(*first.Raw())) << written;
    }
}

// Messages of the SIP torture tests (RFC 4475) and other unusual but valid
// texts: read, written and read again, the two readings are the same message.
TEST(SipParserRoundTrip, UnusualValidMessagesReadBackAfterWriting) {
    using namespace std::string_literals;
    Ovra::Test::LogCapture log;
    const std::vector<std::pair<std::string, std::string>> messages = {
        {"intmeth",
         "!interesting-Method0123456789_*+`.%indeed'~ "
         "sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*:&it+has=1,weird!*pas$wo~d_too.(doesn't-it)"
         "@example.com SIP/2.0\r\n"
         "Via: SIP/2.0/TCP host1.example.com;branch=z9hG4bK-.!%66*_+`'~\r\n"
         "To: \"BEL:\\\x07 DEL:\\\x7F\" "
         "<sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*@example.com>\r\n"
         "From: token1~` token2'+_ token3*%!.- <sip:mundane@example.com>"
         ";fromParam''~+*_!.-%=\"\xd1\x80\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x82\xd0\xb0\xd1\x8e\xd1\x89\xd0\xb8\xd0\xb9\""
         ";tag=_token~1'+`*%!-.\r\n"
         "Call-ID: intmeth.word%ZK-!.*_+'@word`~)(><:\\/\"][?}{\r\n"
         "CSeq: 139122385 !interesting-Method0123456789_*+`.%indeed'~\r\n"
         "Max-Forwards: 255\r\n"
         "extensionHeader-!.%*+_`'~:\xef\xbb\xbf\xe5\xa4\xa7\xe5\x81\x9c\xe9\x9b\xbb\r\n"
         "Content-Length: 0\r\n\r\n"s},
        {"insuf",
         "INVITE sip:user@example.com SIP/2.0\r\n"
         "CSeq: 193942 INVITE\r\n"
         "Via: SIP/2.0/UDP 192.0.2.95;branch=z9hG4bKkdj.insuf\r\n"
         "Content-Type: application/sdp\r\n"
         "l: 152\r\n\r\n"
         "v=0\r\no=mhandley 29739 7272939 IN IP4 192.0.2.95\r\ns=-\r\nc=IN IP4 192.0.2.95\r\n"
         "t=0 0\r\nm=audio 49217 RTP/AVP 0 12\r\nm=video 3227 RTP/AVP 31\r\na=rtpmap:31 LPC\r\n"s},
        {"unkscm",
         "OPTIONS nobodyKnowsThisScheme:totallyopaquecontent SIP/2.0\r\n"
         "To: sip:user@example.com\r\n"
         "From: sip:caller@example.net;tag=384\r\n"
         "Max-Forwards: 3\r\n"
         "Call-ID: unkscm.nasdfasser0q239nwsdfasdkl34\r\n"
         "CSeq: 3923423 OPTIONS\r\n"
         "Via: SIP/2.0/TCP host9.example.com;branch=z9hG4bKkdjuw39234\r\n"
         "Content-Length: 0\r\n\r\n"s},
        {"novelsc",
         "OPTIONS soap.beep://192.0.2.103:3002 SIP/2.0\r\n"
         "To: sip:user@example.com\r\n"
         "From: sip:caller@example.net;tag=384\r\n"
         "Max-Forwards: 3\r\n"
         "Call-ID: novelsc.asdfasser0q239nwsdfasdkl34\r\n"
         "CSeq: 3923423 OPTIONS\r\n"
         "Via: SIP/2.0/TCP host9.example.com;branch=z9hG4bKkdjuw39234\r\n"
         "Content-Length: 0\r\n\r\n"s},
        {"quoted Via parameters",
         "OPTIONS sip:bob@example.com SIP/2.0\r\n"
         "Via: SIP/2.0/UDP h.example.com;branch=z9hG4bK1;x=\"a b;c=d\";y=\"\\\"q\\\\\"\r\n"
         "To: <sip:bob@example.com>\r\nFrom: <sip:alice@example.com>;tag=1\r\n"
         "Call-ID: c1@h\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n"},
    };
    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    const auto read = [&](const Bytes& text) {
        collector.parsed = nullptr;
        EXPECT_TRUE(parser.Consume(text)) << testing::PrintToString(log.messages());
        return collector.parsed;
    };
    for (const auto& [name, message] : messages) {
        SCOPED_TRACE(name);
        const SmartPtr<MessagePtr> first = read(Bytes(message.data(), static_cast<int>(message.size())));
        ASSERT_FALSE(first.isNull()) << message;
        auto* request = static_cast<RequestPtr*>(first.Raw());
        const Bytes wire = Writer(SmartPtr<RequestPtr>(request)).write(false);
        ASSERT_FALSE(wire.isEmpty()) << testing::PrintToString(log.messages());
        const std::string written(wire.Ptr(), wire.Length());
        const SmartPtr<MessagePtr> second = read(wire);
        ASSERT_FALSE(second.isNull()) << written;
        // The Request-URI never carries a password out.
        request->getUri()->setPassword(Bytes());
        // An unknown header goes out spelled as it was read.
        if (name == "intmeth") {
            EXPECT_NE(written.find("\r\nextensionHeader-!.%*+_`'~: "), std::string::npos) << written;
        }
        EXPECT_EQ(Ovra::Test::summary(*second.Raw()), Ovra::Test::summary(*first.Raw())) << written;
    }
    // The torture test's To has an escaped NUL byte in its display name: a
    // quoted-pair, written back as read.
    std::string withNul = messages[0].second;
    withNul.replace(withNul.find("DEL:"), 0, "NUL:\\\x00 "s);
    const SmartPtr<MessagePtr> nul = read(Bytes(withNul.data(), static_cast<int>(withNul.size())));
    ASSERT_FALSE(nul.isNull());
    const Bytes wire = Writer(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(nul.Raw()))).write(false);
    const std::string written(wire.Ptr(), wire.Length());
    EXPECT_NE(written.find("To: \"BEL:\\\x07 NUL:\\\x00 DEL:"s), std::string::npos) << written;
    // Outside quotes a NUL byte is still refused.
    SmartPtr<RequestPtr> bare(static_cast<RequestPtr*>(nul.Raw()));
    bare->addCustomHeader(Bytes("X-Bare"), Bytes::Copy("a\0b", 3));
    EXPECT_TRUE(Writer(bare).write(false).isEmpty());
    EXPECT_TRUE(log.contains("Not writing the message: a NUL byte in X-Bare"));
}

// A Request-URI of a scheme we do not know goes out as it came in, but for
// the password of its authority.
TEST(SipParserRoundTrip, RequestUrisOfOtherSchemesGoBackAsReadWithoutPassword) {
    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    const struct {
        const char* uri;
        const char* written;
    } cases[] = {
        {"http://u:p@host:8080/path?q", "http://u@host:8080/path?q"},
        {"http://host/a:b@c", "http://host/a:b@c"},
        {"urn:x:y", "urn:x:y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        collector.parsed = nullptr;
        const std::string text = std::string("OPTIONS ") + c.uri +
                                 " SIP/2.0\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\n"
                                 "Call-ID: c1@h\r\nCSeq: 1 OPTIONS\r\n\r\n";
        ASSERT_TRUE(parser.Consume(Bytes(text.data(), static_cast<int>(text.size()))));
        ASSERT_FALSE(collector.parsed.isNull());
        auto* request = static_cast<RequestPtr*>(collector.parsed.Raw());
        EXPECT_EQ(0u, request->getUri()->Headers().Count());
        for (bool log : {false, true}) {
            const Bytes wire = Writer(SmartPtr<RequestPtr>(request)).write(log);
            const std::string written(wire.Ptr(), wire.Length());
            EXPECT_EQ(written.substr(0, written.find("\r\n")),
                      std::string("OPTIONS ") + c.written + " SIP/2.0");
        }
    }
}

// A header whose grammar allows an empty value may come empty: the message is
// kept and the header goes out again with nothing after its colon. A header
// that needs a value still makes the message invalid, but for the Call-ID.
TEST(SipParserRoundTrip, EmptyValuesAreKeptWhereTheirGrammarAllowsThem) {
    Ovra::Test::LogCapture log;
    const std::vector<std::string> required = {
        "Via: SIP/2.0/UDP h;branch=z9hG4bK1", "From: <sip:alice@example.com>;tag=1",
        "To: <sip:bob@example.com>",          "Call-ID: c1@h",
        "CSeq: 1 OPTIONS",                    "Max-Forwards: 70",
        "Contact: <sip:alice@h>",             "Content-Length: 0"};
    // Every header above, one of them replaced by empty as named.
    const auto message = [&](const std::string& emptied, const std::string& extra) {
        std::string text = "OPTIONS sip:bob@example.com SIP/2.0\r\n" + extra;
        for (const std::string& line : required) {
            const std::string name = line.substr(0, line.find(':'));
            text += (name == emptied ? name + ":" : line) + "\r\n";
        }
        return text + "\r\n";
    };
    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    const auto read = [&](const std::string& text) {
        collector.parsed = nullptr;
        parser.Reset();
        parser.Consume(Bytes(text.data(), static_cast<int>(text.size())));
        return collector.parsed;
    };
    for (const char* name : {"Subject", "Organization", "Accept", "Accept-Encoding", "Accept-Language",
                             "Supported", "Require", "Unsupported", "Allow", "Content-Encoding",
                             "Call-Info", "X-Extension"}) {
        SCOPED_TRACE(name);
        for (const std::string& empty : {std::string(name) + ":", std::string(name) + ": "}) {
            const SmartPtr<MessagePtr> first = read(message("", empty + "\r\n"));
            ASSERT_FALSE(first.isNull()) << testing::PrintToString(log.messages());
            const Bytes wire = Writer(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(first.Raw()))).write(false);
            const std::string written(wire.Ptr(), wire.Length());
            EXPECT_NE(written.find("\r\n" + std::string(name) + ": \r\n"), std::string::npos) << written;
            const SmartPtr<MessagePtr> second = read(written);
            ASSERT_FALSE(second.isNull()) << written;
            EXPECT_EQ(Ovra::Test::summary(*second.Raw()), Ovra::Test::summary(*first.Raw())) << written;
        }
    }
    // Compact forms go out under the full name.
    const SmartPtr<MessagePtr> compact = read(message("", "s:\r\nk:\r\ne:\r\n"));
    ASSERT_FALSE(compact.isNull());
    const Bytes wire = Writer(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(compact.Raw()))).write(false);
    const std::string written(wire.Ptr(), wire.Length());
    for (const char* line : {"\r\nSubject: \r\n", "\r\nSupported: \r\n", "\r\nContent-Encoding: \r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << written;

    for (const std::string& line : required) {
        const std::string name = line.substr(0, line.find(':'));
        SCOPED_TRACE(name);
        const SmartPtr<MessagePtr> emptied = read(message(name, ""));
        // An empty Call-ID is how the writer writes a missing one: it reads
        // as none.
        if (name == "Call-ID") {
            ASSERT_FALSE(emptied.isNull());
            EXPECT_TRUE(emptied->getCallId().isEmpty());
            continue;
        }
        EXPECT_TRUE(emptied.isNull());
    }
}

// A NUL byte in a value goes out escaped where the grammar has escapes, and
// our parser reads the value back; elsewhere the message is refused with the
// writer's error line. No NUL byte reaches the wire. Header parameters (Via,
// Event) go out through the escaping every odd byte of theirs gets, and the
// parser keeps such a value as written.
TEST(SipParserRoundTrip, NulBytesAreEscapedOrRefused) {
    using Set = void (*)(RequestPtr&, const Bytes&);
    using Get = Bytes (*)(const MessagePtr&);
    const auto withNul = [](const char* before, const char* after) {
        Bytes value(before);
        value.Append("\0", 1);
        value << after;
        return value;
    };
    const struct {
        const char* place;
        Set set;
        Get get;  // null: the message is refused
        bool readAsWritten;
    } cases[] = {
        {"display name",
         [](RequestPtr& r, const Bytes& v) { r.getFrom()->getUri()->setDisplayName(v); }, nullptr,
         false},
        {"From user part",
         [](RequestPtr& r, const Bytes& v) { r.getFrom()->getUri()->setUsername(v); },
         [](const MessagePtr& m) { return m.getFrom()->getUri()->Username(); }, false},
        {"Request-URI user part", [](RequestPtr& r, const Bytes& v) { r.getUri()->setUsername(v); },
         [](const MessagePtr& m) { return static_cast<const RequestPtr&>(m).getUri()->Username(); },
         false},
        {"generic header value",
         [](RequestPtr& r, const Bytes& v) { r.addCustomHeader(Bytes("X-A"), v); }, nullptr, false},
        {"Subject", [](RequestPtr& r, const Bytes& v) { r.setSubject(v); }, nullptr, false},
        {"Call-ID", [](RequestPtr& r, const Bytes& v) { r.setCallId(v); }, nullptr, false},
        {"Contact URI parameter",
         [](RequestPtr& r, const Bytes& v) {
             r.getContacts()[0]->getUri()->Params().Set(Bytes("p"), v, false);
         },
         [](const MessagePtr& m) {
             return m.getContacts()[0]->getUri()->Params().Get(Bytes("p")).Value();
         },
         false},
        {"Request-URI parameter",
         [](RequestPtr& r, const Bytes& v) { r.getUri()->Params().Set(Bytes("p"), v, false); },
         [](const MessagePtr& m) {
             return static_cast<const RequestPtr&>(m).getUri()->Params().Get(Bytes("p")).Value();
         },
         false},
        {"Via parameter",
         [](RequestPtr& r, const Bytes& v) { r.getVias()[0]->Params().Set(Bytes("p"), v, false); },
         [](const MessagePtr& m) { return m.getVias()[0]->Params().Get(Bytes("p")).Value(); },
         true},
        {"From tag", [](RequestPtr& r, const Bytes& v) { r.getFrom()->setTag(v); }, nullptr, false},
        {"Event parameter",
         [](RequestPtr& r, const Bytes& v) { r.getEvent().Params().Set(Bytes("id"), v, false); },
         [](const MessagePtr& m) { return m.getEvent().Params().Get(Bytes("id")).Value(); }, true},
    };
    Parser parser;
    Collector collector;
    Connect(parser.requestParsed, &collector, &Collector::onRequest);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        SmartPtr<RequestPtr> r(new RequestPtr());
        r->setMethod(Bytes("SUBSCRIBE"));
        SmartPtr<UriPtr> target(new UriPtr);
        target->setPrefix(Bytes("sip"));
        target->setUsername(Bytes("bob"));
        target->setDomain(Bytes("example.com"));
        r->setRequestUri(target);
        SmartPtr<Headers::ViaPtr> via(new Headers::ViaPtr);
        via->setProtocol(Net::Protocol::UDP);
        via->getUri()->setDomain(Bytes("192.0.2.1"));
        via->setBranch(Bytes("z9hG4bK1"));
        r->AppendVia(via);
        for (auto* header : {&r->getFrom(), &r->getTo()}) {
            SmartPtr<UriPtr> u(new UriPtr);
            u->setPrefix(Bytes("sip"));
            u->setUsername(Bytes("alice"));
            u->setDomain(Bytes("example.com"));
            *header = SmartPtr<UriHeaderPtr>(new UriHeaderPtr(u));
        }
        r->getFrom()->setTag(Bytes("t1"));
        SmartPtr<UriPtr> contact(new UriPtr);
        contact->setPrefix(Bytes("sip"));
        contact->setDomain(Bytes("192.0.2.1"));
        r->getContacts().Append(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(contact)));
        r->setCallId(Bytes("call-1"));
        r->setCSeq(1);
        r->getEvent().setValue(Bytes("presence"));
        const Bytes value = withNul("a", "b");
        c.set(*r.Raw(), value);

        Ovra::Test::LogCapture log;
        const Writer writer(r);
        const Bytes wire = writer.write(false);
        const Bytes logged = writer.write(true);
        for (const Bytes* text : {&wire, &logged})
            EXPECT_EQ(std::string(text->Ptr(), text->Length()).find('\0'), std::string::npos);
        if (!c.get) {
            EXPECT_TRUE(wire.isEmpty());
            EXPECT_TRUE(logged.isEmpty());
            EXPECT_TRUE(log.contains(std::string("Not writing the message: a NUL byte in ")));
            continue;
        }
        ASSERT_FALSE(wire.isEmpty()) << testing::PrintToString(log.messages());
        collector.parsed = nullptr;
        ASSERT_TRUE(parser.Consume(wire)) << std::string(wire.Ptr(), wire.Length());
        ASSERT_FALSE(collector.parsed.isNull());
        const Bytes read = c.get(*collector.parsed.Raw());
        const std::string expected =
            c.readAsWritten ? std::string("a%00b") : std::string(value.Ptr(), value.Length());
        EXPECT_EQ(std::string(read.Ptr(), read.Length()), expected)
            << std::string(wire.Ptr(), wire.Length());
    }
}

}  // namespace
}  // namespace Sip
}  // namespace Ovra
