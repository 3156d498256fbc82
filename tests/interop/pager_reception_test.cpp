// The page-mode messenger's reception: MESSAGEs of a loopback peer at the
// server address to the stack (text, typing, notifications, Tessal text
// SMS, 3GPP SMS frames), their answers, the signals, and the RP-ACKs the
// messenger sends back to that peer.
#include <string>
#include <vector>

#include "ovra/is_composing/iscomposing.h"
#include "ovra/sip/im_pager/pager_incoming.h"
#include "ovra/sip/im_pager/pager_messenger.h"
#include "ovra/sip/im_pager/pager_outgoing.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sms/sms.h"
#include "tests/interop/driver/pager_role.h"
#include "tests/interop/support/message_peer.h"
#include "tests/interop/support/service_test.h"
#include "tests/ovra/sms/sms_test_util.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Pager::ChatPtr;
using Message = Interop::MessagePeer::Message;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// Takes every request first, as an earlier listener of the stack would.
class Taker : public Ovra::Events::Object {
public:
    // Setting m_Handled is all that happens to a taken request: nothing is answered here. With
    // take false, the default, the request passes on untouched.
    void onRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> transaction) {
        if (!take) return;
        transaction->m_Handled = true;
    }
    bool take = false;
};

class PagerReception : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        ASSERT_TRUE(startDriver());
        ASSERT_TRUE(peer.start(ports.port(10)));
        // Connected before PagerRole is made, so that the taker sees a request ahead of the
        // messenger.
        Ovra::Events::Connect(driver.stack()->newRequest, &taker, &Taker::onRequest);
        recorder.reset(new Interop::PagerRole(driver, "5550"));
        messenger = recorder->messenger;
    }
    void TearDown() override {
        recorder.reset();
        messenger = nullptr;
        Interop::ServiceTest::TearDown();
    }
    Ovra::Sip::ServerSettings& settings() { return driver.stack()->m_ServerSettings; }

    // The answer's status and reason, "none" without one.
    std::string answerOf(const std::string& headers, const std::string& body,
                         const std::string& from = "<sip:bob@127.0.0.1>", int timeoutMs = 5000) {
        // send returns the request's Call-ID, by which responseTo finds the answer. A null answer
        // after timeoutMs becomes "none", so a test can also expect silence, as it does for the
        // taken request with 300 ms.
        const Message answer = peer.responseTo(peer.send(driver.sipPort(), headers, body, from), timeoutMs);
        if (answer.isNull()) return "none";
        auto* response = static_cast<Ovra::Sip::ResponsePtr*>(answer.Raw());
        return std::to_string(response->StatusCode()) + " " + str(response->ReasonPhrase());
    }
    // The answers to one request, after a short while for a second one.
    size_t answersTo(const std::string& callId) {
        // The first call waits for an answer, the 100 ms let a repeated one arrive, and poll
        // fetches it. Counting goes by Call-ID because responses also holds the answers to other
        // requests.
        peer.responseTo(callId);
        spinFor(100);
        peer.poll();
        size_t n = 0;
        for (const Message& r : peer.responses) n += str(r->getCallId()) == callId;
        return n;
    }

    Interop::MessagePeer peer;
    Taker taker;
    SmartPtr<Ovra::Sip::Pager::MessengerPtr> messenger;
    std::unique_ptr<Interop::PagerRole> recorder;
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += "[" + s + "] ";
    return out;
}

// These constants end their header line with CRLF, so further headers can simply be appended, as
// in kSms + pai.
const std::string kText = "Content-Type: text/plain\r\n";
const std::string kTyping = "Content-Type: application/im-iscomposing+xml\r\n";
const std::string kSms = "Content-Type: application/vnd.3gpp.sms\r\n";

