// The media session's incoming side against a loopback caller played by the
// test: the session manager makes the media session for the INVITE; the
// test casts the parts' votes and reads the answers off the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/address.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/ovra/sip/media_heard.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/ovra/sip/stack/session_fixture.h"
#include "tests/support/property_provider_double.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaState;
using Ovra::Sip::Dialogs::SessionPtr;
using MediaTest::PartDouble;
using SessionTest::value;
using SessionTest::values;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using Calls = std::vector<std::string>;

// The version lands in the third field of the o= line while the id 77 stays fixed, so a higher
// version reads as a new description of the same session. The media text has to bring its own line
// ends.
std::string sdp(const std::string& media, unsigned int version = 1) {
    return "v=0\r\no=bob 77 " + std::to_string(version) +
           " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + media;
}

// Port 4000 marks the caller's description throughout the tests, as port 5000 from acceptCall
// marks ours, so a check on a port tells whose line it found.
const char kAudio[] = "m=audio 4000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
// The same call moved to another port.
const char kMovedAudio[] = "m=audio 4010 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

// The body starts four characters past the first blank line. A message that ends there gives an
// empty string, and so does one with no blank line at all.
std::string bodyOf(const std::string& text) {
    const size_t at = text.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : text.substr(at + 4);
}

// The session version of the o= line of an SDP text.
std::string versionOf(const std::string& body) {
    // The first o= found is taken for the origin line, which holds as long as nothing but the v=
    // line comes before it.
    const size_t at = body.find("o=");
    if (at == std::string::npos) return std::string();
    std::string line = body.substr(at, body.find("\r\n", at) - at);
    // o=<user> <id> <version> ...
    size_t space = line.find(' ');
    space = line.find(' ', space + 1);
    return line.substr(space + 1, line.find(' ', space + 1) - space - 1);
}

// Plays one caller at a time. m_CallId, m_LocalTag and m_Invite together describe its current
// dialog: invite() sends the INVITE, response() learns the stack's To tag, and requests inside the
// dialog need that tag, so an answer has to be read before ack(), send() or reInvite().
class MediaIncoming : public StackFixture {
public:
    void SetUp() override {
        StackFixture::SetUp();
        answeringTimers();
        settings.setSipDomain(Bytes("example.test"));
        ASSERT_TRUE(start());
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")));
        stack->setIdentity(identity);
        // Watching starts before the first INVITE, so the newMedia count includes the first
        // session.
        heard.watchManager(*stack->getDialogManager());
    }
    void TearDown() override {
        // A session still running is closed while the stack is up, and the short spin lets the
        // events of that close run. Only then are the references dropped, all of them before the
        // base class takes the stack down.
        if (!media.isNull() && media->m_MediaState != MediaState::End) media->Close();
        spinFor(50);
        media = nullptr;
        // Taken by reference, so that release works on the vector's own pointer and not on a copy
        // that would add a reference.
        for (SmartPtr<SessionPtr>& s : m_Sessions) SipTest::release(s);
        m_Sessions.clear();
        StackFixture::TearDown();
    }

    // Builds a request without sending it. The extra headers must each end in a line break,
    // because the Content-Type line is appended straight after them.
    PeerRequest peerRequest(const std::string& method, unsigned int cseq, const std::string& extra,
                            const std::string& body, const std::string& type, bool inDialog) {
        PeerRequest r;
        r.method = method;
        // The prefix is the one RFC 3261 requires of a branch, and the counter makes each request
        // a transaction of its own. A request that belongs to an earlier transaction, such as a
        // CANCEL, has to take over that one's branch.
        r.branch = "z9hG4bK-media-" + std::to_string(++m_Branches);
        r.callId = m_CallId;
        r.cseq = cseq;
        r.peerPort = serverPort();
        r.stackPort = stack->listeningAddress().getPort();
        // The tag the stack gave in its answer is what places a request in the dialog. An initial
        // INVITE goes without it, even when a tag from an earlier call is still stored.
        if (inDialog) r.toTag = m_LocalTag;
        r.extraHeaders = extra;
        if (!body.empty()) r.extraHeaders += "Content-Type: " + type + "\r\n";
        r.body = body;
        return r;
    }

    // The caller's INVITE, through the stack to the session manager: true
    // when it listed a media session for it (Initialize's answer).
    bool invite(const std::string& extra, const std::string& body,
                const std::string& type = "application/sdp") {
        // The sessions listed before sending are noted, so that the new one can be told from those
        // of earlier calls in the same test.
        const SipTest::Listed before = SipTest::listedNow(*stack.Raw());
        // The log lines are counted because a test may send several INVITEs, and a plain search
        // would be satisfied by the line of an earlier one.
        const size_t handled = log.count("Handling new INVITE");
        // Kept in m_Invite because the ACK has to repeat its CSeq, the ACK of a failure its branch
        // as well, and a CANCEL is made from a copy of it.
        m_Invite = peerRequest("INVITE", 1, "Contact: <sip:bob@127.0.0.1>\r\n" + extra, body, type, false);
        EXPECT_TRUE(uas.send(m_Invite.text(), stack->listeningAddress().getPort()));
        EXPECT_TRUE(spinUntil([&] { return log.count("Handling new INVITE") > handled; }, 2000));
        media = SipTest::newestListed(*stack.Raw(), before, 0);
        if (media.isNull()) return false;
        heard.watch(*media.Raw());
        // The INVITE session is held apart from the media session, so it stays reachable when a
        // test sets media to null or invites again.
        if (!media->m_Session.isNull()) m_Sessions.push_back(media->m_Session);
        takeRinging();
        return true;
    }
    bool audioInvite(const std::string& extra = "") { return invite(extra, sdp(kAudio)); }
    // The call part asks its user about a new call at once: its 180 is not
    // the answer a case looks for.
    void takeRinging() {
        // Emptied first, so a call that does not ring cannot show the 180 of the call before it.
        m_Ringing.clear();
        // Without a call part that is asking its user there is no 180 to expect, and reading on
        // would wait out the two seconds or swallow another answer.
        if (media->m_Call.isNull() || media->m_Call->m_State != MediaPartState::WaitingForFeedback) return;
        // Read from the peer directly and not through response(), so the tag of the 180 is not
        // stored. A response other than 180 goes back to the front of the queue, where the test's
        // next response() finds it.
        const std::string next = uas.response(2000);
        // A call answered at once has its 200 first; the 180 after it is
        // never sent.
        if (statusOf(next) == 180)
            m_Ringing = next;
        else if (!next.empty())
            uas.responses.insert(uas.responses.begin(), next);
    }

