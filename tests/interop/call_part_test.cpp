// The call media part over real dialogs, driven as the core library drives
// it (tests/interop/driver/call_role.h): outgoing calls to sipp user agent
// servers (scenarios/uas_call.xml, uas_call_busy.xml,
// uas_call_cancelled.xml), and our re-offers in those calls
// (uas_call_reoffer.xml, uas_call_reoffer_cancelled.xml), and transfers by
// REFER in the call's dialog (uas_call_refer.xml, uas_call_refer_notify.xml).
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/call/ss_call_refer.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/plain_call.h"

namespace {

using Interop::CallEvent;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using Strings = std::vector<std::string>;
using TestSupport::spinUntil;

// sipp's answer (it ends each line with CR LF itself).
const char kAnswer[] =
    "v=0\no=uas 7 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
    "m=audio [media_port] RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";

// The other call of an attended transfer: its dialog's identifiers only.
class OtherCall : public Ovra::Test::PlainCall {
public:
    // The pointers must not be null, so the transfer test builds one only for cases with a
    // Call-ID. An empty To tag is allowed: with "abc", "" and "f1" the expected Replaces is
    // "abc;from-tag=f1", with no to-tag parameter at all.
    OtherCall(const char* callId, const char* toTag, const char* fromTag)
        : m_CallId(callId), m_ToTag(toTag), m_FromTag(fromTag) {}
    Ovra::Bytes getCallId() const override { return m_CallId; }
    Ovra::Bytes getToTag() const override { return m_ToTag; }
    Ovra::Bytes getFromTag() const override { return m_FromTag; }

private:
    Ovra::Bytes m_CallId, m_ToTag, m_FromTag;
};

// What a status cookie reports.
class CookieHeard : public Ovra::Events::Object {
public:
    // Connect before control goes back to the event loop, or a result could arrive with nobody
    // listening. This object must also live until the signals have come, even when the cookie
    // itself is let go earlier.
    void watch(Ovra::Events::StatusCookiePtr& cookie) {
        Ovra::Events::Connect(cookie.sigSuccess, this, &CookieHeard::success);
        Ovra::Events::Connect(cookie.sigFailure, this, &CookieHeard::failure);
    }
    // Outcome and status code go into one string, such as "success 202", so that a single list
    // comparison checks the kind, the code and the number of reports.
    void success(SmartPtr<Ovra::Events::StatusCookiePtr>, int code) { heard.push_back("success " + std::to_string(code)); }
    void failure(SmartPtr<Ovra::Events::StatusCookiePtr>, int code) { heard.push_back("failure " + std::to_string(code)); }
    // The REFER usage's end, which frees a cookie nobody holds.
    void ended(SmartPtr<Ovra::Sip::Utils::BasePtr>) { usageEnded = true; }
    Strings heard;
    bool usageEnded = false;
};

// Fixture for one driver and one sipp peer on the same host. The role records what the call part
// signals as strings such as "state 6" or "closed 486", and the helpers below search that record
// by exact text. Tests clear or replace the role before the step they examine, since older entries
// would otherwise satisfy a wait.
class CallPartInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        // The base set-up comes first because the driver's name and port are taken from ports. The
        // port(10) given here is the one peer() dials, so the two must change together.
        startDriver("pw-" + std::to_string(ports.first()) + "-call", ports.port(10));
    }
    void TearDown() override {
        // The role was built on the driver and the log, so it goes first, while both are still
        // there. The base class tears down last.
        role.reset();
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    std::string peer() const { return "sip:bob@127.0.0.1:" + std::to_string(ports.port(10)); }
    // Waits until the exact text is in the record. An entry that is already there counts, so
    // waiting for a second occurrence needs role->clear() first.
    bool heard(const std::string& what, int timeoutMs = 10000) {
        return spinUntil([&] { return count(what) > 0; }, timeoutMs);
    }
    size_t count(const std::string& what) const {
        // Keeping the list in a local makes both iterators below belong to the same container.
        const Strings all = role->heard();
        return static_cast<size_t>(std::count(all.begin(), all.end(), what));
    }
    // Gives the first match, or null when there is none, so check the result before reading it.
    // The pointer leads into the role's list and must not be used after role->clear() or a new
    // role.
    const CallEvent* event(const std::string& what) const {
        for (const CallEvent& e : role->events())
            if (e.what == what) return &e;
        return nullptr;
    }
    // The index of an event, or the count of events when it never came.
    size_t at(const std::string& what) const {
        // With three events recorded, a missing one yields 3. A check that at(a) is less than
        // at(b) therefore fails when a is missing but holds when only b is, so the tests also
        // establish separately that b came.
        const Strings all = role->heard();
        return static_cast<size_t>(std::find(all.begin(), all.end(), what) - all.begin());
    }

    // An answered call to the scenario's server, as far as sActive.
    SmartPtr<CallPtr> established(Interop::SippSession& sippSession, const Interop::SippRun& run,
                                  Ovra::Call::call_type_t type = Ovra::Call::Audio) {
        // The server has to be running before the INVITE goes out. This function returns a value,
        // so the fatal ASSERT macros cannot be used: it records a failure and returns null, and
        // each caller asserts on that.
        if (!sippSession.start(run)) {
            ADD_FAILURE() << "sipp did not start";
            return SmartPtr<CallPtr>();
        }
        SmartPtr<CallPtr> call = role->open(peer(), type);
        // Both events are awaited because sigOpened comes before the queued state. Once this
        // returns, neither can turn up late in a record that the caller has cleared.
        if (call.isNull() || !heard("opened") || !heard("state 6")) {
            ADD_FAILURE() << "not established: " << ::testing::PrintToString(role->heard());
            return SmartPtr<CallPtr>();
        }
        return call;
    }
    // Reads our SDP as it stands now, so a test can see what a call to the part changed before the
    // peer has answered.
    std::string ours(const SmartPtr<CallPtr>& call) const {
        return Interop::str(call->m_MediaSession->m_OurSdp->toString());
    }

    // Built with the fixture, before SetUp starts the driver. Table-driven tests put a new role
    // here for each case, so that events of one case do not count in the next.
    std::unique_ptr<Interop::CallRole> role{new Interop::CallRole(driver, &log)};
};

