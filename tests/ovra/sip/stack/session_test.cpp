// The INVITE session against a loopback peer played by the test: the
// templates, the outgoing and incoming set-up and tear-down, the in-dialog
// requests and the re-INVITEs.

#include "ovra/sip/sessions/incoming_refer.h"
#include "tests/ovra/sip/stack/driven_clock.h"
#include "tests/ovra/sip/stack/session_fixture.h"

namespace {

using namespace SessionTest;

// Templates -------------------------------------------------------------------

TEST_F(Session, DefaultInviteTemplate) {
    // The session is initialised but not started, so the templates can be read without anything
    // being sent.
    make(true);
    ASSERT_TRUE(session->Initialize(stack));
    SmartPtr<RequestPtr> invite = session->InviteTemplate(false, false, false, false, false);
    ASSERT_FALSE(invite.isNull());
    const std::string text = wire(invite);
    EXPECT_EQ("INVITE, BYE, ACK, PRACK, CANCEL, OPTIONS, NOTIFY, INFO", value(text, "Allow")) << text;
    EXPECT_EQ("timer, replaces, 100rel", value(text, "Supported")) << text;
    EXPECT_EQ("3600;refresher=uac", value(text, "Session-Expires")) << text;
    EXPECT_EQ("x-vantrel-client-session-info", value(text, "Recv-Info")) << text;
    EXPECT_TRUE(value(text, "Accept").empty()) << text;
    EXPECT_TRUE(value(text, "Accept-Contact").empty()) << text;
    // Without flags the Contact has no parameters, and so no feature tags.
    EXPECT_FALSE(has(value(text, "Contact"), ";")) << text;
    // The first INVITE's random CSeq becomes m_LocalCSeq; a later one is one higher.
    const unsigned int first = invite->getCSeq();
    EXPECT_EQ(first, session->m_LocalCSeq);
    // Building another template takes the next number for the request only: m_LocalCSeq stays at
    // the first one, and the Call-ID stays the same.
    SmartPtr<RequestPtr> later = session->InviteTemplate(false, false, false, false, false);
    EXPECT_EQ(first + 1, later->getCSeq());
    EXPECT_EQ(first, session->m_LocalCSeq);
    EXPECT_EQ(str(invite->getCallId()), str(later->getCallId()));
}

TEST_F(Session, InviteTemplateFlagsAndTags) {
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagCall, Bytes("+g.ovra.call"));
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagFileTransfer, Bytes("+g.ovra.ft"));
    // An empty tag stands for a feature that has none configured: the chat template below then has
    // a plain "*" in Accept-Contact and no parameter after it.
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes(""));
    make(true);
    ASSERT_TRUE(session->Initialize(stack));
    {
        SCOPED_TRACE("flag 2, empty key-4 tag");
        const std::string text =
            wire(session->InviteTemplate(false, true, false, false, false));
        EXPECT_EQ("application/sdp", value(text, "Accept")) << text;
        EXPECT_EQ("*", value(text, "Accept-Contact")) << text;
    }
    {
        SCOPED_TRACE("flags 1 and 3");
        const std::string text =
            wire(session->InviteTemplate(true, false, true, false, false));
        // The tags of both flags are joined in one header, behind the "*". The same two tags also
        // appear in Contact.
        EXPECT_EQ("*;+g.ovra.call;+g.ovra.ft", value(text, "Accept-Contact")) << text;
        const std::string contact = value(text, "Contact");
        EXPECT_TRUE(has(contact, "+g.ovra.call")) << contact;
        EXPECT_TRUE(has(contact, "+g.ovra.ft")) << contact;
    }
    // The setting changes after the session was initialised and still shows in the next template,
    // so it is read when the template is built.
    stack->m_ServerSettings.setCallsSecurityClassificationsEnabled(true);
    const std::string text = wire(session->InviteTemplate(false, false, false, false, false));
    EXPECT_EQ("x-vantrel-client-session-info,x-vantrel-security-class", value(text, "Recv-Info"));
}

TEST_F(Session, ResponseTemplateSessionExpiresAndAcceptContact) {
    stack->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagCall, Bytes("+g.ovra.call"));
    {
        SCOPED_TRACE("no Session-Expires");
        // The INVITE names neither an interval nor a feature. The answer then offers the default
        // 3600 with our side as refresher, and the Contact carries no tag.
        incoming();
        const std::string text = wire(reply(180, "Ringing"));
        EXPECT_EQ("3600;refresher=uas", value(text, "Session-Expires")) << text;
        EXPECT_EQ("x-vantrel-client-session-info", value(text, "Recv-Info")) << text;
        EXPECT_FALSE(has(value(text, "Contact"), "+g.ovra.call")) << text;
        session->Close();
    }
    // An interval and refresher in the INVITE are taken over as they are. Our tag goes into
    // Contact when a parameter of the request's Accept-Contact is the tag or a prefix of it:
    // "+g.ovra" fits "+g.ovra.call", while "+g.ovra.call.x" and a spelling in capitals do not.
    const struct {
        const char* what;
        const char* extra;
        const char* expires;
        bool tagged;
    } cases[] = {
        {"refresher uac", "Session-Expires: 1800;refresher=uac\r\n", "1800;refresher=uac", false},
        {"tag named in full", "Accept-Contact: *;+g.ovra.call\r\n", "3600;refresher=uas", true},
        {"parameter a prefix of the tag", "Accept-Contact: *;+g.ovra\r\n", "3600;refresher=uas", true},
        {"parameter longer than the tag", "Accept-Contact: *;+g.ovra.call.x\r\n", "3600;refresher=uas",
         false},
        {"other letter case", "Accept-Contact: *;+G.OVRA.CALL\r\n", "3600;refresher=uas", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        incoming(std::string("Contact: <sip:bob@127.0.0.1>\r\n") + c.extra);
        // The 180 is only built and read here, not sent.
        const std::string text = wire(reply(180, "Ringing"));
        EXPECT_EQ(c.expires, value(text, "Session-Expires")) << text;
        EXPECT_EQ(c.tagged, has(value(text, "Contact"), "+g.ovra.call")) << text;
        session->Close();
        // Lets the closed session finish and drops its events before the next INVITE, which has
        // the same Call-ID.
        settle();
    }
}

// Outgoing --------------------------------------------------------------------

TEST_F(Session, OutgoingRingingThenAcceptedAcksWithReversedRoutes) {
    const std::string invite = outgoing();
    answer(invite, 180, "Ringing");
    EXPECT_EQ((std::vector<std::string>{"provisional 180"}), settle());
    const std::string rr = "Record-Route: <sip:p1.test;lr>\r\nRecord-Route: <sip:p2.test;lr>\r\n"
                           "Record-Route: <sip:p3.test;lr>\r\n";
    const std::string ok = answerText(invite, 200, "OK", contact() + rr);
    ASSERT_TRUE(uas.send(ok, stackPort()));
    // nextRequest() can be used because the ACK of a 200 has a new branch and is not taken for a
    // repeated request.
    const std::string ack = nextRequest();
    ASSERT_EQ("ACK", methodOf(ack)) << ack;
    EXPECT_EQ("uas-tag", toTagOf(ack));
    // The ACK has the CSeq number of the INVITE it belongs to, with its own method name.
    EXPECT_EQ(headerOf(invite, "CSeq").substr(0, headerOf(invite, "CSeq").find(' ')) + " ACK",
              headerOf(ack, "CSeq"));
    EXPECT_NE(branchOf(invite), branchOf(ack));
    // The caller's route set is the Record-Route list reversed: p1, p2, p3 in the answer become
    // p3, p2, p1 in the ACK.
    EXPECT_EQ((std::vector<std::string>{"<sip:p3.test;lr>", "<sip:p2.test;lr>", "<sip:p1.test;lr>"}),
              values(ack, "Route"))
        << ack;
    EXPECT_EQ((std::vector<std::string>{"accepted 200", "state Active"}), settle());
    // A retransmitted 200 gets the same ACK again.
    ASSERT_TRUE(uas.send(ok, stackPort()));
    // raw() is needed here, since the repeated ACK has a branch that nextRequest() has already
    // seen and would skip.
    const std::string again = raw();
    EXPECT_EQ(ack, again);
    // A 200 of another Call-ID gets no ACK and leaves the parties; its CSeq still counts.
    const std::string remote = party(session->m_RemoteParty);
    std::string other = ok;
    const std::string callId = headerOf(invite, "Call-ID");
    other.replace(other.find(callId), callId.size(), "other-call@127.0.0.1");
    const size_t cseqAt = other.find("CSeq: ");
    // 4000000000 does not fit into a signed 32-bit number but does into an unsigned one, so the
    // check below also covers the upper half of the range.
    other.replace(cseqAt, other.find("\r\n", cseqAt) - cseqAt, "CSeq: 4000000000 INVITE");
    ASSERT_TRUE(uas.send(other, stackPort()));
    EXPECT_TRUE(raw(400).empty());
    EXPECT_EQ(4000000000u, session->m_LocalCSeq);
    EXPECT_EQ(remote, party(session->m_RemoteParty));
    // The remote target is still the Contact of the first 200.
    EXPECT_EQ(peerUri(), str(session->m_RemoteTarget->getUri()->toString(false)));
}

