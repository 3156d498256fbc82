// The media part base: which entry point reaches which handler in which
// state, and what the votes and offers do to the part's state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ovra/sip/sessions/media_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace MediaTest;
using S = MediaPartState;
using Calls = std::vector<std::string>;

// Tests one part against a session that is neither initialised nor given the part in its list, so
// what is seen comes from the part's own state rules and not from signalling.
class MediaPart : public ::testing::Test {
protected:
    void SetUp() override { part->Initialize(session); }
    void TearDown() override {
        // The part's reference to the session is cleared before the fixture gives up its own, so
        // the part no longer holds on to the session.
        part->m_MediaSession = nullptr;
        session = nullptr;
    }
    Ovra::Test::LogCapture log;
    SmartPtr<MediaSessionPtr> session{new MediaSessionPtr};
    SmartPtr<PartDouble> part{new PartDouble};
};

// Runs the entry points that the session uses on its parts. An entry point checks the state, moves
// it if needed and then calls the handler; in a state that does not fit, no handler runs and the
// state stays.
TEST_F(MediaPart, EntryPointsCheckAndMoveTheStateBeforeTheHandler) {
    const SmartPtr<ResponsePtr> ok(new ResponsePtr);
    // The codes are set because the double writes them into its record, as in "handleAccept(200)".
    ok->setStatusCode(200);
    const SmartPtr<ResponsePtr> ringing(new ResponsePtr);
    ringing->setStatusCode(180);
    // The rows of the table keep references to these function objects, so they are named variables
    // that live as long as the table.
    const std::function<void(PartDouble&)> close = [](PartDouble& p) { p._Close(SmartPtr<MessagePtr>()); };
    const std::function<void(PartDouble&)> newSdp = [](PartDouble& p) { p._NewSdp(true); };
    const std::function<void(PartDouble&)> rollback = [](PartDouble& p) { p._Rollback(); };
    const std::function<void(PartDouble&)> commit = [](PartDouble& p) { p._Commit(); };
    const std::function<void(PartDouble&)> reject = [](PartDouble& p) { p._Reject(488); };
    const std::function<void(PartDouble&)> provisional = [&](PartDouble& p) {
        p._Provisional(SmartPtr<MessagePtr>(ringing.Raw()));
    };
    const std::function<void(PartDouble&)> accept = [&](PartDouble& p) { p._Accept(ok); };
    const std::function<void(PartDouble&)> incoming = [](PartDouble& p) { p._Incoming(); };
    const std::function<void(PartDouble&)> info = [](PartDouble& p) {
        p._Info(SmartPtr<RequestPtr>(new RequestPtr));
    };
    const std::function<void(PartDouble&)> remote = [](PartDouble& p) { p._RemoteEvent(Bytes("talk")); };
    // The state after the @ is the one the handler saw. A rollback from WaitingForFeedback moves
    // to Active first and then calls handleStopAsking and handleRollback, both recorded @Active.
    // _Close is the other way round: its handler still sees Active and the part is in End
    // afterwards.
    const struct {
        const char* entry;
        const std::function<void(PartDouble&)>& call;
        S from;
        Calls calls;
        S to;
    } cases[] = {
        {"_Close", close, S::Active, {"handleClose(null)@Active"}, S::End},
        {"_Close", close, S::End, {"handleClose(null)@End"}, S::End},
        {"_NewSdp", newSdp, S::End, {"handleNewSdp(true)@End"}, S::End},
        {"_NewSdp", newSdp, S::Deciding, {"handleNewSdp(true)@Deciding"}, S::Deciding},
        {"_Rollback", rollback, S::WaitingForFeedback, {"handleStopAsking@Active", "handleRollback@Active"},
         S::Active},
        {"_Rollback", rollback, S::Deciding, {"handleRollback@Active"}, S::Active},
        {"_Rollback", rollback, S::Pending, {"handleRollback@Active"}, S::Active},
        {"_Rollback", rollback, S::Updating, {}, S::Updating},
        {"_Rollback", rollback, S::Active, {}, S::Active},
        {"_Commit", commit, S::Active, {"handleCommit@Active"}, S::Active},
        {"_Commit", commit, S::Pending, {"handleCommit@Active"}, S::Active},
        {"_Commit", commit, S::Deciding, {}, S::Deciding},
        {"_Commit", commit, S::WaitingForFeedback, {}, S::WaitingForFeedback},
        {"_Commit", commit, S::End, {}, S::End},
        {"_Reject", reject, S::Updating, {"handleReject(488)@Active"}, S::Active},
        {"_Reject", reject, S::Active, {}, S::Active},
        {"_Provisional", provisional, S::Updating, {"handleProvisional(180)@Updating"}, S::Updating},
        {"_Provisional", provisional, S::Pending, {}, S::Pending},
        {"_Accept", accept, S::Updating, {"handleAccept(200)@Active"}, S::Active},
        {"_Accept", accept, S::Deciding, {}, S::Deciding},
        {"_Incoming", incoming, S::Active, {"handleIncoming@Deciding"}, S::Deciding},
        {"_Incoming", incoming, S::Updating, {}, S::Updating},
        {"_Incoming", incoming, S::Deciding, {}, S::Deciding},
        {"_Incoming", incoming, S::Pending, {}, S::Pending},
        {"_Info", info, S::Pending, {"handleInfo@Pending"}, S::Pending},
        {"_Info", info, S::End, {}, S::End},
        {"_RemoteEvent", remote, S::Active, {"handleRemoteEvent(talk)@Active"}, S::Active},
        {"_RemoteEvent", remote, S::WaitingForFeedback, {"handleRemoteEvent(talk)@WaitingForFeedback"},
         S::WaitingForFeedback},
        {"_RemoteEvent", remote, S::Deciding, {}, S::Deciding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " in " + stateName(c.from));
        // The start state is assigned directly, without setState, so a row can begin anywhere
        // whatever the row before left behind.
        part->m_State = c.from;
        c.call(*part.Raw());
        // Taking the record also empties it, which keeps the calls of one row out of the next.
        EXPECT_EQ(c.calls, part->take());
        EXPECT_EQ(stateName(c.to), stateName(part->m_State));
    }
}

