// The SIP call object over a call media part of the test's own (on a stack
// that never starts): the part's signals are emitted by the test, and the
// call's states, signals and log lines are read back.
#include "ovra/sip/call/call.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/incoming_refer.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/ovra/call/call_sdp_test_util.h"
#include "tests/ovra/sip/call/call_heard.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace {

using CallTest::Heard;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using SipCall = Ovra::Sip::Call::CallPtr;
using PendingData = Ovra::Sip::Call::CallPtr::PendingData;
using Ovra::Call::call_state_t;
using Strings = std::vector<std::string>;
using TestSupport::spinUntil;
namespace Types = Ovra::Sdp::Types;

// An empty Bytes becomes an empty string without its pointer being used.
std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }
SmartPtr<UriPtr> uri(const std::string& text) { return Ovra::Sip::parseUri(Bytes(text.c_str())); }
// Takes a bare URI such as tel:1234 as well as one with a display name in front of angle brackets.
SmartPtr<UriHeaderPtr> header(const std::string& text) { return SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri(text))); }

// A test emits a signal of part.call and looks at the call built over it. Events::CallDirect runs
// the call's handler inside the emission, so direct effects can be checked on the next line, while
// signals the call passes on through the queue need spinUntil. Recorded states are numbers: 0
// Closed, 1 Outgoing, 2 RemoteAlerting, 3 IncomingOffered, 5 Active, 6 Held, 7 HoldRequested, 8
// ResumeRequested, 9 VideoChangeRequested, 10 HeldByRemote.
class CallObject : public ::testing::Test {
protected:
    void SetUp() override {
        caller = new Ovra::Sip::Call::CallerPtr;
        caller->m_Stack = part.stack;
    }
    void TearDown() override {
        // The fixture's reference is dropped while the part, the caller and the event environment
        // still exist, and the loop gets a turn before they are destroyed.
        call = nullptr;
        ::TestSupport::spinFor(0);
    }
    // An incoming call over the part, offered by an INVITE from bob.
    SmartPtr<SipCall> incoming(const SmartPtr<Ovra::Sip::RequestPtr>& invite = invite_()) {
        // Replaces the call of an earlier round, so a test can use this in a loop. The recorder is
        // connected before Initialize, and whatever it hears during the setup is cleared again:
        // tests start in IncomingOffered with an empty list.
        call = new SipCall;
        heard.watch(*call.Raw());
        EXPECT_TRUE(call->Initialize(SipCall::CallerRef(caller), part.call, uri("sip:bob@127.0.0.1"), invite));
        heard.all.clear();
        return call;
    }
    // Static because it serves as the default argument of incoming, where a non-static member
    // function could not be called.
    static SmartPtr<Ovra::Sip::RequestPtr> invite_() {
        SmartPtr<Ovra::Sip::RequestPtr> request(new Ovra::Sip::RequestPtr);
        request->setMethod(Bytes("INVITE"));
        return request;
    }
    // The remote party's committed description with an audio line of that
    // direction attribute (empty: none), or the given sections.
    void theirs(const std::string& sections) { part.theirCurrent = CallSdpTest::description(sections); }
    // audio("sendonly", 0) gives "m=audio 0 RTP/AVP 0" followed by "a=sendonly", each with CRLF.
    // An empty direction leaves the attribute line out.
    static std::string audio(const std::string& direction, int port = 4000) {
        return "m=audio " + std::to_string(port) + " RTP/AVP 0\r\n" +
               (direction.empty() ? std::string() : "a=" + direction + "\r\n");
    }
    SmartPtr<Ovra::Sip::Dialogs::CallPtr> partRef() const { return part.call; }

    // Members are destroyed from the bottom up, so the event environment, declared first, outlives
    // the log, the part, the caller and the call. Keep it in first place.
    Ovra::Test::EventsEnvironment environment;
    Ovra::Test::LogCapture log;
    CallSdpTest::Part part;
    SmartPtr<Ovra::Sip::Call::CallerPtr> caller;
    SmartPtr<SipCall> call;
    Heard heard;
};

