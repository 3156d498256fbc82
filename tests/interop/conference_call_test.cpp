// Conference calls over real dialogs: the call part's dialog held by a
// sipp conference focus (scenarios/uas_conference.xml, the REFERs of each
// case written as its steps), participants added and removed by REFER in
// that dialog, the call to merge, failures, the conference-info
// subscription (tests/ovra/sip/conference_info_double.h) and the call
// part's conference hooks; an incoming conference INVITE from a scripted
// sipp caller.
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/call/ss_conferencecall.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "tests/interop/driver/call_role.h"
#include "tests/interop/support/caller_script.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/ovra/sip/conference_info_double.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/plain_call.h"

namespace {

using Interop::has;
using Interop::str;
using Ovra::Call::ParticipantPtr;
using Ovra::Call::ParticipantsPtr;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using Ovra::Sip::Dialogs::ConferenceCallPtr;
using SipTest::ConferenceInfoDouble;
using Strings = std::vector<std::string>;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const char kAnswer[] =
    "v=0\no=focus 7 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
    "m=audio [media_port] RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
const char kFocus[] = "<sip:focus@127.0.0.1:[local_port]>;isfocus";

std::string uriText(int n) { return "sip:p" + std::to_string(n) + "@127.0.0.1"; }

SmartPtr<ParticipantPtr> participant(const std::string& uri) {
    SmartPtr<ParticipantPtr> p(new ParticipantPtr);
    p->uri = Ovra::Sip::parseUri(Interop::bytes(uri));
    return p;
}

SmartPtr<ParticipantsPtr> listOf(const std::vector<SmartPtr<ParticipantPtr>>& members) {
    SmartPtr<ParticipantsPtr> list(new ParticipantsPtr);
    for (const auto& m : members) list->addParticipant(m);
    return list;
}

SmartPtr<ParticipantsPtr> listOf(const std::vector<int>& numbers) {
    std::vector<SmartPtr<ParticipantPtr>> members;
    for (int n : numbers) members.push_back(participant(uriText(n)));
    return listOf(members);
}

// The focus's steps: each REFER it waits for, answered with its status
// after a short pause; an empty status leaves the REFER unanswered.
std::string referSteps(const Strings& statuses) {
    std::string out;
    for (const std::string& status : statuses) {
        out += "  <recv request=\"REFER\"/>\n";
        if (status.empty()) continue;
        out += "  <pause milliseconds=\"50\"/>\n"
               "  <send>\n    <![CDATA[\n\n      SIP/2.0 " + status +
               "\n      [last_Via:]\n      [last_From:]\n      [last_To:]\n      [last_Call-ID:]\n"
               "      [last_CSeq:]\n      Content-Length: 0\n\n    ]]>\n  </send>\n";
    }
    return out;
}

// A 183 before the 200, from the focus at another URI; the pause lets the
// queued provisional answer reach the part before the 200.
const char kEarlyFocus[] =
    "  <send>\n    <![CDATA[\n\n      SIP/2.0 183 Session Progress\n      [last_Via:]\n      [last_From:]\n"
    "      [last_To:];tag=focus-1\n      [last_Call-ID:]\n      [last_CSeq:]\n"
    "      Contact: <sip:early-focus@127.0.0.1:[local_port]>;isfocus\n      Content-Length: 0\n\n    ]]>\n"
    "  </send>\n  <pause milliseconds=\"200\"/>\n";

// The call to merge: its dialog's identifiers, the option tags of its
// remote party, its participants, and its Close.
class MergeCall : public Ovra::Test::PlainCall {
public:
    MergeCall(const char* callId, const char* toTag, const char* fromTag, bool replaces, int member)
        : m_CallId(callId), m_ToTag(toTag), m_FromTag(fromTag), m_Replaces(replaces) {
        m_Participants = listOf(std::vector<int>{member});
    }
    Ovra::Bytes getCallId() const override { return m_CallId; }
    Ovra::Bytes getToTag() const override { return m_ToTag; }
    Ovra::Bytes getFromTag() const override { return m_FromTag; }
    TextList getSupported() const override {
        TextList tags;
        tags.Append(Ovra::Bytes("timer"));
        if (m_Replaces) tags.Append(Ovra::Bytes("Replaces"));
        return tags;
    }
    bool Close(bool decline) override {
        closed.push_back(decline);
        return true;
    }
    std::vector<bool> closed;

private:
    Ovra::Bytes m_CallId, m_ToTag, m_FromTag;
    bool m_Replaces;
};

// Participants' state changes, in order, as "<uri> <status>".
class ParticipantsHeard : public Ovra::Events::Object {
public:
    void watch(const SmartPtr<ParticipantsPtr>& list) {
        for (const auto& p : list->participants)
            Ovra::Events::Connect(p->sigStateChanged, this, &ParticipantsHeard::changed);
    }
    void changed(SmartPtr<ParticipantPtr> p) {
        heard.push_back(str(p->uri->toString(false)) + " " + std::to_string(static_cast<int>(p->status)));
    }
    void queued() { ++queuedCount; }
    void referDone(SmartPtr<Ovra::Sip::Dialogs::SessionPtr>, int code) { outcomes.push_back(code); }
    void referFailed(SmartPtr<Ovra::Sip::Dialogs::SessionPtr>, int code) { outcomes.push_back(-code); }
    void opened(SmartPtr<CallPtr> call) {
        serviceAtOpened = call->m_ConferenceCall.isNull() ? nullptr : call->m_ConferenceCall->m_ConferenceInfo.Raw();
    }
    void provisional(SmartPtr<CallPtr> call, SmartPtr<Ovra::Sip::MessagePtr>) {
        const SmartPtr<Ovra::Sip::UriPtr> id = call->getConferenceId();
        idAtProvisional = id.isNull() ? "null" : str(id->toString(false));
    }
    void participantsChanged(SmartPtr<ParticipantsPtr> list) { lists.push_back(list.Raw()); }
    void descriptions(Ovra::Call::ConferenceDescriptions d) {
        texts.push_back(str(d.displayText) + "|" + str(d.subject) + "|" + str(d.freeText));
    }
    void subscriptionEnded() { ++ended; }

