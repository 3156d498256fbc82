// The INVITE session against baresip 1.0 (peers/baresip_console.py, its account
// with answermode=auto): our audio offer is answered and acknowledged, the
// REFER of baresip's /transfer is refused, our BYE is answered. The media
// session over it: our part's audio offer and re-offer answered, the part
// committed.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/driver_test.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::Dialogs::SessionPtr;
using TestSupport::spinUntil;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionBaresip : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        // baresip's SIP on port 8: its TLS, console and RTP ports (9, 12,
        // 24 to 31) stay inside the block.
        startDriver("pw-" + std::to_string(ports.first()) + "-baresip", baresipPort());
    }
    void TearDown() override {
        SipTest::release(session);
        baresip.stop();
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    unsigned short baresipPort() const { return ports.port(8); }
    std::string baresipLog() { return readAll(baresip.folder().toStdString() + "/ua/baresip.log"); }

    bool startBaresip() {
        const std::vector<std::string> arguments{
            Interop::interopSourceDir() + "/peers/baresip_console.py", baresip.folder().toStdString() + "/ua",
            std::to_string(baresipPort())};
        if (!Interop::startProgram(baresip, "python3", arguments, "python3", true)) return false;
        if (!baresip.waitForLog("ready", 30000)) {
            ADD_FAILURE() << qPrintable(baresip.report());
            return false;
        }
        return true;
    }

    // An audio offer on port 6 of the block; nothing listens for its RTP.
    std::string offer() const {
        return "v=0\r\n"
               "o=- 1 1 IN IP4 127.0.0.1\r\n"
               "s=-\r\n"
               "c=IN IP4 127.0.0.1\r\n"
               "t=0 0\r\n"
               "m=audio " +
               std::to_string(ports.port(6)) +
               " RTP/AVP 0\r\n"
               "a=rtpmap:0 PCMU/8000\r\n"
               "a=sendrecv\r\n";
    }

    // What the session heard and the library logged, for a failure message.
    std::string trace() const {
        std::string text;
        for (const std::string& e : heard.events) text += "heard: " + e + "\n";
        for (const std::string& m : log.messages()) text += m + "\n";
        return text;
    }
    // One log line with all parts (a message the transport wrote or read).
    bool logged(const std::string& first, const std::string& second,
                const std::string& third = "") const {
        for (const std::string& m : log.messages()) {
            if (Interop::has(m, first) && Interop::has(m, second) && Interop::has(m, third))
                return true;
        }
        return false;
    }
    bool heardOf(const std::string& e) const {
        return std::find(heard.events.begin(), heard.events.end(), e) != heard.events.end();
    }

    TestSupport::PeerProcess baresip{"baresip"};
    SmartPtr<SessionPtr> session;
    SipTest::SessionHeard heard;
};