    // The next response of the stack, its To tag kept for the dialog.
    std::string response(int ms = 2000) {
        const std::string text = uas.response(ms);
        // A timeout gives an empty text and a response may lack a tag. Neither wipes the tag
        // already learned.
        if (!toTagOf(text).empty()) m_LocalTag = toTagOf(text);
        return text;
    }
    // An in-dialog request of the caller; the request sent.
    PeerRequest send(const std::string& method, unsigned int cseq, const std::string& extra = "",
                     const std::string& body = "") {
        // The To tag comes from m_LocalTag, so response() must have read an answer of this dialog
        // before.
        PeerRequest r = peerRequest(method, cseq, extra, body, "application/sdp", true);
        EXPECT_TRUE(uas.send(r.text(), stack->listeningAddress().getPort()));
        return r;
    }
    // The ACK of an INVITE's final answer: a failure's in its transaction.
    void ackOf(const PeerRequest& invite, int status, const std::string& body = "") {
        // The ACK repeats the CSeq number of the INVITE it belongs to. A body is given when the
        // INVITE carried no offer, since the caller's answer then travels in the ACK.
        PeerRequest a = peerRequest("ACK", invite.cseq, "", body, "application/sdp", true);
        // The ACK of a 2xx is a transaction of its own and keeps the fresh branch. For 300 and
        // above the stack matches the ACK to the INVITE's transaction by the branch, and without a
        // match it would go on repeating the failure.
        if (status >= 300) a.branch = invite.branch;
        EXPECT_TRUE(uas.send(a.text(), stack->listeningAddress().getPort()));
    }
    // Fits the initial INVITE alone. A re-INVITE has its own CSeq and is acknowledged through
    // ackOf with the request that send() returned.
    void ack(const std::string& body = "") { ackOf(m_Invite, 200, body); }
    // The call part takes the call with an audio line.
    void acceptCall() {
        // The line is written before the vote because the vote may settle the answer at once, and
        // a yes without a usable line is answered 603.
        SipTest::writeAudioLine(*media.Raw(), 5000);
        media->m_Call->voteYes();
    }
    // An established call: our 200 to an audio offer acknowledged.
    void activeCall(const std::string& extra = "") {
        ASSERT_TRUE(audioInvite(extra));
        acceptCall();
        ASSERT_EQ(200, statusOf(response()));
        ack();
        // The 200 leaves the session in WaitForActive; it becomes Active when the ACK has arrived,
        // so the state is waited for.
        ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
        // Whatever is left of the setup is dropped, so the next response() reads the answer to the
        // test's next request.
        uas.responses.clear();
    }
    // A re-INVITE, its answer and the ACK of that.
    std::string reInvite(unsigned int cseq, const std::string& body, const std::string& extra = "") {
        const PeerRequest r = send("INVITE", cseq, extra, body);
        // The answer is read before the ACK is built, because its status decides which branch the
        // ACK carries.
        const std::string answer = response();
        ackOf(r, statusOf(answer));
        return answer;
    }
    // A part of the test's own, asked to decide on the offer at hand.
    // A part of the test's own, asked to decide on the offer at hand when
    // there is one.
    SmartPtr<PartDouble> addPart(bool deciding = true) {
        // The part joins the session's list before it is told of the offer, so the session waits
        // for its vote too. Pass false on an active call: the part then has no calls recorded and
        // shows just what a later re-INVITE does to it.
        SmartPtr<PartDouble> part(new PartDouble);
        part->Initialize(media);
        media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part.Raw()));
        if (deciding) part->_Incoming();
        return part;
    }

    // Once the test lets go of its session, after the stack ended: only
    // the test's own reference to the stack is left, every INVITE session
    // and media session gone.
    void expectNothingHoldsTheStack() {
        // The test's own references go first and the event queue is then drained, since an event
        // still waiting may hold a reference. Counting before that could find holders that are
        // about to let go.
        media = nullptr;
        m_Sessions.clear();
        ASSERT_TRUE(
            spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000));
        // The one reference left is the fixture's own stack pointer.
        EXPECT_EQ(1u, stack->ReferenceCount());
        // Created and deleted lines are compared with each other and not with a fixed number, so
        // the check fits one call as well as several.
        EXPECT_EQ(log.count("Session created"), log.count("Session deleted"));
        EXPECT_EQ(log.count("New media session"), log.count("Media session deleted"));
    }

    SmartPtr<MediaSessionPtr> media;
    SipTest::MediaHeard heard;
    UasPeer uas{server};
    // The last initial INVITE sent; ack() and the CANCEL of an initial offer are built from it.
    PeerRequest m_Invite;
    // The 180 that takeRinging() took off the queue, or empty when the call did not ring. A test
    // that wants to check the 180 has to look here.
    std::string m_Ringing;
    // Change it before the next invite() to open a new dialog.
    std::string m_CallId = "media-call@127.0.0.1";
    // The stack's tag, local from the stack's point of view; requests send it as their To tag.
    std::string m_LocalTag;
    // Not reset between calls, so branches stay distinct within a test.
    unsigned int m_Branches = 0;
    std::vector<SmartPtr<SessionPtr>> m_Sessions;
};

// Votes and answers ------------------------------------------------------------