    Strings heard;
    int queuedCount = 0;
    std::vector<int> outcomes;  // a REFER's final status, negative when it failed
    const void* serviceAtOpened = nullptr;
    std::string idAtProvisional;
    std::vector<const void*> lists;
    Strings texts;
    int ended = 0;
};

// A REFER as the focus took it off the wire (retransmissions left out).
struct Refer {
    std::string referTo;
    std::string text;
    SmartPtr<Ovra::Sip::MessagePtr> message;
};

std::string headerLine(const std::string& text, const std::string& name) {
    const std::string key = "\n" + name + ":";
    std::string lower = text;
    std::string lowKey = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::transform(lowKey.begin(), lowKey.end(), lowKey.begin(), ::tolower);
    const size_t at = lower.find(lowKey);
    if (at == std::string::npos) return std::string();
    size_t from = at + key.size();
    while (from < text.size() && text[from] == ' ') ++from;
    const size_t end = text.find_first_of("\r\n", from);
    return text.substr(from, end - from);
}

class ConferenceCallInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-conference", ports.port(10));
    }
    void TearDown() override {
        role.reset();
        driver.stop();
        Interop::DriverTest::TearDown();
    }
    std::string peer() const { return "sip:focus@127.0.0.1:" + std::to_string(ports.port(10)); }
    std::string focus() const { return "sip:focus@127.0.0.1:" + std::to_string(ports.port(10)); }
    void setSubscribeSetting(bool on) { driver.stack()->m_ServerSettings.setSubscribeConferenceInfo(on); }

    bool startFocus(const Strings& statuses, const std::string& provisional = "",
                    const std::string& contact = kFocus) {
        Interop::SippRun run = sipp("uas_conference.xml", driver.sipPort());
        run.fields = {{"PROVISIONAL", provisional},
                      {"CONTACT", contact},
                      {"ANSWER", kAnswer},
                      {"STEPS", referSteps(statuses)}};
        run.timeoutSeconds = 30;
        run.extra = Interop::sippMessageLogArguments(m_Sipp->folder() + "/messages.log");
        return m_Sipp->start(run);
    }
    // A conference call part towards the focus, started with these
    // participants; service, when given, stands in for the part's own.
    SmartPtr<CallPtr> open(const SmartPtr<ParticipantsPtr>& participants, bool conference,
                           SmartPtr<Ovra::Call::CallPtr> merge = SmartPtr<Ovra::Call::CallPtr>(),
                           ConferenceInfoDouble* service = nullptr) {
        SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
            driver.stack()->getDialogManager()->getCreateSession(Ovra::Sip::parseUri(Interop::bytes(peer())));
        if (session.isNull()) return SmartPtr<CallPtr>();
        session->setType(Ovra::Sip::Dialogs::MediaType::ConferenceCall);
        SmartPtr<CallPtr> call = session->createCall();
        role->watch(call);
        if (service) call->m_ConferenceInfo = service;
        Ovra::Events::Connect(session->m_Session->referDone, &heard, &ParticipantsHeard::referDone);
        Ovra::Events::Connect(session->m_Session->referFailed, &heard, &ParticipantsHeard::referFailed);
        Ovra::Events::Connect(call->sigProvisional, &heard, &ParticipantsHeard::provisional);
        heard.watch(participants);
        EXPECT_TRUE(call->Start(Ovra::Call::Audio, participants, conference, merge));
        if (!call->m_ConferenceCall.isNull())
            Ovra::Events::Connect(call->m_ConferenceCall->sigParticipantsQueued, &heard, &ParticipantsHeard::queued);
        return call;
    }
    bool active(const SmartPtr<CallPtr>& call) {
        return spinUntil([&] { return call->m_CallState == CallState::sActive; }, 10000);
    }
    bool outcomes(size_t n, int ms = 10000) {
        return spinUntil([&] { return heard.outcomes.size() >= n; }, ms);
    }
    void settle() { spinUntil([] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 1000); }
    // Ends the case: Close on the part, our BYE, sipp's verdict.
    void closeAndFinish(const SmartPtr<CallPtr>& call) {
        EXPECT_TRUE(call->Close(false));
        finish();
        EXPECT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
    }
    void finish() {
        const Interop::SippResult result = m_Sipp->finish();
        EXPECT_TRUE(result.passed) << result.output;
        messages = Interop::readSippMessages(m_Sipp->folder() + "/messages.log");
    }
    // The REFERs the focus received, each once, in order.
    std::vector<Refer> refers() const {
        std::vector<Refer> out;
        unsigned int last = 0;
        for (const Interop::SippMessage& m : Interop::receivedRequests(messages, "REFER")) {
            if (m.message.isNull() || m.message->getCSeq() == last) continue;
            last = m.message->getCSeq();
            out.push_back({headerLine(m.text, "Refer-To"), m.text, m.message});
        }
        return out;
    }
    Strings referTos() const {
        Strings out;
        for (const Refer& r : refers()) out.push_back(r.referTo);
        return out;
    }
    static std::string invite(int n) { return "<" + uriText(n) + ";method=INVITE>"; }
    static std::string bye(int n) { return "<" + uriText(n) + ";method=BYE>"; }
    SmartPtr<ParticipantPtr> member(const SmartPtr<CallPtr>& call, int n) const {
        return call->m_Participants->getParticipant(Ovra::Sip::parseUri(Interop::bytes(uriText(n))));
    }
    int status(const SmartPtr<CallPtr>& call, int n) const {
        const SmartPtr<ParticipantPtr> p = member(call, n);
        return p.isNull() ? -1 : static_cast<int>(p->status);
    }

    std::unique_ptr<Interop::SippSession> m_Sipp{new Interop::SippSession};
    std::vector<Interop::SippMessage> messages;
    ParticipantsHeard heard;
    std::unique_ptr<Interop::CallRole> role{new Interop::CallRole(driver, &log)};
};