TEST_F(CallObject, LifeIsLoggedAndOpenNeedsACallerAndClosed) {
    // Kept as a bare address, because the object is gone by the time the log is searched for it.
    const SipCall* address = nullptr;
    {
        SmartPtr<SipCall> lonely(new SipCall);
        address = lonely.Raw();
        heard.watch(*lonely.Raw());
        EXPECT_EQ(lonely->m_State, Ovra::Call::Closed);
        EXPECT_FALSE(lonely->isOutgoing());
        // No caller: the assertion, and nothing else.
        EXPECT_FALSE(lonely->Open(Ovra::Call::Audio, SmartPtr<Ovra::Call::ParticipantsPtr>(), false,
                                  SmartPtr<Ovra::Call::CallPtr>(), Ovra::Container::List<Bytes>()));
        EXPECT_TRUE(log.contains("Assertion '!m_Context.isNull()' failed: \"BUG\""));
        // A new call has nothing to close.
        EXPECT_FALSE(lonely->Close(true));
        EXPECT_FALSE(lonely->Ignore());
        EXPECT_TRUE(heard.all.empty());
        // Initialize without a caller fails, yet the call counts as outgoing from then on. The
        // same object can still be initialised afterwards with a caller.
        EXPECT_FALSE(lonely->Initialize(SipCall::CallerRef(), uri("sip:bob@127.0.0.1")));
        EXPECT_TRUE(lonely->isOutgoing());
        EXPECT_TRUE(lonely->Initialize(SipCall::CallerRef(caller), uri("sip:bob@127.0.0.1")));
    }
    char text[64];
    // Builds the address as the log prints it, with 16 hexadecimal digits and leading zeros. The
    // cast to unsigned long long matches the llx conversion whatever the width of uintptr_t.
    snprintf(text, sizeof text, "0x%016llx",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    bool constructed = false, destroyed = false;
    // Both lines must carry this object's address. The destructor's line shows that leaving the
    // block released the last reference, so neither the recorder nor the caller kept the call
    // alive. The search comes before the next call is created.
    for (const std::string& line : log.messages()) {
        if (line.find("Call::CallPtr() ") != std::string::npos && line.find(text) != std::string::npos)
            constructed = true;
        if (line.find("Call::~CallPtr() ") != std::string::npos && line.find(text) != std::string::npos)
            destroyed = true;
    }
    EXPECT_TRUE(constructed);
    EXPECT_TRUE(destroyed);

    // An incoming call is offered, so it cannot be opened.
    incoming();
    EXPECT_EQ(call->m_State, Ovra::Call::IncomingOffered);
    EXPECT_FALSE(call->Open(Ovra::Call::Audio, SmartPtr<Ovra::Call::ParticipantsPtr>(), false,
                            SmartPtr<Ovra::Call::CallPtr>(), Ovra::Container::List<Bytes>()));
    EXPECT_FALSE(call->isOutgoing());
}

TEST_F(CallObject, OperationsOutsideTheirStatesAreRefused) {
    incoming();
    // The state is forced, with no signalling behind it, so the refusals below rest on the state
    // alone. Its number, 1, is what the log lines print.
    call->m_State = Ovra::Call::Outgoing;
    log.clear();
    EXPECT_FALSE(call->ToggleHold());
    EXPECT_TRUE(log.contains("Trying to hold in wrong state: 1 holding: "));
    EXPECT_FALSE(call->ReInvite());
    EXPECT_TRUE(log.contains("Trying to reinvite in wrong state: 1"));
    EXPECT_FALSE(call->SetRecordPref(Bytes("on")));
    EXPECT_TRUE(log.contains("Trying to reinvite (recordpref) in wrong state: 1"));
    EXPECT_FALSE(call->Accept(Types::SendRecv, Types::None));
    EXPECT_FALSE(call->SetVideo(Types::SendRecv));
    EXPECT_FALSE(call->CancelVideo());
    call->m_State = Ovra::Call::Active;
    // Active is not enough for CancelVideo either: without a video change under way there is
    // nothing to take back.
    EXPECT_FALSE(call->CancelVideo());
    EXPECT_TRUE(heard.all.empty());

    // The provider is stored and passed on; the result is false all the same.
    Ovra::Test::PropertyProviderDouble other;
    EXPECT_FALSE(call->SetPropertyProvider(&other));
    EXPECT_TRUE(call->isPropertyProvider(&other));
    EXPECT_FALSE(call->isPropertyProvider(&part.provider));
    // The part's call object must end up with the same provider, not just the SIP call on top of
    // it.
    EXPECT_EQ(part.call->GetPropertyProvider(), &other);
}

// decideState on the part's new descriptions: the first audio line with a
// port, its direction, and the state before.
TEST_F(CallObject, TheRemoteAudioDirectionDecidesTheState) {
    // Each row forces a state, lets the part hold the given remote description and emits
    // sigUpdate. A sendrecv answer means Held after HoldRequested but Active after
    // ResumeRequested, so the direction alone does not decide. In the row with audio port 0
    // neither that line's sendonly nor the video line's counts, and the call goes from 9 to 5.
    // Inactive in Held changes nothing, whereas sendonly moves Held to HeldByRemote.
    const struct {
        const char* name;
        call_state_t before;
        std::string sections;
        const char* signal;  // empty: no state change
    } cases[] = {
        {"sendonly in Active", Ovra::Call::Active, audio("sendonly"), "state 10 5"},
        {"sendrecv in HeldByRemote", Ovra::Call::HeldByRemote, audio("sendrecv"), "state 5 10"},
        {"inactive in Active", Ovra::Call::Active, audio("inactive"), "state 10 5"},
        {"inactive in Held stays", Ovra::Call::Held, audio("inactive"), ""},
        {"recvonly changes nothing", Ovra::Call::Active, audio("recvonly"), ""},
        {"a refresh enters Active again", Ovra::Call::Active, audio(""), "state 5 5"},
        {"our hold answered sendrecv is Held", Ovra::Call::HoldRequested, audio("sendrecv"), "state 6 7"},
        {"resume answered sendrecv", Ovra::Call::ResumeRequested, audio("sendrecv"), "state 5 8"},
        {"no audio line with a port counts as none", Ovra::Call::VideoChangeRequested,
         audio("sendonly", 0) + "m=video 5000 RTP/AVP 96\r\na=sendonly\r\n", "state 5 9"},
        {"sendonly in Held", Ovra::Call::Held, audio("sendonly"), "state 10 6"},
    };
    incoming();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh in each round, so that no row depends on the state the previous one ended in.
        call->m_State = c.before;
        theirs(c.sections);
        heard.all.clear();
        part.call->sigUpdate(partRef(), SmartPtr<Ovra::Sdp::MessagePtr>(), Ovra::Events::CallDirect);
        // An empty string stands for no signal at all, and then the state itself must be untouched
        // too.
        if (*c.signal) {
            EXPECT_EQ(heard.all, Strings({c.signal}));
            // The signal has to carry the very object the part holds, not an equal copy.
            EXPECT_EQ(heard.lastTheirs.Raw(), part.theirCurrent.Raw());
        } else {
            EXPECT_TRUE(heard.all.empty());
            EXPECT_EQ(call->m_State, c.before);
        }
    }
    EXPECT_TRUE(log.contains("Updated with m_State : "));
    // Comes from the rows that start in Held; the direction is logged as its enum number.
    EXPECT_TRUE(log.contains("m_State: 6  direction:2"));
}