TEST_F(MediaIncoming, AcceptedOfferIsAnsweredWithOurSdpAndActiveOnAck) {
    ASSERT_TRUE(audioInvite());
    // The offer stays under evaluation until the parts have voted, so nothing final has been sent
    // yet.
    EXPECT_EQ(MediaState::EvalInit, media->m_MediaState);
    ASSERT_FALSE(media->m_Call.isNull());
    // The call part asked its user.
    EXPECT_EQ(MediaPartState::WaitingForFeedback, media->m_Call->m_State);
    EXPECT_EQ("180 Ringing", reasonLine(m_Ringing)) << m_Ringing;
    acceptCall();
    const std::string ok = response();
    ASSERT_EQ("200 OK", reasonLine(ok)) << ok;
    EXPECT_EQ("application/sdp", headerOf(ok, "Content-Type")) << ok;
    EXPECT_TRUE(has(bodyOf(ok), "m=audio 5000 RTP/AVP 0\r\n")) << ok;
    // Our first description in a dialog has version 0. The re-INVITE tests count on from there.
    EXPECT_EQ("0", versionOf(bodyOf(ok))) << ok;
    EXPECT_TRUE(value(ok, "Privacy").empty()) << ok;
    EXPECT_EQ(MediaState::WaitForActive, media->m_MediaState);
    // Both descriptions are agreed.
    ASSERT_FALSE(media->m_TheirAppliedSdp.isNull());
    ASSERT_FALSE(media->m_OurAppliedSdp.isNull());
    ack();
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    // Leaves time for a second signal or a stray close to arrive, so that the exact counts below
    // mean something.
    spinFor(50);
    EXPECT_EQ(1, heard.newMedia);
    EXPECT_EQ(0, heard.closed);
}

// A stack ended under a running call says BYE, and that request, which
// holds the stack, ends with it.
TEST_F(MediaIncoming, AStackEndedDuringACallSaysByeAndKeepsNothingAlive) {
    activeCall();
    stack->Terminate();
    std::string bye;
    // The BYE is a request of the stack, so it is taken with next() and not from the queue of
    // responses.
    ASSERT_TRUE(uas.next(bye)) << "no BYE";
    EXPECT_EQ("BYE", SessionTest::methodOf(bye)) << bye;
    // The test does not answer the BYE, so its transaction has to go with the stack and cannot
    // wait for a reply.
    EXPECT_TRUE(stack->m_ActiveTransactions.isEmpty());
    EXPECT_TRUE(stack->m_Transactions.members().empty());
    expectNothingHoldsTheStack();
}

// A call and a chat still ringing when the user signs out.
TEST_F(MediaIncoming, OffersStillRingingWhenTheStackEndsKeepNothingAlive) {
    ASSERT_TRUE(audioInvite());
    // A Call-ID of its own makes this a second call beside the first. The media pointer moves on
    // to the chat while the ringing call stays listed, hence the two sessions below.
    m_CallId = "media-chat@127.0.0.1";
    ASSERT_TRUE(invite("", sdp("m=message 7394 TCP/MSRP *\r\na=accept-types:message/cpim\r\n"
                               "a=path:msrp://127.0.0.1:7394/chat1;tcp\r\n")));
    ASSERT_FALSE(media->m_Chat.isNull());
    ASSERT_EQ(2u, SipTest::listedSessions(*stack.Raw()));
    stack->Terminate();
    expectNothingHoldsTheStack();
}

// A file offer, through the file-transfer controller as the application
// takes it, left as the user or the sender left it when the stack ends
// (the user signs out): nothing of it holds the stack any longer, the
// INVITE session that lingers for the sender's retransmissions included.
enum class OfferLeft { Ringing, Withdrawn, Declined, Accepted };

// Adds the MSRP stack and the file-transfer controller to the caller fixture. The controller is
// built on both stacks, so it is made last and let go before either of them.
class FileOfferAtStackEnd : public MediaIncoming, public ::testing::WithParamInterface<OfferLeft> {
public:
    void SetUp() override {
        MediaIncoming::SetUp();
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(factory, ports.port(kServerOffset - 1), 2048, 0, false, Bytes("use_sdp_c"),
                         0);
        ASSERT_FALSE(msrp->m_Listener.isNull());
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        controller->Initialize(stack, msrp);
        // Watched before any INVITE, so the transfer offered by the first one is heard.
        transfers.watch(*controller.Raw());
    }
    void TearDown() override {
        // The transfers go before the controller, the controller before the SIP stack and the MSRP
        // stack last. The test body has usually done the first two steps already, and repeating
        // them on an empty list and a null pointer changes nothing.
        transfers.transfers.clear();
        controller = nullptr;
        MediaIncoming::TearDown();
        msrp = nullptr;
    }
    // The sender's offer (RFC 5547) of a file it sends once we connect to it.
    std::string fileOffer() const {
        // The file-selector line sets this apart from the chat offer of the test above, which is
        // also an MSRP message line: here the session gets a file-transfer part, there a chat
        // part.
        return sdp(
            "m=message 7394 TCP/MSRP *\r\n"
            "a=sendonly\r\n"
            "a=path:msrp://127.0.0.1:7394/sender1;tcp\r\n"
            "a=accept-types:*\r\n"
            "a=setup:active\r\n"
            "a=file-selector:name:\"notes.txt\" size:1200 type:text/plain\r\n"
            "a=file-transfer-id:notes1\r\n");
    }

    SmartPtr<Ovra::Msrp::StackPtr> msrp;
    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    FtTest::TransferHeard transfers;
};