TEST_F(PagerReception, WhatEachMessageGets) {
    // Taken by an earlier listener: not looked at.
    taker.take = true;
    // (The taker answers nothing, and the stack leaves a taken request alone.)
    EXPECT_EQ("none", answerOf(kText, "taken", "<sip:bob@127.0.0.1>", 300));
    taker.take = false;
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_FALSE(log.contains("Messenger looking at incoming message"));

    EXPECT_EQ("480 No handlers installed",
              answerOf("Content-Type: application/end-user-confirmation-request+xml\r\n", "<x/>"));
    // The 480 comes without the messenger's log line, so this content type is turned down ahead of
    // that look at the message.
    EXPECT_FALSE(log.contains("Messenger looking at incoming message"));

    // Not accepted: answered, nothing delivered, not registered.
    recorder->accept = false;
    EXPECT_EQ("200 OK", answerOf(kText, "hello"));
    EXPECT_EQ((std::vector<std::string>{"new sip:bob@127.0.0.1 hello"}), recorder->seen);
    EXPECT_TRUE(messenger->m_Chats.isEmpty());
    recorder->chats.clear();
    recorder->seen.clear();

    // Accepted: opened and delivered before the answer, completed after.
    recorder->accept = true;
    // The probe's text ends the message and completed lines, which places them before or after the
    // answer. If the peer holds 2 responses beforehand, message must say answers=2 and completed
    // answers=3. It polls first, since an answer not yet fetched would not be counted.
    recorder->probe = [&] {
        peer.poll();
        return "answers=" + std::to_string(peer.responses.size());
    };
    const std::string before = std::to_string(peer.responses.size());
    const std::string after = std::to_string(peer.responses.size() + 1);
    EXPECT_EQ("200 OK", answerOf(kText, "hello"));
    // answerOf returns on the 200, but completed comes after that answer, so the fourth line has
    // to be waited for.
    ASSERT_TRUE(spinUntil([&] { return recorder->seen.size() == 4; })) << joined(recorder->seen);
    recorder->probe = nullptr;
    EXPECT_EQ((std::vector<std::string>{"new sip:bob@127.0.0.1 hello", "opened",
                                        "message sip:bob@127.0.0.1 hello answers=" + before,
                                        "completed answers=" + after}),
              recorder->seen);
    ASSERT_EQ(1u, messenger->m_Chats.Count());
    EXPECT_EQ(1, messenger->m_Chats[0]->m_ReceivedCount);
    // The user=phone parameter does not make Bob a new peer: his chat is reused, so the list grows
    // from four lines to six, with no second "new" or "opened".
    EXPECT_EQ("200 OK", answerOf(kText, "again", "<sip:bob@127.0.0.1;user=phone>"));
    ASSERT_TRUE(spinUntil([&] { return recorder->seen.size() == 6; })) << joined(recorder->seen);
    EXPECT_EQ("message sip:bob@127.0.0.1 again", recorder->seen[4]);
    EXPECT_EQ(2, messenger->m_Chats[0]->m_ReceivedCount);
    recorder->seen.clear();

    // Typing: only for a registered chat.
    settings().setIsComposingPager(true);
    const std::string active = str(Ovra::IsComposing::GenerateXML(Bytes("text/plain"), true));
    EXPECT_EQ("480 No handlers installed", answerOf(kTyping, active, "<sip:carol@127.0.0.1>"));
    EXPECT_EQ("200 OK", answerOf(kTyping, active));
    ASSERT_TRUE(spinUntil([&] { return recorder->seen.size() == 1; })) << joined(recorder->seen);
    EXPECT_EQ("typing", recorder->seen[0]);
    recorder->seen.clear();

    // Tessal headers.
    EXPECT_EQ("480 No handlers installed", answerOf(kText + "x-tessal-content: rss/text\r\n", "feed"));
    const std::string permission = peer.send(driver.sipPort(), kText + "X-Tessal-Content: permission/text\r\n", "p");
    EXPECT_EQ(1u, answersTo(permission));
    // 5550 is the number handed to PagerRole in SetUp. A text SMS from that user is answered 200
    // but shown nowhere.
    EXPECT_EQ("200 OK", answerOf(kText + "x-tessal-content: sms/text\r\n", "ignored", "<sip:5550@127.0.0.1>"));
    // A signal may come after the answer, so an empty list says something only after a short spin.
    spinFor(20);
    EXPECT_TRUE(recorder->seen.empty());

    // A notification wrapped in CPIM.
    const std::string cpim =
        "From: <sip:bob@127.0.0.1>\r\nTo: <sip:alice@127.0.0.1>\r\nNS: imdn <urn:ietf:params:imdn>\r\n"
        "imdn.Message-ID: n1\r\n\r\nContent-Type: message/imdn+xml\r\nContent-Disposition: notification\r\n\r\n"
        "<imdn/>";
    // Blank lines split the envelope into the CPIM headers, the headers of the wrapped part and
    // the part itself. The recorder must name the inner type, message/imdn+xml, not the outer
    // message/cpim.
    EXPECT_EQ("200 OK", answerOf("Content-Type: message/cpim\r\n", cpim));
    EXPECT_EQ((std::vector<std::string>{"notification message/imdn+xml"}), recorder->seen);
    recorder->seen.clear();

    // A Tessal text SMS in GSM septets.
    settings().setTessalSMSUse7bitGsm(true);
    // 1B is the GSM escape and 65 after it the euro sign, so two septets become one character, E2
    // 82 AC in UTF-8. Each septet fills a whole byte here, unlike the packed text in the 3GPP
    // frames. Dave has no chat yet, so the message line is the third, after new and opened.
    EXPECT_EQ("200 OK", answerOf("Content-Type: text/plain\r\nx-tessal-content: sms/text\r\n", "\x1B\x65",
                                 "<sip:dave@127.0.0.1>"));
    ASSERT_TRUE(spinUntil([&] { return recorder->seen.size() == 4; })) << joined(recorder->seen);
    EXPECT_EQ("message sip:dave@127.0.0.1 \xE2\x82\xAC", recorder->seen[2]);
    EXPECT_TRUE(recorder->messages.back()->isSMSMessage());
}

