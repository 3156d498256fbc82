// Whole calls between real programs at kamailio (templates/calls.cfg:
// registrar, Record-Route, no challenge): two of our clients, each a
// driver with its caller and registered as a user of the case's own; our
// client and baresip 1.0 (peers/baresip_ua.py); an attended transfer whose
// transferee is a sipp script (scenarios/uas_transferee.xml).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/registration_role.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::has;
using Interop::str;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendRecv;
using Strings = std::vector<std::string>;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using SipCall = Ovra::Sip::Call::CallPtr;
using CallRef = SmartPtr<Ovra::Call::CallPtr>;

std::string text(const Ovra::Sdp::MessageSmartPtr& sdp) { return sdp.isNull() ? std::string() : str(sdp->toString()); }

// One client as the core library runs it: a stack registered at kamailio,
// a caller, the provider double, and what its calls signal.
class Client : public Ovra::Events::Object {
public:
    bool start(const Interop::KamailioState& state, const std::string& user, const std::string& password,
               unsigned short firstPort) {
        Interop::Description d;
        d.user = user;
        d.password = password;
        d.domain = state.domain;
        d.serverPort = state.sipPort;
        d.firstPort = firstPort;
        if (!driver.start(d)) return false;
        // kamailio listens on UDP only, and offers with keys pass 1,200 bytes.
        driver.stack()->m_ServerSettings.setUdpSizeLimit(65000);
        aor = "sip:" + user + "@" + state.domain;
        contact = "sip:" + user + "@127.0.0.1:" + std::to_string(driver.sipPort());
        caller = new Ovra::Sip::Call::CallerPtr;
        if (!caller->Initialize(driver.stack())) return false;
        Ovra::Events::Connect(caller->sigIncomingCall, this, &Client::incomingCall);
        registration.reset(new Interop::RegistrationRole(driver));
        return registration->registerAndWait();
    }
    void stop() {
        for (const CallRef& call : calls)
            if (call->m_State != Ovra::Call::Closed) call->Close(false);
        spinFor(200);
        for (const CallRef& call : calls) {
            auto* sip = dynamic_cast<SipCall*>(call.Raw());
            if (sip && !sip->m_Call.isNull() && !sip->m_Call->m_MediaSession.isNull())
                sip->m_Call->m_MediaSession->Reset();
        }
        calls.clear();
        caller = nullptr;
        registration.reset();
        driver.stop();
    }
    // Our call to uri, opened.
    SmartPtr<SipCall> call(const std::string& uri, Ovra::Call::call_type_t type = Ovra::Call::Audio) {
        const SmartPtr<Ovra::Sip::UriPtr> remote = Ovra::Sip::parseUri(Interop::bytes(uri));
        CallRef call = caller->initializeCall(remote);
        watch(call);
        SmartPtr<Ovra::Call::ParticipantsPtr> participants(new Ovra::Call::ParticipantsPtr);
        SmartPtr<Ovra::Call::ParticipantPtr> participant(new Ovra::Call::ParticipantPtr);
        participant->uri = remote;
        participants->addParticipant(participant);
        EXPECT_TRUE(call->Open(type, participants, false, CallRef(), Ovra::Container::List<Ovra::Bytes>()));
        return SmartPtr<SipCall>(dynamic_cast<SipCall*>(call.Raw()));
    }
    // The next call the caller announced.
    SmartPtr<SipCall> incoming(int ms = 15000) {
        const size_t seen = m_Taken;
        if (!spinUntil([&] { return m_Incoming.size() > seen; }, ms)) {
            ADD_FAILURE() << "no incoming call at " << aor;
            return SmartPtr<SipCall>();
        }
        return SmartPtr<SipCall>(dynamic_cast<SipCall*>(m_Incoming[m_Taken++].Raw()));
    }
    void watch(const CallRef& call) {
        using Ovra::Events::Connect;
        calls.push_back(call);
        call->SetPropertyProvider(&driver.properties());
        Connect(call->sigStateChanged, this, &Client::stateChanged);
        Connect(call->sigClosed, this, &Client::closed);
        Connect(call->sigAddVideo, this, &Client::addVideo);
        Connect(call->sigPictureFastUpdate, this, &Client::pictureFastUpdate);
        Connect(call->sigSessionInfoChanged, this, &Client::sessionInfoChanged);
        Connect(call->sigReferDone, this, &Client::referDone);
        Connect(call->sigReferFailed, this, &Client::referFailed);
    }
    bool heard(const std::string& what, int ms = 15000) {
        return spinUntil([&] { return std::find(events.begin(), events.end(), what) != events.end(); }, ms);
    }
    Strings states() const {
        Strings out;
        for (const std::string& e : events)
            if (e.rfind("state ", 0) == 0) out.push_back(e);
        return out;
    }

