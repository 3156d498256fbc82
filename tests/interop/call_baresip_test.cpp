// The call media part against baresip 1.0 registered at kamailio
// (templates/calls.cfg: registrar, Record-Route, no challenge), which
// answers every call at once (peers/baresip_ua.py): our calls over SRTP and
// plain RTP, our hold, and a blind transfer that makes baresip call a sipp
// server (scenarios/uas_call_busy.xml). No RTP is exchanged.
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peer_process.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::has;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using Strings = std::vector<std::string>;
using TestSupport::spinUntil;

class CallBaresip : public Interop::KamailioInteropTest {
protected:
    void TearDown() override {
        role.reset();
        driver.stop();
        if (baresip) baresip->stop();
        Interop::KamailioInteropTest::TearDown();
    }
    // baresip registered under a user of the case's own (the registrar
    // takes any), answering by itself.
    void startBaresip(bool srtp) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        user = std::string("bob-") + test->name();
        baresip.reset(new Interop::PeerProcess("baresip"));
        std::vector<std::string> arguments = {Interop::interopSourceDir() + "/peers/baresip_ua.py",
                                              "--folder", baresip->folder() + "/ua", "--user", user,
                                              "--domain", state.domain, "--registrar",
                                              std::to_string(state.sipPort), "--answermode", "auto"};
        if (srtp) arguments.insert(arguments.end(), {"--mediaenc", "srtp-mand"});
        ASSERT_TRUE(baresip->start("python3", arguments, "python3"));
        ASSERT_TRUE(baresip->waitForLog("READY", 30000)) << baresip->report();
        const auto registered = [&] {
            return has(state.kamcmd({"ul.lookup", "location", user + "@" + state.domain}), "Contact");
        };
        ASSERT_TRUE(spinUntil(registered, 15000)) << state.logTail() << baresip->report();
    }
    void startUs() {
        Interop::Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-calls";
        addSecret(d.password);
        d.domain = state.domain;
        d.serverPort = state.sipPort;
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }
    std::string bob() const { return "sip:" + user + "@" + state.domain; }
    // Our call to baresip in the mode, up to sActive.
    SmartPtr<CallPtr> answeredCall(int mode) {
        driver.properties().setSrtpMode(mode);
        SmartPtr<CallPtr> call = role->open(bob(), Ovra::Call::Audio);
        if (call.isNull() || !spinUntil([&] { return call->m_CallState == CallState::sActive; }, 15000)) {
            ADD_FAILURE() << "not answered: " << ::testing::PrintToString(role->heard()) << state.logTail()
                          << baresip->report();
            return SmartPtr<CallPtr>();
        }
        return call;
    }
    static std::string text(const Ovra::Sdp::MessageSmartPtr& sdp) {
        return sdp.isNull() ? std::string() : Interop::str(sdp->toString());
    }
    // Hangs up and waits for the part's end.
    void hangUp(const SmartPtr<CallPtr>& call) {
        EXPECT_TRUE(call->Close(false));
        EXPECT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 10000))
            << ::testing::PrintToString(role->heard());
    }

    Interop::Driver driver;
    std::string user;
    std::unique_ptr<Interop::PeerProcess> baresip;
    std::unique_ptr<Interop::CallRole> role{new Interop::CallRole(driver, &log)};
};

TEST_F(CallBaresip, OurSecureCallIsAnsweredOnSrtpWithOurTag) {
    startBaresip(true);
    startUs();
    SmartPtr<CallPtr> call = answeredCall(3);
    ASSERT_FALSE(call.isNull());
    const Ovra::Sdp::MessageSmartPtr answer = call->m_MediaSession->m_TheirAppliedSdp;
    const AVMedia audio(answer, Ovra::Sdp::Types::AV_Audio, -1);
    ASSERT_GT(audio.getPort(), 0) << text(answer);
    Ovra::Sdp::Attributes::crypto crypto;
    ASSERT_TRUE(audio.getCrypto(crypto)) << text(answer);
    EXPECT_EQ(Interop::str(crypto.Tag()), "1");
    for (const auto& media : answer->Medias()) {
        if (media.Port() != 0) {
            EXPECT_EQ(Interop::str(media.Protocol()), "RTP/SAVP") << text(answer);
        }
    }
    EXPECT_TRUE(spinUntil([&] { return role->heard().back() == "state 6"; }, 2000));
    hangUp(call);
}

TEST_F(CallBaresip, OurPlainCallIsAnsweredOnRtp) {
    startBaresip(false);
    startUs();
    SmartPtr<CallPtr> call = answeredCall(0);
    ASSERT_FALSE(call.isNull());
    const Ovra::Sdp::MessageSmartPtr answer = call->m_MediaSession->m_TheirAppliedSdp;
    const AVMedia audio(answer, Ovra::Sdp::Types::AV_Audio, -1);
    ASSERT_GT(audio.getPort(), 0) << text(answer);
    EXPECT_FALSE(has(text(answer), "a=crypto")) << text(answer);
    EXPECT_TRUE(has(text(answer), "RTP/AVP")) << text(answer);
    hangUp(call);
}

TEST_F(CallBaresip, OurHoldIsAnsweredAndTheCallIsActiveAgain) {
    startBaresip(false);
    startUs();
    SmartPtr<CallPtr> call = answeredCall(0);
    ASSERT_FALSE(call.isNull());
    role->clear();
    ASSERT_TRUE(call->PutOnHold(true));
    EXPECT_EQ(call->m_CallState, CallState::sUpdating);
    ASSERT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sActive; }, 10000))
        << ::testing::PrintToString(role->heard()) << state.logTail();
    const AVMedia audio(call->m_MediaSession->m_TheirAppliedSdp, Ovra::Sdp::Types::AV_Audio, -1);
    EXPECT_EQ(audio.getDirection(), Ovra::Sdp::Types::RecvOnly)
        << text(call->m_MediaSession->m_TheirAppliedSdp);
    EXPECT_EQ(call->m_AudioDirection, Ovra::Sdp::Types::SendOnly);
    hangUp(call);
}

TEST_F(CallBaresip, BlindTransferMakesBaresipCallTheTarget) {
    startBaresip(false);
    startUs();
    // The target rings and is busy; baresip's call to it is all we need.
    Interop::SippRun run = sipp("uas_call_busy.xml", state.sipPort);
    run.timeoutSeconds = 20;
    Interop::SippSession target;
    ASSERT_TRUE(target.start(run));
    SmartPtr<CallPtr> call = answeredCall(0);
    ASSERT_FALSE(call.isNull());
    role->clear();
    const std::string to = "sip:carol@127.0.0.1:" + std::to_string(ports.port(10));
    SmartPtr<Ovra::Events::StatusCookiePtr> cookie = call->sendRefer(
        Ovra::Sip::parseUri(Interop::bytes(bob())), Ovra::Sip::parseUri(Interop::bytes(to)),
        SmartPtr<Ovra::Call::CallPtr>());
    ASSERT_FALSE(cookie.isNull());
    cookie = nullptr;
    EXPECT_TRUE(log.contains("Replaces: "));
    const auto done = [&] {
        for (const std::string& e : role->heard())
            if (e.rfind("refer", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(spinUntil(done, 10000)) << state.logTail();
    Strings refer;
    for (const std::string& e : role->heard())
        if (e.rfind("refer", 0) == 0) refer.push_back(e);
    EXPECT_EQ(refer, Strings({"referDone 202"}));
    const Interop::SippResult result = target.finish();
    EXPECT_TRUE(result.passed) << result.output << baresip->report();
    if (call->m_CallState != CallState::sClosed) hangUp(call);
}

}  // namespace