TEST_F(Session, OutgoingFailuresCloseWithTheResponse) {
    // A redirection is not followed: a 302 ends the session like a 486 does, with the response
    // handed to the owner and no failover.
    for (const int code : {486, 302}) {
        SCOPED_TRACE(code);
        const std::string invite = outgoing();
        answer(invite, code, "No");
        // The ACK of a failure repeats the INVITE's branch, so it is taken with raw().
        EXPECT_EQ("ACK", methodOf(raw()));
        EXPECT_EQ((std::vector<std::string>{"closed " + std::to_string(code), "state Finished"}),
                  settle());
        EXPECT_FALSE(log.contains("Failover requested with 5xx/6xx answer"));
    }
}

// Counts the proxyLost signals, so that a test can tell one failover request from several.
class ProxyLost : public Ovra::Events::Object {
public:
    void on(SmartPtr<Ovra::Sip::StackPtr>) { ++count; }
    int count = 0;
};

TEST_F(Session, Outgoing503RequestsFailover) {
    ProxyLost lost;
    // Connected before the INVITE, so that no signal can come unheard.
    Ovra::Events::Connect(stack->proxyLost, &lost, &ProxyLost::on);
    const std::string invite = outgoing();
    answer(invite, 503, "Service Unavailable");
    // The owner hears the same as for any other failure; the failover request comes on top of
    // that, and just once.
    EXPECT_EQ((std::vector<std::string>{"closed 503", "state Finished"}), settle());
    EXPECT_TRUE(log.contains("Failover requested with 5xx/6xx answer"));
    EXPECT_EQ(1, lost.count);
}

