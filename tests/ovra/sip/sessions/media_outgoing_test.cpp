// The media session's outgoing side against the loopback peer of the
// INVITE-session tests, which plays the called party: our first INVITE
// and re-INVITEs with their versions, the answers in 2xx and provisional
// responses, cancel, deferred and impossible updates, the answers'
// identities and headers, and the dialog's requests and accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/utils/sip_refer.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/ovra/sip/stack/session_fixture.h"

namespace {

using MediaTest::PartDouble;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaState;
using Calls = std::vector<std::string>;
using namespace SessionTest;

// The peer's SDP body: one audio line with payload type 0. The version lands in the third field of
// the o= line while the session id stays 7, so a body with a higher version reads as a changed
// description of the same session.
std::string answerSdp(int version = 1, int port = 6000) {
    return "v=0\r\no=bob 7 " + std::to_string(version) +
           " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " + std::to_string(port) +
           " RTP/AVP 0\r\n";
}

// answerText with a body of its own.
std::string answerWith(const std::string& request, int code, const std::string& reason,
                       const std::string& extra, const std::string& body) {
    // The answer is built without a body first, then its closing "Content-Length: 0" and blank
    // line are cut off and replaced by a type, the real length and the body. This relies on
    // answerText writing that header last and in exactly this spelling. An empty body leaves the
    // text as it was.
    std::string text = answerText(request, code, reason, extra);
    if (body.empty()) return text;
    const size_t at = text.find("Content-Length: 0\r\n\r\n");
    return text.substr(0, at) + "Content-Type: application/sdp\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The o= version of a request's SDP body; -1 without one.
long long versionOf(const std::string& text) {
    // The search includes the line break before "o=", so the field is matched just at the start of
    // a line. The four characters skipped afterwards are that break and "o=" itself.
    const size_t at = text.find("\r\no=");
    if (at == std::string::npos) return -1;
    std::string line = text.substr(at + 4, text.find("\r\n", at + 4) - at - 4);
    line = line.substr(line.find(' ') + 1);
    line = line.substr(line.find(' ') + 1);
    return std::atoll(line.c_str());
}

// Listener for sessionAccepted that keeps the status code of the response handed over. The code
// tells which response the session took as its answer: it can be the earlier 183 instead of the
// final 200.
class Accepted : public Ovra::Events::Object {
public:
    void on(SmartPtr<MediaSessionPtr>, SmartPtr<ResponsePtr> r) { codes.push_back(r->StatusCode()); }
    std::vector<int> codes;
};

// Fixture that joins a real media session to the scripted peer. The usual order is init, a part
// with an audio port, doUpdate, then the peer's answer; start and establish run that sequence up
// to the INVITE and up to the active dialog.
class MediaOutgoing : public Session {
public:
    void SetUp() override {
        Session::SetUp();
        Ovra::Events::Connect(media->sessionAccepted, &accepted, &Accepted::on);
    }
    void TearDown() override {
        // The media session is reset and released while the base fixture is still up, before
        // Session::TearDown takes down what the session was started on.
        media->Reset();
        media = nullptr;
        Session::TearDown();
    }
    // Creates the INVITE session towards the peer and registers it with the base fixture's list
    // and event recorder. The ASSERT leaves just this function when it fails, so a calling test
    // carries on.
    void init() {
        ASSERT_TRUE(media->Initialize(stack, Ovra::Sip::parseUri(bytes(peerUri()))));
        session = media->m_Session;
        m_All.push_back(session);
        heard.watch(*session.Raw());
    }
    SmartPtr<PartDouble> addPart() {
        SmartPtr<PartDouble> part(new PartDouble);
        part->Initialize(media);
        // The part is put straight into the session's list, which is what makes it receive the
        // session's events next to the parts the session creates itself.
        media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
        return part;
    }
    // A part that offers one audio line: our first INVITE, as the peer got it.
    std::string start() {
        init();
        part = addPart();
        part->writeAudio(4000);
        // With no dialog yet, the part's wish for an update is what starts the session, so the
        // audio port has to be written before it.
        part->doUpdate();
        invite = nextRequest();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_EQ("INVITE", methodOf(invite)) << invite;
        return invite;
    }
    // Our INVITE answered 200 with SDP; the ACK taken off the wire.
    void establish() {
        start();
        answerOk(invite);
        ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
        // The ACK has to be read here, or the next nextRequest of a test would return it in place
        // of the re-INVITE it waits for.
        EXPECT_EQ("ACK", methodOf(nextRequest()));
        // Empties the part's record of handler calls, so a test that starts from an active dialog
        // sees just what it caused itself.
        part->take();
    }
    // The 200 carries a Contact because our later requests in the dialog are addressed to it. The
    // version goes into the SDP, which lets a test tell which answer was applied.
    void answerOk(const std::string& request, const std::string& extra = "", int version = 1) {
        ASSERT_TRUE(uas.send(answerWith(request, 200, "OK", contact() + extra, answerSdp(version)),
                             stackPort()));
    }
    // A request of the peer inside our dialog.
    std::string inDialog(const std::string& method, unsigned int cseq, const std::string& extra = "",
                         const std::string& body = "") {
        std::string text = method + " sip:alice@127.0.0.1:" + std::to_string(stackPort()) + " SIP/2.0\r\n";
        // A fresh branch for each request makes it a transaction of its own; a repeated one would
        // look like a retransmission of the request before.
        text += "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(serverPort()) + ";branch=z9hG4bK-md-" +
                std::to_string(++m_Branches) + "\r\n";
        // The roles are swapped against our INVITE: its To becomes the From, with the tag the peer
        // gave in its answers, and its From, tag included, becomes the To. Without both tags and
        // the same Call-ID the request would not match our dialog. The INVITE must therefore have
        // been stored by start first.
        text += "From: " + headerOf(invite, "To") + ";tag=uas-tag\r\n";
        text += "To: " + headerOf(invite, "From") + "\r\n";
        text += "Call-ID: " + headerOf(invite, "Call-ID") + "\r\n";
        // The peer counts its own requests, independently of our numbers: its first request in a
        // test can be 1, later ones must go up, and the ACK for a 2xx repeats the number of its
        // INVITE.
        text += "CSeq: " + std::to_string(cseq) + " " + method + "\r\n";
        text += contact() + "Max-Forwards: 70\r\n" + extra;
        if (!body.empty()) text += "Content-Type: application/sdp\r\n";
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return text;
    }
    std::string state() const { return MediaSessionPtr::StateName(media->m_MediaState); }

    SmartPtr<MediaSessionPtr> media{new MediaSessionPtr};
    SmartPtr<PartDouble> part;
    std::string invite;
    Accepted accepted;
};

// Offers and answers ----------------------------------------------------------

TEST_F(MediaOutgoing, FirstInviteHasVersionZeroAndTheFirstReInviteOne) {
    start();
    EXPECT_EQ(0, versionOf(invite)) << invite;
    EXPECT_NE(std::string::npos, invite.find("m=audio 4000 RTP/AVP 0\r\n")) << invite;
    EXPECT_EQ("WaitInitial", state());
    // The session remembers which part asked for the update until the answer is in, as that part
    // gets the accept or reject call. The cast just brings the pointer to the double's type for
    // the comparison.
    EXPECT_EQ(part.Raw(), static_cast<PartDouble*>(media->m_UpdatingPart.Raw()));
    EXPECT_EQ("Updating", MediaTest::stateName(part->m_State));
    answerOk(invite);
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    // The recorded text is the handler, its argument and the part's own state at that moment. The
    // part has already left Updating when handleAccept runs, and the commit follows the accept.
    EXPECT_EQ((Calls{"handleAccept(200)@Active", "handleCommit@Active"}), part->take());
    EXPECT_TRUE(media->m_UpdatingPart.isNull());
    // The listener gets its call through the event loop, so the test spins for it instead of
    // looking right after the state change.
    ASSERT_TRUE(spinUntil([&] { return accepted.codes.size() == 1; }, 1000));
    EXPECT_EQ(200, accepted.codes[0]);
    EXPECT_EQ("ACK", methodOf(nextRequest()));

    part->writeAudio(4010);
    part->doUpdate();
    const std::string reInvite = nextRequest();
    EXPECT_EQ("INVITE", methodOf(reInvite));
    EXPECT_EQ(1, versionOf(reInvite)) << reInvite;
    EXPECT_EQ("WaitUpdate", state());
    answerOk(reInvite, "", 2);
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    EXPECT_EQ((Calls{"handleAccept(200)@Active", "handleCommit@Active"}), part->take());
    EXPECT_EQ(2u, media->m_TheirAppliedSdp->SessionVersion());
}

// The version counts up even for an offer that could not be sent. Traced: the INVITE has 0, the
// blocked update raises it to 1, our 200 to the peer's offer carries 2, and the next re-INVITE
// carries 3.
TEST_F(MediaOutgoing, RefusedReInviteKeepsItsVersionRaised) {
    establish();
    // The peer's changed offer holds the INVITE session while the parts
    // decide: ours cannot go out. Only its session name changed, so the
    // call part its audio line makes takes it by itself.
    std::string changed = answerSdp(2);
    changed.replace(changed.find("s=-"), 3, "s=moved");
    ASSERT_TRUE(uas.send(inDialog("INVITE", 1, "", changed), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::EvalUpdate; }, 2000));
    EXPECT_EQ(Ovra::Sip::Dialogs::ProcessingIncomingUpdate, session->m_State);
    // The update is asked for while the peer's offer is open. Nothing goes out and the media state
    // stays EvalUpdate, but the stored description already has the raised version.
    part->doUpdate();
    EXPECT_EQ(1u, media->m_OurSdp->SessionVersion());
    EXPECT_EQ("EvalUpdate", state());
    // The re-offer taken: by the call part, and for our part, now
    // updating; the 200 raises the version once more.
    ASSERT_FALSE(media->m_Call.isNull());
    // A direct vote on the session stands in for the part that is now in Updating and has no
    // decision of its own to give; with it the 200 can go out.
    media->Vote(true);
    const std::string okText = uas.response();
    ASSERT_EQ(200, statusOf(okText));
    EXPECT_EQ(2, versionOf(okText)) << okText;
    // The INVITE session leaves the incoming update with this ACK, so our own re-INVITE has to
    // wait for Active before it can be sent.
    ASSERT_TRUE(uas.send(inDialog("ACK", 1), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    part->doUpdate();
    const std::string reInvite = nextRequest();
    EXPECT_EQ("INVITE", methodOf(reInvite));
    EXPECT_EQ(3, versionOf(reInvite)) << reInvite;
}

// An answer in a provisional response is kept until the 2xx arrives. If the 2xx has no body, the
// kept response takes its place: the part, the applied SDP and the sessionAccepted listener all
// get the 183 with version 4.
TEST_F(MediaOutgoing, OkWithoutBodyTakesTheEarlyAnswer) {
    start();
    ASSERT_TRUE(uas.send(answerWith(invite, 183, "Session Progress", contact(), answerSdp(4)), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !media->m_EarlyResponse.isNull(); }, 2000));
    EXPECT_EQ((Calls{"handleProvisional(183)@Updating"}), part->take());
    ASSERT_TRUE(uas.send(answerText(invite, 200, "OK", contact()), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    EXPECT_EQ((Calls{"handleAccept(183)@Active", "handleCommit@Active"}), part->take());
    EXPECT_EQ(4u, media->m_TheirAppliedSdp->SessionVersion());
    // Pointers are compared, not texts: the last received and the applied description must be the
    // same object once the answer is taken.
    EXPECT_EQ(media->m_TheirAppliedSdp.Raw(), media->m_TheirSdp.Raw());
    EXPECT_TRUE(media->m_EarlyResponse.isNull());
    ASSERT_TRUE(spinUntil([&] { return accepted.codes.size() == 1; }, 1000));
    EXPECT_EQ(183, accepted.codes[0]);

    // A 2xx after WaitInitial is ignored.
    SmartPtr<ResponsePtr> again(new ResponsePtr);
    again->setStatusCode(200);
    // The slot is called directly with a bare 200 while the session is Active. No handler runs and
    // the state stays, so a second acceptance does not disturb a running session.
    media->cbAccepted(session, again);
    EXPECT_TRUE(part->take().empty());
    EXPECT_EQ("Active", state());
    EXPECT_EQ(1u, log.count("cbAccepted"));
}

// With no SDP in the 200 and none kept from a provisional response there is nothing to apply. The
// 2xx is still acknowledged first, since it has set up the dialog, and the BYE then ends that
// dialog.
TEST_F(MediaOutgoing, OkWithoutAnyAnswerEndsTheSessionWithABye) {
    start();
    ASSERT_TRUE(uas.send(answerText(invite, 200, "OK", contact()), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::End; }, 2000));
    EXPECT_EQ("ACK", methodOf(nextRequest()));
    const std::string bye = nextRequest();
    EXPECT_EQ("BYE", methodOf(bye)) << bye;
    // The close handler gets no message and still sees the part in Updating, because the handler
    // runs before the part moves to End. The session then drops its parts.
    EXPECT_EQ((Calls{"handleClose(null)@Updating"}), part->take());
    EXPECT_EQ(0u, media->m_Parts.Count());
    ASSERT_TRUE(uas.send(answerText(bye, 200, "OK"), stackPort()));
}

TEST_F(MediaOutgoing, RefusedReInviteRollsBackAndRejectsTheAskingPart) {
    establish();
    const std::string before = str(media->m_OurSdp->toString());
    std::string seen;
    // The media state is sampled from inside the handler, since WaitForActive lasts just until the
    // INVITE session is active again and would be gone when the test looks later.
    part->onCall = [&](const std::string& call) {
        if (call.rfind("handleReject", 0) == 0) seen = state();
    };
    part->writeAudio(4010);
    part->doUpdate();
    const std::string reInvite = nextRequest();
    ASSERT_EQ("INVITE", methodOf(reInvite));
    ASSERT_TRUE(uas.send(answerText(reInvite, 488, "Not Acceptable Here"), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }, 2000));
    EXPECT_EQ("WaitForActive", seen);
    EXPECT_EQ((Calls{"handleReject(488)@Active", "handleCommit@Active"}), part->take());
    // The whole description is compared, so the changed port 4010 must be gone and the text must
    // be the one from before the offer.
    EXPECT_EQ(before, str(media->m_OurSdp->toString()));
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
}

TEST_F(MediaOutgoing, CancelledReInviteRejectsWith487) {
    establish();
    EXPECT_FALSE(media->doCancel()) << "nothing to cancel in Active";
    part->writeAudio(4010);
    part->doUpdate();
    const std::string reInvite = nextRequest();
    ASSERT_EQ("INVITE", methodOf(reInvite));
    // A CANCEL may go out only after a provisional response to the INVITE has arrived, so the peer
    // rings first and the test waits until the part has heard of it.
    ASSERT_TRUE(uas.send(answerText(reInvite, 180, "Ringing"), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !part->calls.empty(); }, 2000));
    EXPECT_EQ((Calls{"handleProvisional(180)@Updating"}), part->take());
    part->doCancel();
    // Asking for the cancel does not end the update by itself. The session keeps waiting for the
    // final response to the re-INVITE.
    EXPECT_EQ("WaitUpdate", state());
    // The CANCEL shares the INVITE's branch: read datagrams as they come.
    std::string cancel;
    for (int i = 0; i < 10 && methodOf(cancel) != "CANCEL"; ++i) cancel = raw();
    ASSERT_EQ("CANCEL", methodOf(cancel)) << cancel;
    // The CANCEL and the re-INVITE are separate transactions, so each gets its own final response.
    // The 487 is the one that reaches the part as a rejection.
    ASSERT_TRUE(uas.send(answerText(cancel, 200, "OK"), stackPort()));
    ASSERT_TRUE(uas.send(answerText(reInvite, 487, "Request Terminated"), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !part->calls.empty(); }, 2000));
    EXPECT_EQ((Calls{"handleReject(487)@Active", "handleCommit@Active"}), part->take());
}