TEST_P(FileOfferAtStackEnd, NothingOfItKeepsTheStack) {
    ASSERT_TRUE(invite("", fileOffer()));
    ASSERT_FALSE(media->m_Filetransfer.isNull());
    ASSERT_TRUE(spinUntil([&] { return transfers.transfers.size() == 1; }, 2000));
    // Only a reference: the list in transfers keeps the object alive, so it must not be used once
    // that list is cleared below.
    Ovra::Filetransfers::IncomingTransferPtr& offered = *transfers.transfers.front().Raw();
    switch (GetParam()) {
        // Nothing is done, so the offer is still undecided when the stack ends.
        case OfferLeft::Ringing:
            break;
        case OfferLeft::Withdrawn: {
            // Copying the INVITE keeps its branch, Call-ID and CSeq number and its missing To tag,
            // by which the stack finds the transaction to cancel. The offer and the extra headers
            // do not belong in a CANCEL and are removed.
            PeerRequest cancel = m_Invite;
            cancel.method = "CANCEL";
            cancel.body.clear();
            cancel.extraHeaders.clear();
            ASSERT_TRUE(uas.send(cancel.text(), stack->listeningAddress().getPort()));
            ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::End; }, 2000));
            break;
        }
        case OfferLeft::Declined:
            offered.Reject();
            ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::End; }, 2000));
            break;
        case OfferLeft::Accepted:
            // The test sends no ACK, so the session stays in WaitForActive with its 200
            // unacknowledged when the stack ends.
            offered.Accept();
            ASSERT_TRUE(
                spinUntil([&] { return media->m_MediaState == MediaState::WaitForActive; }, 2000));
            break;
    }
    // At sign-out the application lets go of its transfers and controller
    // before the stack ends.
    transfers.transfers.clear();
    controller = nullptr;
    stack->Terminate();
    expectNothingHoldsTheStack();
}

std::string offerLeftName(const ::testing::TestParamInfo<OfferLeft>& info) {
    // Indexed by the enum's value, so the names must stand in the order of OfferLeft: Declined is
    // 2 and gives the third name. They become part of the test names, where gtest takes letters,
    // digits and underscores and wants no duplicates.
    static const char* const kNames[] = {"Ringing", "Withdrawn", "Declined", "Accepted"};
    return kNames[static_cast<int>(info.param)];
}

// Each value runs as a test of its own with a fresh SetUp, so a stack ended by one does not touch
// the next.
INSTANTIATE_TEST_SUITE_P(EveryWayTheUserOrSenderLeftIt, FileOfferAtStackEnd,
                         ::testing::Values(OfferLeft::Ringing, OfferLeft::Withdrawn,
                                           OfferLeft::Declined, OfferLeft::Accepted),
                         offerLeftName);

// Each way of ending an initial offer, plainly and on an anonymous call.
TEST_F(MediaIncoming, FinalAnswersToAnInitialOffer) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas may capture nothing and get the fixture as
        // their argument.
        void (*act)(MediaIncoming&);
        const char* status;
    } cases[] = {
        {"no", [](MediaIncoming& t) { t.media->m_Call->voteNo(); }, "603 Declined"},
        {"not acceptable", [](MediaIncoming& t) { t.media->m_Call->voteNotAcceptable(); },
         "488 Not Acceptable Here"},
        {"yes without any line", [](MediaIncoming& t) { t.media->m_Call->voteYes(); },
         "603 Declined"},
        {"yes with every line at port 0",
         [](MediaIncoming& t) {
             // Port 0 refuses a line in SDP. A yes that leaves no usable line is answered just
             // like a no.
             SipTest::writeAudioLine(*t.media.Raw(), 0);
             t.media->m_Call->voteYes();
         },
         "603 Declined"},
        {"ignore", [](MediaIncoming& t) { t.media->m_Call->ignore(); }, "486 Busy Here"},
        {"deflect",
         [](MediaIncoming& t) {
             t.media->m_Call->deflect(Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.9:5070")));
         },
         "302 Moved Temporarily"},
        {"yes", [](MediaIncoming& t) { t.acceptCall(); }, "200 OK"},
    };
    unsigned int call = 0;
    // Seven cases, run plainly and then anonymously, make fourteen calls within one fixture, so
    // the end of the loop has to leave things ready for the next INVITE.
    for (bool anonymous : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (anonymous ? ", anonymous" : ""));
            // Reset for each call, or the close of an earlier call would satisfy the wait below.
            heard.closed = 0;
            ASSERT_TRUE(invite("", sdp(kAudio), "application/sdp"));
            // Set after the 180 has gone out and before the decision, so what is checked is the
            // header on the final answer.
            if (anonymous) media->m_Call->setAnonymousCall();
            c.act(*this);
            const std::string answer = response();
            EXPECT_EQ(c.status, reasonLine(answer)) << answer;
            EXPECT_EQ(anonymous ? "id" : "", value(answer, "Privacy")) << answer;
            if (statusOf(answer) == 302) {
                ASSERT_EQ(1u, values(answer, "Contact").size()) << answer;
                EXPECT_TRUE(has(value(answer, "Contact"), "sip:carol@127.0.0.9:5070")) << answer;
            }
            // Sent for success and failure alike: it makes an accepted call active and stops the
            // stack repeating a refusal.
            ackOf(m_Invite, statusOf(answer));
            if (statusOf(answer) >= 300) {
                // The state and the list of parts are checked at once, since the session has ended
                // by the time its refusal is read. The closed signal is waited for.
                EXPECT_EQ(MediaState::End, media->m_MediaState);
                EXPECT_TRUE(media->m_Parts.isEmpty());
                EXPECT_TRUE(spinUntil([&] { return heard.closed > 0; }, 1000));
            } else {
                EXPECT_TRUE(has(bodyOf(answer), "m=audio 5000")) << answer;
                ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
                // An accepted call would otherwise run on beside the next one; closing it has to
                // produce a BYE.
                media->Close();
                std::string bye;
                ASSERT_TRUE(uas.next(bye));
                EXPECT_EQ("BYE", bye.substr(0, 3)) << bye;
            }
            // The next call is a new dialog.
            spinFor(50);
            // Clears repeated answers, so the next call does not read a response of this one.
            uas.responses.clear();
            media = nullptr;
            m_CallId = "media-call-" + std::to_string(++call) + "@127.0.0.1";
        }
    }
}