TEST_F(CallObject, ProvisionalResponsesByState) {
    incoming();
    SmartPtr<Ovra::Sip::ResponsePtr> ringing(new Ovra::Sip::ResponsePtr);
    ringing->setStatusCode(183);
    // Of the two identities, the one with a display name is expected to name the remote party at
    // the end of the test.
    ringing->getPAssertedIdentities().Append(header("\"Bob Office\" <sip:bob@127.0.0.1>"));
    ringing->getPAssertedIdentities().Append(header("tel:1234"));
    const SmartPtr<Ovra::Sip::MessagePtr> message(ringing.Raw());
    // Outgoing and VideoChangeRequested move to RemoteAlerting, and the state signal is heard
    // before the provisional one. A pending hold or resume keeps its state, since a provisional
    // response says nothing about its outcome. In RemoteAlerting the response is passed on without
    // a second state change.
    const struct {
        call_state_t before;
        Strings expected;
    } cases[] = {
        {Ovra::Call::Outgoing, {"state 2 1", "provisional 183"}},
        {Ovra::Call::VideoChangeRequested, {"state 2 9", "provisional 183"}},
        {Ovra::Call::HoldRequested, {"provisional 183"}},
        {Ovra::Call::ResumeRequested, {"provisional 183"}},
        {Ovra::Call::RemoteAlerting, {"provisional 183"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        call->m_State = c.before;
        heard.all.clear();
        part.call->sigProvisional(partRef(), message, Ovra::Events::CallDirect);
        EXPECT_EQ(heard.all, c.expected);  // all direct
    }
    // Only while alerting does a provisional response name the remote party.
    EXPECT_EQ(str(call->m_RemoteUri->DisplayName()), "Bob Office");
}

TEST_F(CallObject, ThePartsCloseComesFirstAndOnce) {
    incoming();
    call->m_State = Ovra::Call::Active;
    part.call->sigClosed(partRef(), SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
    // The closing signal is heard before the state change, so a listener reacting to it has not
    // yet been told of the new state.
    EXPECT_EQ(heard.all, Strings({"closed null", "state 0 5"}));
    heard.all.clear();
    // A second close is still reported, but the state is already 0 and no state signal follows.
    // The log line "old : 0  new : 0" shows that the transition was asked for all the same.
    part.call->sigClosed(partRef(), SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
    EXPECT_EQ(heard.all, Strings({"closed null"}));
    EXPECT_TRUE(log.contains("old : 0  new : 0"));
}

TEST_F(CallObject, AVideoOfferIsQueuedAfterTheState) {
    incoming();
    call->m_State = Ovra::Call::Active;
    part.call->sigAddVideo(partRef(), CallSdpTest::description(audio("")), Ovra::Events::CallDirect);
    // The state moves to IncomingOffered inside the emission, while the video offer itself is
    // still waiting in the queue.
    EXPECT_EQ(heard.all, Strings({"state 3 5"}));
    ASSERT_TRUE(spinUntil([&] { return heard.heard("add video"); }, 2000));
    // These three reach the call directly but leave it through the queue. Nothing has arrived
    // right after the emissions; waiting for the last one, "event talk", then covers the two
    // queued before it.
    part.call->sigVideoClosed(partRef(), Ovra::Events::CallDirect);
    part.call->sigReferDone(202, Ovra::Events::CallDirect);
    part.call->sigRemoteEventReceived(partRef(), Bytes("talk"), Ovra::Events::CallDirect);
    EXPECT_FALSE(heard.heard("video closed"));
    EXPECT_TRUE(spinUntil([&] { return heard.heard("event talk"); }, 2000));
    EXPECT_TRUE(heard.heard("video closed"));
    EXPECT_TRUE(heard.heard("refer done 202"));
}

// The part's REFER reaches the call's owner at once, the same object.
TEST_F(CallObject, ARemoteReferIsATransferRequest) {
    using Ovra::Sip::Dialogs::IncomingReferPtr;
    // Keeps references to the REFER objects, so they stay valid after the signal, and stores the
    // call as a bare address for comparison only.
    struct Owner : Ovra::Events::Object {
        void requested(SmartPtr<Ovra::Call::CallPtr> from, SmartPtr<IncomingReferPtr> refer) {
            calls.push_back(from.Raw());
            refers.push_back(refer);
        }
        std::vector<const void*> calls;
        std::vector<SmartPtr<IncomingReferPtr>> refers;
    } owner;
    incoming();
    call->m_State = Ovra::Call::Active;
    Ovra::Events::Connect(call->sigTransferRequested, &owner, &Owner::requested);
    // Built over a null session, which is why the Notify at the end of the test has to return
    // false.
    SmartPtr<IncomingReferPtr> refer(new IncomingReferPtr(SmartPtr<Ovra::Sip::Dialogs::SessionPtr>(),
                                                          Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.1"))));
    part.call->sigReferReceived(partRef(), refer, Ovra::Events::CallDirect);
    ASSERT_EQ(owner.refers.size(), 1u);
    EXPECT_EQ(owner.refers.front().Raw(), refer.Raw());
    EXPECT_EQ(owner.calls.front(), static_cast<const void*>(call.Raw()));
    // Without a dialog nothing can be reported.
    EXPECT_FALSE(refer->Notify(200, Bytes("OK")));
}

// PendingData's waits: multiples of 10 ms in [2100, 3990] for the owner of
// the Call-ID, in [0, 1990] otherwise, both ends reached.
TEST(PendingDataTest, TheWaitIsDrawnInItsRange) {
    Ovra::Test::EventsEnvironment environment;
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner);
        // With steps of 10 ms there are 190 possible waits for the owner and 200 otherwise. The
        // two ranges do not overlap, so when both sides are refused at once the one that does not
        // own the Call-ID tries again first.
        const unsigned int low = owner ? 2100 : 0, high = owner ? 3990 : 1990;
        std::set<unsigned int> seen;
        // Enough draws to meet both ends of the range: if 200 values are equally likely, the
        // chance of missing a given one in 4000 draws is about 2 in a billion.
        for (int i = 0; i < 4000; ++i) {
            SmartPtr<PendingData> pending(new PendingData(Ovra::Call::HoldRequested, Types::Inactive));
            ASSERT_TRUE(pending->start(owner));
            const unsigned int ms = pending->getTimer().GetTimeout();
            ASSERT_TRUE(pending->getTimer().IsRunning());
            ASSERT_EQ(ms % 10, 0u);
            ASSERT_GE(ms, low);
            ASSERT_LE(ms, high);
            seen.insert(ms);
            // A running timer takes no new wait.
            if (i == 0) {
                // Starting twice is tried in the first round only, as one refusal shows the rule.
                EXPECT_FALSE(pending->start(owner));
            }
        }
        EXPECT_TRUE(seen.count(low));
        EXPECT_TRUE(seen.count(high));
    }
}

TEST(PendingDataTest, EachChangeAcceptsItsStates) {
    Ovra::Test::LogCapture log;
    // A hold can be offered again only in Active and a resume only in Held. A video change to
    // SendRecv is also accepted in IncomingOffered, but one to SendOnly is not, so the direction
    // matters as well as the action.
    const struct {
        call_state_t action;
        Types::Direction direction;
        std::set<call_state_t> accepted;
    } cases[] = {
        {Ovra::Call::HoldRequested, Types::Inactive, {Ovra::Call::Active}},
        {Ovra::Call::ResumeRequested, Types::Inactive, {Ovra::Call::Held}},
        {Ovra::Call::VideoChangeRequested, Types::SendRecv, {Ovra::Call::Active, Ovra::Call::IncomingOffered}},
        {Ovra::Call::VideoChangeRequested, Types::SendOnly, {Ovra::Call::Active}},
    };
    for (const auto& c : cases) {
        PendingData pending(c.action, c.direction);
        EXPECT_EQ(pending.getAction(), c.action);
        EXPECT_EQ(pending.getDirection(), c.direction);
        EXPECT_FALSE(pending.getTimer().IsRunning());
        // Walks the states by number from 0 to 10, so a state accepted without being in the row's
        // set fails just like one missing from it.
        for (unsigned int s = 0; s <= Ovra::Call::HeldByRemote; ++s) {
            const call_state_t state = static_cast<call_state_t>(s);
            EXPECT_EQ(pending.acceptState(state), c.accepted.count(state) == 1) << c.action << " in " << s;
        }
    }
    // State first, then action: a resume (8) asked about in Held (6).
    EXPECT_TRUE(log.contains("6 8"));
}

// A refused re-offer gives back the state it was sent from; a 491 arms the
// pending change's wait, whose end offers the change again.
TEST_F(CallObject, ARefusedReofferReturnsAndA491OffersItAgain) {
    incoming();
    // The first row in full: a hold was sent from Active, so the state is 7 and the origin 5. The
    // 491 gives "state 5 7" and "update failed" at once and starts the wait. When that ends, the
    // call is in Active, where a hold is acceptable, and "pending 7 4" offers it again, 4 being
    // Inactive.
    const struct {
        const char* name;
        call_state_t from;
        call_state_t requested;
        int code;
        Strings direct;      // at once
        const char* later;   // after the wait, or empty
    } cases[] = {
        {"491 to a hold", Ovra::Call::Active, Ovra::Call::HoldRequested, 491, {"state 5 7", "update failed"},
         "pending 7 4"},
        {"491 to a resume", Ovra::Call::Held, Ovra::Call::ResumeRequested, 491, {"state 6 8", "update failed"},
         "pending 8 4"},
        {"488 to a hold", Ovra::Call::Active, Ovra::Call::HoldRequested, 488, {"state 5 7", "update failed"}, ""},
        {"487 after a 180 to a video change", Ovra::Call::Active, Ovra::Call::RemoteAlerting, 487,
         {"state 5 2", "update failed"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These three assignments put the call where sending a re-offer would have left it: the
        // requested state, the state to return to, and the change to repeat.
        call->m_State = c.requested;
        call->m_ReofferFrom = c.from;
        // In the RemoteAlerting row the change waiting is the video change, because a provisional
        // response moves VideoChangeRequested to RemoteAlerting.
        call->m_PendingUpdate = new PendingData(
            c.requested == Ovra::Call::RemoteAlerting ? Ovra::Call::VideoChangeRequested : c.requested,
            Types::Inactive);
        heard.all.clear();
        part.call->sigUpdateFailed(partRef(), c.code, Ovra::Events::CallDirect);
        EXPECT_EQ(heard.all, c.direct);
        EXPECT_EQ(call->m_State, c.from);
        ASSERT_FALSE(call->m_PendingUpdate.isNull());
        // Refers into the pending change and is valid only while that exists, so it is not used
        // after the wait below, which ends with the pointer being null.
        const Ovra::Events::Timer& timer = call->m_PendingUpdate->getTimer();
        // Of the codes tried here, 491 alone starts the timer. After 487 or 488 the pending change
        // stays in place with its timer stopped.
        EXPECT_EQ(timer.IsRunning(), c.code == 491);
        if (c.code != 491) continue;
        // Not ours: the wait of an incoming call.
        EXPECT_LE(timer.GetTimeout(), 1990u);
        // The limit of 4000 ms leaves room above the longest possible wait of 1990 ms.
        ASSERT_TRUE(spinUntil([&] { return call->m_PendingUpdate.isNull(); }, 4000));
        EXPECT_EQ(heard.all.back(), c.later);
    }
    EXPECT_TRUE(log.contains("old : 7  new : 5"));
}

// The part commits the media agreed before a refused re-offer of ours and
// only then reports the failure: that commit moves nothing, the answer to
// the re-offer does.
TEST_F(CallObject, OnlyTheAnswerToOurReofferDecides) {
    incoming();
    theirs(audio("sendrecv"));
    // The remote description is sendrecv in both rounds and only the part's state differs. In
    // sActive the opening brings back media agreed earlier, so HoldRequested stays; in sUpdating
    // it is the answer to the hold, and the call becomes Held.
    for (Ovra::Sip::Dialogs::CallState partState :
         {Ovra::Sip::Dialogs::CallState::sActive, Ovra::Sip::Dialogs::CallState::sUpdating}) {
        call->m_State = Ovra::Call::HoldRequested;
        call->m_ReofferFrom = Ovra::Call::Active;
        part.call->m_CallState = partState;
        heard.all.clear();
        part.call->sigOpened(partRef(), Ovra::Events::CallDirect);
        if (partState == Ovra::Sip::Dialogs::CallState::sActive) {
            EXPECT_TRUE(heard.all.empty());
            EXPECT_TRUE(log.contains("Re-offer not taken, media unchanged"));
            // The failure arriving after the ignored commit still finds the origin state and
            // returns the call from 7 to 5.
            part.call->sigUpdateFailed(partRef(), 488, Ovra::Events::CallDirect);
            EXPECT_EQ(heard.all, Strings({"state 5 7", "update failed"}));
        } else {
            EXPECT_EQ(heard.all, Strings({"state 6 7"}));
            // Closed in m_ReofferFrom means that no re-offer is under way. It has to be reset by
            // the answer, or a late failure would move the call back to Active.
            EXPECT_EQ(call->m_ReofferFrom, Ovra::Call::Closed);
        }
    }
}

TEST_F(CallObject, AStaleFailureMovesNothingAndALeftStateGetsNoRetry) {
    incoming();
    // No re-offer of ours is under way.
    for (call_state_t state : {Ovra::Call::Active, Ovra::Call::RemoteAlerting, Ovra::Call::HoldRequested}) {
        call->m_State = state;
        heard.all.clear();
        part.call->sigUpdateFailed(partRef(), 488, Ovra::Events::CallDirect);
        // Without an origin state there is nothing to go back to, so even HoldRequested is kept.
        // The failure itself is reported all the same.
        EXPECT_EQ(heard.all, Strings({"update failed"}));
        EXPECT_EQ(call->m_State, state);
    }
    // The call left Active before the wait ended: nothing is offered, and
    // the pending change is gone all the same.
    call->m_State = Ovra::Call::HoldRequested;
    call->m_ReofferFrom = Ovra::Call::Active;
    call->m_PendingUpdate = new PendingData(Ovra::Call::HoldRequested, Types::Inactive);
    part.call->sigUpdateFailed(partRef(), 491, Ovra::Events::CallDirect);
    EXPECT_EQ(call->m_State, Ovra::Call::Active);
    // While the retry is waiting, the other side puts the call on hold. A hold is accepted only in
    // Active, so the end of the wait must find the change no longer fitting.
    theirs(audio("sendonly"));
    part.call->sigUpdate(partRef(), SmartPtr<Ovra::Sdp::MessagePtr>(), Ovra::Events::CallDirect);
    EXPECT_EQ(call->m_State, Ovra::Call::HeldByRemote);
    // Cleared after the state changes above, so the empty list at the end speaks for the end of
    // the wait alone.
    heard.all.clear();
    ASSERT_TRUE(spinUntil([&] { return call->m_PendingUpdate.isNull(); }, 4000));
    EXPECT_TRUE(heard.all.empty());
}

// checkForTransfer: the first identities by user-part suffix either way,
// later ones as sets.
TEST_F(CallObject, AssertedIdentitiesTellATransfer) {
    // Builds the kind of list the call stores as its asserted identities, in the order given.
    auto ids = [](std::initializer_list<const char*> texts) {
        Ovra::Container::List<SmartPtr<UriPtr>> list;
        for (const char* t : texts) list.Append(uri(t));
        return list;
    };
    SmartPtr<SipCall> outgoing(new SipCall);
    heard.watch(*outgoing.Raw());
    ASSERT_TRUE(outgoing->Initialize(SipCall::CallerRef(caller), uri("sip:1234@127.0.0.1")));
    // The steps build on each other and must keep their order. The call went to 1234: +491234 ends
    // in 1234, and 1234 ends in 234, so neither is another party. Adding 5678 is a transfer,
    // tagged with the first identity. From then on sets are compared, so a new order changes
    // nothing, while 1234 alone, which would have passed the suffix test, counts as a transfer.
    const struct {
        const char* name;
        Ovra::Container::List<SmartPtr<UriPtr>> asserted;
        bool transferred;
        const char* tag;
    } steps[] = {
        {"a longer number of ours", ids({"sip:+491234@127.0.0.1"}), false, ""},
        {"a shorter one", ids({"tel:234"}), false, ""},
        {"another party", ids({"sip:+491234@127.0.0.1", "\"Carol\" <sip:5678@127.0.0.1>"}), true,
         "sip:+491234@127.0.0.1"},
        {"the same set in another order", ids({"sip:5678@127.0.0.1", "sip:+491234@127.0.0.1"}), false,
         "sip:+491234@127.0.0.1"},
        {"a different set, no suffix test now", ids({"sip:1234@127.0.0.1"}), true, "sip:1234@127.0.0.1"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        heard.all.clear();
        log.clear();
        // Identities are put in place directly and the check is called by hand, so each step runs
        // it exactly once and without a part.
        outgoing->m_AssertedIdentities = s.asserted;
        outgoing->checkForTransfer();
        ::TestSupport::spinFor(20);
        // The signal is queued, so the loop runs for 20 ms first. Without that, the steps
        // expecting no transfer would pass even if one had been signalled.
        EXPECT_EQ(heard.heard("transferred"), s.transferred);
        EXPECT_EQ(str(outgoing->getTransferIdTag()), s.tag);
        if (s.transferred) {
            EXPECT_TRUE(log.contains(std::string("Call transferred to: ") + s.tag));
        }
    }
    EXPECT_TRUE(log.contains("sip:1234@127.0.0.1"));
    // Without a part the tag is kept by the call itself, as a name-addr.
    outgoing->setTransferIdTag(Bytes("\"Dave\" <sip:dave@127.0.0.1>;party=calling"));
    // The parameter after the closing bracket is dropped from the tag, while the log line shows
    // the text as it was given.
    EXPECT_EQ(str(outgoing->getTransferIdTag()), "\"Dave\" <sip:dave@127.0.0.1>");
    EXPECT_TRUE(log.contains("Orig: \"Dave\" <sip:dave@127.0.0.1>;party=calling"));
    outgoing->setTransferIdTag(Bytes("<<not one"));
    // A text that cannot be parsed clears the tag; Dave's is not kept.
    EXPECT_TRUE(outgoing->getTransferIdTag().isEmpty());
}

TEST_F(CallObject, TheTransferCheckRunsOnTheOpeningAndOnNewIdentities) {
    incoming();
    // The remote party is 1234 and the part names 5678. Neither ends in the other, so the opening
    // has to find a transfer.
    call->m_RemoteUri = uri("sip:1234@127.0.0.1");
    part.session->m_RemoteUris.Append(uri("sip:5678@127.0.0.1"));
    theirs(audio("sendrecv"));
    part.call->sigOpened(partRef(), Ovra::Events::CallDirect);
    EXPECT_EQ(call->getAssertedIdentities().Count(), 1u);
    // The state change is direct and the transfer signal queued, so at this point only the first
    // has been heard.
    EXPECT_EQ(heard.all, Strings({"state 5 3"}));
    EXPECT_TRUE(spinUntil([&] { return heard.heard("transferred"); }, 2000));
    EXPECT_TRUE(log.contains("Setting m_Call transfer tag!"));
    EXPECT_EQ(str(call->getTransferIdTag()), "sip:5678@127.0.0.1");
    EXPECT_TRUE(log.contains("Opened with m_State : 3"));
    // New identities through the part.
    heard.all.clear();
    // The earlier identity is replaced, not added to, so the set changes from 5678 to 9999 and a
    // second transfer is reported.
    part.session->m_RemoteUris.Clear();
    part.session->m_RemoteUris.Append(uri("sip:9999@127.0.0.1"));
    part.call->sigIdentitiesUpdated(Ovra::Events::CallDirect);
    EXPECT_TRUE(spinUntil([&] { return heard.heard("transferred"); }, 2000));
}

TEST_F(CallObject, AnIncomingInviteGivesIdentitiesNameParticipantAndDiversion) {
    // Only a diversion whose reason is follow-me counts, with name and value compared without
    // regard to case, so the second header of the first row is taken. In the third row the first
    // follow-me header cannot be parsed, and the search ends there: the valid one after it is not
    // used.
    const struct {
        const char* name;
        Strings diversion;
        const char* divertedTo;
    } cases[] = {
        {"unconditional then follow-me", {"<sip:first@127.0.0.1>;reason=unconditional",
                                          "\"Sec\" <sip:second@127.0.0.1>;REASON=Follow-Me"}, "sip:second@127.0.0.1"},
        {"unconditional alone", {"<sip:first@127.0.0.1>;reason=unconditional"}, ""},
        {"follow-me that does not parse", {"<<bad;reason=follow-me", "<sip:third@127.0.0.1>;reason=follow-me"}, ""},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<Ovra::Sip::RequestPtr> request = invite_();
        // The tel identity comes first but has no display name, so the name has to come from the
        // sip identity after it, while the stored order stays as received.
        request->getPAssertedIdentities().Append(header("tel:+4930123"));
        request->getPAssertedIdentities().Append(header("\"Bob B\" <sip:bob@127.0.0.1>"));
        for (const std::string& v : c.diversion) request->addCustomHeader(Bytes("Diversion"), Bytes(v.c_str()));
        incoming(request);
        EXPECT_EQ(call->m_State, Ovra::Call::IncomingOffered);
        ASSERT_EQ(call->getAssertedIdentities().Count(), 2u);
        EXPECT_EQ(str((*call->getAssertedIdentities().begin())->toString(false)), "tel:+4930123");
        // The settings' default order: no name of its own, so the first
        // sip identity names it.
        EXPECT_EQ(str(call->m_RemoteUri->DisplayName()), "Bob B");
        ASSERT_EQ(call->m_Participants->participants.Count(), 1u);
        const SmartPtr<Ovra::Call::ParticipantPtr> p = *call->m_Participants->participants.begin();
        // The participant shares the call's URI object, so a display name set on one shows on the
        // other.
        EXPECT_EQ(p->uri.Raw(), call->m_RemoteUri.Raw());
        EXPECT_EQ(p->identities.Count(), 2u);
        EXPECT_EQ(call->m_DiversionUri.isNull() ? std::string() : str(call->m_DiversionUri->toString(false)),
                  c.divertedTo);
        // toString(false) leaves out the display name, which the URI does carry here.
        EXPECT_EQ(str(call->getUri()->toString(false)), "sip:bob@127.0.0.1");
    }
}

TEST_F(CallObject, AConferenceInvitationIsNamedByItsFocus) {
    // The conference data is put on the part before incoming() runs, since Initialize takes the
    // participants from there.
    part.call->setConference(true);
    part.call->setConferenceId(uri("sip:focus@127.0.0.1"));
    SmartPtr<Ovra::Call::ParticipantPtr> member(new Ovra::Call::ParticipantPtr);
    member->uri = uri("sip:carol@127.0.0.1");
    part.call->m_Participants = new Ovra::Call::ParticipantsPtr;
    part.call->m_Participants->addParticipant(member);
    incoming();
    EXPECT_TRUE(call->isConference());
    EXPECT_EQ(str(call->getUri()->toString(false)), "sip:focus@127.0.0.1");
    EXPECT_EQ(str(call->getConferenceId()->toString(false)), "sip:focus@127.0.0.1");
    // The part's participants, not one of the remote URI.
    ASSERT_EQ(call->m_Participants->participants.Count(), 1u);
    EXPECT_EQ(call->m_Participants->participants.begin()->Raw(), member.Raw());

    // A conference we open ourselves is named by the URI we called.
    SmartPtr<SipCall> ours(new SipCall);
    // This call is outgoing. Although it is given the same part, with the same focus URI, it keeps
    // the URI that was called as its name.
    ASSERT_TRUE(ours->Initialize(SipCall::CallerRef(caller), uri("sip:conf@127.0.0.1")));
    ours->m_Call = part.call;
    EXPECT_EQ(str(ours->getUri()->toString(false)), "sip:conf@127.0.0.1");
    // The part is taken off again before it is closed, so that closing it concerns the fixture's
    // call and not this one.
    ours->m_Call = nullptr;
    // The part and its conference call hold each other until it closes.
    part.call->setState(Ovra::Sip::Dialogs::CallState::sClosed);
}

TEST_F(CallObject, ConferenceInformationReachesTheParticipants) {
    incoming();
    // Held on to so that the test can see this very object change its status, which a replaced
    // list entry would not show.
    const SmartPtr<Ovra::Call::ParticipantPtr> bob = *call->m_Participants->participants.begin();
    auto person = [](const char* text, Ovra::Call::participant_state_t status) {
        SmartPtr<Ovra::Call::ParticipantPtr> p(new Ovra::Call::ParticipantPtr);
        p->uri = uri(text);
        p->status = status;
        return p;
    };
    // The received list has five entries, but the call takes over two: bob is already known and
    // gets his new status, and carol is added. The disconnected, the disconnecting and the null
    // entry are left out. The signal still passes on the list as received, hence "participants 5"
    // below.
    SmartPtr<Ovra::Call::ParticipantsPtr> received(new Ovra::Call::ParticipantsPtr);
    received->addParticipant(person("sip:bob@127.0.0.1", Ovra::Call::ParticipantOnHold));
    received->addParticipant(person("sip:carol@127.0.0.1", Ovra::Call::ParticipantConnected));
    received->addParticipant(person("sip:dave@127.0.0.1", Ovra::Call::ParticipantDisconnected));
    received->addParticipant(person("sip:erin@127.0.0.1", Ovra::Call::ParticipantDisconnecting));
    // Appended to the inner list directly, to have a null entry that the call must skip.
    received->participants.Append(SmartPtr<Ovra::Call::ParticipantPtr>());
    part.call->sigParticipantsChanged(received, Ovra::Events::CallDirect);
    EXPECT_EQ(bob->status, Ovra::Call::ParticipantOnHold);
    ASSERT_EQ(call->m_Participants->participants.Count(), 2u);
    EXPECT_TRUE(call->m_Participants->Contains(uri("sip:carol@127.0.0.1")));
    ASSERT_TRUE(spinUntil([&] { return heard.heard("participants 5"); }, 2000));
    EXPECT_EQ(heard.lastList.Raw(), received.Raw());

    Ovra::Call::ConferenceDescriptions d;
    d.displayText = Bytes("Weekly");
    d.subject = Bytes("Plans");
    d.freeText = Bytes("Bring coffee");
    part.call->sigDescriptionsReceived(d, Ovra::Events::CallDirect);
    part.call->sigCallInfoSubscriptionEnded(Ovra::Events::CallDirect);
    // Descriptions and the end of the subscription are queued in that order, so once the second is
    // heard the first must be there as well.
    EXPECT_FALSE(heard.heard("subscription ended"));
    ASSERT_TRUE(spinUntil([&] { return heard.heard("subscription ended"); }, 2000));
    EXPECT_TRUE(heard.heard("descriptions Weekly|Plans|Bring coffee"));

    // Closing with conference information to subscribe to: every
    // participant shows disconnected, and the call's own list is reported.
    part.call->m_ConferenceInfo = new Ovra::Sip::Service::ConferenceInfoPtr;
    part.call->m_ConferenceSubscriptionsUri = Bytes("sip:conf@127.0.0.1");
    ASSERT_TRUE(part.call->hasConferenceInfoForSubscription());
    call->m_State = Ovra::Call::Active;
    heard.all.clear();
    part.call->sigClosed(partRef(), SmartPtr<Ovra::Sip::MessagePtr>(), Ovra::Events::CallDirect);
    for (const auto& p : call->m_Participants->participants) EXPECT_EQ(p->status, Ovra::Call::ParticipantDisconnected);
    ASSERT_TRUE(spinUntil([&] { return heard.heard("participants 2"); }, 2000));
    // Here the list is the call's own with bob and carol, not the one received earlier.
    EXPECT_EQ(heard.lastList.Raw(), call->m_Participants.Raw());
    part.call->m_ConferenceInfo = nullptr;
}

TEST_F(CallObject, TheirKeyIsTheFirstInlineKeyOfTheSuite) {
    incoming();
    // Four keys are on offer. The first line has the other suite and is passed over; in the second
    // the text after the semicolon is cut off, while "|2^20" stays with the key; the third line
    // comes too late. The video line has no crypto attribute and gives an empty key.
    const Ovra::Sdp::MessageSmartPtr described = CallSdpTest::description(
        "m=audio 4000 RTP/SAVP 0\r\n"
        "a=crypto:1 AES_CM_128_HMAC_SHA1_32 inline:SHORTKEY\r\n"
        "a=crypto:2 AES_CM_128_HMAC_SHA1_80 inline:FIRSTKEY|2^20;inline:SECONDKEY\r\n"
        "a=crypto:3 AES_CM_128_HMAC_SHA1_80 inline:THIRDKEY\r\n"
        "m=video 0 RTP/AVP 96\r\n");
    EXPECT_EQ(str(call->getTheirKeyForSRTP(Ovra::Sdp::Helpers::AVMedia(described, Types::AV_Audio, 0))),
              "FIRSTKEY|2^20");
    EXPECT_TRUE(call->getTheirKeyForSRTP(Ovra::Sdp::Helpers::AVMedia(described, Types::AV_Video, 0)).isEmpty());
}

// Records the tones the call hears by INFO.
class HeardTones : public Ovra::Events::Object {
public:
    // Tones arrive as numbers, with 11 for the # key.
    void tone(SmartPtr<Ovra::Call::CallPtr>, int number) { tones.push_back(number); }
    std::vector<int> tones;
};

// An INFO with an application/dtmf-relay body, or a plain application/dtmf
// one, is a tone of the peer's; one naming no tone, or one reaching a call
// already closed, is none.
TEST_F(CallObject, InfoTonesOfThePeerAreHeard) {
    incoming();
    HeardTones heardTones;
    Ovra::Events::Connect(call->sigDtmfInfoReceived, &heardTones, &HeardTones::tone);
    // Builds an INFO with the given content type and body and emits it directly. The call reports
    // tones through the queue, so nothing is in the list until the loop runs.
    const auto info = [&](const char* type, const char* body) {
        SmartPtr<Ovra::Sip::RequestPtr> request(new Ovra::Sip::RequestPtr);
        request->setMethod(Bytes("INFO"));
        Ovra::Sip::ParamHeader contentType;
        contentType.setValue(Bytes(type));
        request->setContentType(contentType);
        request->setBody(Bytes(body));
        part.call->sigInfoReceived(partRef(), request, Ovra::Events::CallDirect);
    };
    // Heard first, were it heard at all: the reports keep their order.
    call->m_State = Ovra::Call::Closed;
    info("application/dtmf-relay", "Signal=3\r\n");
    call->m_State = Ovra::Call::Active;
    info("application/dtmf-relay", "Signal=7\r\nDuration=160\r\n");
    // The content type is matched without regard to case.
    info("Application/DTMF-Relay", "Signal=#\r\n");
    info("application/dtmf-relay", "Duration=160\r\n");
    info("text/plain", "Signal=1\r\n");
    info("application/dtmf", "4\r\n");
    // Signal=2 is the relay form under the plain type, whose body has to be the tone itself, so it
    // counts as naming none.
    info("application/dtmf", "Signal=2\r\n");
    // Waits for three tones and then compares the whole list. A 3 from the closed call would stand
    // in front, and a tone taken from the Duration-only or text/plain body would come before the
    // 4, so either would spoil the comparison.
    EXPECT_TRUE(::TestSupport::spinUntil([&] { return heardTones.tones.size() >= 3; }, 2000));
    EXPECT_EQ(heardTones.tones, std::vector<int>({7, 11, 4}));
    EXPECT_TRUE(log.contains("A DTMF INFO without a tone"));
}

}  // namespace