// Just one deferred update is kept. The second request replaces the first, and when the INVITE
// session turns active a single re-INVITE goes out with the second part as the updating one.
TEST_F(MediaOutgoing, UpdatesAskedForBeforeActiveGoOutOnceForTheLastPart) {
    start();
    SmartPtr<PartDouble> second = addPart();
    // Both ask while the 2xx is handled, before the INVITE session is active.
    part->onCall = [&](const std::string& call) {
        // The hook also fires for later handlers such as handleCommit; the prefix check limits the
        // two requests to the accept. Both return false because nothing is sent yet.
        if (call.rfind("handleAccept", 0) != 0) return;
        EXPECT_FALSE(media->doUpdate(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part)));
        EXPECT_FALSE(media->doUpdate(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(second)));
    };
    answerOk(invite);
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::WaitUpdate; }, 2000));
    EXPECT_TRUE(log.contains("Media waiting to be active, deferred update"));
    EXPECT_TRUE(log.contains("Deferred update session"));
    EXPECT_EQ(second.Raw(), static_cast<PartDouble*>(media->m_UpdatingPart.Raw()));
    EXPECT_TRUE(media->m_DeferredPart.isNull());
    // The first part gets the accept, as it asked for the INVITE, and is later told that another
    // part's update is coming. The second part did not ask, so the same answer reaches it as
    // handleNewSdp.
    EXPECT_EQ((Calls{"handleAccept(200)@Active", "handleCommit@Active", "handleSessionWillBeUpdated@Active"}),
              part->take());
    EXPECT_EQ((Calls{"handleNewSdp(false)@Active", "handleCommit@Active"}), second->take());
    EXPECT_EQ("ACK", methodOf(nextRequest()));
    EXPECT_EQ("INVITE", methodOf(nextRequest()));
    // Another request within this wait would mean that the replaced update had been sent as well.
    EXPECT_TRUE(nextRequest(300).empty()) << "one re-INVITE";
}