TEST_F(ConferenceCallInterop, ReferQueuesGoOutOneAtATimeInTheCallsDialog) {
    setSubscribeSetting(false);  // no subscription holds REFERs back
    ASSERT_TRUE(startFocus(Strings(8, "202 Accepted")));
    SmartPtr<ParticipantsPtr> participants = listOf(std::vector<int>{1, 2, 3});
    SmartPtr<CallPtr> call = open(participants, false);
    ASSERT_FALSE(call.isNull());
    ASSERT_TRUE(call->isConference());
    ASSERT_TRUE(active(call)) << ::testing::PrintToString(role->heard());
    ASSERT_TRUE(outcomes(3)) << m_Sipp->finish().output;
    EXPECT_EQ(heard.outcomes, std::vector<int>({202, 202, 202}));
    settle();
    // Each participant showed pending before its REFER; a 202 leaves it so.
    EXPECT_EQ(heard.heard, Strings({uriText(1) + " 0", uriText(2) + " 0", uriText(3) + " 0"}));
    const SmartPtr<ConferenceCallPtr> conference = call->m_ConferenceCall;
    const int queuedBefore = heard.queuedCount;

    // The same URI twice, in one list and in the next, is referred once.
    call->addParticipants(listOf(std::vector<int>{4, 4}));
    call->addParticipants(listOf(std::vector<int>{4}));
    ASSERT_TRUE(outcomes(4));
    // A connected participant is not queued, a pending one is again.
    member(call, 1)->status = Ovra::Call::ParticipantConnected;
    member(call, 2)->status = Ovra::Call::ParticipantPending;
    call->addParticipants(listOf(std::vector<int>{1, 2}));
    ASSERT_TRUE(outcomes(5));
    // Removals queued first still wait for the additions.
    member(call, 3)->status = Ovra::Call::ParticipantConnected;
    call->removeParticipants(listOf(std::vector<int>{3}));
    call->addParticipants(listOf(std::vector<int>{5}));
    // The removal's participant shows pending while its REFER is out.
    ASSERT_TRUE(spinUntil([&] { return heard.outcomes.size() == 6 && conference->m_Referring; }, 10000));
    EXPECT_EQ(status(call, 3), 0);
    ASSERT_TRUE(outcomes(7));
    settle();
    // Unknown and disconnected participants are not removed; the queue
    // signal comes anyway.
    member(call, 4)->status = Ovra::Call::ParticipantDisconnected;
    const int queuedNow = heard.queuedCount;
    call->removeParticipants(listOf(std::vector<int>{4, 9}));
    settle();
    EXPECT_EQ(heard.queuedCount, queuedNow + 1);
    EXPECT_GE(queuedNow, queuedBefore + 5);
    EXPECT_FALSE(conference->m_Referring);
    EXPECT_TRUE(conference->m_Removals.isEmpty());
    EXPECT_EQ(heard.outcomes.size(), 7u);

    // The eighth REFER the focus waits for is one more addition.
    call->addParticipants(listOf(std::vector<int>{6}));
    ASSERT_TRUE(outcomes(8));
    closeAndFinish(call);

    EXPECT_EQ(referTos(), Strings({invite(1), invite(2), invite(3), invite(4), invite(2), invite(5), bye(3),
                                   invite(6)}));
    // Every REFER right after the previous one's answer, in the dialog.
    const Interop::SippMessage* inviteMessage = nullptr;
    for (const auto& m : messages)
        if (m.received && m.method() == "INVITE") inviteMessage = &m;
    ASSERT_NE(inviteMessage, nullptr);
    const std::string callId = str(inviteMessage->message->getCallId());
    const std::string fromTag = str(inviteMessage->message->getFrom()->Tag());
    unsigned int cseq = inviteMessage->message->getCSeq();
    for (const Refer& r : refers()) {
        SCOPED_TRACE(r.referTo);
        EXPECT_EQ(str(r.message->getCallId()), callId);
        EXPECT_EQ(str(r.message->getFrom()->Tag()), fromTag);
        EXPECT_EQ(str(r.message->getTo()->Tag()), "focus-1");
        EXPECT_EQ(r.message->getCSeq(), ++cseq);
        EXPECT_EQ(headerLine(r.text, "Refer-Sub"), "false");
        EXPECT_EQ(headerLine(r.text, "X-Vantrel-Client-Session-Info"), "");
        EXPECT_EQ(headerLine(r.text, "VORQ-Session-Info"), "");
        EXPECT_EQ(r.message->getContentLength(), 0u);
        EXPECT_EQ(str(r.message->getMethod()), "REFER");
    }
    // sipp logs what it sent and received in order: answer, then next REFER.
    // A REFER seen again with the same CSeq is a retransmission (a slow 202
    // under load), not a second REFER out.
    int outstanding = 0;
    unsigned int lastReferCSeq = 0;
    for (const auto& m : messages) {
        if (m.received && m.method() == "REFER") {
            const unsigned int referCSeq = m.message.isNull() ? 0 : m.message->getCSeq();
            if (referCSeq != 0 && referCSeq == lastReferCSeq) continue;
            lastReferCSeq = referCSeq;
            EXPECT_LE(++outstanding, 1) << m.text;
        } else if (!m.received && m.status() == 202) {
            outstanding = 0;
        }
    }
}