    void incomingCall(CallRef call, SmartPtr<Ovra::Sdp::MessagePtr>, SmartPtr<Ovra::Sip::MessagePtr>) {
        events.push_back("incomingCall");
        watch(call);
        m_Incoming.push_back(call);
    }
    void stateChanged(CallRef, Ovra::Call::call_state_t state, Ovra::Call::call_state_t,
                      SmartPtr<Ovra::Sdp::MessagePtr>, SmartPtr<Ovra::Sdp::MessagePtr>) {
        events.push_back("state " + std::to_string(static_cast<int>(state)));
    }
    void closed(CallRef, SmartPtr<Ovra::Sip::MessagePtr>) { events.push_back("closed"); }
    void addVideo(CallRef, SmartPtr<Ovra::Sdp::MessagePtr>) { events.push_back("addVideo"); }
    void pictureFastUpdate(CallRef) { events.push_back("pictureFastUpdate"); }
    void sessionInfoChanged(CallRef) { events.push_back("sessionInfoChanged"); }
    void referDone(CallRef, unsigned short code) { events.push_back("referDone " + std::to_string(code)); }
    void referFailed(CallRef, unsigned short code) { events.push_back("referFailed " + std::to_string(code)); }

    Interop::Driver driver;
    SmartPtr<Ovra::Sip::Call::CallerPtr> caller;
    std::unique_ptr<Interop::RegistrationRole> registration;
    std::string aor, contact;
    Strings events;
    std::vector<CallRef> calls;

private:
    std::vector<CallRef> m_Incoming;
    size_t m_Taken = 0;
};

class CookieHeard : public Ovra::Events::Object {
public:
    void success(SmartPtr<Ovra::Events::StatusCookiePtr>, int code) { heard.push_back("success " + std::to_string(code)); }
    void failure(SmartPtr<Ovra::Events::StatusCookiePtr>, int code) { heard.push_back("failure " + std::to_string(code)); }
    Strings heard;
};

const std::string& stateName(Ovra::Call::call_state_t s) {
    static const std::string names[] = {"state 0", "state 1", "state 2", "state 3", "state 4", "state 5",
                                        "state 6", "state 7", "state 8", "state 9", "state 10"};
    return names[static_cast<int>(s)];
}