TEST_F(MediaOutgoing, UpdateWithoutAnyPortEndsTheSession) {
    establish();
    // Port 0 marks a media line as switched off. With no other line in use the session has nothing
    // left to carry, so it ends with a BYE instead of sending an offer, and does so before
    // doUpdate returns.
    part->writeAudio(0);
    part->doUpdate();
    EXPECT_EQ("End", state());
    EXPECT_EQ("End", MediaTest::stateName(part->m_State));
    // The part may be logged as leaving either Updating or Active; the sum demands exactly one
    // move to End whichever it was.
    EXPECT_EQ(1u, log.count("MediaPart: state from Updating to End") +
                      log.count("MediaPart: state from Active to End"));
    EXPECT_EQ("BYE", methodOf(nextRequest()));
}

// The feature tags in the INVITE template depend on the state of the parts at the time of the
// call. A closed call and an ended transfer add none, an outgoing call and an inviting transfer
// with a rendered file add all three, and a bare template leaves them out even then.
TEST_F(MediaOutgoing, InviteTemplateFlagsFollowTheEngagedParts) {
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagCall, Bytes("+g.test.call"));
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagFileTransfer, Bytes("+g.test.ft"));
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagFileRender, Bytes("+g.test.render"));
    init();
    SmartPtr<CallPtr> call = media->createCall();
    SmartPtr<Ovra::Sip::Dialogs::FTPtr> ft = media->createFiletransfer();
    // The render flag is read from the transfer's descriptor, so one must exist before the cases
    // set it.
    ft->m_Descriptor = new Ovra::Filetransfers::DescriptorPtr;
    const struct {
        const char* name;
        Ovra::Sip::Dialogs::CallState call;
        Ovra::Sip::Dialogs::FTState ft;
        bool render, bare;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"nothing engaged", Ovra::Sip::Dialogs::CallState::sClosed, Ovra::Sip::Dialogs::FTState::sEnd, false,
         false, {}, {"+g.test.call", "+g.test.ft", "+g.test.render"}},
        {"call and rendered transfer", Ovra::Sip::Dialogs::CallState::sOutgoing,
         Ovra::Sip::Dialogs::FTState::sInviting, true, false, {"+g.test.call", "+g.test.ft", "+g.test.render"},
         {}},
        {"bare", Ovra::Sip::Dialogs::CallState::sOutgoing, Ovra::Sip::Dialogs::FTState::sInviting, true, true,
         {}, {"+g.test.call", "+g.test.ft", "+g.test.render"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The states are written straight into the same two parts for each case, which avoids
        // running the signalling that would normally lead there.
        call->m_CallState = c.call;
        ft->m_MsrpState = c.ft;
        ft->m_Descriptor->render = c.render;
        const std::string text = wire(media->InviteTemplate(c.bare));
        for (const std::string& tag : c.present) EXPECT_NE(std::string::npos, text.find(tag)) << tag << text;
        for (const std::string& tag : c.absent) EXPECT_EQ(std::string::npos, text.find(tag)) << tag << text;
    }
}

