// The media session's incoming side against real callers: sipp user agent
// clients scripted by each case (support/caller_script.h) and baresip 1.0
// (peers/baresip_console.py) dialling us and holding and resuming the call.
// The test plays the call part: it writes an audio line into our working
// description and votes.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/ovra/sip/media_heard.h"
#include "tests/ovra/sip/session_heard.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::CallerScript;
using Interop::has;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaState;
using Ovra::Sip::Dialogs::SessionPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

std::string offer(const std::string& media, unsigned int version = 1) {
    return "v=0\no=bob 42 " + std::to_string(version) +
           " IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n" + media;
}

const char kAudio[] = "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The o= line's session version of a message's body.
std::string versionOf(const std::string& message) {
    const size_t at = message.find("\no=");
    if (at == std::string::npos) return std::string();
    std::istringstream line(message.substr(at + 3, message.find('\n', at + 3) - at - 3));
    std::string user, id, version;
    line >> user >> id >> version;
    return version;
}

class MediaIncomingInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-media", serverPort());
        if (!HasFatalFailure()) heard.watchManager(*driver.stack()->getDialogManager());
    }
    // Our requests go to the server: sipp, or the peer itself.
    virtual unsigned short serverPort() const { return ports.port(10); }
    void TearDown() override {
        if (!media.isNull() && media->m_MediaState != MediaState::End) media->Close();
        spinFor(50);
        media = nullptr;
        for (SmartPtr<SessionPtr>& s : m_Sessions) SipTest::release(s);
        baresip.stop();
        driver.stop();
        Interop::DriverTest::TearDown();
    }

    // New INVITEs the session manager has handled so far.
    size_t handled() const { return log.count("Handling new INVITE"); }
    void expectInvite() {
        m_Handed = handled();
        m_Listed = SipTest::listedNow(*driver.stack().Raw());
        heard.newMedia = 0;
        heard.closed = 0;
    }

    // Starts sipp with the script; false when it did not start.
    bool call(Interop::SippSession& sippSession, const CallerScript& script) {
        expectInvite();
        return sippSession.start(script.applyTo(sipp("scripted.xml", driver.sipPort()),
                                                sippSession.folder() + "/messages.log"));
    }
    // The media session the manager made for the caller's INVITE; false
    // when the manager refused it (its Initialize failed: 488, none listed).
    bool take() {
        if (!spinUntil([&] { return handled() > m_Handed; }, 10000)) {
            ADD_FAILURE() << "no INVITE arrived";
            return false;
        }
        m_Handed = handled();
        media = SipTest::newestListed(*driver.stack().Raw(), m_Listed, 0);
        if (media.isNull()) return false;
        heard.watch(*media.Raw());
        if (!media->m_Session.isNull()) m_Sessions.push_back(media->m_Session);
        return true;
    }
    // What sipp received, in order.
    std::vector<Interop::SippMessage> received(Interop::SippSession& sippSession) {
        std::vector<Interop::SippMessage> out;
        for (const Interop::SippMessage& m :
             Interop::readSippMessages(sippSession.folder() + "/messages.log"))
            if (m.received) out.push_back(m);
        return out;
    }
    std::vector<Interop::SippMessage> finals(Interop::SippSession& sippSession) {
        std::vector<Interop::SippMessage> out;
        for (const Interop::SippMessage& m : received(sippSession))
            if (m.status() >= 200) out.push_back(m);
        return out;
    }
    void expectPassed(Interop::SippSession& sippSession) {
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    // What the library logged, for a failure message.
    std::string trace() const {
        std::string text;
        for (const std::string& m : log.messages()) text += m + "\n";
        return text;
    }
    bool reaches(MediaState state, int ms = 10000) {
        return spinUntil([&] { return media->m_MediaState == state; }, ms);
    }

    // What the call part does when the user answers: our lines in the order
    // of the offer, audio taken at port 6 of the block, video declined.
    void answerLikeTheOffer() {
        int videos = 0;
        for (const Ovra::Sdp::Types::Media& line : media->m_TheirSdp->Medias()) {
            if (line.Type() == "audio") {
                SipTest::writeAudioLine(*media.Raw(), ports.port(6));
            } else if (line.Type() == "video") {
                Ovra::Sdp::Helpers::AVMedia video(media->m_OurSdp, Ovra::Sdp::Types::AV_Video, videos++);
                video.setPort(0);
                video.setProtocol(Bytes("RTP/AVP"));
                Ovra::Sdp::Helpers::Codec vp8(96);
                vp8.setType(Ovra::Sdp::Types::AV_Video);
                vp8.setName(Bytes("VP8"));
                vp8.setClockRate(90000);
                video.setCodec(vp8);
            }
        }
    }

    SmartPtr<MediaSessionPtr> media;
    SipTest::MediaHeard heard;
    TestSupport::PeerProcess baresip{"baresip"};
    std::vector<SmartPtr<SessionPtr>> m_Sessions;
    size_t m_Handed = 0;
    SipTest::Listed m_Listed;
};