TEST_F(MediaIncoming, LastNoRollsBackAndClosesEveryPart) {
    ASSERT_TRUE(audioInvite());
    SmartPtr<PartDouble> first = addPart();
    SmartPtr<PartDouble> second = addPart();
    media->m_Call->voteYes();
    first->voteYes();
    // Three parts take part, the call part and the two doubles. With two votes in, no answer may
    // go out yet.
    EXPECT_TRUE(uas.response(200).empty());
    second->voteNo();
    EXPECT_EQ("603 Declined", reasonLine(response()));
    // Rolled back and closed, the part that said no too; entering End
    // closes them again.
    const Calls expected{"handleIncoming@Deciding", "handleRollback@Active", "handleClose(null)@Active",
                         "handleClose(null)@End"};
    // The text after the @ is the part's state at the time of the call. Both lists are the same,
    // so the part that refused goes through the same steps as the one that agreed.
    EXPECT_EQ(expected, first->calls);
    EXPECT_EQ(expected, second->calls);
    EXPECT_EQ(MediaPartState::End, first->m_State);
    EXPECT_EQ(MediaPartState::End, second->m_State);
    EXPECT_EQ(MediaState::End, media->m_MediaState);
    // The call part was rolled back and closed too.
    EXPECT_TRUE(log.contains("MediaPart event: handleRollback"));
}

TEST_F(MediaIncoming, VotesAreCountedNotVoters) {
    ASSERT_TRUE(audioInvite());
    SmartPtr<PartDouble> other = addPart();
    // The call part's two not-acceptable votes end it before the other votes.
    media->m_Call->voteNotAcceptable();
    // One vote leaves the part as it was, so it can vote a second time.
    EXPECT_EQ(MediaPartState::WaitingForFeedback, media->m_Call->m_State);
    // Two parts mean two votes are due, and this is the second. The other part has not voted, yet
    // the offer is decided.
    media->m_Call->voteNotAcceptable();
    EXPECT_EQ("488 Not Acceptable Here", reasonLine(response()));
    EXPECT_EQ(MediaState::End, media->m_MediaState);
    // A vote after the evaluation is dropped.
    media->Vote(true);
    EXPECT_TRUE(log.contains("Vote dropped in state End"));
    // The late yes is not counted either, so it cannot weigh on anything evaluated afterwards.
    EXPECT_EQ(0, media->m_YesVotes);
}

TEST_F(MediaIncoming, InviteWithoutOfferGetsOurOfferAndTheAnswerComesWithTheAck) {
    ASSERT_TRUE(invite("", ""));
    EXPECT_TRUE(media->m_NoOffer);
    // With no offer to read parts from, the session makes a call part and nothing else.
    ASSERT_EQ(1u, media->m_Parts.Count());
    ASSERT_FALSE(media->m_Call.isNull());
    EXPECT_TRUE(spinUntil([&] { return heard.newMedia > 0; }, 1000));
    acceptCall();
    const std::string ok = response();
    ASSERT_EQ("200 OK", reasonLine(ok));
    EXPECT_TRUE(has(bodyOf(ok), "m=audio 5000 RTP/AVP 0\r\n")) << ok;
    // Nothing was applied: there was nothing to apply it to.
    EXPECT_TRUE(media->m_TheirAppliedSdp.isNull());
    // Our 200 carried the offer, so the caller's description arrives here, as the answer in the
    // ACK.
    ack(sdp(kAudio));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    // Still one: becoming active does not announce the session a second time.
    EXPECT_EQ(1, heard.newMedia);
    ASSERT_FALSE(media->m_TheirAppliedSdp.isNull());
    EXPECT_TRUE(has(str(media->m_TheirAppliedSdp->toString()), "m=audio 4000"));
}

TEST_F(MediaIncoming, ProvisionalResponses) {
    // Set before the INVITE, because the 180 goes out while the INVITE is being handled and is
    // expected to carry Allow-Events.
    stack->m_ServerSettings.setRemoteControllingEnabled(true);
    const std::string cw =
        "<?xml version=\"1.0\"?><ims-3gpp xmlns=\"urn:3gpp:ns:cw:1.0\" version=\"1\">"
        "<communication-waiting-indication/></ims-3gpp>";
    // Each part has its own headers and a blank line before its content. The boundary b1 must
    // match the parameter in the content type passed to invite().
    const std::string body = "--b1\r\nContent-Type: application/sdp\r\n\r\n" + sdp(kAudio) +
                             "\r\n--b1\r\nContent-Type: application/vnd.3gpp.cw+xml\r\n\r\n" + cw +
                             "\r\n--b1--\r\n";
    ASSERT_TRUE(invite("", body, "multipart/mixed;boundary=b1"));
    // The waiting indication went with the call part's 180.
    EXPECT_FALSE(media->m_CommunicationWaiting);
    // The call part asked its user at once.
    const std::string first = m_Ringing;
    EXPECT_EQ("180 Ringing", reasonLine(first)) << first;
    EXPECT_EQ("<urn:alert:service:call-waiting>", value(first, "Alert-Info")) << first;
    EXPECT_EQ("hold, talk", value(first, "Allow-Events")) << first;
    EXPECT_EQ("application/sdp", headerOf(first, "Content-Type")) << first;
    EXPECT_TRUE(value(first, "Privacy").empty()) << first;
    EXPECT_EQ(MediaPartState::WaitingForFeedback, media->m_Call->m_State);
    media->m_Call->setAnonymousCall();
    // The waiting indication was used up by the first 180, so this one has no Alert-Info. It has
    // no Privacy either although the call is now anonymous; the final answers are where that
    // header is expected.
    EXPECT_TRUE(media->sendProvisional(180, Bytes("Ringing"), Bytes()));
    const std::string second = response();
    EXPECT_EQ("180 Ringing", reasonLine(second)) << second;
    EXPECT_TRUE(value(second, "Alert-Info").empty()) << second;
    EXPECT_TRUE(value(second, "Privacy").empty()) << second;
    acceptCall();
    EXPECT_EQ(200, statusOf(response()));
    // Once the final answer is out, a provisional one is refused with false and nothing is sent.
    // The same holds after the ACK, as the 183 below shows.
    EXPECT_FALSE(media->sendProvisional(180, Bytes("Ringing"), Bytes()));
    ack();
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    EXPECT_FALSE(media->sendProvisional(183, Bytes("Session Progress"), Bytes()));
    EXPECT_TRUE(uas.response(200).empty());
}

