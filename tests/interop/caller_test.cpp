// The incoming caller and the call's INFO requests against scripted sipp
// callers (support/caller_script.h on scenarios/scripted.xml): new media
// sessions turned into announced calls, INFOs we send in an established
// call, and INFOs sipp sends us.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::CallerScript;
using Interop::has;
using Interop::str;
using Ovra::Core::Refcounting::SmartPtr;
using Strings = std::vector<std::string>;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using SipCall = Ovra::Sip::Call::CallPtr;
using Caller = Ovra::Sip::Call::CallerPtr;
using TextList = Ovra::Container::List<Ovra::Bytes>;

std::string offer(const std::string& media) {
    return "v=0\no=bob 42 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n" + media;
}
const char kAudio[] = "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
const char kPictureFastUpdate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><media_control><vc_primitive><to_encoder>"
    "<picture_fast_update /></to_encoder></vc_primitive></media_control>";

TextList texts(const Strings& values) {
    TextList out;
    for (const std::string& v : values) out.Append(Interop::bytes(v));
    return out;
}

Strings strings(const TextList& values) {
    Strings out;
    for (const Ovra::Bytes& v : values) out.push_back(str(v));
    return out;
}

// What the core library hears of the caller and of its calls, in order.
class Heard : public Ovra::Events::Object {
public:
    struct Incoming {
        SmartPtr<Ovra::Call::CallPtr> call;
        SmartPtr<Ovra::Sdp::MessagePtr> offer;
        SmartPtr<Ovra::Sip::MessagePtr> invite;
        Ovra::Call::call_state_t state;
        std::string transferTag;
    };
    void incomingCall(SmartPtr<Ovra::Call::CallPtr> call, SmartPtr<Ovra::Sdp::MessagePtr> sdp,
                      SmartPtr<Ovra::Sip::MessagePtr> invite) {
        events.push_back("incomingCall");
        calls.push_back({call, sdp, invite, call->m_State, str(call->getTransferIdTag())});
    }
    void media(SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session, const SmartPtr<Ovra::Sip::UriPtr>&,
               const SmartPtr<Ovra::Sip::RequestPtr>& invite, const Ovra::Bytes&) {
        events.push_back("incomingMedia");
        sessions.push_back(session);
        invites.push_back(invite.Raw());
    }
    void watch(Ovra::Call::CallPtr& call) {
        Ovra::Events::Connect(call.sigPictureFastUpdate, this, &Heard::pictureFastUpdate);
        Ovra::Events::Connect(call.sigSessionInfoChanged, this, &Heard::sessionInfoChanged);
        Ovra::Events::Connect(call.sigSecurityClass, this, &Heard::securityClass);
    }
    void info(SmartPtr<Ovra::Sip::Dialogs::CallPtr>, SmartPtr<Ovra::Sip::RequestPtr>) { ++infos; }
    void pictureFastUpdate(SmartPtr<Ovra::Call::CallPtr>) { events.push_back("pictureFastUpdate"); }
    void sessionInfoChanged(SmartPtr<Ovra::Call::CallPtr>) { events.push_back("sessionInfoChanged"); }
    void securityClass(SmartPtr<Ovra::Call::CallPtr>, Ovra::Bytes value) {
        events.push_back("securityClass " + str(value));
    }

    Strings events;
    int infos = 0;
    std::vector<Incoming> calls;
    std::vector<SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr>> sessions;
    std::vector<const void*> invites;
};

class CallerInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-caller", ports.port(10));
        caller = new Caller;
    }
    void TearDown() override {
        for (auto& c : heard.calls)
            if (!c.call.isNull()) c.call->Close(true);
        settle();
        for (auto& s : heard.sessions)
            if (!s.isNull()) s->Reset();
        heard.calls.clear();
        heard.sessions.clear();
        caller = nullptr;
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    void listen() {
        ASSERT_TRUE(caller->Initialize(driver.stack()));
        Ovra::Events::Connect(caller->sigIncomingCall, &heard, &Heard::incomingCall);
        // After the caller: this slot runs when the caller's has returned.
        Ovra::Events::Connect(driver.stack()->getDialogManager()->incomingMedia, &heard, &Heard::media);
    }
    bool start(const CallerScript& script) {
        return sipp_->start(script.applyTo(sipp("scripted.xml", driver.sipPort()), sipp_->folder() + "/messages.log"));
    }
    void finish() {
        const Interop::SippResult result = sipp_->finish();
        EXPECT_TRUE(result.passed) << result.output;
        messages = Interop::readSippMessages(sipp_->folder() + "/messages.log");
    }
    void settle() { spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 1000); }
    // The INFOs sipp received, each once.
    std::vector<Interop::SippMessage> infos() const {
        std::vector<Interop::SippMessage> out;
        unsigned int last = 0;
        for (const auto& m : Interop::receivedRequests(messages, "INFO")) {
            if (m.message.isNull() || m.message->getCSeq() == last) continue;
            last = m.message->getCSeq();
            out.push_back(m);
        }
        return out;
    }
    // A call of sipp's taken by our caller and accepted, Active.
    SmartPtr<SipCall> established(const CallerScript& script) {
        listen();
        if (!start(script)) {
            ADD_FAILURE() << "sipp did not start";
            return SmartPtr<SipCall>();
        }
        if (!spinUntil([&] { return !heard.calls.empty(); }, 10000)) {
            ADD_FAILURE() << "no call";
            return SmartPtr<SipCall>();
        }
        SmartPtr<SipCall> call(dynamic_cast<SipCall*>(heard.calls[0].call.Raw()));
        call->SetPropertyProvider(&driver.properties());
        heard.watch(*call.Raw());
        call->Accept(Ovra::Sdp::Types::SendRecv, Ovra::Sdp::Types::None);
        if (!spinUntil([&] { return call->m_State == Ovra::Call::Active; }, 10000)) {
            ADD_FAILURE() << "not active: " << call->m_State;
            return SmartPtr<SipCall>();
        }
        settle();
        heard.events.clear();
        return call;
    }

    SmartPtr<Caller> caller;
    Heard heard;
    std::unique_ptr<Interop::SippSession> sipp_{new Interop::SippSession};
    std::vector<Interop::SippMessage> messages;
};

