// The call media part of incoming calls from sipp callers scripted by each
// case (support/caller_script.h on scenarios/scripted.xml): asked, accepted,
// declined, ignored, deflected and withdrawn, and the re-INVITEs of an
// established call.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::CallerScript;
using Interop::has;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendRecv;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using Strings = std::vector<std::string>;
using TestSupport::spinUntil;

std::string offer(const std::string& media, unsigned int version = 1) {
    return "v=0\no=bob 42 " + std::to_string(version) + " IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n" +
           media;
}

const char kAudio[] = "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
const char kVideo[] = "m=video 6002 RTP/AVP 96\na=rtpmap:96 VP8/90000\n";

class CallIncoming : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-incoming", ports.port(10));
    }
    void TearDown() override {
        role.reset();
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    bool call(Interop::SippSession& sippSession, const CallerScript& script) {
        role->expectIncoming();
        return sippSession.start(script.applyTo(sipp("scripted.xml", driver.sipPort()),
                                                sippSession.folder() + "/messages.log"));
    }
    SmartPtr<CallPtr> incoming() { return role->takeIncoming(); }
    // The position of what among the events heard, or -1.
    int indexOf(const std::string& what) const {
        const Strings all = role->heard();
        const auto at = std::find(all.begin(), all.end(), what);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }
    // The responses sipp received, as "<code> <reason>".
    Strings responses(Interop::SippSession& sippSession) {
        Strings out;
        for (const Interop::SippMessage& m : Interop::readSippMessages(sippSession.folder() + "/messages.log"))
            if (m.received && !m.message.isNull() && m.status() > 0)
                out.push_back(std::to_string(m.status()) + " " + Interop::str(m.message->ReasonPhrase()));
        return out;
    }
    std::vector<Interop::SippMessage> received(Interop::SippSession& sippSession) {
        std::vector<Interop::SippMessage> out;
        for (const Interop::SippMessage& m : Interop::readSippMessages(sippSession.folder() + "/messages.log"))
            if (m.received) out.push_back(m);
        return out;
    }
    void expectPassed(Interop::SippSession& sippSession) {
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    bool heard(const std::string& what, int ms = 10000) {
        return spinUntil(
            [&] {
                const Strings all = role->heard();
                return std::find(all.begin(), all.end(), what) != all.end();
            },
            ms);
    }
    // An established call: an audio offer accepted and acknowledged.
    SmartPtr<CallPtr> established(Ovra::Sdp::Types::Direction audio = SendRecv,
                                  Ovra::Sdp::Types::Direction video = None) {
        SmartPtr<CallPtr> part = incoming();
        if (part.isNull()) return part;
        if (!spinUntil([&] { return part->m_CallState == CallState::sIncoming; }, 5000)) {
            ADD_FAILURE() << "not asked";
            return SmartPtr<CallPtr>();
        }
        part->Accept(audio, video);
        if (!spinUntil([&] { return part->m_CallState == CallState::sActive; }, 10000)) {
            ADD_FAILURE() << "not active: " << ::testing::PrintToString(role->heard());
            return SmartPtr<CallPtr>();
        }
        settle();
        role->clear();
        log.clear();
        return part;
    }
    void settle() {
        spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 1000);
    }

    std::unique_ptr<Interop::CallRole> role{new Interop::CallRole(driver, &log)};
};

TEST_F(CallIncoming, AnOfferIsRungAcceptedAndOpenedByTheAck) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(call(sippSession, CallerScript().invite({}, "application/sdp", offer(kAudio)).expectFinal(200).pause(200).bye()));
    SmartPtr<CallPtr> part = incoming();
    ASSERT_FALSE(part.isNull());
    EXPECT_EQ(part->m_CallState, CallState::sIncoming);
    ASSERT_TRUE(part->Accept(SendRecv, None));
    ASSERT_TRUE(heard("opened"));
    ASSERT_TRUE(heard("state 8")) << ::testing::PrintToString(role->heard());
    EXPECT_EQ(part->m_CallState, CallState::sClosed);
    expectPassed(sippSession);
    const Strings codes = responses(sippSession);
    ASSERT_GE(codes.size(), 2u) << ::testing::PrintToString(codes);
    EXPECT_EQ(codes[codes.size() - 3], "180 Ringing") << ::testing::PrintToString(codes);
    EXPECT_EQ(codes[codes.size() - 2], "200 OK") << ::testing::PrintToString(codes);
    // Our answer: the audio line taken in the offer's place.
    for (const Interop::SippMessage& m : received(sippSession))
        if (m.status() == 200 && has(m.text, "INVITE")) {
            EXPECT_TRUE(has(m.text, "m=audio 4000 RTP/AVP 0")) << m.text;
        }
}

