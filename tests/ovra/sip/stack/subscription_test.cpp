// The subscription against a loopback notifier played by the test: the
// SUBSCRIBE it sends, the NOTIFYs it takes, refresh, unsubscribe, and its
// state table driven response by response.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <utility>
#include <vector>

#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"
#include "tests/ovra/sip/subscription_heard.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Utils::SubscriptionPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const char kChallenge[] = "WWW-Authenticate: Digest realm=\"example.test\", nonce=\"n1\"\r\n";
const char kProxyChallenge[] = "Proxy-Authenticate: Digest realm=\"example.test\", nonce=\"p1\"\r\n";

SmartPtr<ResponsePtr> parsed(const std::string& text) {
    Ovra::Sip::Parser parser(true);
    if (!parser.ConsumeDatagram(bytes(text)) || !parser.keptMessage() ||
        !parser.keptMessage()->isResponse())
        return SmartPtr<ResponsePtr>();
    return SmartPtr<ResponsePtr>(static_cast<ResponsePtr*>(parser.keptMessage()));
}

// A request of the notifier inside the subscription's dialog, built from
// the SUBSCRIBE it answers: our From as its To, its own tag on the From.
struct Notify {
    explicit Notify(std::string m = "NOTIFY", std::string s = "active", std::string b = "")
        : method(std::move(m)), state(std::move(s)), body(std::move(b)) {}

    std::string method;
    std::string state;
    std::string body;
    std::string callId;  // the SUBSCRIBE's when empty
    std::string toTag;   // our From tag when empty
    std::string contact = "<sip:notifier@127.0.0.1>";
    std::string event = "presence";
    unsigned int cseq = 1;
    std::string branch = "z9hG4bK-notify-1";

    std::string text(const std::string& subscribe, unsigned short peerPort,
                     unsigned short stackPort) const {
        const std::string from = headerOf(subscribe, "From");
        const std::string ourTag = from.substr(from.find(";tag=") + 5);
        std::string t = method + " sip:alice@127.0.0.1:" + std::to_string(stackPort) + " SIP/2.0\r\n";
        t += "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peerPort) + ";branch=" + branch + "\r\n";
        t += "From: <sip:bob@127.0.0.1>;tag=uas-tag\r\n";
        t += "To: <sip:alice@127.0.0.1>;tag=" + (toTag.empty() ? ourTag : toTag) + "\r\n";
        t += "Call-ID: " + (callId.empty() ? headerOf(subscribe, "Call-ID") : callId) + "\r\n";
        t += "CSeq: " + std::to_string(cseq) + " " + method + "\r\n";
        if (!contact.empty()) t += "Contact: " + contact + "\r\n";
        t += "Event: " + event + "\r\n";
        if (!state.empty()) t += "Subscription-State: " + state + "\r\n";
        if (!body.empty()) t += "Content-Type: application/pidf+xml\r\n";
        t += "Max-Forwards: 70\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return t;
    }
};

class Subscription : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        answeringTimers();
        settings.setSubscribeInterval(1800);
        ASSERT_TRUE(start());
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@127.0.0.1")));
        stack->setIdentity(identity);
        for (Ovra::Sip::AuthType kind : {Ovra::Sip::AuthServer, Ovra::Sip::AuthProxy})
            stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(new AuthenticatorPtr(
                Bytes("example.test"), kind, Bytes("alice"), Bytes("secret"))));
        ASSERT_TRUE(subscription->Initialize(stack));
        subscription->setEvent(Bytes("presence"), Ovra::Sip::ParamList());
        subscription->setAccept(Bytes("application/pidf+xml"));
        subscription->setDestination(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1")));
        heard.watch(*subscription.Raw());
    }
    unsigned short stackPort() const { return stack->listeningAddress().getPort(); }
    // Subscribe and take the SUBSCRIBE.
    std::string subscribe() {
        EXPECT_TRUE(subscription->Subscribe());
        std::string sent;
        EXPECT_TRUE(uas.next(sent));
        return sent;
    }
    void answer(const std::string& request, int code, const std::string& reason,
                const std::string& extra = "") {
        ASSERT_TRUE(uas.send(answerText(request, code, reason, extra), stackPort()));
    }
    // Sends the NOTIFY and returns the stack's answer to it.
    std::string notify(const std::string& subscribe, Notify n) {
        n.branch = "z9hG4bK-notify-" + std::to_string(++m_Notifies);
        n.cseq = m_Notifies;
        EXPECT_TRUE(uas.send(n.text(subscribe, serverPort(), stackPort()), stackPort()));
        return uas.response();
    }
    // The subscription driven to Active: SUBSCRIBE answered 200 with expires.
    std::string active(int expires = 1800) {
        const std::string sent = subscribe();
        answer(sent, 200, "OK", "Expires: " + std::to_string(expires) + "\r\n");
        EXPECT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }));
        return sent;
    }
    std::vector<std::string> settle(int ms = 150) {
        spinFor(ms);
        return heard.take();
    }

    SmartPtr<SubscriptionPtr> subscription{new SubscriptionPtr};
    SipTest::SubscriptionHeard heard;
    UasPeer uas{server};
    unsigned int m_Notifies = 0;
};

