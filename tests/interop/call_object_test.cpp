// The SIP call object over real dialogs, driven as the core library drives
// it: outgoing calls to sipp user agent servers scripted by each case
// (support/sipp_script.h on scenarios/uas_script.xml), incoming calls from
// scripted sipp callers (support/caller_script.h on scenarios/scripted.xml),
// taken from the session manager's announcements the way the caller does.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"
#include "tests/ovra/sip/call/call_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::CallerScript;
using Interop::has;
using Interop::literalRegex;
using Interop::SippRun;
using Interop::SippScript;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendRecv;
using SipCall = Ovra::Sip::Call::CallPtr;
using Strings = std::vector<std::string>;
using TestSupport::spinUntil;

std::string sdp(const std::string& media, unsigned int version = 1) {
    return "v=0\no=peer 42 " + std::to_string(version) + " IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n" +
           media;
}

std::string audio(const std::string& direction, int port = 6000) {
    return "m=audio " + std::to_string(port) + " RTP/AVP 0\na=rtpmap:0 PCMU/8000\n" +
           (direction.empty() ? std::string() : "a=" + direction + "\n");
}

// A regexp of sipp's that finds text anywhere in a message.
std::string anywhere(const std::string& text) { return "(.|\\r|\\n)*" + literalRegex(text) + "(.|\\r|\\n)*"; }

const char kVideo[] = "m=video 6002 RTP/AVP 96\na=rtpmap:96 VP8/90000\na=sendrecv\n";

// The session manager's announcements, kept as the caller takes them.
class Announced : public Ovra::Events::Object {
public:
    struct Media {
        SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session;
        SmartPtr<Ovra::Sip::UriPtr> remote;
        SmartPtr<Ovra::Sip::RequestPtr> invite;
    };
    void heard(SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session, const SmartPtr<Ovra::Sip::UriPtr>& remote,
               const SmartPtr<Ovra::Sip::RequestPtr>& invite, const Bytes&) {
        media.push_back({session, remote, invite});
    }
    std::vector<Media> media;
};

class CallObjectInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-callobject", ports.port(10));
        caller = new Ovra::Sip::Call::CallerPtr;
        caller->m_Stack = driver.stack();
        Ovra::Events::Connect(driver.stack()->getDialogManager()->incomingMedia, &announced, &Announced::heard);
    }
    void TearDown() override {
        calls.clear();
        announced.media.clear();
        caller = nullptr;
        driver.stop();
        Interop::DriverTest::TearDown();
    }

    std::string peer() const { return "sip:bob@127.0.0.1:" + std::to_string(ports.port(10)); }

    // A new outgoing call towards uri, heard by the case.
    SmartPtr<SipCall> newCall(const std::string& uri = std::string()) {
        SmartPtr<SipCall> call(new SipCall);
        heard.watch(*call.Raw());
        EXPECT_TRUE(call->Initialize(SipCall::CallerRef(caller),
                                     Ovra::Sip::parseUri(Interop::bytes(uri.empty() ? peer() : uri))));
        call->SetPropertyProvider(&driver.properties());
        calls.push_back(call);
        return call;
    }
    static SmartPtr<Ovra::Call::ParticipantsPtr> participants(int count) {
        SmartPtr<Ovra::Call::ParticipantsPtr> list(new Ovra::Call::ParticipantsPtr);
        for (int i = 0; i < count; ++i) {
            SmartPtr<Ovra::Call::ParticipantPtr> p(new Ovra::Call::ParticipantPtr);
            p->uri = Ovra::Sip::parseUri(Interop::bytes("sip:p" + std::to_string(i) + "@127.0.0.1"));
            list->addParticipant(p);
        }
        return list;
    }
    static bool open(SipCall& call, Ovra::Call::call_type_t type, int count = 1, bool conference = false,
                     const Strings& info = {}) {
        Ovra::Container::List<Bytes> texts;
        for (const std::string& t : info) texts.Append(Interop::bytes(t));
        return call.Open(type, participants(count), conference, SmartPtr<Ovra::Call::CallPtr>(), texts);
    }
    SippRun uas(const SippScript& script) const {
        SippRun run = script.applyTo(sipp("uas_script.xml", driver.sipPort()));
        run.timeoutSeconds = 30;  // two 491 waits fit
        return run;
    }

    // sipp's steps of a call answered 200 with answer after a 180; the
    // INVITE's text must match every regexp.
    static SippScript answered(const std::string& answer, const Strings& inviteChecks = {}) {
        SippScript s;
        s.expect("INVITE", inviteChecks).reply("180 Ringing", "uas").pause(100);
        s.reply("200 OK", "uas", {}, "application/sdp", answer).expect("ACK");
        return s;
    }
    static SippScript& hangUp(SippScript& s) { return s.expect("BYE").reply("200 OK", ""); }

    bool heardIt(const std::string& what, int ms = 10000) {
        return spinUntil([&] { return heard.heard(what); }, ms);
    }
    size_t count(const std::string& what) const {
        return static_cast<size_t>(std::count(heard.all.begin(), heard.all.end(), what));
    }
    void expectPassed(Interop::SippSession& sippSession) {
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    void settle() { spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 1000); }

    // An established outgoing call of the script (which answers with
    // answer and goes on with the case's steps).
    SmartPtr<SipCall> established(Interop::SippSession& sippSession, const SippScript& script) {
        if (!sippSession.start(uas(script))) {
            ADD_FAILURE() << "sipp did not start";
            return SmartPtr<SipCall>();
        }
        SmartPtr<SipCall> call = newCall();
        if (!open(*call.Raw(), Ovra::Call::Audio) || !heardIt("state 5 2")) {
            ADD_FAILURE() << "not established: " << ::testing::PrintToString(heard.all) << sippSession.finish().output;
            return SmartPtr<SipCall>();
        }
        settle();
        heard.all.clear();
        log.clear();
        return call;
    }

    // sipp calling us with script; the call made from the announced media
    // session as the caller makes it.
    bool calling(Interop::SippSession& sippSession, const CallerScript& script, const Strings& extra = {}) {
        m_Announced = announced.media.size();
        SippRun run = script.applyTo(sipp("scripted.xml", driver.sipPort()), sippSession.folder() + "/messages.log");
        run.extra.insert(run.extra.end(), extra.begin(), extra.end());
        return sippSession.start(run);
    }
    SmartPtr<SipCall> incoming() {
        if (!spinUntil([&] { return announced.media.size() > m_Announced; }, 10000)) {
            ADD_FAILURE() << "no incoming media";
            return SmartPtr<SipCall>();
        }
        const Announced::Media m = announced.media.back();
        SmartPtr<SipCall> call(new SipCall);
        heard.watch(*call.Raw());
        EXPECT_TRUE(call->Initialize(SipCall::CallerRef(caller), m.session->getCall(), m.remote, m.invite));
        call->SetPropertyProvider(&driver.properties());
        calls.push_back(call);
        return call;
    }
    SmartPtr<Ovra::Sip::Call::CallerPtr> caller;
    CallTest::Heard heard;
    Announced announced;
    std::vector<SmartPtr<SipCall>> calls;
    size_t m_Announced = 0;
};

