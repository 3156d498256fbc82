// The media session's reading of a request's or response's body: a single
// SDP body, or a multipart body with SDP, a call-waiting indication and a
// CPIM message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace MediaTest;

const char kSdp[] =
    "v=0\r\no=bob 77 3 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 4000 RTP/AVP 0\r\n";
const char kSentinelSdp[] = "v=0\r\no=old 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";
const char kCw[] =
    "<?xml version=\"1.0\"?><ims-3gpp xmlns=\"urn:3gpp:ns:cw:1.0\" version=\"1\">"
    "<communication-waiting-indication/></ims-3gpp>";
const char kCwWithout[] =
    "<?xml version=\"1.0\"?><ims-3gpp xmlns=\"urn:3gpp:ns:cw:1.0\" version=\"1\"><other/></ims-3gpp>";
const char kCpim[] =
    "From: <sip:carol@example.test>\r\nTo: <sip:alice@example.test>\r\n"
    "DateTime: 2026-12-17T10:00:00+01:00\r\n\r\nContent-Type: text/plain\r\n\r\nhello";

using Parts = std::vector<std::pair<std::string, std::string>>;

std::string multipart(const Parts& parts) {
    std::string body;
    for (const auto& p : parts) {
        body += "--b0undary\r\n";
        if (!p.first.empty()) body += "Content-Type: " + p.first + "\r\n";
        body += "\r\n" + p.second + "\r\n";
    }
    return body + "--b0undary--\r\n";
}

const char kRequest[] =
    "INVITE sip:alice@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-x\r\n"
    "From: <sip:bob@127.0.0.1>;tag=f\r\nTo: <sip:alice@127.0.0.1>\r\nCall-ID: c@h\r\n"
    "CSeq: 1 INVITE\r\n";
const char kResponse[] =
    "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-x\r\n"
    "From: <sip:alice@127.0.0.1>;tag=f\r\nTo: <sip:bob@127.0.0.1>;tag=t\r\nCall-ID: c@h\r\n"
    "CSeq: 1 INVITE\r\n";
const char kMixed[] = "multipart/mixed;boundary=\"b0undary\"";

// Where a description landed: "sentinel" (left as it was), "null",
// "parsed" (the body's, session version 3), "same" (m_TheirSdp is the very
// object in m_TheirAppliedSdp).
std::string where(const Ovra::Sdp::MessageSmartPtr& sdp, const Ovra::Sdp::MessageSmartPtr& sentinel) {
    if (sdp.isNull()) return "null";
    if (sdp.Raw() == sentinel.Raw()) return "sentinel";
    return sdp->SessionVersion() == 3 ? "parsed" : "other";
}

TEST(ExtractTheirContent, ReadsSdpCallWaitingAndCpimFromEveryBodyShape) {
    const struct {
        const char* name;
        bool response;
        std::string contentType;
        std::string body;
        bool offer;
        bool result;
        const char* their;
        const char* applied;
        bool waiting;
        bool cpim;
    } cases[] = {
        {"offer, whole body in capitals", false, "APPLICATION/SDP", kSdp, true, true, "parsed", "null", false, false},
        {"answer, whole body", true, "application/sdp", kSdp, false, true, "same", "parsed", false, false},
        {"offer, multipart", false, kMixed, multipart({{"application/sdp", kSdp}}), true, true, "parsed", "null",
         false, false},
        {"answer, multipart", true, kMixed, multipart({{"application/sdp", kSdp}}), false, true, "sentinel",
         "parsed", false, false},
        {"part type in capitals passed over", false, kMixed, multipart({{"APPLICATION/SDP", kSdp}}), true, true,
         "sentinel", "null", false, false},
        {"part without content type passed over", false, kMixed, multipart({{"", kSdp}}), true, true,
         "sentinel", "null", false, false},
        {"call waiting", false, kMixed,
         multipart({{"application/sdp", kSdp}, {"application/vnd.3gpp.cw+xml", kCw}}), true, true, "parsed",
         "null", true, false},
        {"call waiting without the indication", false, kMixed,
         multipart({{"application/vnd.3gpp.cw+xml", kCwWithout}}), true, true, "sentinel", "null", false, false},
        {"call waiting not XML", false, kMixed, multipart({{"application/vnd.3gpp.cw+xml", "not <xml"}}), true,
         false, "sentinel", "null", false, false},
        {"CPIM in capitals", false, kMixed, multipart({{"MESSAGE/CPIM", kCpim}, {"application/sdp", kSdp}}),
         true, true, "parsed", "null", false, true},
        {"no boundary", false, "text/plain", "hello", true, false, "sentinel", "null", false, false},
        {"empty boundary", false, "multipart/mixed;boundary=\"\"", multipart({{"application/sdp", kSdp}}), true,
         false, "sentinel", "null", false, false},
        {"multipart that does not parse", false, kMixed, "no parts at all", true, false, "sentinel", "null",
         false, false},
        {"SDP part that does not parse", false, kMixed, multipart({{"application/sdp", "hello"}}), true, false,
         "sentinel", "null", false, false},
        {"whole SDP body that does not parse", false, "application/sdp", "hello", true, false, "sentinel",
         "null", false, false},
    };
    Ovra::Test::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
        const Ovra::Sdp::MessageSmartPtr sentinel = Ovra::Sdp::ParseMessage(Bytes(kSentinelSdp));
        ASSERT_FALSE(sentinel.isNull());
        session->m_TheirSdp = sentinel;
        const SmartPtr<MessagePtr> message = parseMessage(
            std::string(c.response ? kResponse : kRequest) + "Content-Type: " + c.contentType + "\r\n", c.body);
        ASSERT_FALSE(message.isNull());
        EXPECT_EQ(c.result, session->extractTheirContent(message, c.offer));
        if (std::string(c.their) == "same") {
            EXPECT_EQ(session->m_TheirAppliedSdp.Raw(), session->m_TheirSdp.Raw());
        } else {
            EXPECT_EQ(c.their, where(session->m_TheirSdp, sentinel));
        }
        EXPECT_EQ(c.applied, where(session->m_TheirAppliedSdp, sentinel));
        EXPECT_EQ(c.waiting, session->m_CommunicationWaiting);
        EXPECT_EQ(c.cpim, !session->m_CpimMessage.From.isNull());
        if (c.cpim) {
            EXPECT_TRUE(session->m_CpimMessage.Content.endsWith(Bytes("\r\n\r\nhello")));
        }
    }
}

TEST(ExtractTheirContent, NullMessageFails) {
    SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
    EXPECT_FALSE(session->extractTheirContent(SmartPtr<MessagePtr>(), true));
}

}  // namespace