TEST_F(SessionBaresip, AudioCallIsAnsweredTransferIsRefusedAndByeIsAnswered) {
    ASSERT_TRUE(startBaresip());
    session = SmartPtr<SessionPtr>(new SessionPtr(true));
    ASSERT_TRUE(session->Initialize(driver.stack()));
    heard.watch(*session.Raw());
    SmartPtr<RequestPtr> invite = SipTest::inviteTo(
        *session.Raw(), "sip:bob@127.0.0.1:" + std::to_string(baresipPort()));
    Ovra::Sip::ParamHeader type;
    type.setValue(Bytes("application/sdp"));
    invite->setContentType(type);
    invite->setBody(Interop::bytes(offer()));
    ASSERT_TRUE(session->StartSession(invite));

    ASSERT_TRUE(spinUntil([&] { return heardOf("state Active"); }, 15000)) << trace() << baresipLog();
    EXPECT_TRUE(heardOf("accepted 200"));
    const std::string callId = "Call-ID: " + Interop::str(session->m_CallId);
    EXPECT_TRUE(logged("Writing ACK sip:bob-", callId)) << trace();

    ASSERT_TRUE(baresip.writeInput(QByteArray("/transfer sip:carol@127.0.0.1:") +
                                   QByteArray::number(ports.port(7)) + "\n"));
    ASSERT_TRUE(spinUntil(
        [&] { return logged("Writing SIP/2.0 488 Not Acceptable Here", callId, " REFER"); },
        10000))
        << trace() << baresipLog();
    EXPECT_TRUE(logged("REFER sip:alice@127.0.0.1:", "sip:carol@127.0.0.1:")) << trace();
    // The refusal leaves the call as it was on our side. baresip hangs up
    // itself a moment after a failed transfer; when its BYE wins the race
    // with ours, it must have been answered.
    if (heardOf("state Finished")) {
        EXPECT_TRUE(logged("BYE sip:alice@", callId, "User-Agent: baresip")) << trace();
        EXPECT_TRUE(logged("Writing SIP/2.0 200 OK", callId, " BYE")) << trace();
        EXPECT_FALSE(logged("Writing BYE ", callId)) << trace();
        return;
    }

    session->Close();
    EXPECT_TRUE(spinUntil([&] { return log.contains("BYE request completed"); }, 5000))
        << trace() << baresipLog();
    EXPECT_TRUE(logged("Received response\nSIP/2.0 200 ", callId, " BYE")) << trace();
    EXPECT_TRUE(heardOf("state Finished"));
}

TEST_F(SessionBaresip, MediaSessionOffersAreAnsweredAndCommitted) {
    using Ovra::Sip::Dialogs::MediaState;
    using Calls = std::vector<std::string>;
    // What the part heard, baresip's ringing aside.
    auto answered = [](Calls calls) {
        calls.erase(std::remove(calls.begin(), calls.end(), "handleProvisional(180)@Updating"), calls.end());
        return calls;
    };
    ASSERT_TRUE(startBaresip());
    SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> media(new Ovra::Sip::Dialogs::MediaSessionPtr);
    ASSERT_TRUE(media->Initialize(driver.stack(), Ovra::Sip::parseUri(Interop::bytes(
                                                      "sip:bob@127.0.0.1:" + std::to_string(baresipPort())))));
    session = media->m_Session;
    heard.watch(*session.Raw());
    SmartPtr<MediaTest::PartDouble> part(new MediaTest::PartDouble);
    part->Initialize(media);
    media->m_Parts.Append(SmartPtr<Ovra::Sip::Dialogs::MediaPartPtr>(part));
    part->writeAudio(ports.port(6));
    part->doUpdate();
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 15000))
        << trace() << baresipLog();
    EXPECT_EQ((Calls{"handleAccept(200)@Active", "handleCommit@Active"}), answered(part->take()));
    const std::string origin = "o=alice " + std::to_string(media->m_SessionId);
    EXPECT_TRUE(logged("Writing INVITE sip:bob@", origin + " 0 IN IP4")) << trace();
    ASSERT_FALSE(media->m_TheirAppliedSdp.isNull());
    EXPECT_EQ(1u, media->m_TheirAppliedSdp->Medias().Count());

    part->doUpdate();
    EXPECT_EQ(MediaState::WaitUpdate, media->m_MediaState);
    ASSERT_TRUE(spinUntil([&] { return media->m_MediaState == MediaState::Active; }, 15000))
        << trace() << baresipLog();
    EXPECT_EQ((Calls{"handleAccept(200)@Active", "handleCommit@Active"}), answered(part->take()));
    EXPECT_TRUE(logged("Writing INVITE sip:", origin + " 1 IN IP4")) << trace();

    media->Close();
    EXPECT_TRUE(spinUntil([&] { return log.contains("BYE request completed"); }, 5000))
        << trace() << baresipLog();
    EXPECT_EQ((Calls{"handleClose(null)@Active"}), part->take());
}

}  // namespace