TEST_F(ConferenceCallInterop, TheCallToMergeGivesItsDialogOrIsClosedAfterTheRefer) {
    setSubscribeSetting(false);
    const struct {
        const char* name;
        const char* ids[3];
        bool replaces;
        std::string status;
        std::string referTo;
        size_t closed;
    } cases[] = {
        {"replaces", {"abc", "t1", "f1"}, true, "202 Accepted",
         "<" + uriText(1) + ";method=INVITE?Replaces=abc%3Bto-tag%3Dt1%3Bfrom-tag%3Df1>", 0},
        {"no To tag", {"abc", "", "f1"}, true, "202 Accepted",
         "<" + uriText(1) + ";method=INVITE?Replaces=abc%3Bfrom-tag%3Df1>", 0},
        {"no Call-ID", {"", "t1", "f1"}, true, "202 Accepted",
         "<" + uriText(1) + ";method=INVITE?Replaces=to-tag%3Dt1%3Bfrom-tag%3Df1>", 0},
        {"no replaces: closed after the 202", {"abc", "t1", "f1"}, false, "202 Accepted", invite(1), 1},
        {"no replaces, refused: stays up", {"abc", "t1", "f1"}, false, "403 Forbidden", invite(1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        heard = ParticipantsHeard();
        m_Sipp.reset(new Interop::SippSession);
        ASSERT_TRUE(startFocus({c.status}));
        SmartPtr<MergeCall> merge(new MergeCall(c.ids[0], c.ids[1], c.ids[2], c.replaces, 1));
        // Another participant stays connected, so that a refusal leaves the call up.
        SmartPtr<ParticipantsPtr> participants = listOf(std::vector<int>{1, 2});
        participants->getParticipant(1)->status = Ovra::Call::ParticipantConnected;
        SmartPtr<CallPtr> call = open(participants, false, merge);
        ASSERT_TRUE(active(call));
        ASSERT_TRUE(outcomes(1)) << m_Sipp->finish().output;
        settle();
        EXPECT_EQ(merge->closed, std::vector<bool>(c.closed, true));
        EXPECT_TRUE(call->m_ConferenceCall->m_CallToMerge.isNull() == (c.replaces || c.closed > 0));
        EXPECT_EQ(call->m_CallState, CallState::sActive);
        closeAndFinish(call);
        EXPECT_EQ(referTos(), Strings({c.referTo}));
    }
}

TEST_F(ConferenceCallInterop, ARemovalOfTheMergedUriUsesTheCallToMergeUp) {
    setSubscribeSetting(false);
    ASSERT_TRUE(startFocus({"202 Accepted", "202 Accepted", "202 Accepted"}));
    SmartPtr<MergeCall> merge(new MergeCall("abc", "t1", "f1", true, 2));
    SmartPtr<CallPtr> call = open(listOf(std::vector<int>{1}), true, merge);
    ASSERT_TRUE(active(call));
    ASSERT_TRUE(outcomes(1)) << m_Sipp->finish().output;
    // The focus reports the merged party in; removing it sends no Replaces,
    // and the later addition has none left to send.
    SmartPtr<ParticipantPtr> two = participant(uriText(2));
    two->status = Ovra::Call::ParticipantConnected;
    call->m_Participants->addParticipant(two);
    call->removeParticipants(listOf(std::vector<int>{2}));
    ASSERT_TRUE(outcomes(2));
    EXPECT_TRUE(call->m_ConferenceCall->m_CallToMerge.isNull());
    call->addParticipants(listOf(std::vector<int>{2}));
    ASSERT_TRUE(outcomes(3));
    settle();
    EXPECT_TRUE(merge->closed.empty());
    closeAndFinish(call);
    EXPECT_EQ(referTos(), Strings({invite(1), bye(2), invite(2)}));
}

TEST_F(ConferenceCallInterop, AFailedReferDisconnectsAndClosesOnlyWhenNobodyIsLeft) {
    setSubscribeSetting(false);
    const struct {
        const char* name;
        std::string status;  // empty: never answered
        bool othersLeft;
    } cases[] = {
        {"403 with another participant connected", "403 Forbidden", true},
        {"time-out with another participant connected", "", true},
        {"403 for the last participant", "403 Forbidden", false},
        {"time-out for the last participant", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        heard = ParticipantsHeard();
        m_Sipp.reset(new Interop::SippSession);
        Strings steps = {c.status};
        if (c.othersLeft) steps.push_back("202 Accepted");
        ASSERT_TRUE(startFocus(steps));
        // 1 refused; 2 waits behind it; 3 is connected already.
        SmartPtr<ParticipantsPtr> participants =
            c.othersLeft ? listOf(std::vector<int>{1, 2, 3}) : listOf(std::vector<int>{1});
        if (c.othersLeft) participants->getParticipant(2)->status = Ovra::Call::ParticipantConnected;
        SmartPtr<CallPtr> call = open(participants, true);
        ASSERT_TRUE(active(call));
        ASSERT_TRUE(outcomes(1, 15000)) << m_Sipp->finish().output;
        EXPECT_EQ(heard.outcomes[0], c.status.empty() ? 0 : -403);
        if (c.othersLeft) {
            ASSERT_TRUE(outcomes(2));
            settle();
            EXPECT_EQ(status(call, 1), Ovra::Call::ParticipantDisconnected);
            EXPECT_EQ(status(call, 2), Ovra::Call::ParticipantPending);
            EXPECT_EQ(call->m_CallState, CallState::sActive);
            const Strings all = role->heard();
            EXPECT_EQ(std::count(all.begin(), all.end(), "closed null"), 0);
            closeAndFinish(call);
            EXPECT_EQ(referTos(), Strings({invite(1), invite(2)}));
        } else {
            // The whole call ends: our BYE, and the part reported closed twice.
            finish();
            ASSERT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
            settle();
            EXPECT_EQ(status(call, 1), Ovra::Call::ParticipantDisconnected);
            const Strings all = role->heard();
            // The conference call's report, and the part's own at the dialog's end.
            EXPECT_EQ(std::count(all.begin(), all.end(), "closed null"), 2) << ::testing::PrintToString(all);
            EXPECT_EQ(referTos(), Strings({invite(1)}));
            EXPECT_TRUE(call->m_ConferenceCall.isNull());
        }
    }
}

TEST_F(ConferenceCallInterop, ThePendingSubscriptionHoldsReferBackAndClosingWaitsForItsEnd) {
    const struct {
        const char* name;
        bool active;  // the subscription comes about, else it ends at once
    } cases[] = {{"activated", true}, {"never came about", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        heard = ParticipantsHeard();
        m_Sipp.reset(new Interop::SippSession);
        setSubscribeSetting(true);
        ASSERT_TRUE(startFocus({"202 Accepted", "202 Accepted"}));
        SmartPtr<ConferenceInfoDouble> service(new ConferenceInfoDouble);
        SmartPtr<Ovra::Sip::Utils::SubscriptionPtr> subscription(new Ovra::Sip::Utils::SubscriptionPtr);
        service->setSubscription(subscription);
        SmartPtr<CallPtr> call = open(listOf(std::vector<int>{1, 2}), false, SmartPtr<Ovra::Call::CallPtr>(),
                                      service.Raw());
        ASSERT_TRUE(active(call));
        ASSERT_TRUE(spinUntil([&] { return !service->asked.empty(); }, 5000));
        // Toward the focus of the 2xx, without a reset; nothing leaves meanwhile.
        EXPECT_EQ(service->asked, Strings({"Start " + focus() + " keep"}));
        EXPECT_EQ(str(call->getConferenceId()->toString(false)), focus());
        spinFor(300);
        EXPECT_TRUE(heard.outcomes.empty());
        EXPECT_FALSE(call->m_ConferenceCall->m_Referring);
        EXPECT_EQ(call->m_ConferenceCall->m_Additions.Count(), 2u);
        if (c.active)
            service->reportActive();
        else
            service->reportInactive();
        ASSERT_TRUE(outcomes(2)) << m_Sipp->finish().output;
        settle();

        // Closing with a running subscription: its CSeq from the dialog,
        // Stop, and nothing sent until the service reports the end.
        if (c.active) {
            const unsigned int next = call->m_MediaSession->m_Session->m_LocalCSeq;
            EXPECT_TRUE(call->Close(false));
            EXPECT_EQ(subscription->getCSeq(), next);
            EXPECT_EQ(call->m_MediaSession->m_Session->m_LocalCSeq, next + 1);
            EXPECT_EQ(service->asked, Strings({"Start " + focus() + " keep", "Stop"}));
            spinFor(300);
            EXPECT_EQ(call->m_CallState, CallState::sActive);
            EXPECT_EQ(call->m_MediaSession->m_Session->m_State, Ovra::Sip::Dialogs::Active);
            service->reportInactive();
        } else {
            // Nothing runs: the close comes on the next turn.
            EXPECT_TRUE(call->Close(false));
            EXPECT_EQ(service->asked, Strings({"Start " + focus() + " keep"}));
            EXPECT_EQ(call->m_MediaSession->m_OurSdp->Medias().begin()->Port() != 0, true);
        }
        ASSERT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
        for (const auto& media : call->m_MediaSession->m_OurSdp->Medias()) EXPECT_EQ(media.Port(), 0);
        finish();
        EXPECT_EQ(referTos(), Strings({invite(1), invite(2)}));
    }
}

TEST_F(ConferenceCallInterop, TheSubscriptionStartsOnceAndOnlyWhenAsked) {
    const struct {
        const char* name;
        bool setting;
        bool flag;
        Strings asked;
    } cases[] = {
        {"setting on", true, false, {"Start FOCUS keep"}},
        {"forced by the flag", false, true, {"Start FOCUS keep"}},
        {"neither", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role.reset(new Interop::CallRole(driver, &log));
        heard = ParticipantsHeard();
        m_Sipp.reset(new Interop::SippSession);
        setSubscribeSetting(c.setting);
        ASSERT_TRUE(startFocus({"202 Accepted"}));
        SmartPtr<ConferenceInfoDouble> service(new ConferenceInfoDouble);
        SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
            driver.stack()->getDialogManager()->getCreateSession(Ovra::Sip::parseUri(Interop::bytes(peer())));
        session->setType(Ovra::Sip::Dialogs::MediaType::ConferenceCall);
        SmartPtr<CallPtr> call = session->createCall();
        role->watch(call);
        call->m_ConferenceInfo = service;
        call->setSubscribeConferenceInfo(c.flag);
        Ovra::Events::Connect(session->m_Session->referDone, &heard, &ParticipantsHeard::referDone);
        ASSERT_TRUE(call->Start(Ovra::Call::Audio, listOf(std::vector<int>{1}), true, SmartPtr<Ovra::Call::CallPtr>()));
        Ovra::Events::Connect(call->m_ConferenceCall->sigParticipantsQueued, &heard, &ParticipantsHeard::queued);
        ASSERT_TRUE(active(call));
        settle();
        Strings expected;
        if (!c.asked.empty()) expected.push_back("Start " + focus() + " keep");
        EXPECT_EQ(service->asked, expected);
        // However often it runs, one connection to the service's signals.
        call->m_ConferenceCall->cbStartConferenceInfoSubscrioption();
        call->m_ConferenceCall->cbStartConferenceInfoSubscrioption();
        if (service->m_State == ConferenceInfoDouble::Pending) service->reportActive();
        ASSERT_TRUE(outcomes(1)) << m_Sipp->finish().output;
        const int queued = heard.queuedCount;
        service->reportInactive();
        settle();
        EXPECT_EQ(heard.queuedCount, queued + 1);
        closeAndFinish(call);
    }
}

TEST_F(ConferenceCallInterop, TheFocusIsTakenFromTheProvisionalAnswerAndThe2xx) {
    setSubscribeSetting(false);
    ASSERT_TRUE(startFocus({"202 Accepted"}, kEarlyFocus));
    SmartPtr<CallPtr> call = open(listOf(std::vector<int>{1}), true);
    ASSERT_TRUE(active(call)) << m_Sipp->finish().output;
    EXPECT_EQ(role->heard().size() > 1 ? role->heard()[1] : "", "provisional 183") << ::testing::PrintToString(role->heard());
    EXPECT_EQ(heard.idAtProvisional, "sip:early-focus@127.0.0.1:" + std::to_string(ports.port(10)));
    EXPECT_EQ(str(call->getConferenceId()->toString(false)), focus());
    // The part's own service went to the conference call.
    ASSERT_FALSE(call->m_ConferenceInfo.isNull());
    EXPECT_EQ(call->m_ConferenceCall->m_ConferenceInfo.Raw(), call->m_ConferenceInfo.Raw());
    ASSERT_TRUE(outcomes(1)) << m_Sipp->finish().output;
    closeAndFinish(call);
    EXPECT_EQ(referTos(), Strings({invite(1)}));
}

// A 200 whose Contact names no focus keeps the focus the 183 named.
TEST_F(ConferenceCallInterop, AFocusFromTheProvisionalAnswerOutlivesA2xxWithoutOne) {
    setSubscribeSetting(false);
    ASSERT_TRUE(startFocus({"202 Accepted"}, kEarlyFocus, "<sip:focus@127.0.0.1:[local_port]>"));
    SmartPtr<CallPtr> call = open(listOf(std::vector<int>{1}), true);
    ASSERT_TRUE(active(call)) << m_Sipp->finish().output;
    const std::string early = "sip:early-focus@127.0.0.1:" + std::to_string(ports.port(10));
    EXPECT_EQ(heard.idAtProvisional, early);
    ASSERT_FALSE(call->getConferenceId().isNull());
    EXPECT_EQ(str(call->getConferenceId()->toString(false)), early);
    ASSERT_TRUE(outcomes(1)) << m_Sipp->finish().output;
    closeAndFinish(call);
}

TEST_F(ConferenceCallInterop, AWholeConferenceThroughTheStack) {
    setSubscribeSetting(true);
    ASSERT_TRUE(startFocus({"202 Accepted", "403 Forbidden", "202 Accepted", "202 Accepted"}));
    SmartPtr<ConferenceInfoDouble> service(new ConferenceInfoDouble);
    SmartPtr<CallPtr> call =
        open(listOf(std::vector<int>{1, 2, 3}), false, SmartPtr<Ovra::Call::CallPtr>(), service.Raw());
    EXPECT_EQ(call->m_MediaSession->m_Type, Ovra::Sip::Dialogs::MediaType::ConferenceCall);
    ASSERT_TRUE(active(call));
    ASSERT_TRUE(spinUntil([&] { return !service->asked.empty(); }, 5000));
    spinFor(200);
    EXPECT_TRUE(heard.outcomes.empty());  // pending: nothing leaves
    service->reportActive();
    ASSERT_TRUE(outcomes(3)) << m_Sipp->finish().output;
    EXPECT_EQ(heard.outcomes, std::vector<int>({202, -403, 202}));
    settle();
    EXPECT_EQ(status(call, 2), Ovra::Call::ParticipantDisconnected);
    EXPECT_EQ(status(call, 1), Ovra::Call::ParticipantPending);
    EXPECT_EQ(status(call, 3), Ovra::Call::ParticipantPending);
    // The focus reports 3 in; the user drops it.
    member(call, 3)->status = Ovra::Call::ParticipantConnected;
    call->removeParticipants(listOf(std::vector<int>{3}));
    ASSERT_TRUE(outcomes(4));
    // Closing: the subscription ends first, then the BYE.
    EXPECT_TRUE(call->Close(false));
    service->reportInactive();
    finish();
    EXPECT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
    EXPECT_EQ(referTos(), Strings({invite(1), invite(2), invite(3), bye(3)}));
    // An INVITE of a conference: our offer alone, no resource list.
    for (const auto& m : messages) {
        if (m.received && m.method() == "INVITE") {
            EXPECT_TRUE(has(m.text, "m=audio")) << m.text;
        }
    }
}

TEST_F(ConferenceCallInterop, AnIncomingConferenceSubscribesBeforeItOpens) {
    setSubscribeSetting(true);
    const std::string focusUri = "sip:conf@127.0.0.1:" + std::to_string(ports.port(10));
    Interop::CallerScript script;
    script.invite({"Contact: <" + focusUri + ">;isfocus", "Referred-By: <sip:carol@127.0.0.1>"}, "application/sdp",
                  "v=0\no=bob 42 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                  "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n")
        .expectFinal(200)
        .pause(300)
        .bye();
    role->expectIncoming();
    ASSERT_TRUE(m_Sipp->start(script.applyTo(sipp("scripted.xml", driver.sipPort()),
                                                 m_Sipp->folder() + "/messages.log")));
    SmartPtr<CallPtr> call = role->takeIncoming();
    ASSERT_FALSE(call.isNull());
    ASSERT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sIncoming; }, 5000));
    ASSERT_TRUE(call->isConference());
    EXPECT_EQ(str(call->getConferenceId()->toString(false)), focusUri);
    EXPECT_EQ(str(call->getConferenceInitiator()->toString(false)), "sip:carol@127.0.0.1");
    SmartPtr<ConferenceInfoDouble> service(new ConferenceInfoDouble);
    call->m_ConferenceInfo = service;
    Ovra::Events::Connect(call->sigOpened, &heard, &ParticipantsHeard::opened);
    call->Accept(Ovra::Sdp::Types::SendRecv, Ovra::Sdp::Types::None);
    ASSERT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sActive; }, 10000));
    EXPECT_EQ(heard.serviceAtOpened, service.Raw());
    ASSERT_TRUE(spinUntil([&] { return !service->asked.empty(); }, 5000));
    EXPECT_EQ(service->asked, Strings({"Start " + focusUri + " keep"}));
    const Interop::SippResult result = m_Sipp->finish();
    EXPECT_TRUE(result.passed) << result.output;
    EXPECT_TRUE(spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 5000));
}

