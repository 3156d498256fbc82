// The call media part's own states, its control operations and its
// reactions to the dialog events the media part base hands it, with the
// style (direct or queued) of every signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/call/call_sdp_test_util.h"
#include "tests/support/events_environment.h"

using CallSdpTest::Part;
using CallSdpTest::text;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendRecv;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Test::LogCapture;
using Strings = std::vector<std::string>;

namespace {

// Every signal of a call part, as text in the order heard.
class Heard : public Ovra::Events::Object {
public:
    explicit Heard(CallPtr& call) {
        using Ovra::Events::Connect;
        Connect(call.sigStateChanged, this, &Heard::stateChanged);
        Connect(call.sigProvisional, this, &Heard::provisional);
        Connect(call.sigOpened, this, &Heard::opened);
        Connect(call.sigClosed, this, &Heard::closed);
        Connect(call.sigUpdateFailed, this, &Heard::updateFailed);
        Connect(call.sigUpdate, this, &Heard::update);
        Connect(call.sigVideoClosed, this, &Heard::videoClosed);
        Connect(call.sigInfoReceived, this, &Heard::infoReceived);
        Connect(call.sigIdentitiesUpdated, this, &Heard::identitiesUpdated);
        Connect(call.sigRemoteEventReceived, this, &Heard::remoteEvent);
        Connect(call.sigAddVideo, this, &Heard::addVideo);
        Connect(call.sigReferDone, this, &Heard::referDone);
        Connect(call.sigReferFailed, this, &Heard::referFailed);
    }

    void stateChanged(SmartPtr<CallPtr>, CallState s) { add("state " + std::to_string(static_cast<int>(s))); }
    void provisional(SmartPtr<CallPtr>, SmartPtr<Ovra::Sip::MessagePtr> m) { add("provisional" + of(m)); }
    void opened(SmartPtr<CallPtr>) { add("opened"); }
    void closed(SmartPtr<CallPtr>, SmartPtr<Ovra::Sip::MessagePtr> m) { add("closed" + of(m)); }
    void updateFailed(SmartPtr<CallPtr>, int code) { add("updateFailed " + std::to_string(code)); }
    void update(SmartPtr<CallPtr>, SmartPtr<Ovra::Sdp::MessagePtr> d) { add("update" + of(d)); }
    void videoClosed(SmartPtr<CallPtr>) { add("videoClosed"); }
    void infoReceived(SmartPtr<CallPtr>, SmartPtr<Ovra::Sip::RequestPtr> r) { add("info" + of(r)); }
    void identitiesUpdated() { add("identities"); }
    void remoteEvent(SmartPtr<CallPtr>, const Bytes& e) { add("remoteEvent " + text(e)); }
    void addVideo(SmartPtr<CallPtr>, SmartPtr<Ovra::Sdp::MessagePtr> d) { add("addVideo" + of(d)); }
    void referDone(unsigned short code) { add("referDone " + std::to_string(code)); }
    void referFailed(unsigned short code) { add("referFailed " + std::to_string(code)); }

    // Names the objects a test hands over, so that a signal shows which one
    // it carried.
    template <class T>
    void name(const SmartPtr<T>& p, const std::string& n) {
        names.push_back({static_cast<const void*>(p.Raw()), n});
    }

    Strings heard;

private:
    template <class T>
    std::string of(const SmartPtr<T>& p) const {
        if (p.isNull()) return " null";
        for (const auto& n : names)
            if (n.first == static_cast<const void*>(p.Raw())) return " " + n.second;
        return " other";
    }
    void add(const std::string& what) { heard.push_back(what); }