std::string hex(const Bytes& b) { return SmsTest::toHex(b); }

TEST_F(PagerReception, SmsFramesAndTheirAcknowledgements) {
    settings().setFeatureTag(Ovra::Sip::FeatureTagPager, Bytes("+g.example.sms"));
    // The peer's own port in this identity brings the RP-ACK back to the peer, because the
    // messenger takes the URI for its request line.
    const std::string pai = "P-Asserted-Identity: <sip:smsc@127.0.0.1:" + std::to_string(ports.port(10)) + ">\r\n";
    using SmsTest::fromHex;
    // "Hi" in GSM septets from TP-OA 1234, RP reference 5.
    const std::string hi = fromHex("01 05 03 91 44 21 00 11 04 04 81 21 43 00 00 00 00 00 00 00 00 00 02 C8 34");
    // In hi the second byte, 05, is the RP reference, which the RP-ACK must repeat. The sender's
    // digits are swapped in pairs, 21 43 for 1234, and C8 34 packs the 7-bit codes 48 and 69,
    // "Hi", into two bytes. Hex 11 is the length of what follows it, 17 bytes, and has to change
    // with the content.
    for (int i = 0; i < 2; ++i) EXPECT_EQ("200 OK", answerOf(kSms + pai, hi));
    ASSERT_TRUE(spinUntil([&] {
        peer.poll();
        return peer.requests.size() == 2 && recorder->seen.size() == 8;
    })) << joined(recorder->seen) << peer.requests.size();
    EXPECT_EQ("new tel:1234 Hi", recorder->seen[0]);
    // An identical single SMS is not filtered as a repeat: it makes a chat and an RP-ACK of its
    // own. Its "new" stands at index 3, so just three lines of the first SMS come ahead of it.
    EXPECT_EQ("new tel:1234 Hi", recorder->seen[3]);
    EXPECT_TRUE(recorder->messages[0]->isSMSMessage());
    const Message ack = peer.requests[0];
    EXPECT_EQ("02 05 41 02 00 00", hex(ack->getBody()));
    EXPECT_EQ("application/vnd.3gpp.sms", str(ack->getContentType().Value()));
    EXPECT_EQ("sip:smsc@127.0.0.1:" + std::to_string(ports.port(10)),
              str(static_cast<Ovra::Sip::RequestPtr*>(ack.Raw())->getUri()->toString(false)));
    ASSERT_EQ(1u, ack->getAcceptContact().Count());
    EXPECT_TRUE(ack->getAcceptContact()[0].Params().containsKey(Bytes("+g.example.sms")));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Transaction for RP-ACK ok."); }));
    recorder->seen.clear();

    // Concatenated parts: joined per sender and reference, in any arrival order.
    struct Part {
        unsigned reference, parts, part;
        const char* text;
        const char* oa;
    };
    // The chats are listed in the order in which their messages become complete. In the second row
    // reference 9 has both parts while 8 still waits for its part 2, so cdef comes ahead of abgh.
    // In the first row, joining by reference alone would mix the parts of 1234 and 5678.
    const struct {
        const char* name;
        std::vector<Part> parts;
        std::vector<std::string> chats;
    } orders[] = {
        {"two senders, one reference",
         {{7, 2, 1, "ab", "04 81 21 43"}, {7, 2, 1, "cd", "04 81 65 87"}, {7, 2, 2, "ef", "04 81 21 43"},
          {7, 2, 2, "gh", "04 81 65 87"}},
         {"new tel:1234 abef", "new tel:5678 cdgh"}},
        {"one sender, two references",
         {{8, 2, 1, "ab", "04 81 21 43"}, {9, 2, 1, "cd", "04 81 21 43"}, {9, 2, 2, "ef", "04 81 21 43"},
          {8, 2, 2, "gh", "04 81 21 43"}},
         {"new tel:1234 cdef", "new tel:1234 abgh"}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        recorder->seen.clear();
        for (const Part& p : order.parts)
            EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(p.reference, p.parts, p.part, p.text,
                                                                               fromHex(p.oa))));
        spinFor(20);
        std::vector<std::string> made;
        for (const std::string& s : recorder->seen)
            if (s.compare(0, 4, "new ") == 0) made.push_back(s);
        EXPECT_EQ(order.chats, made);
    }
    // A single SMS between the parts of another; the first part is
    // acknowledged at once and makes no chat.
    recorder->seen.clear();
    size_t acks = peer.requests.size();
    // Without further arguments concatenatedPart yields sender 1234 and RP reference 9, as the
    // checks below show.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(3, 2, 1, "ab")));
    ASSERT_TRUE(spinUntil([&] {
        peer.poll();
        return peer.requests.size() == acks + 1;
    }));
    EXPECT_EQ("02 09 41 02 00 00", hex(peer.requests.back()->getBody()));
    EXPECT_TRUE(recorder->seen.empty());
    // This SMS from 9999 is shown at once while part 1 of reference 3 stays held, so its chat
    // comes first and does not disturb the joining.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, fromHex("01 06 03 91 44 21 00 11 04 04 81 99 99 00 00 00 00 00 00 00 00 "
                                                     "00 02 C8 34")));
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(3, 2, 2, "cd")));
    spinFor(20);
    std::vector<std::string> made;
    for (const std::string& s : recorder->seen)
        if (s.compare(0, 4, "new ") == 0) made.push_back(s);
    EXPECT_EQ((std::vector<std::string>{"new tel:9999 Hi", "new tel:1234 abcd"}), made);

    // Frames without a message to show.
    recorder->seen.clear();
    // A row holds a frame, the log line it must cause and the answer. Frames that parse but have
    // nothing to show still get 200; the 480 belongs to the last row, which ends after its type
    // byte.
    const struct {
        const char* frame;
        const char* line;
        const char* answer;
    } frames[] = {
        {"01 07 03 91 44 21 00 03 02 00 00", "received RP-DATA (N->MS) wo/ SMS-DELIVER", "200 OK"},
        {"00 04 00", "RP type with direction MS -> N (destination: network) with RP-REF: 4. Skipping.", "200 OK"},
        {"06 04 00", "RP type unknown. Skipping.", "200 OK"},
        {"01", "problems in parsing incoming sms", "480 No handlers installed"},
    };
    acks = peer.requests.size();
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(f.answer, answerOf(kSms + pai, fromHex(f.frame)));
        EXPECT_TRUE(log.contains(f.line));
    }
    // Gives an unwanted RP-ACK time to arrive; without the wait the count could be taken too early
    // to notice it.
    spinFor(50);
    peer.poll();
    // Only the status report is acknowledged.
    ASSERT_EQ(acks + 1, peer.requests.size());
    EXPECT_EQ("02 07 41 02 00 00", hex(peer.requests.back()->getBody()));
    EXPECT_TRUE(recorder->seen.empty());

    // No P-Asserted-Identity: to the SMS centre; without one, no RP-ACK.
    settings().setSMSCenterUri(bytes("sip:centre@127.0.0.1:" + std::to_string(ports.port(10))));
    const size_t before = peer.requests.size();
    EXPECT_EQ("200 OK", answerOf(kSms, hi));
    ASSERT_TRUE(spinUntil([&] {
        peer.poll();
        return peer.requests.size() == before + 1;
    }));
    EXPECT_TRUE(log.contains("Bad or no P-Asserted-Identity, can't use in request line."));
    EXPECT_TRUE(log.contains("fallback to SMSCenterUri"));
    // The fallback address has the same port but the user centre instead of smsc, so the URI tells
    // which of the two sources was used.
    EXPECT_EQ("sip:centre@127.0.0.1:" + std::to_string(ports.port(10)),
              str(static_cast<Ovra::Sip::RequestPtr*>(peer.requests.back().Raw())->getUri()->toString(false)));
    settings().setSMSCenterUri(Bytes());
    EXPECT_EQ("200 OK", answerOf(kSms, hi));
    EXPECT_TRUE(log.contains("Bad or no SMS center uri in config!"));
    EXPECT_TRUE(log.contains("forget about RP-ACK!"));

    // An RP-ACK left unanswered: only logged.
    peer.answerRequests = false;
    EXPECT_EQ("200 OK", answerOf(kSms + pai, hi));
    // The peer no longer answers requests, so the RP-ACK's transaction has to run into its
    // timeout, hence the limit of 10 seconds here. The SMS itself was still answered 200.
    ASSERT_TRUE(spinUntil([&] { return log.contains("Transaction for RP-ACK failed. (Timeout or Error)"); }, 10000));
}

