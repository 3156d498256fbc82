/*
 * Sends requests and responses straight through the transport layer, without a transaction, and
 * compares the text that reaches the test server with what the layer should have added, moved or
 * left alone. The layer works on the message it is given: it fills in the Via, the From and To
 * tags, the routes and the Contact. Many tests therefore look at the request again after sending
 * it. Other cases check how size and Via protocol decide between UDP and a stream transport, which
 * messages are refused, and what the log shows of media keys.
 */
#include "ovra/sip/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ovra/sip/sip_writer.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::Headers::ViaPtr;

// The first header line that starts with name, without its line end.
std::string header(const std::string& text, const std::string& name) {
    // The leading line break ties the match to the start of a header line and skips the start
    // line. For "A\r\nVia: x\r\n" at is 1 and the next line end is at 9, so substr(3, 6) gives
    // "Via: x". A header that is absent gives an empty string.
    const size_t at = text.find("\r\n" + name);
    if (at == std::string::npos) return std::string();
    return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

std::string topVia(const std::string& text) { return header(text, "Via: "); }

class Sending : public StackFixture {
protected:
    // Sends through the layer and reads what the server got.
    std::string sent(SmartPtr<RequestPtr>& request, bool* reliable = nullptr) {
        // Starts as true, so a caller that sees false knows that the layer wrote it. The request
        // is passed by reference and carries the layer's changes afterwards.
        bool flag = true;
        EXPECT_TRUE(layer().transmitRequest(request, serverAddress(), flag));
        if (reliable) *reliable = flag;
        std::string text;
        EXPECT_TRUE(server->receive(text));
        return text;
    }
};

TEST_F(Sending, ServiceRoutesGoOnlyOnRequestsThatMayUseThem) {
    ASSERT_TRUE(start());
    stack->m_ServiceRoutes.Append(route("sip:orig@127.0.0.1;lr"));
    stack->m_ServiceRoutes.Append(route("sip:scscf@127.0.0.1;lr"));

    // The method and the To tag decide together. An INVITE gets the routes only while it has no To
    // tag, since a tag places it inside a dialog. SUBSCRIBE and MESSAGE get them even with a tag,
    // while REGISTER, BYE, CANCEL and ACK go without.
    const struct {
        const char* method;
        const char* toTag;
        bool preloaded;
    } cases[] = {
        {"INVITE", "", true},          {"SUBSCRIBE", "remote1", true},
        {"MESSAGE", "remote2", true},  {"OPTIONS", "", true},
        {"REGISTER", "", false},       {"BYE", "remote3", false},
        {"CANCEL", "", false},         {"ACK", "remote4", false},
        {"INVITE", "remote5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " to-tag '" + c.toTag + "'");
        SmartPtr<RequestPtr> request = makeRequest(c.method, c.toTag);
        const std::string text = sent(request);
        EXPECT_EQ(c.preloaded, has(text, "Route: <sip:orig@127.0.0.1;lr>\r\n"));
        EXPECT_EQ(c.preloaded, has(text, "Route: <sip:scscf@127.0.0.1;lr>\r\n"));
        if (c.preloaded) {
            // The request's list is its own copy.
            request->getRoutes().Append(route("sip:extra@127.0.0.1;lr"));
            EXPECT_EQ(2u, stack->m_ServiceRoutes.Count());
        }
    }
}

TEST_F(Sending, ARouteListOfTheRequestIsKept) {
    ASSERT_TRUE(start());
    stack->m_ServiceRoutes.Append(route("sip:orig@127.0.0.1;lr"));
    SmartPtr<RequestPtr> request = makeRequest("INVITE");
    // One route on the request is enough to keep the service routes out. The two lists are not
    // merged.
    request->getRoutes().Append(route("sip:own@127.0.0.1;lr"));
    const std::string text = sent(request);
    EXPECT_TRUE(has(text, "Route: <sip:own@127.0.0.1;lr>\r\n"));
    EXPECT_FALSE(has(text, "orig@"));
}

TEST_F(Sending, StrictFirstRouteBecomesTheRequestUri) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = makeRequest("MESSAGE");
    // This first route has no lr parameter, so the layer moves it into the request line, port
    // included, and drops it from the Route headers. The loose route behind it stays. The datagram
    // still goes to the address passed to transmitRequest.
    request->getRoutes().Append(route("sip:strict@127.0.0.1:5080"));
    request->getRoutes().Append(route("sip:loose@127.0.0.1;lr"));
    const std::string text = sent(request);
    EXPECT_EQ(0u, text.find("MESSAGE sip:strict@127.0.0.1:5080 SIP/2.0\r\n")) << text;
    EXPECT_FALSE(has(text, "Route: <sip:strict"));
    EXPECT_TRUE(has(text, "Route: <sip:loose@127.0.0.1;lr>\r\n"));
    EXPECT_TRUE(log.contains("First proxy uses strict routing"));
}

TEST_F(Sending, ViasGetAliasAndRportAndKeepTheirOwnRport) {
    ASSERT_TRUE(start());
    const std::string sipPort = std::to_string(ports.first());

    SmartPtr<RequestPtr> fresh = makeRequest("OPTIONS");
    std::string via = topVia(sent(fresh));
    // A request without a Via gets one with the stack's own address and port, a generated branch,
    // and alias before an rport without a value.
    EXPECT_EQ(0u, via.find("Via: SIP/2.0/UDP 127.0.0.1:" + sipPort + ";branch=z9hG4bK")) << via;
    EXPECT_TRUE(has(via, ";alias;rport")) << via;

    SmartPtr<RequestPtr> existing = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> own(new ViaPtr);
    own->setBranch(Bytes("z9hG4bKown1"));
    own->Params().Set(Bytes("rport"), Bytes("5062"), false);
    existing->AppendVia(own);
    via = topVia(sent(existing));
    EXPECT_TRUE(has(via, "branch=z9hG4bKown1;rport=5062;alias")) << via;
    // An rport without a value added next to the existing one would show up as "rport;". The count
    // below shows that the layer completes the given Via and does not put a second one on top.
    EXPECT_FALSE(has(via, "rport;")) << via;
    EXPECT_EQ(1u, existing->getVias().Count());
}

TEST_F(Sending, RportSwitchedOffGivesOnlyAlias) {
    // Set before start(), so the stack starts with it. The setting governs only the rport that the
    // layer adds itself: one already present in a Via is sent unchanged, as the second request
    // shows.
    settings.setUseRport(false);
    ASSERT_TRUE(start());
    EXPECT_TRUE(log.contains("dbg-rport3: useRport() "));

    SmartPtr<RequestPtr> fresh = makeRequest("OPTIONS");
    std::string via = topVia(sent(fresh));
    EXPECT_TRUE(has(via, ";alias")) << via;
    EXPECT_FALSE(has(via, "rport")) << via;

    SmartPtr<RequestPtr> existing = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> own(new ViaPtr);
    own->setBranch(Bytes("z9hG4bKown2"));
    own->Params().Set(Bytes("rport"), Bytes("5062"), false);
    existing->AppendVia(own);
    via = topVia(sent(existing));
    EXPECT_TRUE(has(via, ";rport=5062;alias")) << via;

    settings.setUseRport(true);
    // A running stack takes the new value with this call, and the next request uses it. Changing
    // the fixture's settings object alone is not enough.
    stack->setServerSettings(settings);
    SmartPtr<RequestPtr> later = makeRequest("OPTIONS");
    EXPECT_TRUE(has(topVia(sent(later)), ";alias;rport"));
}

TEST_F(Sending, RportSwitchedOffLaterThroughTheSettings) {
    ASSERT_TRUE(start());
    settings.setUseRport(false);
    stack->setServerSettings(settings);
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    const std::string via = topVia(sent(request));
    EXPECT_TRUE(has(via, ";alias")) << via;
    EXPECT_FALSE(has(via, "rport")) << via;
}

TEST_F(Sending, EmptyFromTagIsGenerated) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    const std::string text = sent(request);
    // The generated tag is written to the request object as well as to the wire, so whoever holds
    // the request can match later messages against it. The From URI may be written with or without
    // angle brackets, and both forms pass.
    const std::string tag = str(request->getFrom()->Tag());
    EXPECT_EQ(32u, tag.size());
    EXPECT_TRUE(has(header(text, "From: "), "alice@127.0.0.1>;tag=" + tag) ||
                has(header(text, "From: "), "alice@127.0.0.1;tag=" + tag))
        << text;

    SmartPtr<RequestPtr> tagged = makeRequest("OPTIONS");
    tagged->getFrom()->setTag(Bytes("mine"));
    EXPECT_TRUE(has(header(sent(tagged), "From: "), ";tag=mine"));
}