TEST_F(Session, ChallengesAreRetriedWithCredentials) {
    // A 401 has to be answered in Authorization and a 407 in Proxy-Authorization.
    const struct {
        int code;
        const char* challenge;
        const char* credentials;
    } cases[] = {{401, "WWW-Authenticate", "Authorization"},
                 {407, "Proxy-Authenticate", "Proxy-Authorization"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string invite = outgoing();
        answer(invite, c.code, "Authentication Required",
               std::string(c.challenge) + ": Digest realm=\"example.test\", nonce=\"n1\", algorithm=MD5\r\n");
        EXPECT_EQ("ACK", methodOf(raw()));
        // The retry is a new transaction with a branch of its own and the next CSeq number, so
        // nextRequest() returns it.
        const std::string retry = nextRequest();
        ASSERT_EQ("INVITE", methodOf(retry)) << retry;
        const auto number = [](const std::string& t) { return std::stoul(headerOf(t, "CSeq")); };
        EXPECT_EQ(number(invite) + 1, number(retry));
        EXPECT_TRUE(has(value(retry, c.credentials), "Digest ")) << retry;
        answer(retry, 200, "OK", contact());
        EXPECT_EQ("ACK", methodOf(nextRequest()));
        // The challenge itself is not reported: for the owner the call goes straight to accepted.
        EXPECT_EQ((std::vector<std::string>{"accepted 200", "state Active"}), settle());
        session->Close();
        const std::string bye = nextRequest();
        EXPECT_EQ("BYE", methodOf(bye));
        // The BYE is answered so that this call is over before the next case starts.
        answer(bye, 200, "OK");
        settle();
    }
}

// The ACK and then the BYE of the session, the BYE answered; what was heard.
std::vector<std::string> ackThenBye(Session& t) {
    EXPECT_EQ("ACK", methodOf(t.nextRequest()));
    // The BYE is read only after the ACK, so the order of the two on the wire is part of the
    // check.
    const std::string bye = t.nextRequest();
    EXPECT_EQ("BYE", methodOf(bye)) << bye;
    t.answer(bye, 200, "OK");
    return t.settle();
}

// An outgoing INVITE that rang and was closed, its CANCEL answered.
std::string cancelledAfterRinging(Session& t) {
    const std::string invite = t.outgoing();
    t.answer(invite, 180, "Ringing");
    t.settle();
    t.session->Close();
    // The events are read without waiting, which shows that Cancelled is reported inside Close().
    // They are cleared by hand because settle() was not used.
    EXPECT_EQ((std::vector<std::string>{"state Cancelled"}), t.heard.events);
    t.heard.events.clear();
    // A CANCEL has the branch of the INVITE it cancels, so nextRequest() would skip it.
    const std::string cancel = t.raw();
    EXPECT_EQ("CANCEL", methodOf(cancel));
    t.answer(cancel, 200, "OK");
    // The INVITE is returned because the caller still has to give its final answer.
    return invite;
}

// The peer accepted before the CANCEL reached the call, so a dialog exists and has to be ended
// properly: ACK first, then BYE. The owner, who has already closed, hears only Finished and no
// accepted.
TEST_F(Session, OkCrossingCancelGetsAckThenBye) {
    const std::string invite = cancelledAfterRinging(*this);
    answer(invite, 200, "OK", contact());
    EXPECT_EQ((std::vector<std::string>{"state Finished"}), ackThenBye(*this));
}

TEST_F(Session, RequestTerminatedAfterCloseOnlyFinishes) {
    const std::string invite = cancelledAfterRinging(*this);
    answer(invite, 487, "Request Terminated");
    // There is no "closed 487", as the end was asked for by the owner.
    EXPECT_EQ((std::vector<std::string>{"state Finished"}), settle());
}

TEST_F(Session, CloseInsideAcceptedSendsBye) {
    // Makes the listener close the session from within its accepted handler, before the session
    // has become Active.
    heard.closeInAccepted = true;
    const std::string invite = outgoing();
    answer(invite, 200, "OK", contact());
    // The ACK and the BYE, and no CANCEL of the acknowledged INVITE.
    std::vector<std::string> methods;
    std::string text;
    // Reads until 300 ms pass without a datagram. The BYE is answered on the way, since the
    // session waits for that while the loop runs.
    while (server->receive(text, 300)) {
        methods.push_back(methodOf(text));
        if (methodOf(text) == "BYE") answer(text, 200, "OK");
    }
    EXPECT_TRUE(std::find(methods.begin(), methods.end(), "ACK") != methods.end());
    EXPECT_TRUE(std::find(methods.begin(), methods.end(), "BYE") != methods.end());
    EXPECT_TRUE(std::find(methods.begin(), methods.end(), "CANCEL") == methods.end());
    // The state goes through Cancelled and does not reach Active, yet the call ends with a BYE.
    EXPECT_EQ((std::vector<std::string>{"accepted 200", "state Cancelled", "state Finished"}), settle());
}

// Incoming --------------------------------------------------------------------

TEST_F(Session, IncomingReadsRequireRecordRoutesAndContact) {
    incoming("Supported: 100rel\r\nContact: <sip:bob@127.0.0.1>\r\n");
    // Supported only says that the peer could do it; reliable provisional responses are switched
    // on by Require.
    EXPECT_FALSE(session->m_Use100rel);
    session->Close();
    settle();
    // This text replaces the default Contact line of incoming(), so the INVITE has no Contact at
    // all.
    incoming("Require: 100rel\r\nRecord-Route: <sip:p1.test;lr>\r\nRecord-Route: <sip:p2.test;lr>\r\n");
    EXPECT_TRUE(session->m_Use100rel);
    // The count is asserted before begin() is read. The called side keeps the Record-Route order,
    // so p1 comes first.
    ASSERT_EQ(2, session->m_RouteSet.Count());
    EXPECT_EQ("sip:p1.test;lr", str((*session->m_RouteSet.begin())->getUri()->toString(false)));
    // Without Contact the From is the remote target.
    EXPECT_EQ("sip:bob@127.0.0.1", str(session->m_RemoteTarget->getUri()->toString(false)));
}

TEST_F(Session, IncomingAcceptedAckWithSdp) {
    incoming();
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    EXPECT_EQ(Ovra::Sip::Dialogs::Sending200OK, session->m_State);
    ASSERT_EQ(200, statusOf(uas.response()));
    // Kept as text, so that the same ACK with the same branch can be sent twice.
    const std::string ack = peerRequest("ACK", 1, "", kSdp).text();
    ASSERT_TRUE(uas.send(ack, stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    // The INVITE had no SDP, so the body of the ACK is reported, and that before the session
    // becomes Active.
    EXPECT_EQ((std::vector<std::string>{"state InitialIncomingInvite", "state Sending200OK",
                                        "sdpReceivedWithACK", "state Active"}),
              settle());
    ASSERT_TRUE(uas.send(ack, stackPort()));
    spinFor(150);
    // The second copy finds no 200 waiting for it and leaves nothing but this line in the log.
    EXPECT_TRUE(log.contains("ACK received with odd CSeq, not for this IST. Ignoring possible resend."));
}

TEST_F(Session, IncomingCancelCloses) {
    incoming();
    // A CANCEL repeats the INVITE's CSeq number and has no To tag; the branch set below is what
    // ties it to the INVITE.
    PeerRequest cancel = peerRequest("CANCEL", 1, "", "", false);
    cancel.branch = "z9hG4bK-session-1";
    ASSERT_TRUE(uas.send(cancel.text(), stackPort()));
    spinFor(200);
    EXPECT_EQ((std::vector<std::string>{"state InitialIncomingInvite", "closed CANCEL", "state Finished"}),
              settle());
}

TEST_F(Session, CloseIncomingDeclines) {
    incoming();
    settle(0);
    // Closing an unanswered incoming call declines it with 603, while an established one is ended
    // with a BYE.
    session->Close();
    const std::string declined = uas.response();
    EXPECT_EQ("603 Declined", reasonLine(declined)) << declined;
    EXPECT_EQ((std::vector<std::string>{"state Finished", "state Finished"}), settle());
}

TEST_F(Session, PeerByeFinishesThenClosesThenLeavesTheStack) {
    activeIncoming();
    EXPECT_EQ("200 OK", reasonLine(request("BYE", 2)));
    // Read right after the answer to the BYE: Finished is there already, while closed is still
    // queued and appears only after settle().
    EXPECT_EQ((std::vector<std::string>{"state Finished"}), heard.events);
    EXPECT_EQ((std::vector<std::string>{"state Finished", "closed null"}), settle());
    // A new BYE in the finished dialog is still answered with 200, until the dialog has left the
    // stack.
    EXPECT_EQ("200 OK", reasonLine(request("BYE", 3)));
    // 64 T1 (3.2 s here) after Finished the dialog is gone: a BYE gets 481.
    spinFor(64 * 50 + 300);
    EXPECT_EQ(481, statusOf(request("BYE", 4)));
}

// After the call: a retransmitted BYE gets the answer it got, byte for byte,
// until timer J and the dialog are over; then it is unknown.
TEST_F(Session, ARetransmittedByeAfterTheCallGetsItsAnswerAgainUntil64T1) {
    activeIncoming();
    // Kept as text so that the copies have the same branch; request() would make a new one each
    // time.
    const std::string bye = peerRequest("BYE", 2, "", "").text();
    ASSERT_TRUE(uas.send(bye, stackPort()));
    const std::string answered = uas.response();
    ASSERT_EQ("200 OK", reasonLine(answered));
    EXPECT_EQ((std::vector<std::string>{"state Finished", "closed null"}), settle());
    // No transaction or dialog object waits for the retransmissions: records do.
    EXPECT_TRUE(stack->m_Transactions.isEmpty());
    EXPECT_FALSE(stack->m_ServerRecords.isEmpty());
    EXPECT_TRUE(stack->m_Dialogs.isEmpty());
    EXPECT_FALSE(stack->m_FinishedDialogs.isEmpty());
    // From here on time passes only by tick(), one millisecond each, so the wait of several
    // seconds costs no real time.
    DrivenClock driven;
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_TRUE(uas.send(bye, stackPort()));
        EXPECT_EQ(answered, uas.response());
        for (int ms = 0; ms < 1000; ++ms) driven.tick();
    }
    // T1 is 50 ms, so this is 3200 ticks. Together with the 1000 after the last copy that is 4200,
    // past 64 T1 even when counted from that copy.
    for (int ms = 0; ms < 64 * 50; ++ms) driven.tick();
    ASSERT_TRUE(uas.send(bye, stackPort()));
    EXPECT_EQ(481, statusOf(uas.response()));
    // Neither the copies nor the late BYE reached the owner.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(stack->m_ServerRecords.isEmpty());
}

// Until 64 T1 after the peer's BYE, what else comes in the dialog gets the
// answers the finished session gave; then the dialog is unknown.
TEST_F(Session, RequestsInTheFinishedDialogGetItsAnswersUntil64T1) {
    activeIncoming();
    ASSERT_EQ("200 OK", reasonLine(request("BYE", 2)));
    settle();
    EXPECT_TRUE(stack->m_Dialogs.isEmpty());
    // An empty answer in the table means that the request must stay unanswered, as the ACK and the
    // INVITE do. The rows run in order with rising CSeq numbers from 3 to 13, so the BYE after
    // them has 14.
    const struct {
        const char* method;
        const char* extra;
        const char* answer;
    } cases[] = {
        {"BYE", "", "200 OK"},
        {"OPTIONS", "", "200 OK"},
        {"INFO", "", "200 OK"},
        {"UPDATE", "", "491 Bad state, try again."},
        {"NOTIFY", "Event: refer\r\n", "489 Bad Event"},
        {"NOTIFY", "Event: talk\r\n", "489 Bad Event"},
        {"REFER", "Refer-To: <sip:carol@127.0.0.1>\r\n", "488 Not Acceptable Here"},
        {"MESSAGE", "", "488 Not Acceptable Here"},
        {"PRACK", "RAck: 1 1 INVITE\r\n", "481 RSeq/RAck mismatch"},
        {"ACK", "", ""},
        {"INVITE", "", ""},
    };
    unsigned int cseq = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(uas.send(peerRequest(c.method, cseq++, c.extra, "").text(), stackPort()));
        // Where an answer is due the wait may last 3 s; where none is due, 300 ms of silence are
        // enough.
        const std::string answer = uas.response(*c.answer ? 3000 : 300);
        EXPECT_EQ(c.answer, reasonLine(answer));
        if (std::string(c.method) == "UPDATE") EXPECT_EQ("1", value(answer, "Retry-After"));
    }
    EXPECT_TRUE(log.contains("REFER outside an established call, in Finished"));
    EXPECT_TRUE(heard.events.empty());
    DrivenClock driven;
    // 64 T1 with T1 at 50 ms, that is 3200 ticks; the time before the driven clock comes on top.
    for (int ms = 0; ms < 64 * 50; ++ms) driven.tick();
    EXPECT_EQ(481, statusOf(request("BYE", cseq)));
    EXPECT_TRUE(stack->m_FinishedDialogs.isEmpty());
}

// After the ACK of our 200, what comes on the INVITE's branch until timer H:
// the INVITE again gets the same 200, a CANCEL is answered without effect,
// an ACK gets nothing.
TEST_F(Session, RequestsOnTheAcceptedInvitesBranchAreAnsweredAsTheTransactionWould) {
    incoming();
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    const std::string ok = uas.response();
    ASSERT_EQ(200, statusOf(ok));
    ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    settle(50);
    // Copies of the 200 that came before the ACK may still be waiting and would be taken for the
    // answer to the next request.
    uas.responses.clear();
    EXPECT_TRUE(stack->m_Transactions.isEmpty());
    // Builds a request with the branch and CSeq number of the accepted INVITE, which is how it is
    // matched to that transaction and not to the dialog.
    const auto onTheInvitesBranch = [&](const std::string& method, const std::string& extra, bool withTag) {
        PeerRequest r = peerRequest(method, 1, extra, "", withTag);
        r.branch = "z9hG4bK-session-1";
        return r.text();
    };
    DrivenClock driven;
    ASSERT_TRUE(uas.send(onTheInvitesBranch("INVITE", "Contact: <sip:bob@127.0.0.1>\r\n", false), stackPort()));
    // Byte for byte the first 200, so the same To tag as well.
    EXPECT_EQ(ok, uas.response());
    for (int ms = 0; ms < 1000; ++ms) driven.tick();
    ASSERT_TRUE(uas.send(onTheInvitesBranch("CANCEL", "", false), stackPort()));
    const std::string cancelled = uas.response();
    EXPECT_EQ("200 OK (IGNORED)", reasonLine(cancelled)) << cancelled;
    // The answer to the CANCEL has the To tag of the 200, so that both belong to the same dialog
    // for the peer.
    EXPECT_NE(std::string::npos, value(cancelled, "To").find("tag=" + m_LocalTag)) << cancelled;
    ASSERT_TRUE(uas.send(onTheInvitesBranch("ACK", "", true), stackPort()));
    EXPECT_EQ("", uas.response(300));
    // The CANCEL came too late to have an effect: the call stays up and the owner hears nothing.
    EXPECT_EQ(Ovra::Sip::Dialogs::Active, session->m_State);
    EXPECT_EQ((std::vector<std::string>{}), settle(0));
}

// In-dialog requests ----------------------------------------------------------

TEST_F(Session, OptionsInfoAndNotify) {
    activeIncoming();
    EXPECT_EQ("200 OK", reasonLine(request("OPTIONS", 2)));
    EXPECT_EQ("200 OK", reasonLine(request("INFO", 3)));
    EXPECT_EQ((std::vector<std::string>{"infoReceived"}), settle());
    EXPECT_EQ("489 Bad Event", reasonLine(request("NOTIFY", 4, "Event: talk\r\n")));
    // The same NOTIFY for "talk" is refused with 489 before this setting and taken after it, so
    // the setting is looked at when the NOTIFY comes.
    stack->m_ServerSettings.setRemoteControllingEnabled(true);
    EXPECT_EQ("200 OK", reasonLine(request("NOTIFY", 5, "Event: talk\r\n")));
    EXPECT_EQ((std::vector<std::string>{"remoteEvent talk"}), settle());
    // No REFER of ours is open in this dialog, so a NOTIFY about one has nothing to belong to.
    EXPECT_EQ("489 Bad Event", reasonLine(request("NOTIFY", 6, "Event: refer\r\n")));
    EXPECT_EQ("489 Bad Event", reasonLine(request("NOTIFY", 7, "Event: presence\r\n")));
    unsigned int cseq = 8;
    // Method names are case-sensitive in SIP, so "invite" is an unknown method and not a
    // re-INVITE.
    for (const char* method : {"MESSAGE", "SUBSCRIBE", "invite"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ("488 Not Acceptable Here", reasonLine(request(method, cseq++)));
    }
}

TEST_F(Session, UpdateAndPrack) {
    incoming();
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    ASSERT_EQ(200, statusOf(uas.response()));
    // The 200 has not been acknowledged yet, so the offer and answer of the INVITE may still be
    // open. The UPDATE is put off with 491 and a Retry-After of one second.
    std::string busy = request("UPDATE", 2);
    EXPECT_EQ("491 Bad state, try again.", reasonLine(busy));
    EXPECT_EQ("1", value(busy, "Retry-After"));
    ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    settle();
    // An UPDATE without a body only refreshes the session: it is answered at once and the owner
    // hears nothing.
    EXPECT_EQ("200 OK", reasonLine(request("UPDATE", 3)));
    EXPECT_TRUE(settle().empty());
    // With SDP the owner has to decide, so no answer can be awaited here as request() would do.
    EXPECT_TRUE(uas.send(peerRequest("UPDATE", 4, "", kSdp).text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !heard.update.isNull(); }, 2000));
    EXPECT_EQ((std::vector<std::string>{"state ProcessingIncomingUpdate", "incomingUpdate"}), settle());
    // SDP is handed in along with the 488, yet the answer goes out without a body, as the
    // Content-Length of 0 shows. A refused UPDATE leaves the session Active.
    ASSERT_TRUE(session->sendUpdateReply(heard.update, 488, Bytes("Not Acceptable Here"), Bytes(kSdp)));
    const std::string answer = uas.response();
    EXPECT_EQ("488 Not Acceptable Here", reasonLine(answer));
    EXPECT_EQ("0", value(answer, "Content-Length"));
    EXPECT_EQ(Ovra::Sip::Dialogs::Active, session->m_State);
    // RAck names the RSeq, the INVITE's CSeq number and its method. All of it has to fit, so an
    // RSeq one higher gets 481 below.
    const std::string good = "RAck: " + std::to_string(session->m_RSeq) + " 1 INVITE\r\n";
    EXPECT_EQ("200 OK", reasonLine(request("PRACK", 5, good)));
    const std::string bad = "RAck: " + std::to_string(session->m_RSeq + 1) + " 1 INVITE\r\n";
    EXPECT_EQ("481 RSeq/RAck mismatch", reasonLine(request("PRACK", 6, bad)));
}

TEST_F(Session, UpdateWhileWaitingForOurReInvite) {
    activeIncoming();
    SmartPtr<RequestPtr> reinvite = session->InviteTemplate(false, false, false, false, false);
    ASSERT_TRUE(session->sendReInvite(reinvite));
    const std::string sent = nextRequest();
    EXPECT_EQ("INVITE", methodOf(sent));
    // Our own offer is outstanding, so the peer's UPDATE is refused with 491 and does not reach
    // the owner: the events below have no incomingUpdate.
    EXPECT_EQ("491 Bad state, try again.", reasonLine(request("UPDATE", 2)));
    // A 491 to our re-INVITE: rejected(491) and Active.
    answer(sent, 491, "Request Pending");
    EXPECT_EQ((std::vector<std::string>{"state WaitForUpdate", "rejected 491", "state Active"}),
              settle());
}

// re-INVITEs ------------------------------------------------------------------

TEST_F(Session, IncomingReInviteAnsweredAndAcked) {
    activeIncoming();
    // Sent without awaiting a response, because the 200 comes only after the owner's reply further
    // down.
    ASSERT_TRUE(uas.send(peerRequest("INVITE", 2, "Contact: <sip:bob@127.0.0.1>\r\n", kSdp).text(),
                         stackPort()));
    ASSERT_TRUE(spinUntil(
        [&] { return session->m_State == Ovra::Sip::Dialogs::ProcessingIncomingUpdate; }, 2000));
    EXPECT_EQ((std::vector<std::string>{"state ProcessingIncomingUpdate", "incomingInvite"}), settle());
    // Another while this one is answered: 500 with Retry-After of 0 to 10 (Decision).
    const std::string second = request("INVITE", 3, "Contact: <sip:bob@127.0.0.1>\r\n", kSdp);
    EXPECT_EQ(500, statusOf(second)) << second;
    const std::string retry = value(second, "Retry-After");
    ASSERT_FALSE(retry.empty());
    // The value is random in its range, so only the upper limit is checked. stoi would throw on an
    // empty text, hence the assertion before it.
    EXPECT_LE(std::stoi(retry), 10);
    // The refused second re-INVITE did not take the place of the first: this reply answers the one
    // with CSeq 2, and the ACK below has that number.
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    EXPECT_EQ(200, statusOf(uas.response()));
    ASSERT_TRUE(uas.send(peerRequest("ACK", 2, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    EXPECT_EQ((std::vector<std::string>{"state Sending200OK", "state Active"}), settle());
}

TEST_F(Session, ReInviteWhileOursIsOutstandingGets491) {
    activeIncoming();
    SmartPtr<RequestPtr> reinvite = session->InviteTemplate(false, false, false, false, false);
    ASSERT_TRUE(session->sendReInvite(reinvite));
    const std::string sent = nextRequest();
    ASSERT_EQ("INVITE", methodOf(sent));
    // Both sides have sent a re-INVITE at the same time. The peer's gets 491, which still
    // describes our side: Contact, Allow, Supported and Session-Expires are there, and the
    // Record-Route of the request is copied.
    const std::string pending =
        request("INVITE", 2, "Contact: <sip:bob@127.0.0.1>\r\nRecord-Route: <sip:p1.test;lr>\r\n", kSdp);
    EXPECT_EQ("491 Request Pending", reasonLine(pending)) << pending;
    EXPECT_FALSE(value(pending, "Contact").empty());
    EXPECT_FALSE(value(pending, "Allow").empty());
    // Here 100rel is missing, in contrast to the INVITE template's "timer, replaces, 100rel".
    EXPECT_EQ("timer, replaces", value(pending, "Supported"));
    EXPECT_FALSE(value(pending, "Session-Expires").empty());
    EXPECT_EQ("<sip:p1.test;lr>", value(pending, "Record-Route"));
    // cancelUpdate before any provisional response sends no CANCEL.
    session->cancelUpdate();
    EXPECT_TRUE(nextRequest(400).empty());
}

TEST_F(Session, SendReInviteOutsideActiveFails) {
    incoming();
    SmartPtr<RequestPtr> reinvite = session->InviteTemplate(false, false, false, false, false);
    // The first INVITE is still unanswered, so there is no established call to change; the request
    // is turned down by the return value.
    EXPECT_FALSE(session->sendReInvite(reinvite));
}

TEST_F(Session, CloseWhileAnsweringReInviteDeclinesThenByes) {
    activeIncoming();
    ASSERT_TRUE(uas.send(peerRequest("INVITE", 2, "Contact: <sip:bob@127.0.0.1>\r\n", kSdp).text(),
                         stackPort()));
    ASSERT_TRUE(spinUntil(
        [&] { return session->m_State == Ovra::Sip::Dialogs::ProcessingIncomingUpdate; }, 2000));
    settle();
    // Two things are open here, the peer's re-INVITE and the call. The re-INVITE is declined with
    // 603 first, which takes the session back to Active, and the BYE then ends the call.
    session->Close();
    EXPECT_EQ("603 Declined", reasonLine(uas.response()));
    const std::string bye = nextRequest();
    EXPECT_EQ("BYE", methodOf(bye)) << bye;
    EXPECT_EQ((std::vector<std::string>{"state Active", "state Finished"}), settle());
}

// Session timers --------------------------------------------------------------

// On the driven clock: the copies' schedule is checked to the millisecond.
TEST_F(Session, OkIsRepeatedUntilGivenUpWithABye) {
    // Small values with a ratio of 4, so that both the doubling from T1 and the limit at T2 show
    // up within a few seconds.
    stack->m_ServerSettings.setSipTimerT1(100);
    stack->m_ServerSettings.setSipTimerT2(400);
    incoming();
    settle(0);
    // Created before the 200 is sent, so that the timers of the copies run on it from the start.
    DrivenClock driven;
    std::vector<long long> copies;
    long long byeAt = -1;
    std::string bye;
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    // At 0 ms nothing is ticked, which catches the first 200 at time 0. 7000 lies past the
    // expected end at 6400, so a missing BYE ends the loop and fails the check below.
    for (long long ms = 0; ms <= 7000 && bye.empty(); ++ms) {
        if (ms) driven.tick();
        std::string text;
        // Takes whatever has arrived by this millisecond without waiting, so each datagram is
        // booked on the tick that caused it.
        while (bye.empty() && server->receive(text, 0)) {
            if (statusOf(text) == 200) {
                copies.push_back(ms);
            } else if (methodOf(text) == "BYE") {
                bye = text;
                byeAt = ms;
            }
        }
    }
    ASSERT_FALSE(bye.empty());
    // 0, 100, 300, 700, then every 400 up to 6300; given up with the BYE at 6400.
    std::vector<long long> expected{0, 100, 300, 700};
    // The gaps are 100, 200 and 400 and then stay at T2. This adds 14 copies to the first four, 18
    // in all.
    for (long long at = 1100; at <= 6300; at += 400) expected.push_back(at);
    EXPECT_EQ(expected, copies);
    // 64 T1 with T1 at 100.
    EXPECT_EQ(6400, byeAt);
    // closed is queued: it is heard after the direct Finished.
    EXPECT_EQ((std::vector<std::string>{"state Sending200OK", "state Finished", "closed null"}), settle());
    answer(bye, 200, "OK");
    settle(50);
    // 64 T1 after Finished the dialog leaves the stack.
    for (int ms = 0; ms < 64 * 100 - 100; ++ms) driven.tick();
    // 6300 ticks, 100 short of 64 T1: the dialog is still there. The 200 ticks that follow cross
    // the limit.
    EXPECT_EQ(1, stack->m_Dialogs.Count());
    for (int ms = 0; ms < 200; ++ms) driven.tick();
    EXPECT_TRUE(stack->m_Dialogs.isEmpty());
}

TEST_F(Session, AckAfterTheSecondCopyStopsTheCopies) {
    stack->m_ServerSettings.setSipTimerT1(100);
    stack->m_ServerSettings.setSipTimerT2(400);
    incoming();
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    std::string text;
    int copies = 0;
    // With T1 at 100 and T2 at 400 the second copy comes after 100 ms, and further ones would be
    // due at 300 and 700.
    while (copies < 2 && server->receive(text, 2000))
        if (statusOf(text) == 200) ++copies;
    ASSERT_EQ(2, copies);
    ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    // 900 ms is more than twice the longest gap of 400, so a timer still running would show.
    EXPECT_FALSE(server->receive(text, 900)) << text;
}

TEST_F(Session, OurSideRefreshesAtHalfTheIntervalUntilRefused) {
    // The INVITE has an SDP offer, because the refresh has to repeat it and is checked for it
    // below.
    const std::string invite = outgoing(kSdp);
    answer(invite, 200, "OK", contact() + "Session-Expires: 4;refresher=uas\r\n");
    EXPECT_EQ("ACK", methodOf(nextRequest()));
    // Half of the 4 seconds agreed, in milliseconds.
    EXPECT_TRUE(log.contains("RefreshTimer at 2000"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QElapsedTimer clock;
        clock.start();
        const std::string refresh = nextRequest(3500);
        ASSERT_EQ("INVITE", methodOf(refresh)) << refresh;
        // The stopwatch starts a little after the timer was armed, so the lower limit leaves room
        // of a tenth.
        EXPECT_GE(clock.elapsed(), 0.9 * 2000);
        EXPECT_EQ("application/sdp", value(refresh, "Content-Type"));
        EXPECT_TRUE(has(refresh, "m=audio 4000 RTP/AVP 0")) << refresh;
        // The first refresh is accepted, which has to arm the timer again for the second round.
        // The second one is refused.
        if (round == 0) {
            answer(refresh, 200, "OK", contact() + "Session-Expires: 4;refresher=uas\r\n");
            EXPECT_EQ("ACK", methodOf(nextRequest()));
        } else {
            answer(refresh, 488, "Not Acceptable Here");
        }
    }
    spinFor(100);
    // The refusal costs only the refresh: the call goes back to Active and is not closed.
    EXPECT_TRUE(has(heard.events.back(), "state Active"));
    EXPECT_TRUE(std::find(heard.events.begin(), heard.events.end(), "rejected 488") != heard.events.end());
    EXPECT_FALSE(session->m_SessionRefreshTimer.IsRunning());
    // No refresh after the refusal.
    std::string text;
    while (server->receive(text, 2500)) EXPECT_NE("INVITE", methodOf(text)) << text;
}

TEST_F(Session, RefreshDelays) {
    const struct {
        const char* expires;
        bool armed;
        // Half the interval in milliseconds: 1801 s give 900500, so the odd second is not lost by
        // rounding. 10000000 s would give 5000000000, more than 32 bits hold, and the delay stops
        // at the largest value, 0xFFFFFFFF. An answer without Session-Expires arms no timer.
        unsigned int delay;
    } cases[] = {{"Session-Expires: 1801\r\n", true, 900500},
                 {"", false, 0},
                 {"Session-Expires: 10000000\r\n", true, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        const std::string invite = outgoing();
        // A line from the case before would make the checks for "RefreshTimer at" meaningless.
        log.clear();
        answer(invite, 200, "OK", contact() + c.expires);
        EXPECT_EQ("ACK", methodOf(nextRequest()));
        EXPECT_EQ(c.armed, session->m_SessionRefreshTimer.IsRunning());
        if (c.armed) {
            EXPECT_TRUE(log.contains("RefreshTimer at " + std::to_string(c.delay)));
            EXPECT_EQ(c.delay, session->m_SessionRefreshTimer.GetTimeout());
        } else {
            EXPECT_FALSE(log.contains("RefreshTimer at"));
        }
        session->Close();
        // The request taken here is the BYE of the Close() above.
        answer(nextRequest(), 200, "OK");
        settle();
    }
}

TEST_F(Session, AnsweringSideFollowsTheRequestsRefresher) {
    incoming("Contact: <sip:bob@127.0.0.1>\r\nSession-Expires: 90;refresher=uac\r\n");
    // Building the response is what settles the refresher; it is not sent in this test. With
    // refresher=uac the peer has to refresh, so no timer runs on our side.
    std::string text = wire(reply(180, "Ringing"));
    EXPECT_EQ("90;refresher=uac", value(text, "Session-Expires"));
    EXPECT_FALSE(session->m_SessionRefreshTimer.IsRunning());
    session->Close();
    settle();
    log.clear();
    incoming();
    text = wire(reply(180, "Ringing"));
    EXPECT_EQ("3600;refresher=uas", value(text, "Session-Expires"));
    // The INVITE asked for nothing, so our side took 3600 s and the refresher's part: half of it
    // is 1800 s.
    EXPECT_TRUE(log.contains("RefreshTimer at 1800000"));
}

TEST_F(Session, IntervalTooSmallIsRetriedWithMinSE) {
    // A small interval of our own, so that the peer has reason to ask for more.
    stack->m_ServerSettings.setSessionExpires(90);
    const std::string invite = outgoing();
    EXPECT_EQ("90;refresher=uac", value(invite, "Session-Expires"));
    answer(invite, 422, "Session Interval Too Small", "Min-SE: 1800\r\n");
    EXPECT_EQ("ACK", methodOf(raw()));
    const std::string retry = nextRequest();
    ASSERT_EQ("INVITE", methodOf(retry)) << retry;
    const auto number = [](const std::string& t) { return std::stoul(headerOf(t, "CSeq")); };
    EXPECT_EQ(number(invite) + 1, number(retry));
    // The retry asks for exactly the Min-SE of the 422 and repeats it in a header of its own.
    EXPECT_EQ("1800;refresher=uac", value(retry, "Session-Expires"));
    EXPECT_EQ("1800", value(retry, "min-se"));
    answer(retry, 200, "OK", contact() + "Session-Expires: 1800\r\n");
    EXPECT_EQ("ACK", methodOf(nextRequest()));
    settle();
    // The session remembers the raised values: a later re-INVITE asks for 1800 again, not for the
    // 90 of the settings.
    SmartPtr<RequestPtr> reinvite = session->InviteTemplate(false, false, false, false, false);
    const std::string later = wire(reinvite);
    EXPECT_EQ("1800;refresher=uac", value(later, "Session-Expires"));
    EXPECT_EQ("1800", value(later, "min-se"));
}

TEST_F(Session, UnusableIntervalTooSmallCloses) {
    stack->m_ServerSettings.setSessionExpires(90);
    // Nothing to retry with: no Min-SE, one of 60 that is below the 90 already asked for, and one
    // that is not a number. Retrying would bring the same answer again, so the 422 closes the
    // session.
    for (const char* minSE : {"", "Min-SE: 60\r\n", "Min-SE: soon\r\n"}) {
        SCOPED_TRACE(minSE);
        const std::string invite = outgoing();
        answer(invite, 422, "Session Interval Too Small", minSE);
        EXPECT_EQ("ACK", methodOf(raw()));
        EXPECT_EQ((std::vector<std::string>{"closed 422", "state Finished"}), settle());
    }
}

// Our reliable provisional responses: the incoming INVITE requires 100rel.
class ReliableProvisionals : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        incoming("Contact: <sip:bob@127.0.0.1>\r\nRequire: 100rel\r\n");
        // The number before the first reliable response, which then has m_Start + 1 as its RSeq.
        m_Start = session->m_RSeq;
    }
    // The next response of the given status, skipping others.
    std::string next(int code, int ms = 1500) {
        std::string text;
        QElapsedTimer clock;
        clock.start();
        // Each wait gets only what is left of the time, so skipped responses do not make the whole
        // wait longer.
        while (clock.elapsed() < ms && server->receive(text, static_cast<int>(ms - clock.elapsed())))
            if (statusOf(text) == code) return text;
        return std::string();
    }
    std::string prack(int rseq, unsigned int cseq) {
        // The 1 is the CSeq number of the INVITE that incoming() sent.
        return request("PRACK", cseq, "RAck: " + std::to_string(rseq) + " 1 INVITE\r\n");
    }
    int m_Start = 0;
};

TEST_F(ReliableProvisionals, RepeatedUntilDeclinedAt128T1) {
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session->sendReply(reply(180, "Ringing")));
    std::vector<double> copies;
    std::string declined;
    std::string text;
    // The end is expected 128 T1 after the first copy, 6400 ms with T1 at 50, so 9000 leaves room
    // for a slow machine.
    while (declined.empty() && clock.elapsed() < 9000 && server->receive(text, 9000)) {
        if (statusOf(text) == 180) {
            if (copies.empty()) {
                EXPECT_EQ(std::to_string(m_Start + 1), value(text, "RSeq"));
                EXPECT_EQ("100rel", value(text, "Require"));
            }
            copies.push_back(clock.elapsed());
        } else if (statusOf(text) == 603) {
            declined = text;
        }
    }
    ASSERT_EQ("603 Declined", reasonLine(declined));
    const double declinedAt = clock.elapsed();
    ASSERT_FALSE(copies.empty());
    // T1 is 50 here: T1, 2T1, 4T1 ... 64T1 after the first copy.
    const std::vector<double> later(copies.begin() + 1, copies.end());
    // These are the gaps between copies. Added up they give 50, 100, 200, 400, 800, 1600 and 3200
    // ms after the first one, the last being 64 T1.
    const std::vector<std::string> problems = TestSupport::scheduleProblems(
        copies[0], later, {50, 50, 100, 200, 400, 800, 1600}, copies[0] + 128 * 50);
    // The streamed part is evaluated only when the check fails, and then the list is not empty, so
    // front() is allowed.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Only a lower limit, 5760 ms; the loop's 9000 bounds the other side.
    EXPECT_GE(declinedAt - copies[0], 0.9 * 128 * 50);
    EXPECT_EQ(Ovra::Sip::Dialogs::Finished, session->m_State);
}

TEST_F(ReliableProvisionals, ACallCancelledWhileRingingRepeatsNoMore) {
    ASSERT_TRUE(session->sendReply(reply(180, "Ringing")));
    ASSERT_FALSE(next(180).empty());
    PeerRequest cancel = peerRequest("CANCEL", 1, "", "", false);
    // The branch of the INVITE from SetUp(), the first request of this test.
    cancel.branch = "z9hG4bK-session-1";
    ASSERT_TRUE(uas.send(cancel.text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Finished; }, 2000));
    // The copies came every 50 ms at first: none in a second after the end.
    EXPECT_EQ("", next(180, 1000));
}

TEST_F(ReliableProvisionals, PrackStopsTheRepeats) {
    ASSERT_TRUE(session->sendReply(reply(180, "Ringing")));
    ASSERT_FALSE(next(180).empty());
    EXPECT_EQ("200 OK", reasonLine(prack(m_Start + 1, 2)));
    // Without the PRACK, copies would have been due 50, 100, 200 and 400 ms after the first, all
    // within this wait.
    EXPECT_TRUE(next(180, 500).empty());
}

// A second reliable response takes the place of the first, which is then neither repeated nor open
// to a PRACK. A PRACK for the older one gets 481 and does not stop the copies of the newer one.
TEST_F(ReliableProvisionals, OnlyTheLastCanBeAcknowledged) {
    ASSERT_TRUE(session->sendReply(reply(183, "Session Progress")));
    ASSERT_TRUE(session->sendReply(reply(183, "Session Progress")));
    const std::string first = next(183);
    const std::string second = next(183);
    EXPECT_EQ(std::to_string(m_Start + 1), value(first, "RSeq"));
    EXPECT_EQ(std::to_string(m_Start + 2), value(second, "RSeq"));
    EXPECT_EQ("481 RSeq/RAck mismatch", reasonLine(prack(m_Start + 1, 2)));
    const std::string again = next(183);
    EXPECT_EQ(std::to_string(m_Start + 2), value(again, "RSeq"));
}

TEST_F(ReliableProvisionals, AnOkEndsTheRepeats) {
    ASSERT_TRUE(session->sendReply(reply(180, "Ringing")));
    ASSERT_FALSE(next(180).empty());
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    // The 200 is not acknowledged and may be repeated in this time; next() skips those copies and
    // looks for a 180 alone.
    EXPECT_TRUE(next(180, 500).empty());
}

// Reliable provisional responses that we receive.
TEST_F(Session, ReliableProvisionalsArePracked) {
    const std::string invite = outgoing();
    const std::string cseq = headerOf(invite, "CSeq");
    const std::string number = cseq.substr(0, cseq.find(' '));
    // The Contact differs from the peer's real address, so the Request-URI of the PRACK shows
    // where it was taken from.
    const std::string reliable = "Require: 100rel\r\nContact: <sip:ringer@127.0.0.1:5999>\r\n";
    const std::string ringing = answerText(invite, 180, "Ringing", reliable + "RSeq: 7\r\n");
    ASSERT_TRUE(uas.send(ringing, stackPort()));
    // The same response twice, with the same RSeq 7: it must lead to one PRACK and one event.
    ASSERT_TRUE(uas.send(ringing, stackPort()));
    // Read before the stack handles the 180, since the PRACK takes the next number.
    const unsigned int before = session->m_LocalCSeq;
    const std::string prack = nextRequest();
    ASSERT_EQ("PRACK", methodOf(prack)) << prack;
    EXPECT_EQ(std::to_string(before + 1) + " PRACK", headerOf(prack, "CSeq"));
    EXPECT_EQ("7 " + number + " INVITE", value(prack, "RAck"));
    EXPECT_EQ(0u, prack.find("PRACK sip:ringer@127.0.0.1:5999 SIP/2.0"));
    // A PRACK that fails does not end the call; the next reliable response is still acknowledged.
    answer(prack, 481, "Gone");
    ASSERT_TRUE(uas.send(answerText(invite, 183, "Session Progress", reliable + "RSeq: 8\r\n"), stackPort()));
    const std::string second = nextRequest();
    ASSERT_EQ("PRACK", methodOf(second)) << second;
    EXPECT_EQ(std::to_string(before + 2) + " PRACK", headerOf(second, "CSeq"));
    answer(second, 200, "OK");
    // Require 100rel without RSeq: unreliable, queued, no PRACK.
    ASSERT_TRUE(uas.send(answerText(invite, 183, "Session Progress", reliable), stackPort()));
    EXPECT_TRUE(nextRequest(400).empty());
    // The 180 is there once despite the two copies. Both 183 are reported, with and without RSeq.
    EXPECT_EQ((std::vector<std::string>{"provisional 180", "provisional 183", "provisional 183"}), settle());
    EXPECT_TRUE(log.contains("Ignoring duplicate provisional response with rseq 7"));
    EXPECT_TRUE(spinUntil([&] { return log.contains("PRACK request completed"); }, 1000));
    EXPECT_EQ(Ovra::Sip::Dialogs::InitialOutgoingInvite, session->m_State);
    // A final answer, so that the test does not end with an INVITE still open.
    answer(invite, 486, "Busy Here");
    EXPECT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Finished; }, 1000));
}