// The hooks without a focus: services made and started by the part,
// their signals passed on, clean-up at the close, hooks of a plain call.
TEST_F(ConferenceCallInterop, TheCallPartsConferenceHooks) {
    SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
        driver.stack()->getDialogManager()->getCreateSession(Ovra::Sip::parseUri(Interop::bytes(peer())));
    ASSERT_FALSE(session.isNull());

    // A plain call: the hooks do nothing.
    SmartPtr<CallPtr> plain = session->createCall();
    plain->setConference(false);
    plain->setConferenceId(Ovra::Sip::parseUri(Ovra::Bytes("sip:focus@127.0.0.1")));
    plain->setConferenceInitiator(Ovra::Sip::parseUri(Ovra::Bytes("sip:carol@127.0.0.1")));
    plain->addParticipants(listOf(std::vector<int>{1}));
    plain->removeParticipants(listOf(std::vector<int>{1}));
    EXPECT_FALSE(plain->isConference());
    EXPECT_TRUE(plain->getConferenceId().isNull());
    EXPECT_TRUE(plain->getConferenceInitiator().isNull());
    EXPECT_TRUE(plain->m_ConferenceInfo.isNull());
    EXPECT_FALSE(plain->hasConferenceInfoForSubscription());
    EXPECT_EQ(plain->m_Participants->participants.Count(), 0u);

    // Out of the dialog: a service of its own, started with a reset while idle.
    SmartPtr<CallPtr> outside(new CallPtr(false));
    outside->m_MediaSession = session;
    outside->setSubscribeConferenceInfo(true);
    outside->setConferenceSubscriptionsUri(Ovra::Bytes("sip:conference-1@127.0.0.1:9"));
    ASSERT_FALSE(outside->m_ConferenceInfo.isNull());
    EXPECT_TRUE(outside->hasConferenceInfoForSubscription());
    EXPECT_EQ(outside->m_ConferenceInfo->m_State, Ovra::Sip::Service::ConferenceInfoPtr::Pending);
    outside->m_MediaSession = nullptr;
    SmartPtr<ConferenceInfoDouble> service(new ConferenceInfoDouble);
    SmartPtr<CallPtr> part(new CallPtr(false));
    part->m_ConferenceInfo = service;
    part->setConferenceSubscriptionsUri(Ovra::Bytes("sip:conference-2@127.0.0.1"));
    EXPECT_TRUE(service->asked.empty());  // the flag is off: only stored
    EXPECT_TRUE(part->hasConferenceInfoForSubscription());
    part->setSubscribeConferenceInfo(true);
    part->setConferenceSubscriptionsUri(Ovra::Bytes("sip:conference-2@127.0.0.1"));
    part->setConferenceSubscriptionsUri(Ovra::Bytes("sip:conference-3@127.0.0.1"));  // pending now
    EXPECT_EQ(service->asked, Strings({"Start sip:conference-2@127.0.0.1 reset"}));
    EXPECT_EQ(str(part->m_ConferenceSubscriptionsUri), "sip:conference-3@127.0.0.1");

    // The close stops the service of a part without conference call...
    part->setState(CallState::sClosed);
    EXPECT_EQ(service->asked.back(), "Stop");
    // ...and releases the conference call of one that has it.
    SmartPtr<CallPtr> conference(new CallPtr(false));
    conference->m_MediaSession = session;
    conference->setConference(true);
    ASSERT_TRUE(conference->isConference());
    ASSERT_FALSE(conference->m_ConferenceInfo.isNull());
    ConferenceCallPtr* companion = conference->m_ConferenceCall.Raw();
    EXPECT_EQ(companion->m_Call.Raw(), conference.Raw());

    // The part's own service speaks through the part, queued.
    ParticipantsHeard partHeard;
    Ovra::Events::Connect(conference->sigParticipantsChanged, &partHeard, &ParticipantsHeard::participantsChanged);
    Ovra::Events::Connect(conference->sigDescriptionsReceived, &partHeard, &ParticipantsHeard::descriptions);
    Ovra::Events::Connect(conference->sigCallInfoSubscriptionEnded, &partHeard, &ParticipantsHeard::subscriptionEnded);
    const SmartPtr<Ovra::Sip::Service::ConferenceInfoPtr> own = conference->m_ConferenceInfo;
    SmartPtr<ParticipantsPtr> reported = listOf(std::vector<int>{7});
    own->sigParticipantsChanged(own, reported, Ovra::Events::CallDirect);
    Ovra::Call::ConferenceDescriptions d;
    d.displayText = Ovra::Bytes("Weekly");
    d.subject = Ovra::Bytes("Plans");
    d.freeText = Ovra::Bytes("Bring notes");
    own->sigDescriptionsReceived(own, d, Ovra::Events::CallDirect);
    own->sigInactive(own, false, Ovra::Events::CallDirect);
    EXPECT_TRUE(partHeard.lists.empty());
    EXPECT_TRUE(partHeard.texts.empty());
    EXPECT_EQ(partHeard.ended, 0);
    settle();
    EXPECT_EQ(partHeard.lists, std::vector<const void*>({reported.Raw()}));
    EXPECT_EQ(partHeard.texts, Strings({"Weekly|Plans|Bring notes"}));
    EXPECT_EQ(partHeard.ended, 1);

    conference->setState(CallState::sClosed);
    EXPECT_FALSE(conference->isConference());
    EXPECT_TRUE(conference->getConferenceId().isNull());
    conference->m_MediaSession = nullptr;
}