// Careless and hostile senders of concatenated SMS: repeats, parts out of
// order, parts that never complete. Every part is acknowledged by its own
// RP reference.
TEST_F(PagerReception, ConcatenatedSmsPartsAreHeldOnceJoinedInOrderAndExpire) {
    const std::string pai = "P-Asserted-Identity: <sip:smsc@127.0.0.1:" + std::to_string(ports.port(10)) + ">\r\n";
    const std::string oa = SmsTest::fromHex("04 81 21 43");
    Ovra::SMS::PartLimits limits;
    // Short enough to watch a part expire, yet it must outlast the steps between parts that are to
    // be joined, such as the 20 ms spin after the first one.
    limits.timeoutMs = 300;
    messenger->m_HeldSmsParts.setLimits(limits);
    const auto chatsMade = [&] {
        std::vector<std::string> made;
        for (const std::string& s : recorder->seen)
            if (s.compare(0, 4, "new ") == 0) made.push_back(s);
        return made;
    };
    const size_t acks = peer.requests.size();
    // The second segment of the message first; then three copies of a first
    // segment before their second.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(4, 2, 2, "efgh", oa, 21)));
    spinFor(20);
    EXPECT_TRUE(chatsMade().empty());
    // The arguments are the concatenation reference, the number of parts, this part's number, the
    // text, the sender and the RP reference. Reference 4 groups the parts, while 22 just
    // identifies this frame for its RP-ACK.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(4, 2, 1, "abcd", oa, 22)));
    // Copies 23 and 24 are equal, and 25 has the same part number with other text. The first copy
    // stays: the result is abcdefgh, not wxyzefgh, and a repeat does not count as the missing
    // second part.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(6, 2, 1, "abcd", oa, 23)));
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(6, 2, 1, "abcd", oa, 24)));
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(6, 2, 1, "wxyz", oa, 25)));
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(6, 2, 2, "efgh", oa, 26)));
    ASSERT_TRUE(spinUntil([&] {
        peer.poll();
        return peer.requests.size() == acks + 6;
    }));
    spinFor(20);
    EXPECT_EQ((std::vector<std::string>{"new tel:1234 abcdefgh", "new tel:1234 abcdefgh"}), chatsMade())
        << joined(recorder->seen);
    std::vector<std::string> rpReferences;
    // Five characters are the two leading bytes, the type 02 and the RP reference in hex: 21
    // becomes 15 and 26 becomes 1A. Repeats have their entries too.
    for (size_t i = acks; i < peer.requests.size(); ++i)
        rpReferences.push_back(hex(peer.requests[i]->getBody()).substr(0, 5));
    EXPECT_EQ((std::vector<std::string>{"02 15", "02 16", "02 17", "02 18", "02 19", "02 1A"}), rpReferences);
    EXPECT_EQ(0u, messenger->m_HeldSmsParts.partsHeld());

    // A part 1 whose part 2 comes too late.
    recorder->seen.clear();
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(5, 2, 1, "abcd", oa, 27)));
    ASSERT_TRUE(spinUntil([&] { return messenger->m_HeldSmsParts.partsHeld() == 0; }));
    EXPECT_TRUE(log.contains("Dropping concatenated SMS from 1234 (reference 5, 1 of 2 parts): "
                             "its parts did not all come in time"));
    // The late part 2 is not matched to the dropped part 1. It starts a set of its own, so one
    // part is held and no chat is made. The count has to be read before the 300 ms run out again.
    EXPECT_EQ("200 OK", answerOf(kSms + pai, SmsTest::concatenatedPart(5, 2, 2, "efgh", oa, 28)));
    spinFor(20);
    EXPECT_TRUE(chatsMade().empty()) << joined(recorder->seen);
    EXPECT_EQ(1u, messenger->m_HeldSmsParts.partsHeld());
}