// Our INVITE, its ringing, an early identity and the answers that decide
// the state.
TEST_F(CallObjectInterop, AnOutgoingCallRingsIsNamedAndAnswered) {
    const struct {
        const char* name;
        Ovra::Call::call_type_t type;
        std::string answer;
        const char* active;
        const char* closed;
    } cases[] = {
        {"sendrecv", Ovra::Call::Audio, sdp(audio("sendrecv")), "state 5 2", "state 0 5"},
        {"sendonly", Ovra::Call::Audio, sdp(audio("sendonly")), "state 10 2", "state 0 10"},
        {"video taken, audio refused", Ovra::Call::Video, sdp(audio("", 0) + kVideo), "state 5 2", "state 0 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.all.clear();
        log.clear();
        SippScript s;
        s.expect("INVITE", {anywhere("VORQ-Session-Info: <a>, <b>"),
                            anywhere("X-Vantrel-Client-Session-Info: <a>, <b>")})
            .reply("180 Ringing", "uas")
            .pause(100)
            .reply("183 Session Progress", "uas", {"P-Asserted-Identity: \"Carol Office\" <sip:5678@127.0.0.1>"})
            .pause(100)
            .reply("200 OK", "uas", {}, "application/sdp", c.answer)
            .expect("ACK");
        hangUp(s);
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(uas(s)));
        SmartPtr<SipCall> call = newCall();
        ASSERT_TRUE(open(*call.Raw(), c.type, 1, false, {"a", "b"}));
        EXPECT_EQ(heard.all, Strings({"state 1 0"}));
        EXPECT_EQ(call->m_Call->m_MediaSession->getType(), Ovra::Sip::Dialogs::MediaType::TwoPartyCall);
        ASSERT_TRUE(heardIt(c.active)) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
        // The 183 keeps the state, names the remote party and finds it
        // transferred (bob answers as 5678).
        const auto at = [&](const std::string& what) {
            return std::find(heard.all.begin(), heard.all.end(), what) - heard.all.begin();
        };
        EXPECT_LT(at("state 2 1"), at("provisional 180"));
        EXPECT_LT(at("provisional 180"), at("provisional 183"));
        EXPECT_EQ(count("state 2 1"), 1u);
        EXPECT_EQ(Interop::str(call->m_RemoteUri->DisplayName()), "Carol Office");
        EXPECT_TRUE(heardIt("transferred"));
        EXPECT_TRUE(log.contains("Call transferred to: \"Carol Office\" <sip:5678@127.0.0.1>"));

        // Close: the state first, while the part still runs; then the
        // part's close, without a second state change.
        std::string partStateAtClose;
        heard.onEvent = [&](const std::string& what) {
            if (what == "state 0 5" || what == "state 0 10")
                partStateAtClose = std::to_string(static_cast<int>(call->m_Call->m_CallState));
        };
        const std::string closedFrom = c.closed;
        heard.all.clear();
        EXPECT_TRUE(call->Close(false));
        heard.onEvent = nullptr;
        EXPECT_EQ(partStateAtClose, "6");
        ASSERT_TRUE(spinUntil([&] { return heard.heard("closed null") || heard.heard("closed 200"); }, 10000))
            << ::testing::PrintToString(heard.all);
        EXPECT_EQ(heard.all.front(), closedFrom);
        EXPECT_EQ(count(closedFrom), 1u);
        EXPECT_EQ(heard.all.size(), 2u) << ::testing::PrintToString(heard.all);
        expectPassed(sippSession);
    }
}

TEST_F(CallObjectInterop, OpenTakesTheMediaTypeAndCanBeRepeated) {
    // Three participants, or the conference flag: a conference call; a
    // type of 2 is an audio-only call. Each is refused busy and ends.
    const struct {
        const char* name;
        int type;
        int participants;
        bool conference;
        Ovra::Sip::Dialogs::MediaType media;
    } cases[] = {
        {"three participants", 0, 3, false, Ovra::Sip::Dialogs::MediaType::ConferenceCall},
        {"conference flag", 0, 1, true, Ovra::Sip::Dialogs::MediaType::ConferenceCall},
        {"type 2", 2, 1, false, Ovra::Sip::Dialogs::MediaType::TwoPartyCall},
    };
    SmartPtr<SipCall> call = newCall();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SippScript s;
        s.expect("INVITE", {anywhere("m=audio")})
            .reply("486 Busy Here", "uas")
            .expect("ACK");
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(uas(s)));
        heard.all.clear();
        // Opened again after the previous call ended.
        ASSERT_TRUE(open(*call.Raw(), static_cast<Ovra::Call::call_type_t>(c.type), c.participants, c.conference));
        EXPECT_EQ(call->m_Call->m_MediaSession->getType(), c.media);
        EXPECT_EQ(call->m_Participants->participants.Count(), static_cast<unsigned int>(c.participants));
        // Outside Closed it cannot be opened.
        EXPECT_FALSE(open(*call.Raw(), Ovra::Call::Audio));
        ASSERT_TRUE(heardIt("state 0 1")) << ::testing::PrintToString(heard.all);
        expectPassed(sippSession);
        if (c.type == 2) {
            const std::string offer = Interop::str(call->m_Call->m_MediaSession->m_OurSdp->toString());
            EXPECT_TRUE(has(offer, "m=audio")) << offer;
            EXPECT_FALSE(has(offer, "m=video")) << offer;
        }
        settle();
    }
    // A call whose Open failed (its caller's stack had no session manager
    // then) stays Closed and opens later.
    caller->m_Stack = new Ovra::Sip::StackPtr;
    heard.all.clear();
    EXPECT_FALSE(open(*call.Raw(), Ovra::Call::Audio));
    EXPECT_EQ(call->m_State, Ovra::Call::Closed);
    EXPECT_TRUE(heard.all.empty());
    caller->m_Stack = driver.stack();
    SippScript s;
    s.expect("INVITE").reply("486 Busy Here", "uas").expect("ACK");
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(uas(s)));
    ASSERT_TRUE(open(*call.Raw(), Ovra::Call::Audio));
    ASSERT_TRUE(heardIt("state 0 1"));
    expectPassed(sippSession);
}

