// New INVITEs from sipp through the stack to the session manager: the
// sessions it lists and announces, the INVITEs it refuses itself, and a
// call that replaces another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/support/driver_test.h"
#include "tests/ovra/sip/listed_sessions.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Dialogs::ManagerPtr;
using Ovra::Sip::Dialogs::MediaSessionPtr;
using Ovra::Sip::Dialogs::MediaState;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// Bodies as sipp takes them: it ends each line with CR LF itself.
const char kSdpNoPart[] =
    "v=0\no=- 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
    "m=audio 0 RTP/AVP 0\nm=application 5000 UDP/BFCP *\n";
const char kSdpAudio[] =
    "v=0\no=- 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio 4000 RTP/AVP 0\n";

// What the manager's listeners see at the moment they are told.
class Announced : public Ovra::Events::Object {
public:
    explicit Announced(ManagerPtr& manager) : m_Manager(manager) {
        Ovra::Events::Connect(manager.incomingMedia, this, &Announced::onIncomingMedia);
    }
    void onIncomingMedia(SmartPtr<MediaSessionPtr> session, const SmartPtr<UriPtr>&,
                         const SmartPtr<RequestPtr>&, const Bytes&) {
        sessions.push_back(session);
        listedWhenTold.push_back(m_Manager.m_Sessions.Contains(session));
        replacedWhenTold.push_back(session->m_ReplacedSession);
        callWhenTold.push_back(!session->getCall().isNull());
    }

    std::vector<SmartPtr<MediaSessionPtr>> sessions;
    std::vector<bool> listedWhenTold;
    std::vector<SmartPtr<MediaSessionPtr>> replacedWhenTold;
    std::vector<bool> callWhenTold;

private:
    ManagerPtr& m_Manager;
};

class SessionManagerInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (HasFatalFailure()) return;
        // Our requests go to the server: the first sipp UAC, whose call
        // gets our BYE when it is replaced.
        startDriver("pw-" + std::to_string(ports.first()) + "-manager", ports.port(10));
        if (HasFatalFailure()) return;
        driver.setAnswerCalls(true);
    }
    void TearDown() override {
        driver.stop();
        DriverTest::TearDown();
    }
    ManagerPtr& manager() { return *driver.stack()->getDialogManager(); }
    // A sipp UAC on the block's ports from offset on (SIP, media, control).
    Interop::SippRun uac(const char* scenario, int offset) const {
        Interop::SippRun run = sipp(scenario, driver.sipPort());
        run.port = ports.port(offset);
        run.mediaPort = ports.port(offset + 1);
        run.controlPort = ports.port(offset + 4);
        return run;
    }
    // The sessions' lines of the library's log, for a failure's message.
    std::string trace() const {
        std::string out;
        for (const std::string& line : log.messages())
            if (Interop::has(line, "MediaSession") || Interop::has(line, "replace") ||
                Interop::has(line, "this session"))
                out += line + "\n";
        return out;
    }
    bool active(const SmartPtr<MediaSessionPtr>& session) {
        return spinUntil([&] { return session->m_MediaState == MediaState::Active; }, 10000);
    }
};

TEST_F(SessionManagerInterop, ANewInviteIsListedAndAnnouncedOnceItsPartsExist) {
    Announced announced(manager());
    Interop::SippRun run = uac("uac_call.xml", 10);
    run.fields = {{"HEADERS", ""}, {"HOLD", "300"}};
    const Interop::SippResult result = Interop::runSipp(run);
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(log.contains("Handling new INVITE"));
    ASSERT_EQ(1u, announced.sessions.size());
    EXPECT_TRUE(announced.listedWhenTold[0]);
    EXPECT_TRUE(announced.replacedWhenTold[0].isNull());
    EXPECT_TRUE(announced.callWhenTold[0]);
    // The driver, in the core library's place, heard the From URI.
    ASSERT_EQ(1u, driver.incomingMedia().size());
    const std::string from = "sip:sipp@127.0.0.1:" + std::to_string(ports.port(10));
    bool heardFrom = false;
    for (const Interop::Event& e : driver.events())
        if (e.name == "incomingMedia") heardFrom = e.detail == from + " ";
    EXPECT_TRUE(heardFrom) << driver.jsonLines();
    // Once the BYE has ended it, the session leaves the list.
    EXPECT_TRUE(spinUntil([&] { return SipTest::listedSessions(*driver.stack().Raw()) == 0; }, 2000));
}