TEST_F(PagerReception, AcknowledgementsOfOurSms) {
    settings().setSMSCenterUri(bytes("sip:smsc@127.0.0.1:" + std::to_string(ports.port(10))));
    settings().setSMSCenterNumber(Bytes("4412"));
    // Two registered chats; the second one's SMS are acknowledged.
    std::vector<SmartPtr<ChatPtr>> chats;
    std::vector<SmartPtr<Ovra::Sip::Pager::OutgoingMessagePtr>> sms;
    // Afterwards sms[0] and sms[1] belong to tel:1111, sms[2] and sms[3] to tel:2222; the frames
    // below rely on these indices.
    for (const char* number : {"tel:1111", "tel:2222"}) {
        const SmartPtr<ChatPtr> chat = recorder->open(number, false);
        for (int i = 0; i < 2; ++i) {
            sms.push_back(recorder->send(chat, "Hi", true));
            ASSERT_TRUE(spinUntil([&] {
                peer.poll();
                return chat->m_Queue.isEmpty();
            }));
        }
        chats.push_back(chat);
    }
    using SmsTest::fromHex;
    // Three frames follow but two signals. This one, with hyphens alone in In-Reply-To, is
    // answered 200 and reports nothing; if it counted, a success would come first. The in-reply_to
    // frames then settle sms[2] with an RP-ERROR, type 05, and sms[3] with an RP-ACK, type 03.
    EXPECT_EQ("200 OK", answerOf(kSms + "In-Reply-To: " + str(sms[2]->m_CallId) + "\r\n", fromHex("03 01 41 02 00 00")));
    EXPECT_EQ("200 OK", answerOf(kSms + "in-reply_to: " + str(sms[2]->m_CallId) + "\r\n", fromHex("05 01 41 02 00 00")));
    EXPECT_EQ("200 OK", answerOf(kSms + "in-reply_to: " + str(sms[3]->m_CallId) + "\r\n", fromHex("03 02 41 02 00 00")));
    // seen is not cleared after the sends, so two lines in all also show that the four sent
    // messages reported no result by themselves.
    ASSERT_TRUE(spinUntil([&] { return recorder->seen.size() == 2; }));
    spinFor(20);
    // In order: the RP-ERROR's failure, then the RP-ACK's success.
    EXPECT_EQ((std::vector<std::string>{"failed", "success"}), recorder->seen);
    EXPECT_EQ(0u, chats[1]->m_PendingSmsAcks.Count());
    // The chat whose SMS got no RP answer keeps both entries: an acknowledgement is matched by
    // Call-ID and leaves other chats alone.
    EXPECT_EQ(2u, chats[0]->m_PendingSmsAcks.Count());
    for (const auto& chat : chats) chat->m_PendingSmsAcks.Clear();
}

}  // namespace