TEST_F(Subscription, TheSubscribeAndTheNotifysItTakes) {
    const std::string sent = subscribe();
    EXPECT_EQ(0u, sent.find("SUBSCRIBE sip:bob@127.0.0.1 SIP/2.0\r\n")) << sent;
    // Initialize only copies the settings' interval into the default.
    EXPECT_EQ("3600", headerOf(sent, "Expires"));
    EXPECT_EQ("presence", headerOf(sent, "Event"));
    EXPECT_TRUE(has(sent, "\r\nAccept: application/pidf+xml\r\n")) << sent;
    EXPECT_TRUE(has(headerOf(sent, "Contact"), "sip:alice@127.0.0.1:")) << sent;
    answer(sent, 200, "OK", "Expires: 1800\r\nContact: <sip:notifier@127.0.0.1>\r\n");
    ASSERT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }));
    EXPECT_TRUE(log.contains("Refreshing after 1440 seconds"));
    EXPECT_EQ(1440000u, subscription->m_RefreshTimer.GetTimeout());

    const struct {
        const char* state;
        const char* body;
        std::vector<std::string> heard;
    } notifies[] = {
        {"active;expires=1800", "<a/>", {"state Active", "event <a/>"}},
        {"active", "<b/>", {"event <b/>"}},
        {"active", "", {}},
        {"bogus", "<c/>", {"event <c/>"}},
        {"terminated;reason=noresource", "<d/>", {"event <d/>", "state Terminated", "terminated"}},
    };
    for (const auto& n : notifies) {
        SCOPED_TRACE(n.state);
        Notify request;
        request.state = n.state;
        request.body = n.body;
        const std::string answered = notify(sent, request);
        EXPECT_EQ(200, statusOf(answered)) << answered;
        EXPECT_EQ(n.heard, settle());
    }
    EXPECT_FALSE(subscription->m_RefreshTimer.IsRunning());
    EXPECT_EQ(SubscriptionPtr::Idle, subscription->state());
    EXPECT_EQ("noresource", str(subscription->getSubsState().Params().Get(Bytes("reason")).Value()));
    EXPECT_TRUE(log.contains("Subscription state unknown: bogus"));
    EXPECT_TRUE(spinUntil([&] { return stack->m_ActiveDialogs.isEmpty(); }));
}