TEST_F(CallIncoming, AnInviteWithoutOfferGetsOursAndTheAckBringsTheAnswer) {
    driver.properties().setSrtpMode(3);
    const std::string answer =
        offer("m=audio 6000 RTP/SAVP 0\na=rtpmap:0 PCMU/8000\n"
              "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY\n");
    addSecret("WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY");
    Interop::SippSession sippSession;
    ASSERT_TRUE(call(sippSession, CallerScript().invite().expectFinal(200, "application/sdp", answer).pause(200).bye()));
    SmartPtr<CallPtr> part = incoming();
    ASSERT_FALSE(part.isNull());
    EXPECT_EQ(part->m_CallState, CallState::sIncoming);
    driver.properties().clearCalls();
    ASSERT_TRUE(part->Accept(SendRecv, None));
    ASSERT_TRUE(heard("opened"));
    // The answer in the ACK is answered with the key flag false.
    const auto& calls = driver.properties().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "getOurKeyForSRTP(1,false)"), calls.end())
        << ::testing::PrintToString(calls);
    ASSERT_TRUE(heard("state 8")) << ::testing::PrintToString(role->heard());
    expectPassed(sippSession);
}

TEST_F(CallIncoming, TheUsersRefusals) {
    const struct {
        const char* name;
        bool (*act)(CallPtr&);
        int status;
        const char* reason;
    } cases[] = {
        {"declined", [](CallPtr& c) { return c.Close(true); }, 603, "Declined"},
        {"not acceptable", [](CallPtr& c) { return c.Close(false); }, 488, "Not Acceptable Here"},
        {"ignored", [](CallPtr& c) { return c.Ignore(); }, 486, "Busy Here"},
        {"deflected",
         [](CallPtr& c) { return c.Deflect(Ovra::Sip::parseUri(Ovra::Bytes("sip:carol@127.0.0.9:5070"))); }, 302,
         "Moved Temporarily"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        Interop::SippSession sippSession;
        ASSERT_TRUE(call(sippSession, CallerScript().invite({}, "application/sdp", offer(kAudio)).expectFinal(c.status)));
        SmartPtr<CallPtr> part = incoming();
        ASSERT_FALSE(part.isNull());
        ASSERT_TRUE(c.act(*part.Raw()));
        EXPECT_EQ(part->m_CallState, CallState::sClosed);
        expectPassed(sippSession);
        bool found = false;
        for (const Interop::SippMessage& m : received(sippSession)) {
            if (m.status() != c.status) continue;
            found = true;
            EXPECT_EQ(Interop::str(m.message->ReasonPhrase()), c.reason);
            if (c.status == 302) {
                EXPECT_TRUE(has(m.text, "sip:carol@127.0.0.9:5070")) << m.text;
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(CallIncoming, ACancelWhileTheUserIsAskedClosesTheCall) {
    Interop::SippSession sippSession;
    // The caller gives up once the core library has heard of the call.
    ASSERT_TRUE(call(sippSession, CallerScript().invite({}, "application/sdp", offer(kAudio)).cancel(180, 300)));
    SmartPtr<CallPtr> part = incoming();
    ASSERT_FALSE(part.isNull());
    ASSERT_TRUE(heard("closed CANCEL")) << ::testing::PrintToString(role->heard());
    const Interop::CallEvent* closed = nullptr;
    for (const Interop::CallEvent& e : role->events())
        if (e.what == "closed CANCEL") closed = &e;
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->lastPartLine, "Call closed!");
    EXPECT_EQ(part->m_CallState, CallState::sClosed);
    expectPassed(sippSession);
}

// Re-INVITEs of the caller in an established call, each on a call of its
// own: what the part logs, asks and emits, and the final answer sipp gets.
TEST_F(CallIncoming, ReInvitesOfTheCaller) {
    enum Step { Answered, AskedAndAccepted, AskedAndCancelled };
    const std::string audioVideo = std::string(kAudio) + kVideo;
    const std::string videoOnly = kVideo;
    const std::string audioNoVideo = std::string(kAudio) + "m=video 0 RTP/AVP 96\n";
    const std::string noAudio = "m=audio 0 RTP/AVP 0\n";
    const std::string moved = "m=audio 6010 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
    const struct {
        const char* name;
        std::string initial;
        bool initialVideo;
        std::string reoffer;
        Step step;
        CallState asked;
        int status;
        Strings lines;
        Strings events;  // in this order
        Strings absent;
    } cases[] = {
        {"unchanged", kAudio, false, kAudio, Answered, CallState::sActive, 200,
         {},
         {},
         {"update other", "state 1", "state 2"}},
        {"video added", kAudio, false, audioVideo, AskedAndAccepted, CallState::sVideoOffered, 200,
         {"Active medialine audio: 0  video: -1", "Active offer audio: 0  video: 0", "a:6000 -> 6000   , v:-1 -> 6002",
          "video added to audio call"},
         {"state 2", "addVideo other"},
         {"closed CANCEL"}},
        {"video added, withdrawn", kAudio, false, audioVideo, AskedAndCancelled, CallState::sVideoOffered, 200,
         {"video added to audio call"},
         {"state 2", "addVideo other", "state 6", "update current"},
         {"closed CANCEL"}},
        {"audio added", videoOnly, true, audioVideo, AskedAndAccepted, CallState::sIncoming, 200,
         {"Active medialine audio: -1  video: 0", "a:-1 -> 6000   , v:6002 -> 6002"},
         {"state 1"},
         {"addVideo other"}},
        {"video to 0", audioVideo, true, audioNoVideo, Answered, CallState::sActive, 200,
         {"a:6000 -> 6000   , v:6002 -> -1", "video port went away? double checking..", "video port(s) really went 0, closing video",
          "updating sdp"},
         {"videoClosed", "update other"},
         {"state 1", "state 2"}},
        {"audio to 0", kAudio, false, noAudio, Answered, CallState::sActive, 488,
         {"audio port went away, voting not acceptable"},
         {},
         {"update other", "state 1", "state 2"}},
        {"moved", kAudio, false, moved, Answered, CallState::sActive, 200,
         {"a:6000 -> 6010   , v:-1 -> -1", "updating sdp"},
         {"update other"},
         {"state 1"}},
    };
    unsigned int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        CallerScript script;
        script.invite({}, "application/sdp", offer(c.initial)).expectFinal(200).pause(1000)
            .reInvite({}, "application/sdp", offer(c.reoffer, 2));
        if (c.step == AskedAndCancelled) {
            // And then one more, which is answered as any.
            script.cancel(180).pause(300).reInvite({}, "application/sdp", offer(c.initial, 3)).expectFinal(200);
        } else {
            script.expectFinal(c.status);
        }
        script.pause(300).bye();
        Interop::SippSession sippSession;
        ASSERT_TRUE(call(sippSession, script));
        SmartPtr<CallPtr> part = established(SendRecv, c.initialVideo ? SendRecv : None);
        ASSERT_FALSE(part.isNull());
        role->name(part->m_MediaSession->m_TheirAppliedSdp.Raw(), "current");
        driver.properties().clearCalls();
        if (c.step != Answered) {
            ASSERT_TRUE(spinUntil([&] { return part->m_CallState == c.asked; }, 10000))
                << ::testing::PrintToString(role->heard());
            if (c.step == AskedAndAccepted) {
                ASSERT_TRUE(part->Accept(SendRecv, SendRecv));
            }
        }
        ASSERT_TRUE(heard("state 8")) << ::testing::PrintToString(role->heard());
        expectPassed(sippSession);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        int last = -1;
        for (const std::string& e : c.events) {
            const int at = indexOf(e);
            EXPECT_GT(at, last) << e << " in " << ::testing::PrintToString(role->heard());
            last = std::max(last, at);
        }
        for (const std::string& e : c.absent)
            EXPECT_EQ(indexOf(e), -1) << e << " in " << ::testing::PrintToString(role->heard());
        // The call stays up until the caller's BYE closes it.
        const Strings all = role->heard();
        EXPECT_EQ(std::count(all.begin(), all.end(), "closed null"), 1) << ::testing::PrintToString(all);
        EXPECT_EQ(indexOf("closed null"), static_cast<int>(all.size()) - 2) << ::testing::PrintToString(all);
        // The user was asked (180) only where the part asks.
        const Strings codes = responses(sippSession);
        const long ringing = std::count(codes.begin(), codes.end(), "180 Ringing");
        EXPECT_EQ(ringing, c.step == Answered ? 1 : 2) << ::testing::PrintToString(codes);
        EXPECT_NE(std::find(codes.begin(), codes.end(),
                            std::to_string(c.status) + (c.status == 200 ? " OK" : " Not Acceptable Here")),
                  codes.end())
            << ::testing::PrintToString(codes);
        // A changed offer the codecs check takes needs no fallback.
        const auto& calls = driver.properties().calls();
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "checkOfferedCodecsFallback()"), calls.end())
            << ::testing::PrintToString(calls);
        if (std::find(c.lines.begin(), c.lines.end(), "updating sdp") != c.lines.end()) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), "checkOfferedCodecs()"), calls.end())
                << ::testing::PrintToString(calls);
        }
        ++run;
    }
    EXPECT_EQ(run, sizeof(cases) / sizeof(cases[0]));
}

// INFO and a NOTIFY "talk" in the dialog reach the part, queued.
TEST_F(CallIncoming, InfoAndRemoteEventsInTheDialog) {
    driver.stack()->m_ServerSettings.setRemoteControllingEnabled(true);
    Interop::SippSession sippSession;
    ASSERT_TRUE(call(sippSession, CallerScript()
                                      .invite({}, "application/sdp", offer(kAudio))
                                      .expectFinal(200)
                                      .pause(1000)
                                      .inDialog("INFO", {}, "application/dtmf-relay", "Signal=5\nDuration=160\n")
                                      .inDialog("NOTIFY", {"Event: talk", "Subscription-State: active"})
                                      .pause(300)
                                      .bye()));
    SmartPtr<CallPtr> part = established();
    ASSERT_FALSE(part.isNull());
    ASSERT_TRUE(heard("remoteEvent talk")) << ::testing::PrintToString(role->heard());
    EXPECT_GE(indexOf("info INFO"), 0) << ::testing::PrintToString(role->heard());
    EXPECT_LT(indexOf("info INFO"), indexOf("remoteEvent talk"));
    ASSERT_TRUE(heard("state 8")) << ::testing::PrintToString(role->heard());
    expectPassed(sippSession);
}

}  // namespace