// What the answers say --------------------------------------------------------

class MediaAnswers : public ::testing::Test {
protected:
    // Our session waiting for the answer to its first INVITE, with a call
    // part; the answer is handed to the slot as the INVITE session would.
    void SetUp() override {
        // The state is set by hand to the point where an answer is expected. There is no stack and
        // no INVITE session here, so the slots are called with a null session and no request goes
        // out.
        media->m_MediaState = MediaState::WaitInitial;
        call = media->createCall();
        Ovra::Events::Connect(call->sigIdentitiesUpdated, &counter, &Counter::on);
    }
    void TearDown() override { media->Reset(); }
    // Builds the response as text and parses it, so the headers under test go through the real
    // parser. The extra headers must each end with a line break. Without sdp there is neither a
    // body nor a Content-Type.
    SmartPtr<ResponsePtr> response(int code, const std::string& extra, bool sdp = true) {
        const std::string head = "SIP/2.0 " + std::to_string(code) +
                                 " X\r\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-a\r\n"
                                 "From: <sip:alice@example.test>;tag=f\r\nTo: <sip:bob@127.0.0.1>;tag=t\r\n"
                                 "Call-ID: c@h\r\nCSeq: 1 INVITE\r\n" +
                                 extra + (sdp ? "Content-Type: application/sdp\r\n" : "");
        SmartPtr<MessagePtr> m = MediaTest::parseMessage(head, sdp ? answerSdp() : "");
        EXPECT_FALSE(m.isNull());
        return SmartPtr<ResponsePtr>(static_cast<ResponsePtr*>(m.Raw()));
    }
    class Counter : public Ovra::Events::Object {
    public:
        void on() { ++count; }
        int count = 0;
    };