class CallsKamailio : public Interop::KamailioInteropTest {
protected:
    void TearDown() override {
        for (Client* c : {&first, &second})
            for (const Ovra::Bytes& key : c->driver.properties().keysGiven()) addSecret(str(key));
        first.stop();
        second.stop();
        if (baresip) baresip->stop();
        Interop::KamailioInteropTest::TearDown();
    }
    std::string user(const char* who) const {
        return std::string(who) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void startClients() {
        const std::string password = "pw-" + std::to_string(ports.first()) + "-calls";
        addSecret(password);
        ASSERT_TRUE(first.start(state, user("alice"), password, ports.first())) << state.logTail();
        ASSERT_TRUE(second.start(state, user("carol"), password, ports.port(16))) << state.logTail();
    }
    void startBaresip() {
        bob = user("bob");
        baresip.reset(new TestSupport::PeerProcess("baresip"));
        const std::vector<std::string> arguments = {
            Interop::interopSourceDir() + "/peers/baresip_ua.py", "--folder", baresip->folder().toStdString() + "/ua", "--user",
            bob, "--domain", state.domain, "--registrar", std::to_string(state.sipPort), "--answermode", "auto",
            "--mediaenc", "srtp-mand", "--console"};
        ASSERT_TRUE(Interop::startProgram(*baresip, "python3", arguments, "python3", true));
        ASSERT_TRUE(baresip->waitForLog("READY", 30000)) << qPrintable(baresip->report());
        const auto registered = [&] {
            return has(state.kamcmd({"ul.lookup", "location", bob + "@" + state.domain}), "Contact");
        };
        ASSERT_TRUE(spinUntil(registered, 15000)) << state.logTail() << qPrintable(baresip->report());
    }
    static bool reaches(const SmartPtr<SipCall>& call, Ovra::Call::call_state_t state, int ms = 15000) {
        return spinUntil([&] { return call->m_State == state; }, ms);
    }
    // Our first client's call to the second, accepted and Active on both.
    bool established(SmartPtr<SipCall>& caller, SmartPtr<SipCall>& callee, Ovra::Sdp::Types::Direction video = None) {
        caller = first.call(second.aor);
        callee = second.incoming();
        if (callee.isNull()) return false;
        EXPECT_EQ(callee->m_State, Ovra::Call::IncomingOffered);
        EXPECT_TRUE(callee->Accept(SendRecv, video));
        return reaches(caller, Ovra::Call::Active) && reaches(callee, Ovra::Call::Active);
    }

    Client first, second;
    std::string bob;
    std::unique_ptr<TestSupport::PeerProcess> baresip;
};

TEST_F(CallsKamailio, TwoOfOurClientsCallHoldAddVideoInfoAndHangUp) {
    startClients();
    first.driver.properties().setSrtpMode(3);
    second.driver.properties().setSrtpMode(3);
    SmartPtr<SipCall> a, b;
    ASSERT_TRUE(established(a, b)) << ::testing::PrintToString(first.events) << ::testing::PrintToString(second.events)
                                   << state.logTail();
    EXPECT_EQ(second.events.front(), "incomingCall");
    // SRTP both ways; the answer takes the caller's tag.
    Ovra::Sdp::Attributes::crypto offered, answered;
    ASSERT_TRUE(AVMedia(a->m_Call->m_MediaSession->m_OurAppliedSdp, Ovra::Sdp::Types::AV_Audio, -1).getCrypto(offered));
    ASSERT_TRUE(AVMedia(b->m_Call->m_MediaSession->m_OurAppliedSdp, Ovra::Sdp::Types::AV_Audio, -1).getCrypto(answered));
    EXPECT_EQ(str(answered.Tag()), str(offered.Tag()));
    EXPECT_TRUE(has(text(b->m_Call->m_MediaSession->m_OurAppliedSdp), "RTP/SAVP"));
    EXPECT_TRUE(has(text(a->m_Call->m_MediaSession->m_TheirAppliedSdp), "RTP/SAVP"));

    // Hold and resume.
    first.events.clear();
    second.events.clear();
    ASSERT_TRUE(a->ToggleHold());
    ASSERT_TRUE(reaches(a, Ovra::Call::Held)) << ::testing::PrintToString(first.events);
    ASSERT_TRUE(reaches(b, Ovra::Call::HeldByRemote)) << ::testing::PrintToString(second.events);
    ASSERT_TRUE(a->ToggleHold());
    ASSERT_TRUE(reaches(a, Ovra::Call::Active)) << ::testing::PrintToString(first.events);
    ASSERT_TRUE(reaches(b, Ovra::Call::Active)) << ::testing::PrintToString(second.events);
    EXPECT_EQ(first.states(), Strings({stateName(Ovra::Call::HoldRequested), stateName(Ovra::Call::Held),
                                       stateName(Ovra::Call::ResumeRequested), stateName(Ovra::Call::Active)}));
    EXPECT_EQ(second.states(), Strings({stateName(Ovra::Call::HeldByRemote), stateName(Ovra::Call::Active)}));

    // Video added by one side, accepted by the other.
    second.events.clear();
    ASSERT_TRUE(a->SetVideo(SendRecv));
    ASSERT_TRUE(reaches(b, Ovra::Call::IncomingOffered)) << ::testing::PrintToString(second.events);
    ASSERT_TRUE(second.heard("addVideo", 5000)) << ::testing::PrintToString(second.events);
    ASSERT_TRUE(b->Accept(SendRecv, SendRecv));
    ASSERT_TRUE(reaches(a, Ovra::Call::Active)) << ::testing::PrintToString(first.events);
    ASSERT_TRUE(reaches(b, Ovra::Call::Active)) << ::testing::PrintToString(second.events);
    EXPECT_GT(AVMedia(a->m_Call->m_MediaSession->m_TheirAppliedSdp, Ovra::Sdp::Types::AV_Video, -1).getPort(), 0);
    EXPECT_GT(AVMedia(b->m_Call->m_MediaSession->m_TheirAppliedSdp, Ovra::Sdp::Types::AV_Video, -1).getPort(), 0);

    // INFOs.
    ASSERT_TRUE(a->SendInfo(Ovra::Call::PictureFastUpdate));
    EXPECT_TRUE(second.heard("pictureFastUpdate", 5000));
    Ovra::Container::List<Ovra::Bytes> info;
    info.Append(Ovra::Bytes("<session-1>"));
    EXPECT_TRUE(spinUntil([&] { return a->m_InfoTransaction.isNull(); }, 5000));
    ASSERT_TRUE(a->setSessionExtraInfo(info));
    ASSERT_TRUE(a->SendInfo(Ovra::Call::SessionInfo));
    EXPECT_TRUE(second.heard("sessionInfoChanged", 5000));
    EXPECT_EQ(Interop::str(b->sessionExtraInfo()[0]), "<session-1>");

    // One side hangs up.
    ASSERT_TRUE(a->Close(false));
    EXPECT_TRUE(second.heard("closed", 10000)) << ::testing::PrintToString(second.events);
    EXPECT_TRUE(reaches(b, Ovra::Call::Closed, 10000));
    EXPECT_TRUE(reaches(a, Ovra::Call::Closed, 10000));
}

TEST_F(CallsKamailio, AgainstBaresipHoldTransferAndItsCallToUs) {
    startBaresip();
    startClients();
    first.driver.properties().setSrtpMode(3);
    // With video from the start: baresip's re-offers keep its video line.
    SmartPtr<SipCall> call = first.call("sip:" + bob + "@" + state.domain, Ovra::Call::Video);
    ASSERT_TRUE(reaches(call, Ovra::Call::Active)) << ::testing::PrintToString(first.events) << state.logTail()
                                                   << qPrintable(baresip->report());
    // baresip holds and resumes.
    ASSERT_TRUE(baresip->writeInput("/hold\n"));
    ASSERT_TRUE(reaches(call, Ovra::Call::HeldByRemote)) << ::testing::PrintToString(first.events);
    ASSERT_TRUE(baresip->writeInput("/resume\n"));
    ASSERT_TRUE(reaches(call, Ovra::Call::Active)) << ::testing::PrintToString(first.events);
    // We hold and resume.
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(reaches(call, Ovra::Call::Held)) << ::testing::PrintToString(first.events);
    ASSERT_TRUE(call->ToggleHold());
    ASSERT_TRUE(reaches(call, Ovra::Call::Active)) << ::testing::PrintToString(first.events);

    // A blind transfer to our second client: baresip calls it.
    second.driver.properties().setSrtpMode(3);
    CookieHeard cookieHeard;
    SmartPtr<Ovra::Events::StatusCookiePtr> cookie =
        call->SendRefer(Ovra::Sip::parseUri(Interop::bytes(second.aor)), CallRef());
    ASSERT_FALSE(cookie.isNull());
    Ovra::Events::Connect(cookie->sigSuccess, &cookieHeard, &CookieHeard::success);
    Ovra::Events::Connect(cookie->sigFailure, &cookieHeard, &CookieHeard::failure);
    SmartPtr<SipCall> transferred = second.incoming(20000);
    ASSERT_FALSE(transferred.isNull()) << state.logTail() << qPrintable(baresip->report());
    EXPECT_TRUE(first.heard("referDone 202", 10000)) << ::testing::PrintToString(first.events);
    EXPECT_TRUE(spinUntil([&] { return !cookieHeard.heard.empty(); }, 10000));
    EXPECT_EQ(cookieHeard.heard, Strings({"success 202"}));
    cookie = nullptr;
    transferred->Accept(SendRecv, None);
    EXPECT_TRUE(reaches(transferred, Ovra::Call::Active)) << ::testing::PrintToString(second.events);
    // baresip 1.0 keeps the transferred call: the new one ends first, then
    // baresip hangs the remaining one up.
    ASSERT_TRUE(transferred->Close(false));
    EXPECT_TRUE(reaches(transferred, Ovra::Call::Closed, 10000));
    spinFor(500);
    ASSERT_TRUE(baresip->writeInput("/hangup\n"));
    EXPECT_TRUE(first.heard("closed", 10000)) << ::testing::PrintToString(first.events) << qPrintable(baresip->report());
    EXPECT_TRUE(reaches(call, Ovra::Call::Closed, 10000));

    // baresip calls us on SRTP.
    first.events.clear();
    ASSERT_TRUE(baresip->writeInput(QByteArray::fromStdString("/dial " + first.aor + "\n")));
    SmartPtr<SipCall> theirs = first.incoming(20000);
    ASSERT_FALSE(theirs.isNull()) << state.logTail() << qPrintable(baresip->report());
    ASSERT_TRUE(theirs->Accept(SendRecv, None));
    ASSERT_TRUE(reaches(theirs, Ovra::Call::Active)) << ::testing::PrintToString(first.events) << qPrintable(baresip->report());
    EXPECT_TRUE(has(text(theirs->m_Call->m_MediaSession->m_OurAppliedSdp), "RTP/SAVP"));
    ASSERT_TRUE(theirs->Close(false));
    EXPECT_TRUE(reaches(theirs, Ovra::Call::Closed, 10000));
}

TEST_F(CallsKamailio, AttendedTransferThroughAScriptedTransferee) {
    startClients();
    // The second client's call with the first.
    SmartPtr<SipCall> toSecond, fromFirst;
    ASSERT_TRUE(established(toSecond, fromFirst)) << state.logTail();

    // The first client's call with the sipp transferee.
    Interop::SippRun run = sipp("uas_transferee.xml", state.sipPort);
    run.fields = {{"TARGET_PORT", std::to_string(second.driver.sipPort())},
                  {"TARGET", second.contact},
                  {"BACK_PORT", std::to_string(state.sipPort)}};
    run.timeoutSeconds = 30;
    Interop::SippSession transferee;
    run.extra = Interop::sippMessageLogArguments(transferee.folder() + "/messages.log");
    ASSERT_TRUE(transferee.start(run));
    SmartPtr<SipCall> toSipp = first.call("sip:transferee@127.0.0.1:" + std::to_string(ports.port(10)));
    ASSERT_TRUE(reaches(toSipp, Ovra::Call::Active)) << ::testing::PrintToString(first.events) << state.logTail();

    const SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> replaced = fromFirst->m_Call->m_MediaSession;
    const std::string value = str(toSecond->getCallId()) + "%3Bto-tag%3D" + str(toSecond->getToTag()) +
                              "%3Bfrom-tag%3D" + str(toSecond->getFromTag());
    first.events.clear();
    SmartPtr<Ovra::Events::StatusCookiePtr> cookie =
        toSipp->SendRefer(Ovra::Sip::parseUri(Interop::bytes(second.aor)), CallRef(toSecond.Raw()));
    ASSERT_FALSE(cookie.isNull());
    EXPECT_TRUE(first.heard("referDone 202", 10000)) << ::testing::PrintToString(first.events);
    // The transferee's INVITE names the call it replaces.
    SmartPtr<SipCall> replacing = second.incoming(15000);
    ASSERT_FALSE(replacing.isNull()) << state.logTail();
    EXPECT_EQ(replacing->m_Call->m_MediaSession->m_ReplacedSession.Raw(), replaced.Raw());
    replacing->Accept(SendRecv, None);
    // The replaced call ends; the transferee hangs up its new one.
    EXPECT_TRUE(reaches(fromFirst, Ovra::Call::Closed, 10000)) << ::testing::PrintToString(second.events);
    EXPECT_TRUE(reaches(toSecond, Ovra::Call::Closed, 10000)) << ::testing::PrintToString(first.events);
    EXPECT_TRUE(reaches(replacing, Ovra::Call::Closed, 10000)) << ::testing::PrintToString(second.events);
    ASSERT_TRUE(toSipp->Close(false));
    const Interop::SippResult result = transferee.finish();
    EXPECT_TRUE(result.passed) << result.output;

    // The REFER carried the escaped Replaces value of the call with the second client.
    std::string referTo;
    for (const auto& m : Interop::receivedRequests(Interop::readSippMessages(transferee.folder() + "/messages.log"), "REFER"))
        referTo = m.text;
    EXPECT_TRUE(has(referTo, "Replaces=" + value)) << referTo;
}

}  // namespace