TEST_F(Session, PrackAfterAChallengeCarriesCredentials) {
    const std::string invite = outgoing();
    answer(invite, 407, "Proxy Authentication Required",
           "Proxy-Authenticate: Digest realm=\"example.test\", nonce=\"n1\", algorithm=MD5\r\n");
    EXPECT_EQ("ACK", methodOf(raw()));
    const std::string retry = nextRequest();
    ASSERT_EQ("INVITE", methodOf(retry));
    ASSERT_TRUE(uas.send(answerText(retry, 180, "Ringing", "Require: 100rel\r\nRSeq: 1\r\n" + contact()),
                         stackPort()));
    const std::string prack = nextRequest();
    ASSERT_EQ("PRACK", methodOf(prack)) << prack;
    // The PRACK itself was not challenged: it uses the challenge that the INVITE met, which spares
    // another round trip.
    EXPECT_TRUE(has(value(prack, "Proxy-Authorization"), "Digest ")) << prack;
    answer(retry, 486, "Busy Here");
    EXPECT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Finished; }, 1000));
}

// In-dialog usages ------------------------------------------------------------

TEST_F(Session, ReferOutcomesCatchUpTheCSeq) {
    make(true);
    ASSERT_TRUE(session->Initialize(stack));
    heard.watch(*session.Raw());
    SmartPtr<Ovra::Sip::Utils::ReferPtr> refer = session->createRefer();
    ASSERT_EQ(1, session->m_Refers.Count());
    // No remote target: no Request-URI.
    EXPECT_TRUE(refer->m_RequestUri.isNull());
    session->m_LocalCSeq = 10;
    refer->setCSeq(11);
    // The callback is called directly, with no REFER on the wire. The usage used 11, so the
    // dialog's count follows from 10 to 11.
    session->cbReferDone(refer, 202);
    EXPECT_EQ(11u, session->m_LocalCSeq);
    session->m_LocalCSeq = 10;
    refer->setCSeq(7);
    session->cbReferFailed(refer, 603);
    // The usage's 7 lies behind the dialog's 10, and the count still moves on by one, to 11. It
    // does not go back to the lower number.
    EXPECT_EQ(11u, session->m_LocalCSeq);
    EXPECT_TRUE(heard.events.empty());  // queued
    EXPECT_EQ((std::vector<std::string>{"referDone 202", "referFailed 603"}), settle());
    // A usage not listed changes nothing; the listed one leaves on its end.
    SmartPtr<Ovra::Sip::Utils::ReferPtr> other(new Ovra::Sip::Utils::ReferPtr);
    // This one was not made by createRefer(), so it is not in the list.
    session->cbReferTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>(other.Raw()));
    EXPECT_EQ(1, session->m_Refers.Count());
    session->cbReferTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>(refer.Raw()));
    // An outcome alone leaves the usage listed; it goes when it is terminated.
    EXPECT_EQ(0, session->m_Refers.Count());
}