TEST_F(SessionManagerInterop, InvitesTheManagerRefusesLeaveNoSession) {
    Announced announced(manager());
    const struct {
        const char* name;
        std::string headers;
        std::string type;
        std::string body;
        const char* code;
        const char* reason;
    } cases[] = {
        {"body that is no description", "", "application/sdp", "this is not SDP", "488",
         "Not Acceptable Here"},
        {"offer that asks for no part", "", "application/sdp", kSdpNoPart, "488",
         "Not Acceptable Here"},
        {"two Replaces headers",
         "\nReplaces: a@127.0.0.1;to-tag=1;from-tag=2\nReplaces: b@127.0.0.1;to-tag=3;from-tag=4",
         "application/sdp", kSdpNoPart, "400", "Bad Request"},
        {"a Replaces header nobody claims", "\nReplaces: a@127.0.0.1;to-tag=1;from-tag=2",
         "application/sdp", kSdpAudio, "481", "Call/Transaction Does Not Exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Interop::SippRun run = uac("uac_invite_refused.xml", 10);
        run.fields = {{"HEADERS", c.headers}, {"TYPE", c.type}, {"BODY", c.body},
                      {"CODE", c.code}, {"REASON", c.reason}};
        const Interop::SippResult result = Interop::runSipp(run);
        EXPECT_TRUE(result.passed) << result.output;
        EXPECT_TRUE(log.contains("Handling new INVITE"));
        EXPECT_EQ(0u, SipTest::listedSessions(*driver.stack().Raw()));
    }
    spinFor(100);
    EXPECT_TRUE(announced.sessions.empty());
}

// The second call names the first by the Call-ID and tags its session
// reports, under a header name in capitals and with the tags swapped.
TEST_F(SessionManagerInterop, AReplacingCallEndsTheOldOneWithABye) {
    Announced announced(manager());
    Interop::SippSession first;
    ASSERT_TRUE(first.start(uac("uac_call_replaced.xml", 10)));
    ASSERT_TRUE(spinUntil([&] { return announced.sessions.size() == 1; }, 10000))
        << first.finish().output;
    const SmartPtr<MediaSessionPtr> old = announced.sessions[0];
    ASSERT_TRUE(active(old)) << first.finish().output;

    const std::string replaces = str(old->getCallId()) + ";from-tag=" + str(old->getFromTag()) +
                                 ";to-tag=" + str(old->getToTag());
    Interop::SippSession second;
    Interop::SippRun run = uac("uac_call.xml", 20);
    run.fields = {{"HEADERS", "\nREPLACES: " + replaces}, {"HOLD", "1000"}};
    ASSERT_TRUE(second.start(run));
    ASSERT_TRUE(spinUntil([&] { return announced.sessions.size() == 2; }, 10000))
        << second.finish().output;
    const SmartPtr<MediaSessionPtr> replacing = announced.sessions[1];
    EXPECT_EQ(old.Raw(), announced.replacedWhenTold[1].Raw());
    ASSERT_TRUE(active(replacing)) << second.finish().output;

    // The old call got our BYE; once its end is reported the new one
    // forgets it.
    const Interop::SippResult ended = first.finish();
    EXPECT_TRUE(ended.passed) << ended.output << trace();
    EXPECT_EQ(MediaState::End, old->m_MediaState);
    EXPECT_TRUE(spinUntil([&] { return replacing->m_ReplacedSession.isNull(); }, 2000));
    EXPECT_FALSE(manager().m_Sessions.Contains(old));
    const Interop::SippResult done = second.finish();
    EXPECT_TRUE(done.passed) << done.output;
}

}  // namespace