TEST_F(CallerInterop, InitializeNeedsAStack) {
    SmartPtr<Caller> lone(new Caller);
    EXPECT_FALSE(lone->Initialize(SmartPtr<Ovra::Sip::StackPtr>()));
    bool found = false;
    for (const auto& line : log.lines()) {
        if (has(line.message, "!ss.isNull()") && has(line.message, "BUG sipstack is 0")) {
            found = true;
            EXPECT_EQ(line.level, Ovra::Test::LogCapture::error());
            EXPECT_TRUE(has(line.message, "ovra/sip/call/caller")) << line.message;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(lone->m_Stack.isNull());
}

TEST_F(CallerInterop, InitializeCallGivesAnOutgoingCallOfThisCaller) {
    ASSERT_TRUE(caller->Initialize(driver.stack()));
    const SmartPtr<Ovra::Sip::UriPtr> uri = Ovra::Sip::parseUri(Ovra::Bytes("sip:bob@127.0.0.1"));
    SmartPtr<Ovra::Call::CallPtr> call = caller->initializeCall(uri);
    ASSERT_FALSE(call.isNull());
    auto* sip = dynamic_cast<SipCall*>(call.Raw());
    ASSERT_NE(sip, nullptr);
    EXPECT_TRUE(sip->isOutgoing());
    EXPECT_EQ(sip->m_Context.Raw(), caller.Raw());
    EXPECT_EQ(sip->m_RemoteUri.Raw(), uri.Raw());
    EXPECT_EQ(call->m_State, Ovra::Call::Closed);
}

TEST_F(CallerInterop, NewMediaSessionsBecomeAnnouncedCalls) {
    const struct {
        const char* name;
        std::string media;
        Strings headers;
        bool call;
        std::string transferTag;
        Strings history;
    } cases[] = {
        {"a call", kAudio, {}, true, "", {}},
        {"Remote-Party-ID and History-Info", kAudio,
         {"Remote-Party-ID: \"Carol\" <sip:carol@127.0.0.1>;party=calling",
          "History-Info: <sip:alice@example.test>;index=1", "History-Info: <sip:desk@example.test>;index=1.1"},
         true, "\"Carol\" <sip:carol@127.0.0.1>", {"sip:alice@example.test", "sip:desk@example.test"}},
        {"chat only", "m=message 8500 TCP/MSRP *\na=accept-types:text/plain\na=path:msrp://127.0.0.1:8500/abc;tcp\n",
         {}, false, "", {}},
        {"file transfer only",
         "m=message 8500 TCP/MSRP *\na=sendonly\na=accept-types:*\na=path:msrp://127.0.0.1:8500/abc;tcp\n"
         "a=file-selector:name:\"a.txt\" type:text/plain size:3\n",
         {}, false, "", {}},
    };
    listen();
    ASSERT_TRUE(caller->Initialize(driver.stack()));  // a second time: still one call per INVITE
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.events.clear();
        heard.calls.clear();
        log.clear();
        sipp_.reset(new Interop::SippSession);
        ASSERT_TRUE(start(CallerScript().invite(c.headers, "application/sdp", offer(c.media)).cancel(180, 500)));
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }, 10000));
        spinFor(300);
        if (!c.call) {
            EXPECT_EQ(heard.events, Strings({"incomingMedia"}));
            EXPECT_FALSE(log.contains("inform about the call"));
            finish();
            continue;
        }
        // Delivered after the manager's handling of the INVITE returned.
        EXPECT_EQ(heard.events, Strings({"incomingMedia", "incomingCall"}));
        ASSERT_EQ(heard.calls.size(), 1u);
        const Heard::Incoming& in = heard.calls[0];
        EXPECT_EQ(in.state, Ovra::Call::IncomingOffered);
        EXPECT_EQ(in.offer.Raw(), heard.sessions.back()->m_TheirSdp.Raw());
        EXPECT_EQ(in.invite.Raw(), heard.invites.back());
        EXPECT_EQ(in.transferTag, c.transferTag);
        Strings history;
        for (const auto& h : in.call->m_HistoryInfo) history.push_back(str(h->getUri()->toString(false)));
        EXPECT_EQ(history, c.history);
        EXPECT_TRUE(log.contains("inform about the call"));
        finish();
        EXPECT_TRUE(spinUntil([&] { return in.call->m_State == Ovra::Call::Closed; }, 5000));
    }
}