    // Members are destroyed in reverse order, so the event environment and the log declared here
    // outlive the media session, its call and the counter.
    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<MediaSessionPtr> media{new MediaSessionPtr};
    SmartPtr<CallPtr> call;
    Counter counter;
};

TEST_F(MediaAnswers, AssertedIdentitiesAreKeptOnceAndTheCallIsTold) {
    media->m_RemoteUris.Append(Ovra::Sip::parseUri(Bytes("sip:target@h")));
    // A response without an asserted identity leaves the list with the dialled target, and the
    // short spin gives a wrongly queued event the chance to show up.
    media->cbProvisional(SmartPtr<SessionPtr>(), response(180, "", false));
    EXPECT_EQ(1u, media->m_RemoteUris.Count());
    EXPECT_EQ("sip:target@h", str((*media->m_RemoteUris.begin())->toString(false)));
    spinFor(20);
    EXPECT_EQ(0, counter.count);
    // The two equal headers end up as one entry, which replaces the dialled target instead of
    // being added to it.
    media->cbAccepted(SmartPtr<SessionPtr>(), response(200,
                                                        "P-Asserted-Identity: <sip:bob@example.test>\r\n"
                                                        "P-Asserted-Identity: <sip:bob@example.test>\r\n"));
    ASSERT_EQ(1u, media->m_RemoteUris.Count());
    EXPECT_EQ("sip:bob@example.test", str((*media->m_RemoteUris.begin())->toString(false)));
    EXPECT_EQ(0, counter.count) << "queued";
    EXPECT_TRUE(spinUntil([&] { return counter.count == 1; }, 1000));
    // The state stops here because there is no INVITE session that could report itself active.
    EXPECT_EQ("WaitForActive", std::string(MediaSessionPtr::StateName(media->m_MediaState)));
}