// Re-INVITEs --------------------------------------------------------------------

TEST_F(MediaIncoming, UnchangedReOfferIsAnsweredAtOnce) {
    activeCall();
    SmartPtr<PartDouble> part = addPart(false);
    // Same media and same version 1 as the offer of activeCall, so there is nothing for the parts
    // to decide.
    const std::string ok = reInvite(2, sdp(kAudio));
    EXPECT_EQ("200 OK", reasonLine(ok)) << ok;
    // Our description did not change, so its version stays at 0.
    EXPECT_EQ("0", versionOf(bodyOf(ok))) << ok;
    EXPECT_TRUE(has(bodyOf(ok), "m=audio 5000")) << ok;
    EXPECT_EQ(MediaState::Active, media->m_MediaState);
    EXPECT_TRUE(part->calls.empty());
}

TEST_F(MediaIncoming, ChangedReOffers) {
    activeCall();
    Ovra::Test::PropertyProviderDouble provider;
    media->m_Call->SetPropertyProvider(&provider);
    {
        SCOPED_TRACE("both checks refuse");
        // With both checks refusing, the offer is turned down before any part is asked. The reason
        // phrase tells this refusal from the 488 that a part's vote brings in the next block.
        provider.setOfferedCodecsChecks(false, false);
        const std::string refused = reInvite(2, sdp(kMovedAudio, 2));
        EXPECT_EQ("488 No Common Codecs Found", reasonLine(refused)) << refused;
        EXPECT_EQ(MediaState::Active, media->m_MediaState);
        // The order counts: the fallback is asked after the first check has refused.
        EXPECT_EQ((std::vector<std::string>{"checkOfferedCodecs()", "checkOfferedCodecsFallback()"}),
                  provider.calls());
    }
    // Stays in force for both blocks below: the first check still refuses, and the fallback lets
    // the offer through to the parts.
    provider.setOfferedCodecsChecks(false, true);
    {
        SCOPED_TRACE("the fallback accepts, the call part refuses");
        // The audio line at port 0: the call part votes not acceptable.
        const PeerRequest r = send("INVITE", 3, "", sdp("m=audio 0 RTP/AVP 0\r\n", 3));
        EXPECT_EQ("488 Not Acceptable Here", reasonLine(response()));
        ackOf(r, 488);
        // Our description is back to the agreed one.
        EXPECT_TRUE(has(str(media->m_OurSdp->toString()), "m=audio 5000"));
        // A refused re-INVITE leaves the call standing, and the next one has to wait until the
        // session is Active again.
        ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    }
    {
        SCOPED_TRACE("asked, then accepted");
        // Video added: the call part asks its user, the parts still decide.
        const PeerRequest r =
            send("INVITE", 4, "", sdp(std::string(kMovedAudio) + "m=video 4012 RTP/AVP 96\r\n"
                                      "a=rtpmap:96 VP8/90000\r\n", 4));
        EXPECT_EQ("180 Ringing", reasonLine(response()));
        EXPECT_EQ(MediaState::EvalUpdate, media->m_MediaState);
        // Ignore and Deflect end initial INVITEs only.
        media->Ignore();
        media->Deflect(Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.9")));
        EXPECT_EQ(MediaState::EvalUpdate, media->m_MediaState);
        EXPECT_TRUE(uas.response(200).empty());
        ASSERT_TRUE(media->m_Call->Accept(Ovra::Sdp::Types::SendRecv, Ovra::Sdp::Types::None));
        const std::string ok = response();
        EXPECT_EQ("200 OK", reasonLine(ok));
        // The first 200 had version 0. The refused offers with CSeq 2 and 3 used up no number, so
        // this accepted one is 1.
        EXPECT_EQ("1", versionOf(bodyOf(ok))) << ok;
        EXPECT_EQ(MediaState::WaitForActive, media->m_MediaState);
        ackOf(r, 200);
        ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    }
}

TEST_F(MediaIncoming, ReInviteWithoutOfferGetsOursAtTheNextVersion) {
    activeCall();
    SmartPtr<PartDouble> part = addPart(false);
    // Sent without a body, which makes our 200 the offer and the ACK the answer.
    const PeerRequest r = send("INVITE", 2);
    const std::string ok = response();
    EXPECT_EQ("200 OK", reasonLine(ok)) << ok;
    // Up from 0 in the first 200, since a fresh offer of ours counts as a new description.
    EXPECT_EQ("1", versionOf(bodyOf(ok))) << ok;
    // Audio sendrecv, no video line.
    EXPECT_EQ((Calls{"createSdpOffer(1,0,true)@Active"}), part->calls);
    EXPECT_EQ(MediaState::WaitForActive, media->m_MediaState);
    ackOf(r, 200, sdp(kMovedAudio, 2));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    // The answer came with the ACK.
    EXPECT_TRUE(has(str(media->m_TheirAppliedSdp->toString()), "m=audio 4010"));
}

TEST_F(MediaIncoming, CancelledReInviteRestoresTheirDescriptionAndRollsBack) {
    activeCall();
    SmartPtr<PartDouble> part = addPart(false);
    // Holds the agreed object itself, for comparing both its text and its identity after the
    // cancel.
    const Ovra::Sdp::MessageSmartPtr agreed = media->m_TheirAppliedSdp;
    PeerRequest reinvite = peerRequest("INVITE", 2, "", sdp(kMovedAudio, 5), "application/sdp", true);
    ASSERT_TRUE(uas.send(reinvite.text(), stack->listeningAddress().getPort()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::EvalUpdate; }, 2000));
    // The copy keeps the branch, CSeq 2 and the To tag, so the CANCEL hits the re-INVITE and not
    // the call's first INVITE.
    PeerRequest cancel = reinvite;
    cancel.method = "CANCEL";
    cancel.body.clear();
    cancel.extraHeaders.clear();
    ASSERT_TRUE(uas.send(cancel.text(), stack->listeningAddress().getPort()));
    // Waits for the log line and not the state, so the change is noticed even if the state has
    // moved on by the next look.
    ASSERT_TRUE(spinUntil([&] { return log.contains("MediaSession: state from EvalUpdate to WaitForActive"); },
                          2000));
    spinFor(50);
    // Asked and rolled back, but not closed: cancelling a re-INVITE does not end the call.
    EXPECT_EQ((Calls{"handleIncoming@Deciding", "handleRollback@Active"}), part->calls);
    EXPECT_EQ(MediaPartState::Active, media->m_Call->m_State);
    ASSERT_FALSE(media->m_TheirSdp.isNull());
    EXPECT_EQ(str(agreed->toString()), str(media->m_TheirSdp->toString()));
    // Same text but another object, so a later change to the working description cannot alter the
    // agreed one.
    EXPECT_NE(agreed.Raw(), media->m_TheirSdp.Raw());
}