TEST_F(CallObjectInterop, AnAnonymousCallGoesOutFromTheAnonymousUri) {
    SippScript s;
    s.expect("INVITE", {"(.|\\r|\\n)*\\r\\nFrom: [^\\r]*sip:anonymous@anonymous\\.invalid(.|\\r|\\n)*",
                        anywhere("Privacy: id")})
        .reply("486 Busy Here", "uas")
        .expect("ACK");
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(uas(s)));
    SmartPtr<SipCall> call = newCall();
    call->setAnonymousCall();
    ASSERT_TRUE(open(*call.Raw(), Ovra::Call::Audio));
    EXPECT_TRUE(call->m_Call->m_MediaSession->m_Anonymous);
    ASSERT_TRUE(heardIt("state 0 1"));
    expectPassed(sippSession);
}

// Our hold and resume, answered: the hold's answer gives Held whatever it
// says; ToggleHold asks for hold in HeldByRemote and resume in Held.
TEST_F(CallObjectInterop, HoldAndResumeAreAnswered) {
    SippScript s = answered(sdp(audio("sendonly")));
    s.expect("INVITE", {anywhere("a=sendonly")})
        .reply("200 OK", "", {}, "application/sdp", sdp(audio("sendrecv"), 2))
        .expect("ACK");
    s.expect("INVITE", {anywhere("a=sendrecv")})
        .reply("200 OK", "", {}, "application/sdp", sdp(audio("sendrecv"), 3))
        .expect("ACK");
    hangUp(s);
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(uas(s)));
    SmartPtr<SipCall> call = newCall();
    ASSERT_TRUE(open(*call.Raw(), Ovra::Call::Audio));
    ASSERT_TRUE(heardIt("state 10 2")) << ::testing::PrintToString(heard.all);
    settle();
    heard.all.clear();
    ASSERT_TRUE(call->ToggleHold());
    EXPECT_EQ(heard.all, Strings({"state 7 10"}));
    EXPECT_FALSE(call->ToggleHold());  // under way: refused
    EXPECT_FALSE(call->ReInvite());
    ASSERT_TRUE(heardIt("state 6 7")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    settle();
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(heardIt("state 5 8")) << ::testing::PrintToString(heard.all);
    settle();
    EXPECT_TRUE(call->Close(false));
    expectPassed(sippSession);
}