// Each row is one answer header and what the call part must know afterwards. An index of 2 finds
// the entry in the map and sets the conference URI; "010" is read as octal 8, which has no entry,
// so the URI stays empty; -1 stands for no index.
TEST_F(MediaAnswers, CallInfoRecvInfoAndTheConferenceUri) {
    const struct {
        const char* name;
        std::string headers;
        int index;
        bool sessionInfo;
        const char* conferenceUri;
    } cases[] = {
        {"index 2", "Call-Info: <sip:a@h>;appearance-index=2\r\n", 2, false, "sip:conf2@h"},
        {"an equals sign inside the URI", "Call-Info: <sip:a@h;user=phone>;appearance-index=2\r\n", 0, false, ""},
        {"octal", "Call-Info: <sip:a@h>;appearance-index=010\r\n", 8, false, ""},
        {"none", "Call-Info: <sip:a@h>;purpose=icon\r\n", -1, false, ""},
        {"session info in capitals", "Recv-Info: foo, X-VANTREL-CLIENT-SESSION-INFO\r\n", -1, true, ""},
        {"other info package", "Recv-Info: foo\r\n", -1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a reset session with a new call part, so an index or flag from the
        // row before cannot make the next one pass.
        media->Reset();
        media->m_MediaState = MediaState::WaitInitial;
        call = media->createCall();
        Ovra::Container::Map<int, Bytes> map;
        map.Set(2, Bytes("sip:conf2@h"));
        // The map is in place before the answer arrives, as the index in the answer is matched
        // against it then. It has the single key 2.
        media->setIndexUriMap(map);
        media->cbAccepted(SmartPtr<SessionPtr>(), response(200, c.headers));
        EXPECT_EQ(c.index, call->AppearanceIndex());
        EXPECT_EQ(c.sessionInfo, call->hasXVantrelSessionInfo());
        EXPECT_EQ(c.conferenceUri, str(call->m_ConferenceSubscriptionsUri));
    }
}

// Spaces around a value go away and just the missing brackets are added: " abc " becomes "<abc>",
// "<abc>" stays, "x>" becomes "<x>" and an empty value becomes "<>". Setting an empty list clears
// the earlier values.
TEST_F(MediaAnswers, SessionInfoValuesAreTrimmedAndBracketed) {
    media->setSessionExtraInfo(
        Ovra::Container::List<Bytes>() << Bytes(" abc ") << Bytes("<abc>") << Bytes("") << Bytes("x>"));
    std::vector<std::string> values;
    for (const Bytes& v : media->getSessionExtraInfo()) values.push_back(str(v));
    EXPECT_EQ((std::vector<std::string>{"<abc>", "<abc>", "<>", "<x>"}), values);
    media->setSessionExtraInfo(Ovra::Container::List<Bytes>());
    EXPECT_TRUE(media->getSessionExtraInfo().isEmpty());
}

// In the dialog ---------------------------------------------------------------

TEST_F(MediaOutgoing, InfoAndRemoteEventsReachTheParts) {
    stack->m_ServerSettings.setRemoteControllingEnabled(true);
    establish();
    SmartPtr<PartDouble> closed = addPart();
    // The states are forced, which gives one session with an active, a closed and a deciding part.
    // An INFO reaches the active and the deciding one; a remote event reaches just the active one.
    closed->m_State = MediaPartState::End;
    SmartPtr<PartDouble> deciding = addPart();
    deciding->m_State = MediaPartState::Deciding;
    ASSERT_TRUE(uas.send(inDialog("INFO", 1), stackPort()));
    EXPECT_EQ(200, statusOf(uas.response()));
    ASSERT_TRUE(spinUntil([&] { return !part->calls.empty(); }, 2000));
    EXPECT_EQ(Calls{"handleInfo@Active"}, part->take());
    EXPECT_EQ(Calls{"handleInfo@Deciding"}, deciding->take());
    EXPECT_TRUE(closed->take().empty());

    // The number is above that of the INFO, as requests of one side in a dialog must count up. The
    // Event header's value is what the part receives as the event name.
    ASSERT_TRUE(uas.send(inDialog("NOTIFY", 2, "Event: talk\r\nSubscription-State: active\r\n"), stackPort()));
    EXPECT_EQ(200, statusOf(uas.response()));
    ASSERT_TRUE(spinUntil([&] { return !part->calls.empty(); }, 2000));
    EXPECT_EQ(Calls{"handleRemoteEvent(talk)@Active"}, part->take());
    EXPECT_TRUE(deciding->take().empty());
    EXPECT_TRUE(closed->take().empty());
}

TEST_F(MediaOutgoing, AccessorsOfAnEstablishedDialog) {
    start();
    // The steps of establish are repeated here because the 200 needs a Supported header, from
    // which the list of the peer's extensions is read.
    answerOk(invite, "Supported: timer, 100rel\r\n");
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 2000));
    EXPECT_EQ(headerOf(invite, "Call-ID"), str(media->getCallId()));
    EXPECT_EQ("uas-tag", str(media->getToTag()));
    // The helper reads the tag of a To header, so our From value is dressed up as one to get the
    // expected tag out of it.
    EXPECT_EQ(toTagOf("\r\nTo: " + headerOf(invite, "From") + "\r\n"), str(media->getFromTag()));
    EXPECT_FALSE(media->getFromTag().isEmpty());
    std::vector<std::string> supported;
    for (const Bytes& tag : media->getSupported()) supported.push_back(str(tag));
    EXPECT_EQ((std::vector<std::string>{"timer", "100rel"}), supported);
    // Asking for the number also uses it up: two calls in a row give two different values, the
    // second one higher by one.
    const int first = media->getNextCSeq();
    EXPECT_EQ(first + 1, media->getNextCSeq());
    SmartPtr<Ovra::Sip::ManagedNICTPtr> info = media->createInfo();
    ASSERT_FALSE(info.isNull());
    // Past every number handed out.
    EXPECT_LT(static_cast<unsigned int>(first + 1), info->m_Request->getCSeq());
    EXPECT_EQ("INFO", str(info->m_Request->getMethod()));
    media->setSubject(Bytes("hello"));
    EXPECT_EQ("hello", str(media->getSubject()));
    EXPECT_FALSE(media->createRefer().isNull());
}

