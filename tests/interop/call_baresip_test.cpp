// The call media part against baresip 1.0 registered at kamailio
// (templates/calls.cfg: registrar, Record-Route, no challenge), which
// answers every call at once (peers/baresip_ua.py): our calls over SRTP and
// plain RTP, our hold, and a blind transfer that makes baresip call a sipp
// server (scenarios/uas_call_busy.xml); baresip's calls to us, dialled at its
// console, on SRTP and held and resumed. No RTP is exchanged.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/baresip_call_test.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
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

class CallBaresip : public Interop::BaresipCallTest {
protected:
    void startBaresip(bool srtp, bool console = false) {
        std::vector<std::string> arguments;
        if (srtp) arguments = {"--mediaenc", "srtp-mand"};
        BaresipCallTest::startBaresip(arguments, console);
    }
    void startUs() { BaresipCallTest::startUs("calls"); }
    // baresip's call to us, dialled at its console and accepted with the
    // video direction, up to sActive.
    SmartPtr<CallPtr> acceptedCall(int mode, Ovra::Sdp::Types::Direction video = Ovra::Sdp::Types::None) {
        driver.properties().setSrtpMode(mode);
        role->expectIncoming();
        const std::string us = "/dial sip:alice@127.0.0.1:" + std::to_string(driver.sipPort()) + "\n";
        if (!baresip->writeInput(QByteArray::fromStdString(us))) {
            ADD_FAILURE() << "baresip takes no input";
            return SmartPtr<CallPtr>();
        }
        SmartPtr<CallPtr> call = role->takeIncoming(15000);
        if (call.isNull()) return call;
        if (!spinUntil([&] { return call->m_CallState == CallState::sIncoming; }, 5000) ||
            !call->Accept(Ovra::Sdp::Types::SendRecv, video) ||
            !spinUntil([&] { return call->m_CallState == CallState::sActive; }, 15000)) {
            ADD_FAILURE() << "not accepted: " << ::testing::PrintToString(role->heard()) << state.logTail()
                          << qPrintable(baresip->report());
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
    EXPECT_TRUE(result.passed) << result.output << qPrintable(baresip->report());
    if (call->m_CallState != CallState::sClosed) hangUp(call);
}

TEST_F(CallBaresip, BaresipsSecureCallIsAnsweredWithTheTagOfItsCipher) {
    startBaresip(true, true);
    startUs();
    SmartPtr<CallPtr> call = acceptedCall(3);
    ASSERT_FALSE(call.isNull());
    // The tag of baresip's AES_CM_128_HMAC_SHA1_80 line, which we answer.
    const Ovra::Sdp::MessageSmartPtr offer = call->m_MediaSession->m_TheirAppliedSdp;
    Ovra::Sdp::Attributes::crypto offered;
    ASSERT_TRUE(AVMedia(offer, Ovra::Sdp::Types::AV_Audio, -1).getCrypto(offered)) << text(offer);
    const std::string tag = Interop::str(offered.Tag());
    EXPECT_TRUE(log.contains("Using tag: " + tag + " from crypto offer."));
    const Ovra::Sdp::MessageSmartPtr ours = call->m_MediaSession->m_OurAppliedSdp;
    const AVMedia audio(ours, Ovra::Sdp::Types::AV_Audio, -1);
    Ovra::Sdp::Attributes::crypto crypto;
    ASSERT_TRUE(audio.getCrypto(crypto)) << text(ours);
    EXPECT_EQ(Interop::str(crypto.Tag()), tag);
    EXPECT_TRUE(has(text(ours), "RTP/SAVP")) << text(ours);
    hangUp(call);
}

TEST_F(CallBaresip, BaresipsHoldAndResumeAreAnsweredByDirection) {
    startBaresip(false, true);
    startUs();
    // baresip offers video too and keeps its line in the re-offers of
    // holding and resuming: taken from the start, they change no stream.
    SmartPtr<CallPtr> call = acceptedCall(0, Ovra::Sdp::Types::SendRecv);
    ASSERT_FALSE(call.isNull());
    const struct {
        const char* command;
        Ovra::Sdp::Types::Direction answered;
    } steps[] = {{"/hold", Ovra::Sdp::Types::RecvOnly}, {"/resume", Ovra::Sdp::Types::SendRecv}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        role->clear();
        ASSERT_TRUE(baresip->writeInput(QByteArray::fromStdString(std::string(step.command) + "\n")));
        const auto answered = [&] {
            const AVMedia audio(call->m_MediaSession->m_OurAppliedSdp, Ovra::Sdp::Types::AV_Audio, -1);
            return audio.getDirection() == step.answered &&
                   call->m_MediaSession->m_MediaState == Ovra::Sip::Dialogs::MediaState::Active;
        };
        ASSERT_TRUE(spinUntil(answered, 15000)) << text(call->m_MediaSession->m_OurAppliedSdp) << state.logTail();
        // A re-offer the part takes by itself: the user is not asked.
        EXPECT_EQ(call->m_CallState, CallState::sActive);
        const Strings heard = role->heard();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "update other"), heard.end())
            << ::testing::PrintToString(heard);
        for (const char* asked : {"state 1", "state 2"})
            EXPECT_EQ(std::find(heard.begin(), heard.end(), asked), heard.end()) << ::testing::PrintToString(heard);
    }
    hangUp(call);
}

}  // namespace