    std::vector<std::pair<const void*, std::string>> names;
};

const char kAudio[] = "m=audio 6000 RTP/AVP 0\r\n";
const char kVideo[] = "m=video 6002 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n";

class CallPart : public ::testing::Test {
protected:
    // Every queued call delivered.
    void settle() {
        ASSERT_TRUE(TestSupport::spinUntil(
            [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000));
    }
    // Heard inside the operation, then after the queued calls ran.
    Strings direct() {
        Strings out = heard.heard;
        heard.heard.clear();
        return out;
    }
    Strings queued() {
        settle();
        return direct();
    }
    // An established call: both remote descriptions the agreed one.
    void establish(const std::string& sections) {
        part.theirCurrent = CallSdpTest::description(sections);
        call().m_CallState = CallState::sActive;
    }
    // An offer from the remote side, as the session hands it to the part.
    void offer(const std::string& sections) {
        part.theirPending = CallSdpTest::description(sections);
        heard.name(part.theirPending, "offer");
        call()._Incoming();
    }
    CallPtr& call() { return *part.call.Raw(); }
    MediaPartState base() { return call().m_State; }

    Ovra::Test::EventsEnvironment events;
    Part part;
    Heard heard{*part.call.Raw()};
};

}  // namespace

TEST_F(CallPart, CreatedClosedWithItsAddressLogged) {
    LogCapture log;
    const void* address = nullptr;
    {
        SmartPtr<CallPtr> other(new CallPtr(false));
        address = other.Raw();
        EXPECT_EQ(other->m_CallState, CallState::sClosed);
        EXPECT_EQ(other->AppearanceIndex(), -1);
        EXPECT_FALSE(other->m_Participants.isNull());
        EXPECT_EQ(other->m_Participants->participants.Count(), 0u);
    }
    char hex[64];
    snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    EXPECT_EQ(CallSdpTest::texts(log),
              Strings({std::string("Dialogs::CallPtr() ") + hex, std::string("Dialogs::~CallPtr() ") + hex}));
}

TEST_F(CallPart, StartOffersAndSends) {
    for (Ovra::Call::call_type_t type : {Ovra::Call::Audio, Ovra::Call::Video}) {
        SCOPED_TRACE(type);
        Part fresh;
        Heard watch(*fresh.call.Raw());
        SmartPtr<Ovra::Call::ParticipantsPtr> participants(new Ovra::Call::ParticipantsPtr);
        EXPECT_TRUE(fresh.call->Start(type, participants, false, SmartPtr<Ovra::Call::CallPtr>()));
        EXPECT_EQ(fresh.call->m_Participants.Raw(), participants.Raw());
        EXPECT_EQ(fresh.call->m_CallState, CallState::sOutgoing);
        EXPECT_EQ(fresh.call->m_State, MediaPartState::Updating);
        EXPECT_EQ(fresh.storedAudio, SendRecv);
        EXPECT_EQ(fresh.storedVideo, type == Ovra::Call::Video ? SendRecv : None);
        EXPECT_EQ(fresh.oursSections().size(), type == Ovra::Call::Video ? 2u : 1u);
        EXPECT_TRUE(watch.heard.empty());
        settle();
        EXPECT_EQ(watch.heard, Strings({"state 3"}));
    }
}

TEST_F(CallPart, StartWithoutProviderCloses) {
    part.setProvider(nullptr);
    LogCapture log;
    EXPECT_FALSE(call().Start(Ovra::Call::Audio, SmartPtr<Ovra::Call::ParticipantsPtr>(new Ovra::Call::ParticipantsPtr),
                              false, SmartPtr<Ovra::Call::CallPtr>()));
    EXPECT_EQ(CallSdpTest::errors(log), Strings({"AudioMediaLines failed"}));
    EXPECT_EQ(call().m_CallState, CallState::sClosed);
    EXPECT_EQ(base(), MediaPartState::Active);  // nothing sent
    EXPECT_EQ(queued(), Strings({"state 8"}));
}

TEST_F(CallPart, IncomingOffersAndReOffers) {
    struct Case {
        const char* name;
        std::string current;  // empty: a new call
        std::string offer;
        CallState state;
        MediaPartState base;
        Strings heard;
        Strings logged;  // lines of the part after the protocol check
    } const cases[] = {
        {"a new call asks the user", "", std::string(kAudio) + kVideo, CallState::sIncoming,
         MediaPartState::WaitingForFeedback, {"state 1"},
         {"Active medialine audio: -1  video: -1", "Active offer audio: 0  video: 0",
          "a:-1 -> 6000   , v:-1 -> 6002"}},
        {"an unchanged re-offer is taken at once", std::string(kAudio) + kVideo, std::string(kAudio) + kVideo,
         CallState::sActive, MediaPartState::Pending, {},
         {"Active medialine audio: 0  video: 0", "Active offer audio: 0  video: 0",
          "a:6000 -> 6000   , v:6002 -> 6002"}},
        {"video added to an audio call", kAudio, std::string(kAudio) + kVideo, CallState::sVideoOffered,
         MediaPartState::WaitingForFeedback, {"state 2", "addVideo offer"},
         {"Active medialine audio: 0  video: -1", "Active offer audio: 0  video: 0",
          "a:6000 -> 6000   , v:-1 -> 6002", "video added to audio call"}},
        {"audio added to a call without audio", kVideo, std::string(kAudio) + kVideo, CallState::sIncoming,
         MediaPartState::WaitingForFeedback, {"state 1"},
         {"Active medialine audio: -1  video: 0", "Active offer audio: 0  video: 0",
          "a:-1 -> 6000   , v:6002 -> 6002"}},
        {"every video port 0 closes video", std::string(kAudio) + kVideo,
         std::string(kAudio) + "m=video 0 RTP/AVP 96\r\n", CallState::sActive, MediaPartState::Pending,
         {"videoClosed", "update offer"},
         {"Active medialine audio: 0  video: 0", "Active offer audio: 0  video: -1",
          "a:6000 -> 6000   , v:6002 -> -1", "srtp mode: 0", "Preferred audio medias at: 0 & -1",
          "Preferred video medias at: -1 & -1", "srtp mode: 0  checking: RTP/AVP  ok.", "updating sdp",
          "video port went away? double checking..", "video port(s) really went 0, closing video"}},
        {"a changed direction is answered", kAudio, std::string(kAudio) + "a=sendonly\r\n", CallState::sActive,
         MediaPartState::Pending, {"update offer"},
         {"Active medialine audio: 0  video: -1", "Active offer audio: 0  video: -1",
          "a:6000 -> 6000   , v:-1 -> -1", "srtp mode: 0", "Preferred audio medias at: 0 & -1",
          "Preferred video medias at: -1 & -1", "srtp mode: 0  checking: RTP/AVP  ok.", "updating sdp"}},
        {"audio port 0 is not acceptable", std::string(kAudio) + kVideo, "m=audio 0 RTP/AVP 0\r\n" + std::string(kVideo),
         CallState::sActive, MediaPartState::Deciding, {},
         {"Active medialine audio: 0  video: 0", "Active offer audio: -1  video: 0",
          "a:6000 -> -1   , v:6002 -> 6002", "srtp mode: 0", "Preferred audio medias at: -1 & -1",
          "Preferred video medias at: 0 & -1", "srtp mode: 0  checking: RTP/AVP  ok.",
          "audio port went away, voting not acceptable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part fresh;
        Heard watch(*fresh.call.Raw());
        if (!c.current.empty()) {
            fresh.theirCurrent = CallSdpTest::description(c.current);
            fresh.call->m_CallState = CallState::sActive;
        }
        fresh.theirPending = CallSdpTest::description(c.offer);
        watch.name(fresh.theirPending, "offer");
        LogCapture log;
        fresh.call->_Incoming();
        Strings logged = CallSdpTest::texts(log);
        // The protocol check of the first look.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged[0], "srtp mode: 0  checking: RTP/SAVP  not ok.");
        logged.erase(logged.begin());
        EXPECT_EQ(logged, c.logged);
        EXPECT_EQ(fresh.call->m_CallState, c.state);
        EXPECT_EQ(fresh.call->m_State, c.base);
        EXPECT_TRUE(watch.heard.empty());
        settle();
        EXPECT_EQ(watch.heard, c.heard);
    }
}

TEST_F(CallPart, IncomingWithoutOfferOrProvider) {
    call()._Incoming();
    EXPECT_EQ(call().m_CallState, CallState::sIncoming);
    EXPECT_EQ(base(), MediaPartState::WaitingForFeedback);
    EXPECT_EQ(queued(), Strings({"state 1"}));

    // Without a provider the first look searches plain lines and the answer
    // fails: a no vote, nothing else.
    Part fresh;
    fresh.setProvider(nullptr);
    fresh.theirCurrent = CallSdpTest::description(kAudio);
    fresh.call->m_CallState = CallState::sActive;
    fresh.theirPending = CallSdpTest::description(std::string(kAudio) + "a=sendonly\r\n");
    LogCapture log;
    fresh.call->_Incoming();
    EXPECT_TRUE(log.contains("Unable to apply sdp, voting no"));
    EXPECT_FALSE(log.contains("checking:"));
    EXPECT_EQ(fresh.call->m_State, MediaPartState::Pending);
    EXPECT_EQ(fresh.call->m_CallState, CallState::sActive);
}

TEST_F(CallPart, AcceptVotesOrCloses) {
    offer(kAudio);
    ASSERT_EQ(base(), MediaPartState::WaitingForFeedback);
    EXPECT_TRUE(call().Accept(SendRecv, None));
    EXPECT_EQ(base(), MediaPartState::Pending);
    EXPECT_EQ(call().m_CallState, CallState::sIncoming);
    EXPECT_EQ(part.oursSections().size(), 1u);

    Part fresh;
    fresh.theirPending = CallSdpTest::description(kAudio);
    fresh.call->_Incoming();
    fresh.setProvider(nullptr);
    EXPECT_TRUE(fresh.call->Accept(SendRecv, None));
    EXPECT_EQ(fresh.call->m_State, MediaPartState::Pending);
    EXPECT_EQ(fresh.call->m_CallState, CallState::sClosed);
}

TEST_F(CallPart, CloseIgnoreDeflectByState) {
    struct Case {
        const char* name;
        bool (*act)(CallPtr&);
        MediaPartState base;
        CallState state;
    } const cases[] = {
        {"Close(true) declines", [](CallPtr& c) { return c.Close(true); }, MediaPartState::Pending,
         CallState::sClosed},
        {"Close(false) is not acceptable", [](CallPtr& c) { return c.Close(false); }, MediaPartState::WaitingForFeedback,
         CallState::sClosed},
        {"Ignore", [](CallPtr& c) { return c.Ignore(); }, MediaPartState::Pending, CallState::sClosed},
        {"Deflect", [](CallPtr& c) { return c.Deflect(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1"))); },
         MediaPartState::Pending, CallState::sClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part fresh;
        fresh.theirPending = CallSdpTest::description(kAudio);
        fresh.call->_Incoming();
        ASSERT_EQ(fresh.call->m_CallState, CallState::sIncoming);
        EXPECT_TRUE(c.act(*fresh.call.Raw()));
        EXPECT_EQ(fresh.call->m_State, c.base);
        EXPECT_EQ(fresh.call->m_CallState, c.state);
    }

    // Ignore and Deflect outside sIncoming and sVideoOffered change nothing.
    establish(kAudio);
    EXPECT_FALSE(call().Ignore());
    EXPECT_FALSE(call().Deflect(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1"))));
    EXPECT_EQ(call().m_CallState, CallState::sActive);
    EXPECT_TRUE(queued().empty());
}

TEST_F(CallPart, CloseOfAnEstablishedCallSendsPortZero) {
    part.ours = CallSdpTest::description(std::string(kAudio) + kVideo);
    establish(kAudio);
    EXPECT_TRUE(call().Close(true));
    for (const std::string& section : part.oursSections()) EXPECT_NE(section.find(" 0 RTP/AVP"), std::string::npos);
    EXPECT_EQ(base(), MediaPartState::Updating);
    EXPECT_EQ(call().m_CallState, CallState::sActive);  // the dialog's events end it

    // An outgoing call is only cancelled.
    Part fresh;
    ASSERT_TRUE(fresh.call->Start(Ovra::Call::Audio, SmartPtr<Ovra::Call::ParticipantsPtr>(new Ovra::Call::ParticipantsPtr),
                                  false, SmartPtr<Ovra::Call::CallPtr>()));
    const std::string before = text(fresh.ours->toString());
    EXPECT_TRUE(fresh.call->Close(true));
    EXPECT_EQ(text(fresh.ours->toString()), before);
    EXPECT_EQ(fresh.call->m_CallState, CallState::sOutgoing);
}

TEST_F(CallPart, ReOffersEnterUpdating) {
    part.provider.setSrtpMode(0);
    part.storedAudio = SendRecv;
    establish(kAudio);
    ASSERT_TRUE(call().ReInvite());
    EXPECT_EQ(call().m_CallState, CallState::sUpdating);
    EXPECT_EQ(base(), MediaPartState::Updating);
    EXPECT_EQ(part.oursSections().size(), 1u);

    call().m_State = MediaPartState::Active;
    ASSERT_TRUE(call().PutOnHold(true));
    EXPECT_NE(part.oursSections()[0].find("a=sendonly"), std::string::npos);
    EXPECT_EQ(base(), MediaPartState::Updating);

    call().m_State = MediaPartState::Active;
    ASSERT_TRUE(call().SetRecordPref(Bytes("true")));
    EXPECT_NE(part.oursSections()[0].find("a=recordpref:true"), std::string::npos);

    call().m_State = MediaPartState::Active;
    ASSERT_TRUE(call().SetVideo(SendRecv));
    EXPECT_EQ(part.oursSections().size(), 2u);
    EXPECT_EQ(base(), MediaPartState::Updating);
    EXPECT_EQ(queued(), Strings({"state 7", "state 7", "state 7", "state 7"}));

    // CancelVideo only while an INVITE of ours is out.
    EXPECT_TRUE(call().CancelVideo());
    call().m_CallState = CallState::sActive;
    EXPECT_FALSE(call().CancelVideo());

    // A re-offer that cannot be built closes the call.
    part.setProvider(nullptr);
    EXPECT_FALSE(call().ReInvite());
    EXPECT_EQ(call().m_CallState, CallState::sClosed);
}

TEST_F(CallPart, CommitOpensInTheStatesThatWaitForIt) {
    for (CallState s : {CallState::sIncoming, CallState::sVideoOffered, CallState::sActive, CallState::sUpdating,
                        CallState::sOutgoing, CallState::sClosed}) {
        SCOPED_TRACE(static_cast<int>(s));
        call().m_CallState = s;
        call().m_State = MediaPartState::Active;
        call()._Commit();
        const bool opens = s != CallState::sOutgoing && s != CallState::sClosed;
        // Opened inside the commit, before the state is sActive.
        EXPECT_EQ(direct(), opens ? Strings({"opened"}) : Strings());
        EXPECT_EQ(queued(), opens ? Strings({"state 6"}) : Strings());
        EXPECT_EQ(call().m_CallState, opens ? CallState::sActive : s);
    }
}

TEST_F(CallPart, AcceptedInviteTakesTheTransferIdTag) {
    struct Case {
        const char* name;
        Strings rpid;
        Strings diversion;
        std::string tag;
        Strings logged;
    } const cases[] = {
        {"from Remote-Party-ID", {"", "\"Bob B\" <sip:bob@127.0.0.1>;party=called"}, {"<sip:carol@127.0.0.1>"},
         "\"Bob B\" <sip:bob@127.0.0.1>",
         {"Final response!", "Orig: \"Bob B\" <sip:bob@127.0.0.1>;party=called",
          "Trans tag: \"Bob B\" <sip:bob@127.0.0.1>"}},
        {"from Diversion when no Remote-Party-ID value is usable", {""}, {"<sip:carol@127.0.0.1>;reason=busy"},
         "sip:carol@127.0.0.1",
         {"Final response!", "Orig: <sip:carol@127.0.0.1>;reason=busy", "Trans tag: sip:carol@127.0.0.1"}},
        {"a value that does not parse", {"<<<"}, {}, "", {"Final response!", "Orig: <<<", "Trans tag: "}},
        {"neither", {}, {}, "", {"Final response!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<Ovra::Sip::ResponsePtr> ok(new Ovra::Sip::ResponsePtr);
        ok->setStatusCode(200);
        for (const std::string& v : c.rpid) ok->addCustomHeader(Bytes("Remote-Party-ID"), Bytes(v.c_str()));
        for (const std::string& v : c.diversion) ok->addCustomHeader(Bytes("Diversion"), Bytes(v.c_str()));
        Part fresh;
        fresh.call->m_CallState = CallState::sOutgoing;
        fresh.call->m_State = MediaPartState::Updating;
        LogCapture log;
        fresh.call->_Accept(ok);
        EXPECT_EQ(CallSdpTest::texts(log), c.logged);
        EXPECT_EQ(text(fresh.call->getTransferIdTag()), c.tag);
        EXPECT_EQ(fresh.call->m_CallState, CallState::sActive);
    }
    // Outside sOutgoing only the log line.
    establish(kAudio);
    call().m_State = MediaPartState::Updating;
    LogCapture log;
    call().handleAccept(SmartPtr<Ovra::Sip::ResponsePtr>(new Ovra::Sip::ResponsePtr));
    EXPECT_EQ(CallSdpTest::texts(log), Strings({"Final response!"}));
    EXPECT_TRUE(queued().empty());
}

TEST_F(CallPart, RejectProvisionalAndClose) {
    // A refused re-offer returns to sActive.
    call().m_CallState = CallState::sUpdating;
    call().handleReject(491);
    EXPECT_TRUE(direct().empty());
    EXPECT_EQ(queued(), Strings({"state 6", "updateFailed 491"}));

    // A refused first INVITE closes, queued, with no message.
    call().m_CallState = CallState::sOutgoing;
    call().handleReject(486);
    EXPECT_TRUE(direct().empty());
    EXPECT_EQ(queued(), Strings({"closed null", "state 8"}));
    call().handleReject(486);
    EXPECT_TRUE(queued().empty());

    // Provisional responses: direct in sOutgoing and sUpdating only.
    SmartPtr<Ovra::Sip::MessagePtr> ringing(new Ovra::Sip::ResponsePtr);
    heard.name(ringing, "180");
    for (CallState s : {CallState::sOutgoing, CallState::sUpdating, CallState::sActive}) {
        SCOPED_TRACE(static_cast<int>(s));
        call().m_CallState = s;
        LogCapture log;
        call().handleProvisional(ringing);
        const bool allowed = s != CallState::sActive;
        EXPECT_EQ(direct(), allowed ? Strings({"provisional 180"}) : Strings());
        EXPECT_EQ(CallSdpTest::errors(log),
                  allowed ? Strings() : Strings({"No provisional responses allowed in state: 6"}));
        EXPECT_EQ(CallSdpTest::texts(log).front(), "Provisional response");
    }

    // The dialog's end: sigClosed direct with its message, then sClosed.
    SmartPtr<Ovra::Sip::MessagePtr> bye(new Ovra::Sip::RequestPtr);
    heard.name(bye, "BYE");
    call().m_CallState = CallState::sActive;
    LogCapture log;
    call()._Close(bye);
    EXPECT_EQ(direct(), Strings({"closed BYE"}));
    EXPECT_EQ(queued(), Strings({"state 8"}));
    call().handleClose(bye);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(CallSdpTest::texts(log), Strings({"Call closed!", "Call closed!"}));
}

TEST_F(CallPart, WithdrawnOffers) {
    // A new call whose INVITE is withdrawn while the user is asked.
    offer(kAudio);
    call().handleStopAsking();
    EXPECT_TRUE(direct().empty());
    EXPECT_EQ(queued(), Strings({"state 1", "closed null", "state 8"}));

    // A withdrawn re-offer leaves the call as it was agreed.
    Part fresh;
    Heard watch(*fresh.call.Raw());
    fresh.theirCurrent = CallSdpTest::description(kAudio);
    watch.name(fresh.theirCurrent, "current");
    fresh.call->m_CallState = CallState::sActive;
    fresh.theirPending = CallSdpTest::description(std::string(kAudio) + kVideo);
    fresh.call->_Incoming();
    ASSERT_EQ(fresh.call->m_CallState, CallState::sVideoOffered);
    fresh.call->_Rollback();
    EXPECT_EQ(fresh.call->m_CallState, CallState::sActive);
    EXPECT_EQ(fresh.call->m_State, MediaPartState::Active);
    settle();
    EXPECT_EQ(watch.heard, Strings({"state 2", "addVideo other", "state 6", "update current"}));

    // Nothing is asked in other states.
    fresh.call->handleStopAsking();
    settle();
    EXPECT_EQ(watch.heard.size(), 4u);
}

TEST_F(CallPart, NewSdpInfoAndRemoteEvents) {
    part.provider.setSrtpMode(0);
    call().handleNewSdp(false);  // no remote current description
    // An answer in a single body is both remote descriptions.
    part.theirCurrent = part.theirPending = CallSdpTest::description(kAudio);
    heard.name(part.theirCurrent, "current");
    call()._NewSdp(true);
    EXPECT_EQ(part.oursSections().size(), 1u);

    SmartPtr<Ovra::Sip::RequestPtr> info(new Ovra::Sip::RequestPtr);
    heard.name(info, "INFO");
    call().m_CallState = CallState::sClosed;
    call().handleInfo(info);
    call().handleRemoteEvent(Bytes("talk"));
    call().identitiesUpdated();
    EXPECT_TRUE(direct().empty());
    EXPECT_EQ(queued(), Strings({"update current", "info INFO", "remoteEvent talk", "identities"}));
}

// The call above hears a REFER of the remote party only while the call is
// established; the part marks it followed for the session's answer.
TEST_F(CallPart, ARemoteReferIsFollowedOnlyInAnEstablishedCall) {
    struct Listener : Ovra::Events::Object {
        void offered(SmartPtr<CallPtr>, SmartPtr<Ovra::Sip::Dialogs::IncomingReferPtr>) { ++count; }
        int count = 0;
    } listener;
    Ovra::Events::Connect(call().sigReferReceived, &listener, &Listener::offered);
    const SmartPtr<Ovra::Sip::UriPtr> target = Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.1"));
    for (CallState state : {CallState::sIncoming, CallState::sOutgoing, CallState::sClosed, CallState::sActive,
                            CallState::sUpdating}) {
        SCOPED_TRACE(static_cast<int>(state));
        call().m_CallState = state;
        SmartPtr<Ovra::Sip::Dialogs::IncomingReferPtr> refer(
            new Ovra::Sip::Dialogs::IncomingReferPtr(SmartPtr<Ovra::Sip::Dialogs::SessionPtr>(), target));
        const int before = listener.count;
        call().handleRefer(refer);
        const bool established = state == CallState::sActive || state == CallState::sUpdating;
        EXPECT_EQ(refer->isFollowed(), established);
        EXPECT_EQ(listener.count, before);  // queued
        settle();
        EXPECT_EQ(listener.count, before + (established ? 1 : 0));
    }
}

TEST_F(CallPart, TransferIdTagFromALIst) {
    Ovra::Container::List<Bytes> values;
    EXPECT_FALSE(call().setTransferIdTag(values));
    values.Append(Bytes(""));
    EXPECT_FALSE(call().setTransferIdTag(values));
    EXPECT_TRUE(text(call().getTransferIdTag()).empty());
    values.Append(Bytes("<sip:dave@127.0.0.1;transport=tcp>;tag=1"));
    EXPECT_TRUE(call().setTransferIdTag(values));
    EXPECT_EQ(text(call().getTransferIdTag()), "<sip:dave@127.0.0.1;transport=tcp>");
}

TEST_F(CallPart, ReferNeedsASessionAndBothTargets) {
    const SmartPtr<Ovra::Sip::UriPtr> target = Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1"));
    const SmartPtr<Ovra::Sip::UriPtr> to = Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.1"));
    EXPECT_TRUE(call().sendRefer(SmartPtr<Ovra::Sip::UriPtr>(), to, SmartPtr<Ovra::Call::CallPtr>()).isNull());
    EXPECT_TRUE(call().sendRefer(target, SmartPtr<Ovra::Sip::UriPtr>(), SmartPtr<Ovra::Call::CallPtr>()).isNull());
    SmartPtr<CallPtr> alone(new CallPtr(false));
    EXPECT_TRUE(alone->sendRefer(target, to, SmartPtr<Ovra::Call::CallPtr>()).isNull());
    EXPECT_TRUE(queued().empty());
}
