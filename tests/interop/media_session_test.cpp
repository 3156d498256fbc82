// The media session over INVITE sessions to sipp user agent servers: the
// remote party's UPDATE offers in the early and the confirmed dialog
// (scenarios/uas_update.xml).
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/property_provider_double.h"

namespace {

using MediaTest::PartDouble;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using Calls = std::vector<std::string>;
using TestSupport::spinUntil;

const char kOffer[] =
    "v=0\n"
    "o=uas 55 2 IN IP4 127.0.0.1\n"
    "s=-\n"
    "c=IN IP4 127.0.0.1\n"
    "t=0 0\n"
    "m=audio 6000 RTP/AVP 0\n";

class MediaSessionInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-media", ports.port(10));
    }
    void TearDown() override {
        if (!media.isNull()) media->Reset();
        media = nullptr;
        SipTest::release(session);
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    std::string peer() const { return "sip:uas@127.0.0.1:" + std::to_string(ports.port(10)); }

    // A media session with our fresh description (session id 321) on an
    // outgoing INVITE session of the test's own, its UPDATE, closed and
    // state-change slots connected, and a part of the test in Updating.
    void call() {
        media = new MediaSessionPtr;
        media->m_Stack = driver.stack();
        media->m_SessionId = 321;
        media->resetOurSdp();
        session = new SessionPtr(true);
        ASSERT_TRUE(session->Initialize(driver.stack()));
        media->m_Session = session;
        Ovra::Events::Connect(session->incomingUpdate, media.Raw(), &MediaSessionPtr::cbIncomingUpdate);
        Ovra::Events::Connect(session->closed, media.Raw(), &MediaSessionPtr::cbClosed);
        Ovra::Events::Connect(session->stateChange, media.Raw(), &MediaSessionPtr::cbStateChange);
        heard.events.clear();
        heard.watch(*session.Raw());
        part = new PartDouble;
        part->Initialize(media);
        part->m_State = MediaPartState::Updating;
        media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
        SmartPtr<RequestPtr> invite = SipTest::inviteTo(*session.Raw(), peer());
        Ovra::Sip::ParamHeader type;
        type.setValue(Bytes("application/sdp"));
        invite->setContentType(type);
        invite->setBody(media->m_OurSdp->toString());
        ASSERT_TRUE(session->StartSession(invite));
    }
    Interop::SippRun update(const std::string& body, const std::string& code, const std::string& answer) {
        Interop::SippRun run = sipp("uas_update.xml", driver.sipPort());
        run.fields = {{"TYPE", "application/sdp"}, {"BODY", body},   {"EARLYCODE", code},
                      {"EARLY", answer},             {"CONFIRMEDCODE", code}, {"CONFIRMED", answer}};
        return run;
    }
    // Both UPDATEs answered: the media session answers inside the INVITE
    // session's signal, before the test hears of it.
    bool bothAnswered() {
        return spinUntil(
            [&] { return std::count(heard.events.begin(), heard.events.end(), "incomingUpdate") == 2; },
            10000);
    }

    SmartPtr<MediaSessionPtr> media;
    SmartPtr<SessionPtr> session;
    SmartPtr<PartDouble> part;
    Ovra::Test::PropertyProviderDouble provider;
    SipTest::SessionHeard heard;
};

const char kOurAnswer[] = "SIP/2.0 200 OK.*o=alice 321 0 IN IP4 127\\.0\\.0\\.1";

TEST_F(MediaSessionInterop, UpdateOnACallIsAnsweredWithOurDescription) {
    const struct {
        const char* name;
        bool first, fallback;
        Calls checks;
    } cases[] = {
        {"first check", true, false, {"checkOfferedCodecs()"}},
        {"fallback check", false, true, {"checkOfferedCodecs()", "checkOfferedCodecsFallback()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(update(kOffer, "200", kOurAnswer)));
        call();
        media->createCall()->SetPropertyProvider(&provider);
        provider.setOfferedCodecsChecks(c.first, c.fallback);
        provider.clearCalls();
        ASSERT_TRUE(bothAnswered()) << sippSession.finish().output;
        EXPECT_EQ((Calls{"handleProvisional(UPDATE)@Updating", "handleNewSdp(false)@Updating"}), part->take());
        Calls both = c.checks;
        both.insert(both.end(), c.checks.begin(), c.checks.end());
        // The confirmed UPDATE's new description reaches the call part, which
        // answers it on our pending description.
        both.insert(both.end(), {"getSrtpMode()", "setAudioCodecs(remote)", "getSrtpMode()", "getAudioPort()"});
        EXPECT_EQ(both, provider.calls());
        EXPECT_EQ(0u, media->m_OurSdp->SessionVersion());
        ASSERT_FALSE(media->m_TheirAppliedSdp.isNull());
        EXPECT_EQ(2u, media->m_TheirAppliedSdp->SessionVersion());
        session->Close();
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        media->Reset();
        SipTest::release(session);
    }
}

TEST_F(MediaSessionInterop, UpdateThatCannotBeTakenIsRefused) {
    const struct {
        const char* name;
        bool callPart;
        const char* body;
        const char* answer;
        const char* logged;
    } cases[] = {
        {"no common codecs", true, kOffer, "488 No Common Codecs Found", "Should not happen.."},
        {"chat only", false, kOffer, "488 Internal fail", "Should not happen: call null or no provider."},
        {"no description", true, "hello", "488 Failed to extract sdp", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(update(c.body, "488", c.answer)));
        call();
        if (c.callPart) {
            media->createCall()->SetPropertyProvider(&provider);
        } else {
            media->createChat();
        }
        provider.setOfferedCodecsChecks(false, false);
        provider.clearCalls();
        ASSERT_TRUE(bothAnswered()) << sippSession.finish().output;
        EXPECT_TRUE(part->take().empty());
        if (c.logged) {
            EXPECT_EQ(2u, log.count(c.logged));
        }
        if (std::string(c.name) == "no common codecs") {
            EXPECT_EQ((Calls{"checkOfferedCodecs()", "checkOfferedCodecsFallback()", "checkOfferedCodecs()",
                             "checkOfferedCodecsFallback()"}),
                      provider.calls());
        }
        session->Close();
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        media->Reset();
        SipTest::release(session);
    }
}

}  // namespace