TEST_F(Sending, ResponseWithoutToTagGetsOneItsRequestShares) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> via(new ViaPtr);
    via->setProtocol(Ovra::Net::Protocol::UDP);
    via->setBranch(Bytes("z9hG4bKpeer"));
    // received and rport give the place the response is sent to, here the test server's own port.
    via->Params().Set(Bytes("received"), Bytes("127.0.0.1"), false);
    via->Params().Set(Bytes("rport"), bytes(std::to_string(serverPort())), false);
    request->AppendVia(via);

    SmartPtr<ResponsePtr> response = request->generateResponse();
    response->setStatusCode(200);
    response->setReasonPhrase(Bytes("OK"));
    ASSERT_TRUE(layer().transmitResponse(response));
    std::string text;
    ASSERT_TRUE(server->receive(text));
    // The tag generated for the response also appears on the request's To. A second response made
    // from that request therefore carries the same tag, which a peer needs in order to see both as
    // one dialog.
    const std::string tag = str(request->getTo()->Tag());
    EXPECT_EQ(32u, tag.size());
    EXPECT_TRUE(has(header(text, "To: "), ";tag=" + tag)) << text;

    SmartPtr<ResponsePtr> again = request->generateResponse();
    again->setStatusCode(200);
    ASSERT_TRUE(layer().transmitResponse(again));
    ASSERT_TRUE(server->receive(text));
    EXPECT_TRUE(has(header(text, "To: "), ";tag=" + tag)) << text;
}