TEST_F(MediaOutgoing, AccessorsWithoutASessionAndAStartThatFails) {
    // Before Initialize there is no INVITE session to ask. Texts and lists come back empty, the
    // number is 0 and the factory methods return null.
    EXPECT_TRUE(media->getCallId().isEmpty());
    EXPECT_TRUE(media->getToTag().isEmpty());
    EXPECT_TRUE(media->getFromTag().isEmpty());
    EXPECT_TRUE(media->getSubject().isEmpty());
    EXPECT_TRUE(media->getSupported().isEmpty());
    EXPECT_EQ(0, media->getNextCSeq());
    EXPECT_TRUE(media->createRefer().isNull());
    EXPECT_TRUE(media->createSubscription().isNull());
    EXPECT_TRUE(media->createInfo().isNull());
    EXPECT_TRUE(media->InviteTemplate(false).isNull());

    SmartPtr<MediaSessionPtr> stackless(new MediaSessionPtr);
    // A missing stack is logged, yet the INVITE session object is still created and the target is
    // still entered as the remote URI.
    stackless->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), Ovra::Sip::parseUri(Bytes("sip:bob@h")));
    EXPECT_TRUE(log.contains("Stack is 0"));
    EXPECT_FALSE(stackless->m_Session.isNull());
    EXPECT_EQ(1u, stackless->m_RemoteUris.Count());
    stackless->m_Session = nullptr;

    // The INVITE session refuses: the session stays in Begin, unconnected.
    init();
    part = addPart();
    part->writeAudio(4000);
    // Taking the stack from the INVITE session makes the start fail after the media session itself
    // was initialised properly.
    session->m_Stack = nullptr;
    EXPECT_FALSE(media->StartSession(false));
    EXPECT_EQ("Begin", state());
    // Disconnect returns false when there is no such connection. The failed start must therefore
    // leave no slot attached, or a later start would connect it twice.
    EXPECT_FALSE(Ovra::Events::Disconnect(session->accepted, media.Raw(), &MediaSessionPtr::cbAccepted));
    EXPECT_FALSE(Ovra::Events::Disconnect(session->closed, media.Raw(), &MediaSessionPtr::cbClosed));
    EXPECT_EQ(0u, heard.events.size());
    // The stack is put back so that the teardown finds the session as init left it.
    session->m_Stack = stack;
}

}  // namespace