TEST_F(CallPartInterop, OutgoingCallRingsIsAnsweredAndTakesTheTransferIdTag) {
    const struct {
        const char* name;
        std::string headers;
        std::string tag;
        std::string orig;
    } cases[] = {
        {"Remote-Party-ID", "\nRemote-Party-ID: \"Bob B\" <sip:bob@127.0.0.1>;party=called;screen=yes",
         "\"Bob B\" <sip:bob@127.0.0.1>", "\"Bob B\" <sip:bob@127.0.0.1>;party=called;screen=yes"},
        {"Diversion without a Remote-Party-ID", "\nDiversion: <sip:carol@127.0.0.1>;reason=no-answer",
         "sip:carol@127.0.0.1", "<sip:carol@127.0.0.1>;reason=no-answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        // The log checks below search for text anywhere in the log, so lines left from the
        // previous case could satisfy them.
        log.clear();
        Interop::SippRun run = sipp("uas_call.xml", driver.sipPort());
        run.fields = {{"HEADERS", c.headers}, {"ANSWER", kAnswer}};
        Interop::SippSession sippSession;
        ASSERT_TRUE(sippSession.start(run));
        SmartPtr<CallPtr> call = role->open(peer(), Ovra::Call::Audio);
        ASSERT_FALSE(call.isNull());
        ASSERT_TRUE(role->lastOpenStarted());
        // The streamed part runs only when the assertion fails. That is why finish() may stand
        // here: on success the sipp session goes on and is finished at the end of the case.
        ASSERT_TRUE(heard("opened")) << sippSession.finish().output;
        ASSERT_TRUE(heard("state 6"));
        EXPECT_EQ(call->m_CallState, CallState::sActive);

        // The 180 is handed over inside its handling.
        const CallEvent* ringing = event("provisional 180");
        ASSERT_NE(ringing, nullptr);
        EXPECT_EQ(ringing->lastPartLine, "Provisional response");
        EXPECT_LT(at("state 3"), at("provisional 180"));
        // sigOpened inside the commit, before the commit's queued state.
        EXPECT_EQ(count("opened"), 1u);
        // With n events the last index is n - 1, so "opened" must have something after it. The
        // next check says that this last event is the commit's state.
        EXPECT_LT(at("opened"), role->heard().size() - 1);
        EXPECT_EQ(role->heard().back(), "state 6");
        EXPECT_TRUE(log.contains("Final response!"));
        EXPECT_TRUE(log.contains("Orig: " + c.orig));
        EXPECT_TRUE(log.contains("Trans tag: " + c.tag));
        EXPECT_EQ(Interop::str(call->getTransferIdTag()), c.tag);

        // Hanging up: every line at port 0, so the session ends the dialog
        // with a BYE and the part hears of it.
        EXPECT_TRUE(call->Close(false));
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
        // The state is polled on the call itself, since the end of the dialog is handled after
        // Close has returned.
        EXPECT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
    }
}

TEST_F(CallPartInterop, BusyEndsTheSessionAndTheCallHearsTheResponse) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_call_busy.xml", driver.sipPort())));
    SmartPtr<CallPtr> call = role->open(peer(), Ovra::Call::Audio);
    ASSERT_FALSE(call.isNull());
    // Waiting for the last expected event, the closed state, means that "closed 486" is already
    // recorded when the checks below look for it and compare the order.
    ASSERT_TRUE(heard("state 8")) << sippSession.finish().output;
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    // The media session ends and closes its parts with the 486 itself.
    const CallEvent* closed = event("closed 486");
    ASSERT_NE(closed, nullptr) << ::testing::PrintToString(role->heard());
    EXPECT_EQ(closed->lastPartLine, "Call closed!");
    EXPECT_LT(at("closed 486"), at("state 8"));
    EXPECT_EQ(call->m_CallState, CallState::sClosed);
}