TEST_F(MediaIncoming, ReInviteOutsideActiveIsLeftToTheInviteSession) {
    activeCall();
    const std::string before = str(media->m_OurSdp->toString());
    // Handed straight to the callback below without going over the wire, so it carries no more
    // than a method.
    SmartPtr<RequestPtr> request(new RequestPtr);
    request->setMethod(Bytes("INVITE"));
    for (MediaState state : {MediaState::WaitForActive, MediaState::EvalUpdate}) {
        // The state is forced by hand. A callback that took up the request would move it on, touch
        // our description or send an answer, and the checks look for each of these.
        media->m_MediaState = state;
        media->cbIncomingInvite(media->m_Session, request);
        EXPECT_EQ(state, media->m_MediaState);
    }
    // Put back to the real state of the call, so that TearDown closes it as an active one.
    media->m_MediaState = MediaState::Active;
    EXPECT_EQ(before, str(media->m_OurSdp->toString()));
    EXPECT_TRUE(uas.response(200).empty());
}

TEST_F(MediaIncoming, UnreadableReInviteEndsTheCall) {
    activeCall();
    send("INVITE", 2, "", "this is no description");
    const std::string declined = response();
    EXPECT_EQ("603 Declined", reasonLine(declined)) << declined;
    std::string bye;
    // Declining the unreadable offer is not all: the established call is ended as well, with a BYE
    // from our side.
    ASSERT_TRUE(uas.next(bye));
    EXPECT_EQ("BYE", bye.substr(0, 3)) << bye;
    EXPECT_TRUE(spinUntil([&] { return heard.closed > 0; }, 1000));
    EXPECT_EQ(MediaState::End, media->m_MediaState);
}

// Headers read ---------------------------------------------------------------------

TEST_F(MediaIncoming, SessionInfoHeaders) {
    // The rows show the rules: surrounding blanks are cut and brackets added, so "  abc " becomes
    // "<abc>"; a bracketed value is not wrapped twice; header names match in any case; the client
    // header wins over the other even when it comes second.
    const struct {
        const char* headers;
        std::vector<std::string> expected;
        bool emptyValue;  // our parser takes no empty header value: added after
    } cases[] = {
        {"X-Vantrel-Client-Session-Info:  abc \r\n", {"<abc>"}, false},
        {"VORQ-Session-Info: <abc>\r\n", {"<abc>"}, false},
        {"vorq-session-info: <p>\r\nx-vantrel-client-session-info: c\r\n", {"<c>"}, false},
        {"", {"<>"}, true},
        {"", {"<kept>"}, false},
    };
    unsigned int call = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        ++call;
        // The INVITE goes to a session of the test's own, which has a value
        // already and may get an empty header our parser would not take.
        PeerRequest r = peerRequest("INVITE", 1, c.headers, sdp(kAudio), "application/sdp", false);
        r.callId = "info-" + std::to_string(call) + "@127.0.0.1";
        // The transaction is made from the request's text and the INVITE is not sent by the
        // caller, so its headers can still be altered before a session reads them.
        SmartPtr<Ovra::Sip::IST> ist = SipTest::ownTransaction(stack, r.text());
        ASSERT_FALSE(ist.isNull());
        if (c.emptyValue)
            ist->m_Request->addCustomHeader(Bytes("X-Vantrel-Client-Session-Info"), Bytes(""));
        SmartPtr<MediaSessionPtr> s(new MediaSessionPtr);
        Ovra::Container::List<Bytes> kept;
        kept.Append(Bytes("<kept>"));
        // The value set beforehand shows what a header does: a present but empty one replaces it
        // and gives "<>", while a missing one leaves "<kept>".
        s->m_SessionExtraInfo = kept;
        ASSERT_TRUE(s->Initialize(stack, ist));
        // Taken after Initialize, which is what gives the media session its INVITE session.
        m_Sessions.push_back(s->m_Session);
        std::vector<std::string> got;
        for (const Bytes& v : s->m_SessionExtraInfo) got.push_back(str(v));
        EXPECT_EQ(c.expected, got);
        // Not stored in media, so TearDown would not close it.
        s->Close();
    }
}

// The INVITE has two Contact headers, the plain one from invite() and this one. The focus mark is
// found on the second, and is recognised though spelled isFocus here and isfocus in the chat test.
TEST_F(MediaIncoming, CallInfoRecvInfoAndFocusReachTheCallPart) {
    ASSERT_TRUE(audioInvite(
        "Call-Info: <sip:alice@example.test>;appearance-index=2\r\n"
        "Recv-Info: X-VANTREL-CLIENT-SESSION-INFO\r\n"
        "Contact: <sip:conf@127.0.0.1;transport=udp>;isFocus\r\n"
        "P-Asserted-Identity: <sip:bob@example.test>\r\n"
        "Referred-By: <sip:carol@example.test>\r\n"));
    ASSERT_FALSE(media->m_Call.isNull());
    EXPECT_EQ(2, media->m_Call->AppearanceIndex());
    EXPECT_TRUE(media->m_Call->hasXVantrelSessionInfo());
    EXPECT_TRUE(media->m_Call->isConference());
    ASSERT_FALSE(media->m_Call->getConferenceId().isNull());
    // The transport parameter belongs to the URI inside the brackets and stays. The focus mark
    // follows the bracket, is a parameter of the header and is not part of the id.
    EXPECT_EQ("sip:conf@127.0.0.1;transport=udp", str(media->m_Call->getConferenceId()->toString(false)));
    ASSERT_FALSE(media->m_Call->getConferenceInitiator().isNull());
    // Both an asserted identity and a Referred-By are present, and the Referred-By is the one that
    // names the initiator.
    EXPECT_EQ("sip:carol@example.test", str(media->m_Call->getConferenceInitiator()->toString(false)));
}