// Parts ----------------------------------------------------------------------------

std::string names(const MediaSessionPtr& session) {
    std::string out;
    for (const auto& part : session.m_Parts) {
        const void* p = part.Raw();
        const char* name = p == session.m_Call.Raw()           ? "call"
                           : p == session.m_Chat.Raw()         ? "chat"
                           : p == session.m_Filetransfer.Raw() ? "file transfer"
                                                               : "other";
        out += (out.empty() ? "" : ", ") + std::string(name);
    }
    return out;
}

TEST_F(MediaIncomingInterop, PartsComeFromTheOffer) {
    // A part's content ends before the line break of the next delimiter.
    const std::string sdpPart = "Content-Type: application/sdp\n\n" + offer(kAudio) + "\n";
    const struct {
        const char* name;
        const char* type;
        std::string body;
        bool taken;
        const char* parts;
    } cases[] = {
        {"no body", "", "", true, "call"},
        {"audio, video and message", "application/sdp",
         offer("m=audio 6000 RTP/AVP 0\nm=video 6002 RTP/AVP 96\na=rtpmap:96 VP8/90000\n"
               "m=message 8500 TCP/MSRP *\na=accept-types:message/cpim\n"),
         true, "call, chat"},
        {"two audio lines", "application/sdp", offer("m=audio 6000 RTP/AVP 0\nm=audio 6004 RTP/AVP 8\n"),
         true, "call"},
        {"file selector, then a message line", "application/sdp",
         offer("m=message 8500 TCP/MSRP *\na=file-selector:name:\"a.txt\" type:text/plain size:3\n"
               "m=message 8502 TCP/MSRP *\na=accept-types:message/cpim\n"),
         true, "file transfer, chat"},
        {"every line at port 0", "application/sdp",
         offer("m=audio 0 RTP/AVP 0\nm=message 0 TCP/MSRP *\n"), false, ""},
        {"only other media types", "application/sdp",
         offer("m=application 9000 UDP/BFCP *\nm=image 9002 udptl t38\n"), false, ""},
        {"multipart without SDP", "multipart/mixed;boundary=xyz",
         "--xyz\nContent-Type: text/plain\n\nhello\n--xyz--", false, ""},
        {"whole body in capitals", "APPLICATION/SDP", offer(kAudio), true, "call"},
        {"call waiting that is not XML", "multipart/mixed;boundary=xyz",
         "--xyz\n" + sdpPart + "--xyz\nContent-Type: application/vnd.3gpp.cw+xml\n\n<not xml\n--xyz--",
         false, ""},
        {"CPIM part", "multipart/mixed;boundary=xyz",
         "--xyz\nContent-Type: MESSAGE/CPIM\n\nFrom: Bob <sip:bob@example.test>\n"
         "To: <sip:alice@example.test>\n\nContent-Type: text/plain\n\nhi\n--xyz\n"
         "Content-Type: application/sdp\n\n" +
             offer("m=message 8500 TCP/MSRP *\na=accept-types:message/cpim\n") + "\n--xyz--",
         true, "chat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallerScript script;
        script.invite({}, c.type, c.body).expectFinal(c.taken ? 603 : 488);
        Interop::SippSession sippSession;
        ASSERT_TRUE(call(sippSession, script));
        const bool taken = take();
        EXPECT_EQ(c.taken, taken) << trace();
        if (taken) {
            EXPECT_EQ(c.parts, names(*media.Raw()));
            EXPECT_EQ(MediaState::EvalInit, media->m_MediaState);
            // Every real part asks its user at once.
            for (const auto& part : media->m_Parts)
                EXPECT_EQ(MediaPartState::WaitingForFeedback,
                          part->m_State);
            EXPECT_EQ(std::string(c.name) == "no body", media->m_NoOffer);
            if (std::string(c.name) == "CPIM part") {
                ASSERT_FALSE(media->m_CpimMessage.From.isNull());
                EXPECT_EQ("sip:bob@example.test", str(media->m_CpimMessage.From->toString(false)));
            }
            ASSERT_TRUE(spinUntil([&] { return heard.newMedia > 0; }, 1000));
            // Refused as the user would: 603 from the INVITE session.
            media->Close();
        } else {
            // The manager answered 488 and listed nothing.
            EXPECT_EQ(m_Listed.Count(), SipTest::listedSessions(*driver.stack().Raw()));
        }
        expectPassed(sippSession);
        spinFor(50);
        EXPECT_EQ(taken ? 1 : 0, heard.newMedia);
        media = nullptr;
    }
}

// Re-INVITEs from sipp ---------------------------------------------------------------

TEST_F(MediaIncomingInterop, ReInvitesOfACall) {
    const std::string moved = "m=audio 6010 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
    CallerScript script;
    script.invite({}, "application/sdp", offer(kAudio))
        .expectFinal(200)
        .pause(200)
        // The same offer again: answered at once.
        .reInvite({}, "application/sdp", offer(kAudio))
        .expectFinal(200)
        .pause(200)
        // A changed one, which the call part takes.
        .reInvite({}, "application/sdp", offer(moved, 2))
        .expectFinal(200)
        .pause(200)
        // An offer asked of us; the answer comes with the ACK.
        .reInvite()
        .expectFinal(200, "application/sdp", offer(moved, 3))
        .pause(200)
        // A body that is no description ends the call.
        .reInvite({}, "application/sdp", "no description here")
        .expectFinal(603)
        .expectBye();
    Interop::SippSession sippSession;
    ASSERT_TRUE(call(sippSession, script));
    ASSERT_TRUE(take());
    // With the provider (its audio port the one answered first) the call
    // part takes the changed offer by itself.
    driver.properties().setAudioPort(ports.port(6));
    media->m_Call->SetPropertyProvider(&driver.properties());
    answerLikeTheOffer();
    media->m_Call->voteYes();
    ASSERT_TRUE(reaches(MediaState::Active));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Re-INVITE repeats the agreed offer"); }, 10000));
    EXPECT_EQ(MediaPartState::Active, media->m_Call->m_State);
    ASSERT_TRUE(spinUntil([&] { return heard.closed > 0; }, 10000)) << sippSession.finish().output;
    expectPassed(sippSession);
    const std::vector<Interop::SippMessage> answers = finals(sippSession);
    ASSERT_EQ(5u, answers.size());
    // Our version: 0 in the first answer and the repeat, then one higher
    // with each changed description.
    const std::vector<std::string> versions{"0", "0", "1", "2"};
    for (size_t i = 0; i < versions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(200, answers[i].status());
        EXPECT_EQ(versions[i], versionOf(answers[i].text)) << answers[i].text;
        EXPECT_TRUE(has(answers[i].text, "m=audio " + std::to_string(ports.port(6)))) << answers[i].text;
    }
    EXPECT_EQ(603, answers[4].status());
    EXPECT_EQ(MediaState::End, media->m_MediaState);
}

TEST_F(MediaIncomingInterop, CancelledReInviteIsRolledBack) {
    CallerScript script;
    script.invite({}, "application/sdp", offer(kAudio))
        .expectFinal(200)
        .pause(200)
        // Video added: the call part asks its user (180).
        .reInvite({}, "application/sdp",
                  offer("m=audio 6020 RTP/AVP 0\nm=video 6022 RTP/AVP 96\na=rtpmap:96 VP8/90000\n", 2))
        .cancel(180)
        .pause(300)
        .bye();
    Interop::SippSession sippSession;
    ASSERT_TRUE(call(sippSession, script));
    ASSERT_TRUE(take());
    answerLikeTheOffer();
    media->m_Call->voteYes();
    ASSERT_TRUE(reaches(MediaState::EvalUpdate)) << sippSession.finish().output;
    // The parts are still deciding when the caller gives up.
    ASSERT_TRUE(spinUntil(
        [&] { return log.contains("MediaSession: state from EvalUpdate to WaitForActive"); }, 10000))
        << sippSession.finish().output;
    EXPECT_TRUE(log.contains("MediaPart event: handleRollback"));
    EXPECT_EQ(MediaPartState::Active, media->m_Call->m_State);
    EXPECT_FALSE(has(str(media->m_TheirSdp->toString()), "6020"));
    expectPassed(sippSession);
    EXPECT_TRUE(spinUntil([&] { return heard.closed > 0; }, 5000));
}

// Hold and resume from baresip ----------------------------------------------------------

// baresip's SIP on port 8 of the block, which is also our server.
class MediaIncomingBaresip : public MediaIncomingInterop {
protected:
    unsigned short serverPort() const override { return ports.port(8); }
};

TEST_F(MediaIncomingBaresip, HoldAndResume) {
    const std::vector<std::string> arguments{Interop::interopSourceDir() + "/peers/baresip_console.py",
                                             baresip.folder().toStdString() + "/ua", std::to_string(ports.port(8))};
    ASSERT_TRUE(Interop::startProgram(baresip, "python3", arguments, "python3", true));
    ASSERT_TRUE(baresip.waitForLog("ready", 30000)) << qPrintable(baresip.report());
    const std::string baresipLog = baresip.folder().toStdString() + "/ua/baresip.log";
    expectInvite();
    ASSERT_TRUE(baresip.writeInput(QByteArray("/dial sip:alice@127.0.0.1:") + QByteArray::number(driver.sipPort()) + "\n"));
    ASSERT_TRUE(take()) << readAll(baresipLog);
    answerLikeTheOffer();
    media->m_Call->voteYes();
    ASSERT_TRUE(reaches(MediaState::Active, 15000)) << readAll(baresipLog);

    const struct {
        const char* command;
        const char* direction;
    } steps[] = {{"/hold", "a=sendonly"}, {"/resume", "a=sendrecv"}};
    unsigned long long version = media->m_OurAppliedSdp->SessionVersion();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(baresip.writeInput(QByteArray::fromStdString(std::string(step.command) + "\n")));
        ASSERT_TRUE(reaches(MediaState::EvalUpdate, 15000)) << readAll(baresipLog);
        EXPECT_TRUE(has(str(media->m_TheirSdp->toString()), step.direction));
        media->m_Call->voteYes();
        ASSERT_TRUE(reaches(MediaState::Active, 15000)) << readAll(baresipLog);
        EXPECT_EQ(version + 1, media->m_OurAppliedSdp->SessionVersion());
        version = media->m_OurAppliedSdp->SessionVersion();
        EXPECT_TRUE(has(str(media->m_TheirAppliedSdp->toString()), step.direction));
    }
    media->Close();
    EXPECT_TRUE(spinUntil([&] { return log.contains("BYE request completed"); }, 10000))
        << readAll(baresipLog) << trace();
}

}  // namespace