TEST_F(Subscription, PendingThenActiveAndCallInfoWithoutBody) {
    const std::string sent = active();
    for (const char* state : {"pending", "pending", "active"}) notify(sent, Notify{"NOTIFY", state});
    EXPECT_EQ((std::vector<std::string>{"state Pending", "state Active"}), settle());

    SmartPtr<SubscriptionPtr> callInfo(new SubscriptionPtr);
    ASSERT_TRUE(callInfo->Initialize(stack));
    callInfo->setEvent(Bytes("call-info"), Ovra::Sip::ParamList());
    callInfo->setDestination(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1")));
    heard.watch(*callInfo.Raw());
    ASSERT_TRUE(callInfo->Subscribe());
    std::string second;
    ASSERT_TRUE(uas.next(second));
    answer(second, 200, "OK", "Expires: 60\r\n");
    ASSERT_TRUE(spinUntil([&] { return callInfo->state() == SubscriptionPtr::Active; }));
    Notify n{"NOTIFY", "active"};
    n.event = "call-info";
    notify(second, n);
    EXPECT_EQ((std::vector<std::string>{"state Active", "event "}), settle());
}

TEST_F(Subscription, RefreshKeepsTheDialog) {
    // A grant of 2 s or less refreshes after one second.
    const std::string sent = active(1);
    EXPECT_EQ(2, subscription->getExpires());
    std::string refresh;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(uas.next(refresh, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(headerOf(sent, "Call-ID"), headerOf(refresh, "Call-ID"));
    EXPECT_EQ(headerOf(sent, "From"), headerOf(refresh, "From"));
    EXPECT_EQ("sip:bob@127.0.0.1;tag=uas-tag", headerOf(refresh, "To"));
    EXPECT_EQ("2", headerOf(refresh, "Expires"));
    EXPECT_EQ(std::to_string(std::stoul(headerOf(sent, "CSeq")) + 1) + " SUBSCRIBE",
              headerOf(refresh, "CSeq"));
    answer(refresh, 200, "OK", "Expires: 1200\r\n");
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"refreshed"}, settle());
    EXPECT_TRUE(log.contains("Server raised interval from 2 to 1200"));
    EXPECT_TRUE(log.contains("  It should have used 423 Interval Too Brief!"));

    // The owner's new body goes out at once.
    subscription->UpdateSubscription(Bytes("<filter/>"));
    std::string updated;
    ASSERT_TRUE(uas.next(updated, 1000));
    EXPECT_TRUE(has(updated, "\r\n\r\n<filter/>")) << updated;
    EXPECT_EQ("1200", headerOf(updated, "Expires"));
    EXPECT_EQ(SubscriptionPtr::Refreshing, subscription->state());
}

TEST_F(Subscription, GrantedMoreThanAskedRefreshesOnTheGrant) {
    subscription->setExpires(600);
    const std::string sent = subscribe();
    EXPECT_EQ("600", headerOf(sent, "Expires"));
    answer(sent, 202, "Accepted", "Expires: 1200\r\n");
    ASSERT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }));
    EXPECT_TRUE(log.contains("Server raised interval from 600 to 1200"));
    EXPECT_TRUE(log.contains("Refreshing after 960 seconds"));
    EXPECT_EQ(960000u, subscription->m_RefreshTimer.GetTimeout());
    subscription->m_RefreshTimer.Stop(true);
    subscription->RefreshSubscription();
    std::string refresh;
    ASSERT_TRUE(uas.next(refresh));
    EXPECT_EQ("1200", headerOf(refresh, "Expires"));
}

TEST_F(Subscription, IntervalTooBrief) {
    const struct {
        const char* what;
        bool refresh;
        const char* minExpires;
        bool resent;
        std::vector<std::string> heard;
    } cases[] = {
        {"initial, 7200", false, "Min-Expires: 7200\r\n", true, {}},
        {"initial, 1800", false, "Min-Expires: 1800\r\n", false, {"state Failed", "terminated"}},
        {"initial, 0", false, "Min-Expires: 0\r\n", false, {"state Failed", "terminated"}},
        {"initial, none", false, "", false, {"state Failed", "terminated"}},
        {"refresh, 1800", true, "Min-Expires: 1800\r\n", false, {"state Terminated", "terminated"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        subscription->Reset();
        subscription->setExpires(3600);
        std::string sent = subscribe();
        if (c.refresh) {
            answer(sent, 200, "OK", "Expires: 3600\r\n");
            ASSERT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }));
            subscription->m_RefreshTimer.Stop(true);
            subscription->RefreshSubscription();
            ASSERT_TRUE(uas.next(sent));
        }
        answer(sent, 423, "Interval Too Brief", c.minExpires);
        if (c.resent) {
            std::string again;
            ASSERT_TRUE(uas.next(again));
            EXPECT_EQ("7200", headerOf(again, "Expires"));
            EXPECT_EQ(std::to_string(std::stoul(headerOf(sent, "CSeq")) + 1) + " SUBSCRIBE",
                      headerOf(again, "CSeq"));
            EXPECT_EQ(SubscriptionPtr::Subscribing, subscription->state());
        } else {
            ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
        }
        EXPECT_EQ(c.heard, settle());
    }
}