TEST_F(Session, SubscriptionsShareTheCSeqAndLeaveWhenTerminated) {
    using Ovra::Sip::Utils::SubscriptionPtr;
    make(true);
    ASSERT_TRUE(session->Initialize(stack));
    session->m_LocalCSeq = 10;
    SmartPtr<SubscriptionPtr> first = session->createSubscription();
    SmartPtr<SubscriptionPtr> second = session->createSubscription();
    EXPECT_EQ(10u, first->getCSeq());
    first->setCSeq(20);
    // The refreshed subscription used up numbers to 20. The dialog takes that over and passes it
    // to the other subscription, so that neither uses a number twice.
    session->cbSubscriptionRefreshed(first);
    EXPECT_EQ(20u, session->m_LocalCSeq);
    EXPECT_EQ(20u, first->getCSeq());
    EXPECT_EQ(20u, second->getCSeq());
    session->cbSubscriptionStateChange(second, SubscriptionPtr::NotifyPending);
    session->cbSubscriptionStateChange(first, SubscriptionPtr::NotifyActive);
    // Pending and Active keep a subscription listed; Terminated takes it out.
    EXPECT_EQ(2, session->m_Subscriptions.Count());
    EXPECT_EQ(second->getCSeq(), first->getCSeq());
    session->cbSubscriptionStateChange(first, SubscriptionPtr::NotifyTerminated);
    ASSERT_EQ(1, session->m_Subscriptions.Count());
    EXPECT_EQ(second.Raw(), session->m_Subscriptions.begin()->Raw());
    // The three state changes moved the count on by one each, from 20 to 23, and the subscription
    // that is left was told.
    EXPECT_EQ(23u, second->getCSeq());
}