TEST_F(CallerInterop, InfoRequestsWeSend) {
    const struct {
        const char* name;
        bool recvInfo;
    } cases[] = {{"remote announced the package", true}, {"remote did not", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard = Heard();
        caller = new Caller;
        sipp_.reset(new Interop::SippSession);
        log.clear();
        CallerScript script;
        script.invite(c.recvInfo ? Strings{"Recv-Info: x-vantrel-client-session-info"} : Strings{}, "application/sdp",
                      offer(kAudio))
            .expectFinal(200)
            .expectRequest("INFO")      // picture fast update
            .expectUnanswered("INFO")   // times out
            .expectRequest("INFO")      // session information
            .expectRequest("INFO")      // another kind: no body
            .bye();
        SmartPtr<SipCall> call = established(script);
        ASSERT_FALSE(call.isNull());

        ASSERT_TRUE(call->SendInfo(Ovra::Call::PictureFastUpdate));
        EXPECT_FALSE(call->SendInfo(Ovra::Call::PictureFastUpdate));  // one at a time
        ASSERT_TRUE(spinUntil([&] { return log.contains("INFO transaction completed"); }, 5000));
        ASSERT_TRUE(call->SendInfo(Ovra::Call::PictureFastUpdate));
        ASSERT_TRUE(spinUntil([&] { return log.contains("INFO transaction failed"); }, 15000));
        // Without entries nothing goes.
        EXPECT_FALSE(call->SendInfo(Ovra::Call::SessionInfo));
        EXPECT_TRUE(call->m_InfoTransaction.isNull());
        EXPECT_TRUE(call->setSessionExtraInfo(texts({"<a>", "<b>"})));
        log.clear();
        ASSERT_TRUE(call->SendInfo(Ovra::Call::SessionInfo));
        ASSERT_TRUE(spinUntil([&] { return log.contains("INFO transaction completed"); }, 5000));
        log.clear();
        // An INFO that cannot be sent frees the call at once.
        Ovra::Sip::TransportLayer* transport = driver.stack()->m_TransportLayer;
        driver.stack()->m_TransportLayer = nullptr;
        EXPECT_FALSE(call->SendInfo(Ovra::Call::PictureFastUpdate));
        driver.stack()->m_TransportLayer = transport;
        EXPECT_TRUE(call->m_InfoTransaction.isNull());
        ASSERT_TRUE(call->SendInfo(static_cast<Ovra::Call::info_type_t>(7)));
        ASSERT_TRUE(spinUntil([&] { return log.contains("INFO transaction completed"); }, 5000));
        finish();

        const auto sent = infos();
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(Interop::str(sent[0].message->getContentType().Value()), "application/media_control+xml");
        EXPECT_EQ(Interop::str(sent[0].message->getBody()), kPictureFastUpdate);
        EXPECT_EQ(Interop::str(sent[1].message->getBody()), kPictureFastUpdate);
        const auto& info = *sent[2].message.Raw();
        EXPECT_EQ(Interop::str(info.getBody()), "<a>, <b>");
        EXPECT_EQ(Interop::str(info.getContentType().Value()), "application/vorq-session-info");
        // Each header carries the whole body as its one value.
        EXPECT_EQ(strings(info.getCustomHeaderValue(Ovra::Bytes("x-vantrel-client-session-info"))),
                  Strings({"<a>, <b>"}));
        EXPECT_EQ(strings(info.getCustomHeaderValue(Ovra::Bytes("vorq-session-info"))), Strings({"<a>, <b>"}));
        EXPECT_EQ(strings(info.getCustomHeaderValue(Ovra::Bytes("info-package"))),
                  c.recvInfo ? Strings({"x-vantrel-client-session-info"}) : Strings());
        EXPECT_EQ(sent[3].message->getContentLength(), 0u);
        EXPECT_TRUE(spinUntil([&] { return call->m_State == Ovra::Call::Closed; }, 5000));
    }
}

TEST_F(CallerInterop, SendInfoNeedsACallPartAndAMediaSession) {
    SmartPtr<SipCall> bare(new SipCall);
    EXPECT_FALSE(bare->SendInfo(Ovra::Call::PictureFastUpdate));
    EXPECT_FALSE(bare->setSessionExtraInfo(texts({"<a>"})));
    EXPECT_TRUE(bare->sessionExtraInfo().isEmpty());
    bare->m_Call = new Ovra::Sip::Dialogs::CallPtr(false);
    EXPECT_FALSE(bare->SendInfo(Ovra::Call::SessionInfo));
    EXPECT_FALSE(bare->SendInfo(Ovra::Call::PictureFastUpdate));
    EXPECT_FALSE(bare->setSessionExtraInfo(texts({"<a>"})));
    bare->m_Call = nullptr;
}

TEST_F(CallerInterop, InfoRequestsWeReceive) {
    const std::string media = "application/media_control+xml";
    CallerScript script;
    script.invite({}, "application/sdp", offer(kAudio)).expectFinal(200).pause(200);
    // Each INFO after the case has looked at the one before; a header's
    // values are its lines.
    const struct {
        const char* name;
        Strings headers;
        std::string type;
        std::string body;
        Strings heard;
        Strings stored;  // empty: unchanged
    } cases[] = {
        {"picture fast update while active", {}, media, kPictureFastUpdate, {"pictureFastUpdate"}, {}},
        {"both session-info headers: the client's wins",
         {"X-Vantrel-Client-Session-Info: <c1>", "X-Vantrel-Client-Session-Info: <c2>", "VORQ-Session-Info: <v1>"},
         "", "", {"sessionInfoChanged"}, {"<c1>", "<c2>"}},
        {"the same, bracketed: no change",
         {"X-Vantrel-Client-Session-Info: <c1>", "X-Vantrel-Client-Session-Info: <c2>", "VORQ-Session-Info: <v1>"},
         "", "", {}, {"<c1>", "<c2>"}},
        {"only the platform's header", {"VORQ-Session-Info: <v1>"}, "", "", {"sessionInfoChanged"}, {"<v1>"}},
        {"without brackets, once", {"VORQ-Session-Info: v1"}, "", "", {"sessionInfoChanged"}, {"<v1>"}},
        {"without brackets, again", {"VORQ-Session-Info: v1"}, "", "", {"sessionInfoChanged"}, {"<v1>"}},
        {"security class first", {"Info-Package: X-VANTREL-SECURITY-CLASS;level=2"}, "", "",
         {"securityClass X-VANTREL-SECURITY-CLASS;level=2"}, {}},
        {"security class second", {"Info-Package: foo", "Info-Package: X-VANTREL-SECURITY-CLASS;level=2"}, "", "", {}, {}},
        {"no body", {}, "", "", {}, {}},
        {"unknown type", {"X-Other: 1"}, "text/plain", "hello", {}, {}},
        {"picture fast update while held", {}, media, kPictureFastUpdate, {}, {}},
    };
    for (const auto& c : cases) script.inDialog("INFO", c.headers, c.type, c.body).pause(300);
    script.bye();
    SmartPtr<SipCall> call = established(script);
    ASSERT_FALSE(call.isNull());
    // Counted after the call has classified each INFO.
    Ovra::Events::Connect(call->m_Call->sigInfoReceived, &heard, &Heard::info);
    Strings stored = strings(call->sessionExtraInfo());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        ASSERT_TRUE(spinUntil([&] { return heard.infos >= n; }, 5000)) << heard.infos;
        settle();
        EXPECT_EQ(heard.events, c.heard);
        heard.events.clear();
        if (!c.stored.empty()) stored = c.stored;
        EXPECT_EQ(strings(call->sessionExtraInfo()), stored);
        // The last INFO comes to a held call.
        if (n == static_cast<int>(sizeof(cases) / sizeof(cases[0])) - 1) call->m_State = Ovra::Call::Held;
    }
    finish();
}

TEST_F(CallerInterop, SetSessionExtraInfoReportsAChange) {
    CallerScript script;
    script.invite({}, "application/sdp", offer(kAudio)).expectFinal(200).pause(300).bye();
    SmartPtr<SipCall> call = established(script);
    ASSERT_FALSE(call.isNull());
    const struct {
        const char* name;
        Strings entries;
        bool changed;
        Strings stored;
    } cases[] = {
        {"first entries", {"<a>", "<b>"}, true, {"<a>", "<b>"}},
        {"the same", {"<a>", "<b>"}, false, {"<a>", "<b>"}},
        {"another count", {"<a>"}, true, {"<a>"}},
        {"first entry differs", {"<x>"}, true, {"<x>"}},
        {"unbracketed equals nothing stored", {"x"}, true, {"<x>"}},
        {"none", {}, true, {}},
        {"none again", {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call->setSessionExtraInfo(texts(c.entries)), c.changed);
        EXPECT_EQ(strings(call->sessionExtraInfo()), c.stored);
    }
    finish();
}

}  // namespace
