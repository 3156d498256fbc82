#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sipmes.h"
#include "tests/support/log_capture.h"

namespace Ovra {
namespace Sip {
namespace {

using Core::Refcounting::SmartPtr;

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

class Sink : public Events::Object {
public:
    explicit Sink(Parser& parser) {
        Connect(parser.requestParsed, this, &Sink::onRequest);
        Connect(parser.responseParsed, this, &Sink::onResponse);
    }
    void onRequest(SmartPtr<RequestPtr> r) { messages.push_back(SmartPtr<MessagePtr>(r.Raw())); }
    void onResponse(SmartPtr<ResponsePtr> r) { messages.push_back(SmartPtr<MessagePtr>(r.Raw())); }
    std::vector<SmartPtr<MessagePtr>> messages;
};

const std::string kHead =
    "MESSAGE sip:bob@127.0.0.1 SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bKd1\r\n"
    "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
    "To: <sip:bob@127.0.0.1>\r\n"
    "Call-ID: datagram@127.0.0.1\r\n"
    "CSeq: 1 MESSAGE\r\n";

struct Case {
    const char* name;
    std::string datagram;
    bool ok;
    int messages;
    std::string body;  // of the first message
    const char* logged;
};

TEST(ParserDatagram, OneDatagramIsOneMessage) {
    const std::string second = kHead + "Content-Length: 0\r\n\r\n";
    const std::vector<Case> cases = {
        {"no Content-Length: the rest is the body", kHead + "\r\nhello\r\nworld", true, 1,
         "hello\r\nworld", nullptr},
        {"no Content-Length and no body", kHead + "\r\n", true, 1, "", nullptr},
        {"Content-Length bounds the body", kHead + "Content-Length: 5\r\n\r\nhello", true, 1,
         "hello", nullptr},
        {"bytes after the message are dropped",
         kHead + "Content-Length: 2\r\n\r\nhi" + second, true, 1, "hi",
         " bytes after the message in a datagram"},
        {"a second message without Content-Length becomes the body's tail",
         kHead + "\r\n" + second, true, 1, second, nullptr},
        {"ends before its Content-Length", kHead + "Content-Length: 50\r\n\r\nshort", false, 0,
         "", "bytes before its Content-Length"},
        {"ends inside the header section", kHead, false, 0, "", "Datagram ends inside its message"},
        {"only line ends", "\r\n\r\n\r\n\r\n\r\n", true, 0, "", nullptr},
        {"junk", "@@@@@@@@@@", false, 0, "", "Stream error at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ovra::Test::LogCapture log;
        Parser parser(false);
        Sink sink(parser);
        EXPECT_EQ(c.ok, parser.ConsumeDatagram(bytes(c.datagram)));
        ASSERT_EQ(static_cast<size_t>(c.messages), sink.messages.size());
        if (c.messages) {
            EXPECT_EQ(c.body, str(sink.messages[0]->getBody()));
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST(ParserDatagram, EachDatagramStartsAfresh) {
    Parser parser(false);
    Sink sink(parser);
    EXPECT_FALSE(parser.ConsumeDatagram(bytes(kHead)));
    EXPECT_TRUE(parser.ConsumeDatagram(bytes(kHead + "Content-Length: 2\r\n\r\nok")));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("ok", str(sink.messages[0]->getBody()));

    // The stream framing is unchanged afterwards.
    parser.Reset();
    EXPECT_TRUE(parser.Consume(bytes(kHead + "\r\nrest")));
    EXPECT_EQ(2u, sink.messages.size());
    EXPECT_TRUE(sink.messages[1]->getBody().isEmpty());
}

}  // namespace
}  // namespace Sip
}  // namespace Ovra