TEST_F(Subscription, ARefreshRejectedOrUnansweredEndsWithoutSubscribingAgain) {
    const struct {
        const char* what;
        int code;  // 0: no answer
        std::string heard;
    } cases[] = {{"481", 481, "state Failed"}, {"no answer", 0, "state Terminated"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        subscription->Reset();
        stack->m_ServerSettings.setSipTimerT1(c.code ? 300 : 40);
        stack->m_ServerSettings.setSipTimerT2(c.code ? 1200 : 160);
        active();
        subscription->m_RefreshTimer.Stop(true);
        subscription->RefreshSubscription();
        std::string refresh;
        ASSERT_TRUE(uas.next(refresh));
        if (c.code) answer(refresh, c.code, "Call/Transaction Does Not Exist");
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }, 6000));
        EXPECT_EQ((std::vector<std::string>{c.heard, "terminated"}), settle());
        std::string more;
        while (uas.next(more, 300)) EXPECT_NE(0u, more.find("SUBSCRIBE")) << more;
        EXPECT_EQ(SubscriptionPtr::Idle, subscription->state());
    }
}

TEST_F(Subscription, EarlyAndStrayRequests) {
    const std::string sent = subscribe();
    // Neither ours: another Call-ID, and a NOTIFY without Contact.
    Notify stray{"NOTIFY", "active"};
    stray.callId = "someone-else";
    std::string answered = notify(sent, stray);
    EXPECT_EQ("481 Subscription does not exist", reasonLine(answered));
    Notify noContact{"NOTIFY", "active"};
    noContact.contact.clear();
    answered = notify(sent, noContact);
    EXPECT_EQ("400 No Contact-header in NOTIFY", reasonLine(answered));
    EXPECT_TRUE(log.contains("No contact header defined!"));
    EXPECT_EQ(SubscriptionPtr::Subscribing, subscription->state());

    // Ours before the 2xx: claimed, its tag and Contact taken.
    Notify early{"NOTIFY", "active", "<early/>"};
    early.contact = "<sip:notifier@127.0.0.1:5099>";
    EXPECT_EQ(200, statusOf(notify(sent, early)));
    EXPECT_EQ(SubscriptionPtr::SubscribingNotified, subscription->state());
    EXPECT_EQ("uas-tag", str(subscription->m_To->Tag()));
    EXPECT_EQ((std::vector<std::string>{"state Active", "event <early/>"}), settle());
    answer(sent, 200, "OK", "Expires: 1800\r\nContact: <sip:notifier2@127.0.0.1>\r\n");
    ASSERT_TRUE(spinUntil([&] { return subscription->state() == SubscriptionPtr::Active; }));
    EXPECT_EQ(std::vector<std::string>{"state Active"}, settle());

    // Inside the dialog, only NOTIFY.
    Notify message{"MESSAGE", ""};
    answered = notify(sent, message);
    EXPECT_EQ("480 Only NOTIFY allowed", reasonLine(answered));
    EXPECT_EQ(SubscriptionPtr::Active, subscription->state());
    EXPECT_TRUE(settle().empty());

    // Later requests go to the Contact of the 2xx, which came after the
    // early NOTIFY's.
    subscription->m_RefreshTimer.Stop(true);
    subscription->RefreshSubscription();
    std::string refresh;
    ASSERT_TRUE(uas.next(refresh));
    EXPECT_EQ(0u, refresh.find("SUBSCRIBE sip:notifier2@127.0.0.1 SIP/2.0")) << refresh;
}