TEST_F(MediaPart, AcceptLogsTheStateItFinds) {
    part->m_State = S::Pending;
    // An accept in Pending is dropped: the log names the state found and no handler runs. From
    // Updating the same call is passed on and moves the part to Active.
    part->_Accept(SmartPtr<ResponsePtr>(new ResponsePtr));
    EXPECT_TRUE(log.contains("State is Pending"));
    EXPECT_TRUE(part->take().empty());
    part->m_State = S::Updating;
    part->_Accept(SmartPtr<ResponsePtr>(new ResponsePtr));
    EXPECT_TRUE(log.contains("MediaPart event: handleAccept"));
    EXPECT_TRUE(log.contains("MediaPart: state from Updating to Active"));
}

// These are the calls a part makes on its own behalf. The four votes that settle an offer lead to
// Pending, and just from Deciding or WaitingForFeedback; voteNotAcceptable leaves the state alone;
// doUpdate and doCancel lead to Updating from any state but End.
TEST_F(MediaPart, VotesAndOffersMoveTheStateOnlyWhereAllowed) {
    const std::function<void(PartDouble&)> yes = [](PartDouble& p) { p.voteYes(); };
    const std::function<void(PartDouble&)> no = [](PartDouble& p) { p.voteNo(); };
    const std::function<void(PartDouble&)> ignore = [](PartDouble& p) { p.ignore(); };
    const std::function<void(PartDouble&)> deflect = [](PartDouble& p) {
        p.deflect(SmartPtr<Ovra::Sip::UriPtr>());
    };
    const std::function<void(PartDouble&)> notAcceptable = [](PartDouble& p) { p.voteNotAcceptable(); };
    const std::function<void(PartDouble&)> asking = [](PartDouble& p) { p.setAskingUser(); };
    const std::function<void(PartDouble&)> update = [](PartDouble& p) { p.doUpdate(); };
    const std::function<void(PartDouble&)> cancel = [](PartDouble& p) { p.doCancel(); };
    // The six states are crossed with the eight calls, 48 combinations, so the states in which a
    // call must change nothing are covered as well.
    const S all[] = {S::Active, S::Deciding, S::Updating, S::WaitingForFeedback, S::Pending, S::End};
    const struct {
        const char* name;
        const std::function<void(PartDouble&)>& call;
        // Maps the start state to the expected one. For setAskingUser, Deciding gives
        // WaitingForFeedback and the other five states give themselves.
        std::function<S(S)> expected;
    } cases[] = {
        {"voteYes", yes, [](S s) { return s == S::Deciding || s == S::WaitingForFeedback ? S::Pending : s; }},
        {"voteNo", no, [](S s) { return s == S::Deciding || s == S::WaitingForFeedback ? S::Pending : s; }},
        {"ignore", ignore, [](S s) { return s == S::Deciding || s == S::WaitingForFeedback ? S::Pending : s; }},
        {"deflect", deflect, [](S s) { return s == S::Deciding || s == S::WaitingForFeedback ? S::Pending : s; }},
        {"voteNotAcceptable", notAcceptable, [](S s) { return s; }},
        {"setAskingUser", asking, [](S s) { return s == S::Deciding ? S::WaitingForFeedback : s; }},
        {"doUpdate", update, [](S s) { return s == S::End ? S::End : S::Updating; }},
        {"doCancel", cancel, [](S s) { return s == S::End ? S::End : S::Updating; }},
    };
    for (const auto& c : cases) {
        for (S from : all) {
            SCOPED_TRACE(std::string(c.name) + " in " + stateName(from));
            part->m_State = from;
            c.call(*part.Raw());
            EXPECT_EQ(stateName(c.expected(from)), stateName(part->m_State));
            // Votes and offers change the state without running a handler; handlers belong to the
            // entry points the session calls.
            EXPECT_TRUE(part->take().empty());
        }
    }
}

TEST_F(MediaPart, StateNamesAndEvents) {
    EXPECT_STREQ("WaitingForFeedback", MediaPartPtr::StateName(S::WaitingForFeedback));
    EXPECT_STREQ("End", MediaPartPtr::StateName(S::End));
    // The value 6 has no name in the enumeration, so the lookup must fall back to its default
    // text.
    EXPECT_STREQ("UNKNOWN", MediaPartPtr::StateName(static_cast<S>(6)));
    // The logged change starts from Active, which shows that a freshly initialised part is in that
    // state.
    part->setState(S::Pending);
    EXPECT_TRUE(log.contains("MediaPart: state from Active to Pending"));
    part->Event("handleSomething");
    EXPECT_TRUE(log.contains("MediaPart event: handleSomething"));
}

}  // namespace