// A refused hold: 491 arms the wait of the Call-ID's owner and gives
// Active back at once; the wait's end offers the hold again. A refused
// resume gives Held back. A 488 arms nothing.
TEST_F(CallObjectInterop, ARefusedHoldIsOfferedAgainAfterItsWait) {
    SippScript s = answered(sdp(audio("sendrecv")));
    s.expect("INVITE").reply("491 Request Pending", "").expect("ACK");
    s.expect("INVITE").reply("200 OK", "", {}, "application/sdp", sdp(audio("sendrecv"), 2)).expect("ACK");
    s.expect("INVITE").reply("491 Request Pending", "").expect("ACK");
    s.expect("INVITE").reply("488 Not Acceptable Here", "").expect("ACK");
    hangUp(s);
    Interop::SippSession sippSession;
    SmartPtr<SipCall> call = established(sippSession, s);
    ASSERT_FALSE(call.isNull());

    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(heardIt("update failed")) << ::testing::PrintToString(heard.all);
    EXPECT_EQ(heard.all, Strings({"state 7 5", "state 5 7", "update failed"}));
    EXPECT_TRUE(log.contains("Re-offer not taken, media unchanged"));
    ASSERT_FALSE(call->m_PendingUpdate.isNull());
    const unsigned int wait = call->m_PendingUpdate->getTimer().GetTimeout();
    EXPECT_EQ(wait % 10, 0u);
    EXPECT_GE(wait, 2100u);
    EXPECT_LE(wait, 3990u);
    ASSERT_TRUE(heardIt("pending 7 4", 6000));
    EXPECT_TRUE(call->m_PendingUpdate.isNull());

    // The hold again, taken; then a refused resume.
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(heardIt("state 6 7"));
    settle();
    heard.all.clear();
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(heardIt("update failed"));
    EXPECT_EQ(heard.all, Strings({"state 8 6", "state 6 8", "update failed"}));
    ASSERT_TRUE(heardIt("pending 8 4", 6000));

    // Resumed for the last refusal: 488, and no wait.
    call->m_State = Ovra::Call::Active;  // as the core library would see after a resume
    heard.all.clear();
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(heardIt("update failed"));
    EXPECT_EQ(heard.all, Strings({"state 7 5", "state 5 7", "update failed"}));
    EXPECT_FALSE(call->m_PendingUpdate->getTimer().IsRunning());
    EXPECT_TRUE(call->Close(false));
    expectPassed(sippSession);
}

// A video change rung by the remote side can be withdrawn; its 487 gives
// Active back. A re-INVITE rung and refused 488 does the same.
TEST_F(CallObjectInterop, AReofferRungAndEndedReturnsToActive) {
    SippScript s = answered(sdp(audio("sendrecv")));
    s.expect("INVITE", {anywhere("m=video")}).reply("180 Ringing", "");
    s.raw("  <recv request=\"CANCEL\">\n    <action>\n"
          "      <ereg regexp=\"CSeq: ([0-9]+)\" search_in=\"msg\" assign_to=\"whole,cseq\"/>\n"
          "    </action>\n  </recv>\n"
          "  <send>\n    <![CDATA[\n\n      SIP/2.0 200 OK\n      [last_Via:]\n      [last_From:]\n"
          "      [last_To:]\n      [last_Call-ID:]\n      [last_CSeq:]\n      Content-Length: 0\n\n    ]]>\n  </send>\n"
          "  <send>\n    <![CDATA[\n\n      SIP/2.0 487 Request Terminated\n      [last_Via:]\n      [last_From:]\n"
          "      [last_To:]\n      [last_Call-ID:]\n      CSeq: [$cseq] INVITE\n      Content-Length: 0\n\n    ]]>\n"
          "  </send>\n  <recv request=\"ACK\"/>\n  <Reference variables=\"whole\"/>\n");
    s.expect("INVITE").reply("180 Ringing", "").pause(100).reply("488 Not Acceptable Here", "").expect("ACK");
    hangUp(s);
    Interop::SippSession sippSession;
    SmartPtr<SipCall> call = established(sippSession, s);
    ASSERT_FALSE(call.isNull());
    EXPECT_FALSE(call->CancelVideo());  // nothing rings

    ASSERT_TRUE(call->SetVideo(SendRecv));
    EXPECT_EQ(heard.all, Strings({"state 9 5"}));
    ASSERT_TRUE(heardIt("provisional 180")) << sippSession.finish().output;
    EXPECT_EQ(call->m_State, Ovra::Call::RemoteAlerting);
    EXPECT_FALSE(call->SetVideo(None));
    EXPECT_TRUE(call->CancelVideo());
    ASSERT_TRUE(heardIt("update failed")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    EXPECT_EQ(heard.all, Strings({"state 9 5", "state 2 9", "provisional 180", "state 5 2", "update failed"}));
    settle();

    heard.all.clear();
    ASSERT_TRUE(call->ReInvite());
    ASSERT_TRUE(heardIt("update failed")) << ::testing::PrintToString(heard.all);
    EXPECT_EQ(heard.all, Strings({"state 2 5", "provisional 180", "state 5 2", "update failed"}));
    EXPECT_TRUE(call->Close(false));
    expectPassed(sippSession);
}

// An incoming call: offered, accepted once, opened by the ACK; then the
// caller's re-INVITEs.
TEST_F(CallObjectInterop, AnIncomingCallAndTheCallersReInvites) {
    CallerScript script;
    script.invite({}, "application/sdp", sdp(audio("sendrecv")))
        .expectFinal(200)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("sendonly"), 2))
        .expectFinal(200)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("recvonly"), 3))
        .expectFinal(200)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("sendrecv"), 4))
        .expectFinal(200)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("sendrecv") + "a=ptime:20\n", 5))
        .expectFinal(200)
        .pause(300)
        .bye();
    Interop::SippSession sippSession;
    ASSERT_TRUE(calling(sippSession, script));
    SmartPtr<SipCall> call = incoming();
    ASSERT_FALSE(call.isNull());
    EXPECT_EQ(call->m_State, Ovra::Call::IncomingOffered);
    EXPECT_FALSE(call->isOutgoing());
    ASSERT_TRUE(call->Accept(SendRecv, None));
    EXPECT_FALSE(call->Accept(SendRecv, None));
    ASSERT_TRUE(heardIt("state 0 5")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    // Each re-INVITE comes as the part's update and then its commit: the
    // sendonly one holds (its commit repeats HeldByRemote, dropped), the
    // recvonly one changes nothing, the sendrecv one gives Active and its
    // commit Active again, and the refresh Active once more.
    EXPECT_EQ(heard.all, Strings({"state 3 0", "state 4 3", "state 5 4", "state 10 5", "state 5 10", "state 5 5",
                                  "state 5 5", "closed null", "state 0 5"}));
    expectPassed(sippSession);
}