// A REFER that cannot go out counts as a failed one.
TEST_F(ConferenceCallInterop, AReferThatCannotBeSentCountsAsFailed) {
    // No media session, so no REFER usage: the last participant's failure
    // closes the part, which reports it closed.
    {
        SmartPtr<CallPtr> call(new CallPtr(false));
        call->m_CallState = CallState::sActive;
        ParticipantsHeard partHeard;
        role->watch(call);
        SmartPtr<ConferenceCallPtr> conference(new ConferenceCallPtr(call, SmartPtr<Ovra::Call::CallPtr>()));
        SmartPtr<ParticipantsPtr> list = listOf(std::vector<int>{1});
        partHeard.watch(list);
        conference->addParticipants(list);
        settle();
        EXPECT_FALSE(conference->m_Referring);
        EXPECT_EQ(status(call, 1), Ovra::Call::ParticipantDisconnected);
        // Pending, then disconnected: two queued changes, read after both.
        EXPECT_EQ(partHeard.heard, Strings({uriText(1) + " 3", uriText(1) + " 3"}));
        EXPECT_TRUE(log.contains("No REFER for the conference participant " + uriText(1)));
        const Strings all = role->heard();
        EXPECT_EQ(std::count(all.begin(), all.end(), "closed null"), 1) << ::testing::PrintToString(all);
    }
    // A usage that refuses to start (no remote target, no focus): each
    // participant is disconnected and the queue goes on behind it.
    {
        SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
            driver.stack()->getDialogManager()->getCreateSession(Ovra::Sip::parseUri(Interop::bytes(peer())));
        SmartPtr<CallPtr> call = session->createCall();
        role->clear();
        role->watch(call);
        call->setConference(true);
        SmartPtr<ParticipantPtr> connected = participant(uriText(1));
        connected->status = Ovra::Call::ParticipantConnected;
        call->m_Participants->addParticipant(connected);
        call->addParticipants(listOf(std::vector<int>{2, 3}));
        settle();
        EXPECT_FALSE(call->m_ConferenceCall->m_Referring);
        EXPECT_TRUE(call->m_ConferenceCall->m_Additions.isEmpty());
        EXPECT_EQ(status(call, 2), Ovra::Call::ParticipantDisconnected);
        EXPECT_EQ(status(call, 3), Ovra::Call::ParticipantDisconnected);
        EXPECT_EQ(status(call, 1), Ovra::Call::ParticipantConnected);
        EXPECT_EQ(log.count("Conference REFER not sent for "), 2u);
        EXPECT_TRUE(role->heard().empty()) << ::testing::PrintToString(role->heard());
        call->setState(CallState::sClosed);
        session->Reset();
    }
}

}  // namespace