TEST_F(Subscription, UnsubscribeBeforeTheAnswer) {
    const struct {
        const char* what;
        int code;
        const char* extra;
        std::vector<std::string> heard;
        bool unsubscribeSent;
    } cases[] = {
        {"2xx", 200, "Expires: 60\r\n", {}, true},
        {"401", 401, kChallenge, {"state Terminated", "terminated"}, false},
        {"407", 407, kProxyChallenge, {"state Terminated", "terminated"}, false},
        {"423", 423, "Min-Expires: 7200\r\n", {"state Terminated", "terminated"}, false},
        {"403", 403, "", {"state Failed", "terminated"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        subscription->Reset();
        const std::string sent = subscribe();
        EXPECT_TRUE(subscription->Unsubscribe());
        std::string nothing;
        EXPECT_FALSE(uas.next(nothing, 200));
        answer(sent, c.code, "Answer", c.extra);
        std::string unsubscribe;
        if (c.unsubscribeSent) {
            ASSERT_TRUE(uas.next(unsubscribe));
            EXPECT_EQ("0", headerOf(unsubscribe, "Expires"));
            EXPECT_EQ(headerOf(sent, "Call-ID"), headerOf(unsubscribe, "Call-ID"));
            EXPECT_EQ("sip:bob@127.0.0.1;tag=uas-tag", headerOf(unsubscribe, "To"));
            EXPECT_EQ(SubscriptionPtr::Unsubscribing, subscription->state());
        } else {
            ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
            EXPECT_FALSE(uas.next(unsubscribe, 200)) << unsubscribe;
        }
        EXPECT_EQ(c.heard, settle());
    }
}

TEST_F(Subscription, UnsubscribeWhenActiveEndsOnBothAnswersInEitherOrder) {
    for (bool okFirst : {true, false}) {
        SCOPED_TRACE(okFirst ? "2xx first" : "NOTIFY first");
        subscription->Reset();
        const std::string sent = active();
        EXPECT_TRUE(subscription->Unsubscribe());
        EXPECT_FALSE(subscription->m_RefreshTimer.IsRunning());
        std::string unsubscribe;
        ASSERT_TRUE(uas.next(unsubscribe));
        EXPECT_EQ("0", headerOf(unsubscribe, "Expires"));
        EXPECT_EQ(headerOf(sent, "Call-ID"), headerOf(unsubscribe, "Call-ID"));
        EXPECT_EQ(headerOf(sent, "From"), headerOf(unsubscribe, "From"));
        EXPECT_EQ(std::to_string(std::stoul(headerOf(sent, "CSeq")) + 1) + " SUBSCRIBE",
                  headerOf(unsubscribe, "CSeq"));
        EXPECT_FALSE(subscription->Unsubscribe());  // Unsubscribing
        if (okFirst) {
            answer(unsubscribe, 200, "OK", "Expires: 0\r\n");
            ASSERT_TRUE(spinUntil(
                [&] { return subscription->state() == SubscriptionPtr::UnsubscribeAcknowledged; }));
            EXPECT_FALSE(subscription->Unsubscribe());
            notify(sent, Notify{"NOTIFY", "terminated;reason=timeout"});
        } else {
            notify(sent, Notify{"NOTIFY", "terminated;reason=timeout"});
            answer(unsubscribe, 200, "OK", "Expires: 0\r\n");
        }
        ASSERT_TRUE(spinUntil([&] { return heard.events.size() >= 2; }));
        EXPECT_EQ((std::vector<std::string>{"state Terminated", "terminated"}), settle());
        EXPECT_EQ(SubscriptionPtr::Idle, subscription->state());
        EXPECT_FALSE(subscription->Unsubscribe());
    }
}

TEST_F(Subscription, AChallengedUnsubscribeIsResentWithCredentials) {
    active();
    ASSERT_TRUE(subscription->Unsubscribe());
    std::string unsubscribe;
    ASSERT_TRUE(uas.next(unsubscribe));
    answer(unsubscribe, 407, "Proxy Authentication Required", kProxyChallenge);
    std::string again;
    ASSERT_TRUE(uas.next(again));
    EXPECT_EQ("0", headerOf(again, "Expires"));
    EXPECT_TRUE(has(again, "\r\nProxy-Authorization: Digest username=\"alice\"")) << again;
    EXPECT_EQ(SubscriptionPtr::Unsubscribing, subscription->state());
}

TEST_F(Subscription, AnonymousFetch) {
    subscription->getAnonymous(Ovra::Sip::parseUri(Bytes("sip:carol@127.0.0.1")));
    const std::string sent = subscribe();
    EXPECT_EQ(0u, sent.find("SUBSCRIBE sip:carol@127.0.0.1 SIP/2.0\r\n")) << sent;
    EXPECT_EQ("0", headerOf(sent, "Expires"));
    EXPECT_EQ("presence", headerOf(sent, "Event"));
    EXPECT_TRUE(has(sent, "\r\nPrivacy: id\r\n")) << sent;
    EXPECT_TRUE(has(sent, "\r\nP-Preferred-Identity: sip:alice@127.0.0.1\r\n")) << sent;
    EXPECT_TRUE(has(sent, "\r\nAccept: application/pidf+xml,application/rlmi+xml,multipart/related\r\n"));
    const std::string from = headerOf(sent, "From");
    EXPECT_EQ(0u, from.find("\"anonymous\" <sip:anonymous@domain>;tag=")) << from;
}

// The state table, one final response or failure at a time from each state.
TEST_F(Subscription, StateTable) {
    using S = SubscriptionPtr;
    const struct {
        S::State from;
        int code;  // 0: the transaction failed
        const char* extra;
        S::State to;
        std::vector<std::string> heard;
        bool unknown;  // the "Unknown state: " line
    } rows[] = {
        {S::Subscribing, 200, "", S::Active, {}, false},
        {S::Subscribing, 603, "", S::Idle, {"state Failed", "terminated"}, false},
        {S::Subscribing, 401, kChallenge, S::Subscribing, {}, false},
        {S::Subscribing, 0, "", S::Idle, {"state Terminated", "terminated"}, false},
        {S::SubscribingNotified, 200, "", S::Active, {"state Pending"}, false},
        {S::SubscribingNotified, 407, kProxyChallenge, S::Idle, {"state Failed", "terminated"}, true},
        {S::SubscribingNotified, 0, "", S::Idle, {"state Terminated", "terminated"}, false},
        {S::SubscribingCancelled, 200, "", S::Unsubscribing, {}, false},
        {S::SubscribingCancelled, 500, "", S::Idle, {"state Failed", "terminated"}, false},
        {S::Active, 200, "", S::Active, {}, false},
        {S::Active, 0, "", S::Active, {}, false},
        {S::Refreshing, 200, "", S::Active, {"refreshed"}, false},
        {S::Refreshing, 401, kChallenge, S::Refreshing, {}, false},
        {S::Refreshing, 423, "Min-Expires: 90000\r\n", S::Refreshing, {}, false},
        {S::Refreshing, 500, "", S::Idle, {"state Failed", "terminated"}, false},
        {S::Refreshing, 0, "", S::Idle, {"state Terminated", "terminated"}, false},
        {S::RefreshingNotified, 200, "", S::Active, {"state Pending", "refreshed"}, false},
        {S::RefreshingNotified, 401, kChallenge, S::RefreshingNotified, {}, true},
        {S::RefreshingNotified, 423, "Min-Expires: 90000\r\n", S::RefreshingNotified, {}, false},
        {S::RefreshingCancelled, 200, "", S::Unsubscribing, {}, false},
        {S::RefreshingCancelled, 407, kProxyChallenge, S::Unsubscribing, {}, false},
        {S::RefreshingCancelled, 0, "", S::Idle, {"state Terminated", "terminated"}, false},
        {S::Unsubscribing, 200, "", S::UnsubscribeAcknowledged, {}, false},
        {S::Unsubscribing, 423, "Min-Expires: 90000\r\n", S::Idle, {"state Failed", "terminated"}, false},
        {S::Unsubscribing, 0, "", S::Idle, {"state Terminated", "terminated"}, false},
        {S::UnsubscribeAcknowledged, 200, "", S::Idle, {"state Pending", "terminated"}, false},
        {S::UnsubscribeAcknowledged, 500, "", S::Idle, {"state Failed", "terminated"}, false},
        {S::Idle, 200, "", S::Idle, {}, false},
    };
    const std::string sent = subscribe();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " " + std::to_string(row.code));
        subscription->m_RefreshTimer.Stop(true);
        subscription->m_State = row.from;
        subscription->m_NotifyState = S::NotifyPending;
        log.clear();
        if (row.code) {
            SmartPtr<ResponsePtr> response = parsed(answerText(sent, row.code, "Answer", row.extra));
            ASSERT_FALSE(response.isNull());
            subscription->cbNictFinal(SmartPtr<Ovra::Sip::Transactions::NictPtr>(), response);
        } else {
            subscription->cbNictFailed(SmartPtr<Ovra::Sip::Transactions::NictPtr>());
        }
        EXPECT_EQ(row.to, subscription->state());
        EXPECT_EQ(row.heard, settle(30));
        EXPECT_EQ(row.unknown, log.contains("Unknown state: ")) << row.from;
    }
}

}  // namespace