// The caller adds video: withdrawn while the user is asked, which keeps
// the call; then offered again and accepted.
TEST_F(CallObjectInterop, AVideoOfferIsWithdrawnOrAccepted) {
    CallerScript script;
    script.invite({}, "application/sdp", sdp(audio("sendrecv")))
        .expectFinal(200)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("sendrecv") + kVideo, 2))
        .cancel(180, 300)
        .pause(300)
        .reInvite({}, "application/sdp", sdp(audio("sendrecv") + kVideo, 3))
        .expectFinal(200)
        .pause(300)
        .bye();
    Interop::SippSession sippSession;
    ASSERT_TRUE(calling(sippSession, script));
    SmartPtr<SipCall> call = incoming();
    ASSERT_FALSE(call.isNull());
    ASSERT_TRUE(call->Accept(SendRecv, None));
    ASSERT_TRUE(heardIt("state 5 4"));
    ASSERT_TRUE(heardIt("add video")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    heard.all.clear();
    // Withdrawn: back to Active, the call stays.
    ASSERT_TRUE(heardIt("state 5 3")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    EXPECT_FALSE(heard.heard("closed"));
    ASSERT_TRUE(heardIt("add video")) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    EXPECT_EQ(call->m_State, Ovra::Call::IncomingOffered);
    heard.all.clear();
    ASSERT_TRUE(call->Accept(SendRecv, SendRecv));
    ASSERT_TRUE(heardIt("state 5 4")) << ::testing::PrintToString(heard.all);
    EXPECT_EQ(heard.all, Strings({"state 4 3", "state 5 4"}));
    ASSERT_TRUE(heardIt("state 0 5", 15000)) << ::testing::PrintToString(heard.all) << sippSession.finish().output;
    expectPassed(sippSession);
}

// The INVITE's identities count only from the server's address; with
// them the remote party is named, the participant carries them and the
// Diversion's follow-me value is read.
TEST_F(CallObjectInterop, IdentitiesCountOnlyFromTheServer) {
    const struct {
        const char* name;
        const char* localIp;
        unsigned int identities;
        const char* displayName;
    } cases[] = {
        {"from the server's address", "127.0.0.1", 2, "Carol C"},
        {"from elsewhere", "127.0.0.2", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallerScript script;
        script
            .invite({"P-Asserted-Identity: \"Carol C\" <sip:carol@example.test>", "P-Asserted-Identity: <tel:+15550100>",
                     "Diversion: <sip:desk@127.0.0.1>;reason=unconditional",
                     "Diversion: <sip:mobile@127.0.0.1>;reason=follow-me"},
                    "application/sdp", sdp(audio("sendrecv")))
            .expectFinal(486);
        Interop::SippSession sippSession;
        ASSERT_TRUE(calling(sippSession, script, {"-i", c.localIp}));
        SmartPtr<SipCall> call = incoming();
        ASSERT_FALSE(call.isNull());
        EXPECT_EQ(call->getAssertedIdentities().Count(), c.identities);
        EXPECT_EQ(Interop::str(call->m_RemoteUri->DisplayName()), c.displayName);
        ASSERT_EQ(call->m_Participants->participants.Count(), 1u);
        EXPECT_EQ((*call->m_Participants->participants.begin())->identities.Count(), c.identities);
        ASSERT_FALSE(call->m_DiversionUri.isNull());
        EXPECT_EQ(Interop::str(call->m_DiversionUri->toString(false)), "sip:mobile@127.0.0.1");
        EXPECT_TRUE(call->Ignore());
        expectPassed(sippSession);
    }
    EXPECT_TRUE(log.contains("P-Asserted-Identity from untrusted source ignored: 127.0.0.2"));
    EXPECT_EQ(log.count("P-Asserted-Identity from untrusted source ignored: "), 1u);
}

// Invited into a conference: the focus names the call.
TEST_F(CallObjectInterop, AConferenceInvitationIsNamedByItsFocus) {
    CallerScript script;
    script.invite({"Contact: <sip:conf-7@127.0.0.1>;isfocus"}, "application/sdp", sdp(audio("sendrecv")))
        .expectFinal(603);
    Interop::SippSession sippSession;
    ASSERT_TRUE(calling(sippSession, script));
    SmartPtr<SipCall> call = incoming();
    ASSERT_FALSE(call.isNull());
    EXPECT_TRUE(call->isConference());
    ASSERT_FALSE(call->getUri().isNull());
    EXPECT_EQ(Interop::str(call->getUri()->toString(false)), "sip:conf-7@127.0.0.1");
    EXPECT_NE(Interop::str(call->m_RemoteUri->toString(false)), "sip:conf-7@127.0.0.1");
    EXPECT_TRUE(call->Close(true));
    expectPassed(sippSession);
}

// sipp answers with PCMU alone (no telephone-event): the call's tones go as
// INFO with an application/dtmf-relay body, one after the other's answer.
TEST_F(CallObjectInterop, TonesWithoutTelephoneEventsGoByInfo) {
    SippScript s = answered(sdp(audio("sendrecv")));
    for (const char* signal : {"Signal=5", "Signal=#"})
        s.expect("INFO", {anywhere("Content-Type: application/dtmf-relay"), anywhere(signal)}).reply("200 OK", "");
    hangUp(s);
    Interop::SippSession sippSession;
    SmartPtr<SipCall> call = established(sippSession, s);
    ASSERT_FALSE(call.isNull());
    EXPECT_FALSE(call->SendDtmfInfo(16));
    ASSERT_TRUE(call->SendDtmfInfo(5));
    // Queued behind the first one's INFO.
    ASSERT_TRUE(call->SendDtmfInfo(11));
    // Both answered, in order, before the BYE.
    const auto sent = [&] {
        const std::vector<std::string> lines = log.messages();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("Tone sent by INFO") != std::string::npos; });
    };
    EXPECT_TRUE(spinUntil([&] { return sent() == 2; }, 10000)) << sippSession.finish().output;
    EXPECT_TRUE(call->Close(false));
    expectPassed(sippSession);
}

}  // namespace