TEST_F(Sending, ResponseWithoutViaOrProtocolFails) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    SmartPtr<ResponsePtr> bare = request->generateResponse();
    bare->setStatusCode(200);
    EXPECT_FALSE(layer().transmitResponse(bare));
    EXPECT_TRUE(log.contains("No vias"));

    // A new Via has no protocol yet. For a request the layer can choose one, but a response has to
    // follow its Via, so it is refused.
    request->AppendVia(SmartPtr<ViaPtr>(new ViaPtr));
    SmartPtr<ResponsePtr> undecided = request->generateResponse();
    undecided->setStatusCode(200);
    EXPECT_FALSE(layer().transmitResponse(undecided));
    EXPECT_TRUE(log.contains("Protocol undecided in response"));
}

// A fresh request whose layer-measured size is exactly size bytes.
SmartPtr<RequestPtr> requestOfSize(unsigned long size) {
    SmartPtr<RequestPtr> request = makeRequest("MESSAGE");
    // The From tag, the Contact and the Via parameters are set in advance, because the layer would
    // otherwise add missing ones and change the size under test.
    request->getFrom()->setTag(Bytes("fixed"));
    request->getContacts().Append(route("sip:alice@127.0.0.1:5060"));
    SmartPtr<ViaPtr> via(new ViaPtr);
    via->setBranch(Bytes("z9hG4bKsized"));
    via->Params().Set(Bytes("alias"));
    via->Params().Set(Bytes("rport"));
    request->AppendVia(via);
    Ovra::Sip::ParamHeader type;
    type.setValue(Bytes("text/plain"));
    request->setContentType(type);
    // Content-Length grows with the body: a few rounds settle it.
    std::string body;
    // Say the message has 500 bytes without a body and 1200 are wanted. The first round appends
    // 700 bytes, but Content-Length grows from one digit to three, which gives 1202. The second
    // round cuts the body to 698, and the third finds 1200.
    for (int round = 0; round < 5; ++round) {
        request->setBody(bytes(body));
        const unsigned long now = Ovra::Sip::Writer(request).write(false).Length();
        if (now < size) body.append(size - now, 'x');
        // The inner min keeps the subtraction from wrapping around when the excess is larger than
        // the body. A size below that of the message without a body cannot be reached, and the
        // check after the loop reports it.
        if (now > size) body.resize(body.size() - std::min<size_t>(body.size(), now - size));
    }
    EXPECT_EQ(size, Ovra::Sip::Writer(request).write(false).Length());
    return request;
}