TEST_F(Session, InfoOnlyInActiveInTheDialogsCSeqSpace) {
    incoming();
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    EXPECT_EQ(Ovra::Sip::Dialogs::Sending200OK, session->m_State);
    // In Sending200OK the call is not yet acknowledged, so there is no INFO but a null pointer.
    EXPECT_TRUE(session->createInfo().isNull());
    ASSERT_EQ(200, statusOf(uas.response()));
    ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    session->m_LocalCSeq = 5;
    // Returns the current number and then moves on: 5 is handed out and 6 is left behind.
    EXPECT_EQ(5u, session->getNextCSeq());
    EXPECT_EQ(6u, session->m_LocalCSeq);
    SmartPtr<Ovra::Sip::ManagedNICTPtr> info = session->createInfo();
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(7u, session->m_LocalCSeq);
    ASSERT_TRUE(info->Start());
    const std::string sent = nextRequest();
    EXPECT_EQ("INFO", methodOf(sent)) << sent;
    // The INFO goes out with the number that m_LocalCSeq shows after createInfo().
    EXPECT_EQ("7 INFO", headerOf(sent, "CSeq"));
    // Our side was called, so the tag it gave in To of the 200 now stands in From of its own
    // request.
    EXPECT_EQ(m_LocalTag, [&] {
        const std::string from = headerOf(sent, "From");
        return from.substr(from.find(";tag=") + 5);
    }());
    answer(sent, 200, "OK");
    // Our re-INVITE outstanding: WaitForUpdate, no INFO.
    SmartPtr<RequestPtr> reinvite = session->InviteTemplate(false, false, false, false, false);
    ASSERT_TRUE(session->sendReInvite(reinvite));
    EXPECT_TRUE(session->createInfo().isNull());
}