TEST_F(MediaIncoming, ChatFromAFocusIsAGroupChat) {
    ASSERT_TRUE(invite("Contact: <sip:room@127.0.0.1>;isfocus\r\n"
                       "P-Asserted-Identity: <sip:bob@example.test>\r\n",
                       sdp("m=message 8500 TCP/MSRP *\r\na=accept-types:message/cpim\r\n"
                           "m=audio 4000 RTP/AVP 0\r\n")));
    ASSERT_FALSE(media->m_Chat.isNull());
    EXPECT_TRUE(media->m_Chat->m_GroupChat);
    ASSERT_FALSE(media->m_Chat->m_GroupChatId.isNull());
    EXPECT_EQ("sip:room@127.0.0.1", str(media->m_Chat->m_GroupChatId->toString(false)));
    ASSERT_FALSE(media->m_Chat->m_GroupChatInitiator.isNull());
    // There is no Referred-By here, so the asserted identity names the initiator.
    EXPECT_EQ("sip:bob@example.test", str(media->m_Chat->m_GroupChatInitiator->toString(false)));
    // A chat INVITE: the call part is not a conference.
    ASSERT_FALSE(media->m_Call.isNull());
    EXPECT_FALSE(media->m_Call->isConference());
}

// Derives from the event library's Object so that its method can be connected to a signal.
class IdentitiesHeard : public Ovra::Events::Object {
public:
    void on() { ++count; }
    int count = 0;
};

TEST_F(MediaIncoming, AssertedIdentitiesKeepDuplicatesUntilAReInvite) {
    const std::string twice =
        "P-Asserted-Identity: <sip:bob@example.test>\r\nP-Asserted-Identity: <sip:bob@example.test>\r\n";
    activeCall(twice);
    EXPECT_EQ(2u, media->m_RemoteUris.Count());
    // Connected after the call is up, so the count covers the re-INVITEs alone.
    IdentitiesHeard told;
    Ovra::Events::Connect(media->m_Call->sigIdentitiesUpdated, &told, &IdentitiesHeard::on);
    // The same two identical headers now count once: the list shrinks from 2 to 1, and that change
    // is signalled.
    EXPECT_EQ(200, statusOf(reInvite(2, sdp(kAudio), twice)));
    EXPECT_EQ(1u, media->m_RemoteUris.Count());
    EXPECT_TRUE(spinUntil([&] { return told.count == 1; }, 1000));
    // A re-INVITE that asserts nobody leaves the known identity in place and signals nothing.
    EXPECT_EQ(200, statusOf(reInvite(3, sdp(kAudio))));
    spinFor(50);
    EXPECT_EQ(1u, media->m_RemoteUris.Count());
    EXPECT_EQ(1, told.count);
}

TEST_F(MediaIncoming, StoreAndForwardIsAnsweredAtOnceOnlyFromOurServer) {
    stack->m_ServerSettings.setStoreAndForwardHost(Bytes("sf.example.test"));
    const std::string identity = "P-Asserted-Identity: <sip:standfw@sf.example.test>\r\n";
    {
        SCOPED_TRACE("from our server");
        ASSERT_TRUE(audioInvite(identity));
        // This 200 went out before any vote. takeRinging() met it first and put it back at the
        // front of the queue, so it can be read here.
        const std::string ok = response();
        EXPECT_EQ("200 OK", reasonLine(ok)) << ok;
        EXPECT_TRUE(bodyOf(ok).empty()) << ok;
        // The parts still decide; their answer is not sent.
        EXPECT_EQ(MediaState::EvalInit, media->m_MediaState);
        EXPECT_EQ(MediaPartState::WaitingForFeedback, media->m_Call->m_State);
        acceptCall();
        ack();
        spinFor(100);
        // Repeats of the early 200 are allowed. A 180, or a second answer with our description,
        // would show that the parts' decision had been sent after all.
        for (const std::string& r : uas.responses) EXPECT_EQ(200, statusOf(r)) << r;
        for (const std::string& r : uas.responses) EXPECT_TRUE(bodyOf(r).empty()) << r;
        media->Close();
        media = nullptr;
    }
    {
        SCOPED_TRACE("from anywhere else");
        uas.responses.clear();
        stack->m_ServerSettings.setAddress(Ovra::Net::Address(Bytes("127.0.0.2"), serverPort()));
        m_CallId = "forged@127.0.0.1";
        ASSERT_TRUE(audioInvite(identity));
        // Not answered: only the call part's asking went out.
        EXPECT_TRUE(uas.response(300).empty());
        // The stack drops an identity asserted from elsewhere before the
        // session reads it.
        EXPECT_TRUE(log.contains("P-Asserted-Identity from untrusted source ignored: 127.0.0.1"));
        // This call is still open to a normal decision, so the no reaches the caller as its final
        // answer.
        media->m_Call->voteNo();
        EXPECT_EQ("603 Declined", reasonLine(response()));
    }
}

TEST_F(MediaIncoming, NullStackIsReported) {
    SmartPtr<MediaSessionPtr> s(new MediaSessionPtr);
    // The missing stack is caught first: Initialize returns false, logs the condition that failed
    // and leaves the session in Begin, with nothing started that would need closing.
    EXPECT_FALSE(s->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), SmartPtr<Ovra::Sip::IST>()));
    EXPECT_TRUE(log.contains("!m_Stack.isNull()"));
    EXPECT_EQ(MediaState::Begin, s->m_MediaState);
}

}  // namespace