TEST_F(Sending, FirstSendingAboveTheThresholdChoosesTheStreamTransport) {
    ASSERT_TRUE(start());
    bool reliable = true;
    SmartPtr<RequestPtr> fits = requestOfSize(1200);
    const std::string text = sent(fits, &reliable);
    EXPECT_FALSE(reliable);
    EXPECT_TRUE(has(text, "Contact: ")) << text;
    EXPECT_FALSE(has(text, "transport=")) << text;

    SmartPtr<RequestPtr> larger = requestOfSize(1201);
    // One byte above the threshold. The flag is false from the first sending, so true must come
    // from the layer. The return value is left unchecked, because the test is about the choice,
    // which also shows as transport=tcp in the Contact.
    layer().transmitRequest(larger, serverAddress(), reliable);
    EXPECT_TRUE(reliable);
    EXPECT_EQ("tcp", str((*larger->getContacts().begin())->getUri()->Params().Get(Bytes("transport")).Value()));
}

TEST_F(Sending, ViaThatSaysUdpGoesOverUdpAtAnySize) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = requestOfSize(3000);
    (*request->getVias().begin())->setProtocol(Ovra::Net::Protocol::UDP);
    bool reliable = true;
    const std::string text = sent(request, &reliable);
    EXPECT_FALSE(reliable);
    EXPECT_GT(text.size(), 3000u);
}

TEST_F(Sending, ViaThatSaysTlsFailsOnAPlainTcpLayer) {
    ASSERT_TRUE(start());
    SmartPtr<RequestPtr> request = makeRequest("OPTIONS");
    SmartPtr<ViaPtr> via(new ViaPtr);
    via->setProtocol(Ovra::Net::Protocol::TLS);
    request->AppendVia(via);
    // The layer does not fall back to another protocol when the Via asks for one it does not
    // serve. Sending fails and the reason is logged.
    EXPECT_FALSE(layer().transmitRequest(request, serverAddress()));
    EXPECT_TRUE(log.contains("protocol does not match to transport: 3"));
}

TEST_F(Sending, WritingLineMasksMediaKeysTheDatagramCarries) {
    ASSERT_TRUE(start());
    const std::string key1 = "WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz";
    const std::string key2 = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNk";
    const std::string clear = "clear-text-session-key";
    // Covers both places where SDP carries a key: the k= line, and a crypto attribute with two
    // inline keys separated by a semicolon. Masking that stopped after the first inline key would
    // leave key2 readable.
    const std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "k=clear:" + clear + "\r\n"
                            "m=audio 49170 RTP/SAVP 0\r\n"
                            "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key1 +
                            "|2^20|1:32;inline:" + key2 + "|2^20|2:32\r\n";
    SmartPtr<RequestPtr> invite = makeRequest("INVITE");
    Ovra::Sip::ParamHeader type;
    type.setValue(Bytes("application/sdp"));
    invite->setContentType(type);
    invite->setBody(bytes(sdp));
    const std::string text = sent(invite);
    // The masking must work on a copy for the log, since the peer needs the real keys to decrypt
    // the media.
    EXPECT_TRUE(has(text, sdp));

    std::string writing;
    for (const std::string& line : log.messages())
        if (has(line, "Writing INVITE")) writing = line;
    ASSERT_FALSE(writing.empty());
    EXPECT_FALSE(has(writing, key1));
    EXPECT_FALSE(has(writing, key2));
    EXPECT_FALSE(has(writing, clear));
    // Each key is replaced by as many asterisks as it has characters, 22 for the clear key. The
    // text around it, such as the lifetime and the key index, stays readable.
    EXPECT_TRUE(has(writing, "k=clear:" + std::string(clear.size(), '*') + "\r\n"));
    EXPECT_TRUE(has(writing, "inline:" + std::string(key1.size(), '*') + "|2^20|1:32;inline:" +
                                 std::string(key2.size(), '*') + "|2^20|2:32\r\n"));
}

}  // namespace