TEST_F(Session, InDialogReferEndsWithReferDone) {
    activeIncoming();
    SmartPtr<Ovra::Sip::Utils::ReferPtr> refer = session->createRefer();
    Ovra::Container::List<SmartPtr<Ovra::Sip::UriPtr>> targets;
    targets.Append(Ovra::Sip::parseUri(Bytes("sip:carol@example.test")));
    refer->setReferTo(targets);
    const unsigned int before = session->m_LocalCSeq;
    // The REFER goes to the remote target, the peer's Contact, as a request inside the dialog
    // does.
    ASSERT_TRUE(refer->Start(session->m_RemoteTarget->getUri()));
    const std::string sent = nextRequest();
    ASSERT_EQ("REFER", methodOf(sent)) << sent;
    EXPECT_EQ(std::to_string(before + 1) + " REFER", headerOf(sent, "CSeq"));
    EXPECT_EQ(m_LocalTag, [&] {
        const std::string from = headerOf(sent, "From");
        return from.substr(from.find(";tag=") + 5);
    }());
    answer(sent, 202, "Accepted");
    EXPECT_EQ((std::vector<std::string>{"referDone 202"}), settle());
    // The 202 only says that the peer has taken the REFER on; the usage stays listed for the
    // NOTIFY that tells how it went.
    EXPECT_EQ(1, session->m_Refers.Count());
    const std::string ok = request("NOTIFY", 2,
                                   "Event: refer\r\nSubscription-State: terminated;reason=noresource\r\n"
                                   "Content-Type: message/sipfrag\r\n",
                                   "SIP/2.0 200 OK\r\n");
    EXPECT_EQ("200 OK", reasonLine(ok)) << ok;
    // The terminated NOTIFY ends the usage: it leaves the list.
    EXPECT_TRUE(settle().empty());
    // The NOTIFY counts in the peer's CSeq space, so our number has moved only by the REFER.
    EXPECT_EQ(before + 1, session->m_LocalCSeq);
    EXPECT_EQ(0, session->m_Refers.Count());
}

// REFERs of the remote party -------------------------------------------------

using Ovra::Sip::Dialogs::IncomingReferPtr;

// Stands for the call above the session: follows every REFER offered.
class ReferFollower : public Ovra::Events::Object {
public:
    // Connects itself, so a follower has to be made before the REFER comes.
    explicit ReferFollower(SessionPtr& session) { Ovra::Events::Connect(session.referReceived, this, &ReferFollower::offered); }
    void offered(SmartPtr<SessionPtr>, SmartPtr<IncomingReferPtr> refer) {
        // Marked inside the signal: a REFER that nobody marks as followed is refused with 488.
        refer->setFollowed();
        refers.push_back(refer);
    }
    std::vector<SmartPtr<IncomingReferPtr>> refers;
};

// Everything after the first blank line; a text without one has no body and gives the empty
// string.
std::string bodyOf(const std::string& text) {
    const size_t at = text.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : text.substr(at + 4);
}

TEST_F(Session, RefersWithoutExactlyOneSipTargetAreRefused) {
    activeIncoming();
    ReferFollower follower(*session.Raw());
    struct Case {
        const char* label;
        std::string headers;
        const char* answer;
    };
    // A wrong number of targets or an unreadable one is the sender's mistake and gets 400, while a
    // readable URI of another scheme gets 488. The comma inside the quotes of "Dave, D." does not
    // separate targets; the one before it does.
    const Case cases[] = {
        {"no Refer-To", "", "400 Exactly One Refer-To Needed"},
        {"two Refer-To lines", "Refer-To: <sip:carol@example.test>\r\nRefer-To: <sip:dave@example.test>\r\n",
         "400 Exactly One Refer-To Needed"},
        {"two targets in one line", "Refer-To: <sip:carol@example.test>, \"Dave, D.\" <sip:dave@example.test>\r\n",
         "400 Exactly One Refer-To Needed"},
        {"not a URI", "Refer-To: <carol>\r\n", "400 Bad Refer-To"},
        {"a tel target", "Refer-To: <tel:+15551234>\r\n", "488 Not Acceptable Here"},
        {"an http target", "Refer-To: <http://example.test/>\r\n", "488 Not Acceptable Here"},
    };
    unsigned int cseq = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.answer, reasonLine(request("REFER", cseq++, c.headers)));
    }
    // The REFERs were refused before anyone was asked to follow them.
    EXPECT_TRUE(follower.refers.empty());
    EXPECT_TRUE(nextRequest(300).empty()) << "a refused REFER has no NOTIFY";
}