TEST_F(CallPartInterop, CloseWhileRingingOnlyCancels) {
    Interop::SippSession sippSession;
    ASSERT_TRUE(sippSession.start(sipp("uas_call_cancelled.xml", driver.sipPort())));
    SmartPtr<CallPtr> call = role->open(peer(), Ovra::Call::Audio);
    ASSERT_FALSE(call.isNull());
    // SIP allows a CANCEL only after a provisional response to the INVITE, so the 180 must have
    // arrived before Close is called.
    ASSERT_TRUE(heard("provisional 180")) << sippSession.finish().output;
    // Leaves only what Close causes in the record, which the exact list comparisons below depend
    // on.
    role->clear();
    EXPECT_TRUE(call->Close(true));
    // The CANCEL ends the first offer's media session, which closes the
    // part: the state changes through the dialog's end, not through Close.
    EXPECT_EQ(role->heard(), Strings({"closed null"}));
    EXPECT_EQ(role->events()[0].lastPartLine, "Call closed!");
    EXPECT_TRUE(heard("state 8"));
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
    // The whole list is compared again after sipp has finished: closing while ringing yields these
    // two events and no "opened" or second close.
    EXPECT_EQ(role->heard(), Strings({"closed null", "state 8"}));
}

TEST_F(CallPartInterop, OurReOffersAreSentAndAnswered) {
    // The o= line has version 2 where kAnswer has 1, as a changed description from the same
    // session must. The text ends inside the audio section, so an appended "a=recvonly" applies to
    // audio and an appended m=video line starts a second section.
    const std::string audio = "v=0\no=uas 7 2 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                              "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
    // Each row gives the action, what the re-INVITE must contain, sipp's reply and the resulting
    // events. The events must be written in sorted order with duplicates kept, because they are
    // compared with a sorted copy of the record. For the 491 that means "state 6" twice, and
    // "updateFailed 491" last by spelling, not by time.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The result says
        // whether the part accepted the request; the peer's reply is judged later through the
        // events.
        bool (*act)(CallPtr&);
        std::string offer;  // a regular expression over the re-INVITE
        std::string status;
        std::string body;
        // What the part signals from the re-offer on, sorted: the queued
        // state and the direct sigOpened of the commit may come either way.
        Strings after;
    } cases[] = {
        {"ReInvite from the stored directions", [](CallPtr& c) { return c.ReInvite(); },
         "m=audio [0-9]+ RTP/AVP 0 8 101[[:space:]]+a=sendrecv", "200 OK", audio + "a=sendrecv\n",
         {"opened", "state 6", "state 7"}},
        {"hold", [](CallPtr& c) { return c.PutOnHold(true); }, "m=audio [0-9]+ RTP/AVP[ 0-9]*[[:space:]]+a=sendonly",
         "200 OK", audio + "a=recvonly\n", {"opened", "state 6", "state 7"}},
        {"recording preference", [](CallPtr& c) { return c.SetRecordPref(Ovra::Bytes("on")); },
         "a=recordpref:on", "200 OK", audio, {"opened", "state 6", "state 7"}},
        {"video added", [](CallPtr& c) { return c.SetVideo(Ovra::Sdp::Types::SendRecv); },
         "m=video [0-9]+ RTP/AVP 96[[:space:]]+a=sendrecv", "200 OK",
         audio + "m=video 6002 RTP/AVP 96\na=rtpmap:96 VP8/90000\n",
         {"opened", "state 6", "state 7"}},
        // The refused re-offer returns the session to its agreed media, which
        // it commits again.
        {"a 491", [](CallPtr& c) { return c.ReInvite(); }, "m=audio", "491 Request Pending", "",
         {"opened", "state 6", "state 6", "state 7", "updateFailed 491"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        Interop::SippRun run = sipp("uas_call_reoffer.xml", driver.sipPort());
        // The 491 row has no body, so it must not announce a content type either.
        const bool withBody = !c.body.empty();
        run.fields = {{"ANSWER", kAnswer},
                      {"OFFER", c.offer},
                      {"STATUS", c.status},
                      {"HEADERS", withBody ? "\nContent-Type: application/sdp" : ""},
                      {"BODY", c.body}};
        Interop::SippSession sippSession;
        SmartPtr<CallPtr> call = established(sippSession, run);
        ASSERT_FALSE(call.isNull()) << sippSession.finish().output;
        // Setting up the call has already recorded "opened" and "state 6", which the expected
        // lists contain as well. Without this they would be counted as results of the re-offer.
        role->clear();
        ASSERT_TRUE(c.act(*call.Raw()));
        // Our SDP must already have left sendrecv when PutOnHold returns, before any answer is
        // processed. The check is selected by the row's name, so renaming that row would skip it.
        if (std::string(c.name) == "hold") {
            EXPECT_FALSE(Interop::has(ours(call), "sendrecv")) << ours(call);
        }
        // First waits for enough events, with sipp's output as the diagnosis if they do not come.
        // The shorter wait below then compares their contents.
        ASSERT_TRUE(spinUntil([&] { return role->heard().size() >= c.after.size(); }, 10000))
            << ::testing::PrintToString(role->heard()) << sippSession.finish().output;
        // Sorts a copy, so the role's own record keeps the order in which things happened.
        const auto sorted = [&] {
            Strings all = role->heard();
            std::sort(all.begin(), all.end());
            return all;
        };
        EXPECT_TRUE(spinUntil([&] { return sorted() == c.after; }, 2000)) << ::testing::PrintToString(role->heard());
        // This holds for the 491 row too: a refused re-offer fails the update but leaves the call
        // up.
        EXPECT_EQ(call->m_CallState, CallState::sActive);
        EXPECT_TRUE(call->Close(false));
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
}

TEST_F(CallPartInterop, CancelVideoCancelsOurPendingReInvite) {
    Interop::SippRun run = sipp("uas_call_reoffer_cancelled.xml", driver.sipPort());
    run.fields = {{"ANSWER", kAnswer}};
    Interop::SippSession sippSession;
    SmartPtr<CallPtr> call = established(sippSession, run);
    ASSERT_FALSE(call.isNull()) << sippSession.finish().output;
    EXPECT_FALSE(call->CancelVideo());  // nothing of ours is out
    role->clear();
    ASSERT_TRUE(call->SetVideo(Ovra::Sdp::Types::SendRecv));
    // The record was cleared after the call was set up, so this 180 can only belong to the
    // re-INVITE. It is also what permits the CANCEL that CancelVideo sends.
    ASSERT_TRUE(heard("provisional 180")) << sippSession.finish().output;
    EXPECT_TRUE(call->CancelVideo());
    // A cancelled INVITE is finished with a 487. Inside the dialog that ends only the update, so
    // the call is still active and is closed with Close below.
    ASSERT_TRUE(heard("updateFailed 487")) << ::testing::PrintToString(role->heard());
    EXPECT_EQ(call->m_CallState, CallState::sActive);
    EXPECT_TRUE(call->Close(false));
    const Interop::SippResult result = sippSession.finish();
    EXPECT_TRUE(result.passed) << result.output;
}

TEST_F(CallPartInterop, TransferByReferInTheCallsDialog) {
    // The bracket expressions exclude "?", which starts the header part of a SIP URI, and the
    // pattern must then end in white space. A Refer-To carrying ?Replaces=... therefore does not
    // match, which keeps blind and attended transfers apart.
    const std::string blind = "[Rr]efer-[Tt]o: [^?[:space:]]*sip:carol@127\\.0\\.0\\.1;method=INVITE[^?[:space:]]*[[:space:]]";
    const struct {
        const char* name;
        const char* scenario;
        const char* other[3];  // Call-ID, To tag, From tag; null: blind
        std::string referTo;
        std::string status;
        std::string headers;
        // The plain form, as logged. In the Refer-To it sits inside a URI and is escaped, with %3B
        // for ";" and %3D for "=": abc%3Bto-tag%3Dt1 stands for abc;to-tag=t1.
        std::string replaces;
        // When true, the test gives up its reference without waiting for the answer. The result
        // must reach the listener all the same.
        bool dropCookie;
        Strings part;
        Strings cookie;
    } cases[] = {
        {"blind, the usage ends at the 202", "uas_call_refer.xml", {nullptr, nullptr, nullptr}, blind,
         "202 Accepted", "\nRefer-Sub: false", "", false, {"referDone 202"}, {"success 202"}},
        {"cookie dropped at once", "uas_call_refer.xml", {nullptr, nullptr, nullptr}, blind, "202 Accepted",
         "\nRefer-Sub: false", "", true, {"referDone 202"}, {"success 202"}},
        {"attended", "uas_call_refer.xml", {"abc", "t1", "f1"},
         "[Rr]efer-[Tt]o: [^[:space:]]*sip:carol@127\\.0\\.0\\.1[^[:space:]]*Replaces=abc%3Bto-tag%3Dt1%3Bfrom-tag%3Df1",
         "202 Accepted", "\nRefer-Sub: false", "abc;to-tag=t1;from-tag=f1", false, {"referDone 202"},
         {"success 202"}},
        {"attended, no To tag", "uas_call_refer.xml", {"abc", "", "f1"},
         "[Rr]efer-[Tt]o: [^[:space:]]*Replaces=abc%3Bfrom-tag%3Df1", "202 Accepted", "\nRefer-Sub: false",
         "abc;from-tag=f1", true, {"referDone 202"}, {"success 202"}},
        {"refused", "uas_call_refer.xml", {nullptr, nullptr, nullptr}, blind, "486 Busy Here", "", "", false,
         {"referFailed 486"}, {"failure 486"}},
        {"the usage ends at the NOTIFY", "uas_call_refer_notify.xml", {nullptr, nullptr, nullptr}, blind,
         "202 Accepted", "", "", true, {"referDone 202"}, {"success 202"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        log.clear();
        Interop::SippRun run = sipp(c.scenario, driver.sipPort());
        run.fields = {{"ANSWER", kAnswer}, {"REFERTO", c.referTo}, {"STATUS", c.status}, {"HEADERS", c.headers}};
        Interop::SippSession sippSession;
        SmartPtr<CallPtr> call = established(sippSession, run);
        ASSERT_FALSE(call.isNull()) << sippSession.finish().output;
        role->clear();
        SmartPtr<Ovra::Call::CallPtr> other;
        // Stays null for a blind transfer, and sendRefer is then called without another call.
        if (c.other[0]) other = new OtherCall(c.other[0], c.other[1], c.other[2]);
        // Declared outside the block below because the cookie and the REFER usage still signal to
        // it after the test's own reference is gone.
        CookieHeard cookieHeard;
        {
            SmartPtr<Ovra::Events::StatusCookiePtr> cookie =
                call->sendRefer(Ovra::Sip::parseUri(Interop::bytes(peer())),
                                Ovra::Sip::parseUri(Ovra::Bytes("sip:carol@127.0.0.1")), other);
            ASSERT_FALSE(cookie.isNull());
            EXPECT_TRUE(cookie->m_Started);
            cookieHeard.watch(*cookie.Raw());
            // The end of the usage is signalled by the REFER object, not by the cookie's general
            // interface, so the concrete type is needed to reach it.
            auto* status = dynamic_cast<Ovra::Sip::Utils::ReferStatusPtr*>(cookie.Raw());
            ASSERT_NE(status, nullptr);
            ASSERT_FALSE(status->m_Refer.isNull());
            Ovra::Events::Connect(status->m_Refer->terminated, &cookieHeard, &CookieHeard::ended);
            // Already under way: nothing is sent again.
            EXPECT_TRUE(cookie->Start());
            if (!c.dropCookie) {
                ASSERT_TRUE(spinUntil([&] { return !role->heard().empty(); }, 10000)) << sippSession.finish().output;
            }
        }
        EXPECT_TRUE(log.contains("Replaces: " + c.replaces));
        // The part and the cookie are told separately, so both lists must have an entry before
        // they are compared. Each must then hold exactly one.
        ASSERT_TRUE(spinUntil([&] { return !role->heard().empty() && !cookieHeard.heard.empty(); }, 10000))
            << sippSession.finish().output;
        EXPECT_EQ(role->heard(), c.part);
        EXPECT_EQ(cookieHeard.heard, c.cookie);
        // The 202's "Refer-Sub: false" ends the usage, else its NOTIFY does.
        EXPECT_TRUE(spinUntil([&] { return cookieHeard.usageEnded; }, 5000));
        EXPECT_TRUE(call->Close(false));
        const Interop::SippResult result = sippSession.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
}

}  // namespace
