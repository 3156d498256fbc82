// The call media part of incoming calls from sipp callers scripted by each
// case (support/caller_script.h on scenarios/scripted.xml): asked, accepted,
// declined, ignored, deflected and withdrawn, and the re-INVITEs of an
// established call.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager.h"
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
using Ovra::Sip::Dialogs::MediaSessionPtr;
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
    const std::vector<SmartPtr<Ovra::Sip::IST>>& handed() const {
        return driver.stack()->getDialogManager()->receivedInvites();
    }
    bool call(Interop::SippSession& sippSession, const CallerScript& script) {
        m_Handed = handed().size();
        return sippSession.start(script.applyTo(sipp("scripted.xml", driver.sipPort()),
                                                sippSession.folder() + "/messages.log"));
    }
    // The caller's INVITE made into a media session, as the session manager
    // makes it, and its call part watched as the core library takes it.
    SmartPtr<CallPtr> incoming() {
        if (!spinUntil([&] { return handed().size() > m_Handed; }, 10000)) {
            ADD_FAILURE() << "no INVITE arrived";
            return SmartPtr<CallPtr>();
        }
        m_Handed = handed().size();
        media = new MediaSessionPtr;
        media->Initialize(driver.stack(), handed().back());
        if (media->m_Call.isNull()) {
            ADD_FAILURE() << "no call part";
            return SmartPtr<CallPtr>();
        }
        SmartPtr<CallPtr> part = media->m_Call;
        role->watch(part);
        return part;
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
    SmartPtr<CallPtr> established() {
        SmartPtr<CallPtr> part = incoming();
        if (part.isNull()) return part;
        if (!spinUntil([&] { return part->m_CallState == CallState::sIncoming; }, 5000)) {
            ADD_FAILURE() << "not asked";
            return SmartPtr<CallPtr>();
        }
        part->Accept(SendRecv, None);
        if (!spinUntil([&] { return part->m_CallState == CallState::sActive; }, 10000)) {
            ADD_FAILURE() << "not active: " << ::testing::PrintToString(role->heard());
            return SmartPtr<CallPtr>();
        }
        settle();
        role->clear();
        return part;
    }
    void settle() {
        spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 1000);
    }

    SmartPtr<MediaSessionPtr> media;
    std::unique_ptr<Interop::CallRole> role{new Interop::CallRole(driver, &log)};
    size_t m_Handed = 0;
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
    ASSERT_TRUE(call(sippSession, CallerScript().invite({}, "application/sdp", offer(kAudio)).cancel(180)));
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

}  // namespace