TEST_F(Session, RefersOutsideAnEstablishedCallOrThatNoCallFollowsAreRefused) {
    incoming();
    ReferFollower follower(*session.Raw());
    ASSERT_TRUE(session->sendReply(reply(200, "OK")));
    ASSERT_EQ(200, statusOf(uas.response()));
    // The 200 not yet acknowledged: no established call.
    EXPECT_EQ("488 Not Acceptable Here", reasonLine(request("REFER", 2, "Refer-To: <sip:carol@example.test>\r\n")));
    // The follower was connected and would have taken the REFER, so the refusal came from the
    // state alone.
    EXPECT_TRUE(follower.refers.empty());
    ASSERT_TRUE(uas.send(peerRequest("ACK", 1, "", "").text(), stackPort()));
    ASSERT_TRUE(spinUntil([&] { return session->m_State == Ovra::Sip::Dialogs::Active; }, 2000));
    // The manager's call part is not in a call, and nothing else follows.
    Ovra::Events::Disconnect(session->referReceived, &follower, &ReferFollower::offered);
    // Now the state is right and only the follower is missing; the answer is the same 488.
    EXPECT_EQ("488 Not Acceptable Here", reasonLine(request("REFER", 3, "Refer-To: <sip:carol@example.test>\r\n")));
    EXPECT_TRUE(follower.refers.empty());
}

// RFC 3515: 202, a NOTIFY with "100 Trying" at once, then the new call's
// progress, the final status ending the implicit subscription, all in the
// dialog's CSeq space.
TEST_F(Session, AFollowedReferIsAcceptedAndNotifiesTheNewCallsProgress) {
    activeIncoming();
    ReferFollower follower(*session.Raw());
    const unsigned int before = session->m_LocalCSeq;
    const std::string accepted =
        request("REFER", 2, "Refer-To: \"Carol\" <sip:carol@example.test;method=INVITE?Subject=hi>\r\n");
    EXPECT_EQ("202 Accepted", reasonLine(accepted)) << accepted;
    ASSERT_EQ(1u, follower.refers.size());
    const SmartPtr<IncomingReferPtr> refer = follower.refers.front();
    // The method parameter and the Subject header of the Refer-To URI are gone from the target.
    EXPECT_EQ("sip:carol@example.test", str(refer->getTarget()->toString(false)));
    struct Expected {
        const char* state;
        const char* frag;
    };
    // Takes the next NOTIFY and answers it. A failed assertion leaves only the lambda, and the
    // test goes on.
    const auto expectNotify = [&](unsigned int cseq, const Expected& expected) {
        const std::string notify = nextRequest();
        ASSERT_EQ("NOTIFY", methodOf(notify)) << notify;
        EXPECT_EQ(std::to_string(cseq) + " NOTIFY", headerOf(notify, "CSeq"));
        EXPECT_EQ("refer", headerOf(notify, "Event"));
        EXPECT_EQ(expected.state, headerOf(notify, "Subscription-State"));
        EXPECT_EQ("message/sipfrag;version=2.0", headerOf(notify, "Content-Type"));
        EXPECT_FALSE(headerOf(notify, "Contact").empty()) << notify;
        EXPECT_EQ(m_LocalTag, [&] {
            const std::string from = headerOf(notify, "From");
            return from.substr(from.find(";tag=") + 5);
        }());
        EXPECT_EQ(expected.frag, bodyOf(notify));
        answer(notify, 200, "OK");
    };
    expectNotify(before + 1, {"active;expires=60", "SIP/2.0 100 Trying\r\n"});
    EXPECT_TRUE(refer->Notify(180, Bytes("Ringing")));
    expectNotify(before + 2, {"active;expires=60", "SIP/2.0 180 Ringing\r\n"});
    EXPECT_FALSE(refer->isTerminated());
    EXPECT_TRUE(refer->Notify(200, Bytes("OK")));
    // The end shows at once, before the NOTIFY with the final status has been read from the wire.
    EXPECT_TRUE(refer->isTerminated());
    expectNotify(before + 3, {"terminated;reason=noresource", "SIP/2.0 200 OK\r\n"});
    // Nothing after the end.
    EXPECT_FALSE(refer->Notify(180, Bytes("Ringing")));
    EXPECT_TRUE(nextRequest(300).empty());
    // Three NOTIFYs took three numbers; the report that was turned down took none.
    EXPECT_EQ(before + 3, session->m_LocalCSeq);
}

// The transferor gone from the subscription (481): no more reports.
TEST_F(Session, AnUnknownSubscriptionEndsTheReports) {
    activeIncoming();
    ReferFollower follower(*session.Raw());
    // "r" is the short form of Refer-To and has to be understood like the long name.
    EXPECT_EQ("202 Accepted", reasonLine(request("REFER", 2, "r: <sip:carol@example.test>\r\n")));
    ASSERT_EQ(1u, follower.refers.size());
    const std::string trying = nextRequest();
    ASSERT_EQ("NOTIFY", methodOf(trying)) << trying;
    answer(trying, 481, "Subscription Does Not Exist");
    const SmartPtr<IncomingReferPtr> refer = follower.refers.front();
    // The 481 answers our NOTIFY, so the end is known only after it has come in; hence the wait.
    EXPECT_TRUE(spinUntil([&] { return refer->isTerminated(); }, 2000));
    EXPECT_FALSE(refer->Notify(200, Bytes("OK")));
}

// An attended transfer: the Refer-To URI's Replaces header (escaped, as
// RFC 3891 writes it) and the REFER's Referred-By reach the follower apart
// from the target, which addresses only the transfer target.
TEST_F(Session, AReferWithReplacesHandsTheDialogToReplaceAndTheReferrer) {
    activeIncoming();
    ReferFollower follower(*session.Raw());
    EXPECT_EQ("202 Accepted",
              reasonLine(request("REFER", 2,
                                 "Refer-To: <sip:carol@example.test;method=INVITE?Replaces=abc%40host%3Bto-tag%3D1"
                                 "%3Bfrom-tag%3D2>\r\nReferred-By: <sip:alice@example.test>\r\n")));
    ASSERT_EQ(1u, follower.refers.size());
    const SmartPtr<IncomingReferPtr> refer = follower.refers.front();
    EXPECT_EQ("sip:carol@example.test", str(refer->getTarget()->toString(false)));
    // The escapes are resolved: %40 is "@", %3B is ";" and %3D is "=". The follower gets a value
    // that can go straight into a Replaces header.
    EXPECT_EQ("abc@host;to-tag=1;from-tag=2", str(refer->getReplaces()));
    ASSERT_FALSE(refer->getReferredBy().isNull());
    EXPECT_EQ("sip:alice@example.test", str(refer->getReferredBy()->getUri()->toString(false)));
    // The REFER did not ask to go without a subscription, so NOTIFYs are due as usual.
    EXPECT_FALSE(refer->isWithoutSubscription());
}

// RFC 4488: a REFER with "Refer-Sub: false" gets a 202 that says so and no
// NOTIFY at all; the follower's reports only end the transfer.
TEST_F(Session, AReferWithoutSubscriptionIsNeverNotified) {
    activeIncoming();
    ReferFollower follower(*session.Raw());
    const unsigned int before = session->m_LocalCSeq;
    const std::string accepted = request("REFER", 2, "Refer-To: <sip:carol@example.test>\r\nRefer-Sub: false\r\n");
    EXPECT_EQ("202 Accepted", reasonLine(accepted)) << accepted;
    // The answer repeats the header, which tells the peer that no NOTIFY will come.
    EXPECT_EQ("false", headerOf(accepted, "Refer-Sub")) << accepted;
    ASSERT_EQ(1u, follower.refers.size());
    const SmartPtr<IncomingReferPtr> refer = follower.refers.front();
    EXPECT_TRUE(refer->isWithoutSubscription());
    // The report is accepted although nothing is sent, so a follower can report in the same way
    // with or without a subscription.
    EXPECT_TRUE(refer->Notify(180, Bytes("Ringing")));
    EXPECT_FALSE(refer->isTerminated());
    EXPECT_TRUE(refer->Notify(200, Bytes("OK")));
    EXPECT_TRUE(refer->isTerminated());
    EXPECT_TRUE(nextRequest(300).empty()) << "no NOTIFY without a subscription";
    // No number was taken, which also shows that not even the "100 Trying" NOTIFY was made.
    EXPECT_EQ(before, session->m_LocalCSeq);
}

}  // namespace
