// The SIP caller's services to its calls: the media session of an outgoing
// call and the remote party's display name, beside the session manager's
// own naming, which walks the same candidates by rules of its own.
#include "ovra/sip/call/caller.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::ServerSettings;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using Order = Ovra::Container::List<ServerSettings::PrefDisplayname>;
using Headers = Ovra::Container::List<SmartPtr<UriHeaderPtr>>;
using Texts = Ovra::Container::List<Bytes>;

std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

SmartPtr<UriPtr> uri(const std::string& text) { return Ovra::Sip::parseUri(Bytes(text.c_str())); }

SmartPtr<UriHeaderPtr> header(const std::string& text) { return SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri(text))); }

Order order(std::initializer_list<int> values) {
    Order out;
    for (int v : values) out.Append(static_cast<ServerSettings::PrefDisplayname>(v));
    return out;
}

class Caller : public ::testing::Test {
protected:
    void SetUp() override {
        caller = new Ovra::Sip::Call::CallerPtr;
        stack = new Ovra::Sip::StackPtr;
        caller->m_Stack = stack;
    }
    void setOrder(Order o) {
        ServerSettings settings = stack->m_ServerSettings;
        settings.setDisplaynameSourceOrder(o);
        stack->setServerSettings(settings);
    }

    Ovra::Test::EventsEnvironment environment;
    Ovra::Test::LogCapture log;
    SmartPtr<Ovra::Sip::StackPtr> stack;
    SmartPtr<Ovra::Sip::Call::CallerPtr> caller;
};

// One table over both namers: where their rules differ, each row says what
// each of them gives.
TEST_F(Caller, DisplayNamesFollowTheSourceOrderByEachNamersRules) {
    SmartPtr<UriHeaderPtr> emptyNamed = header("sip:carl@example.test");
    emptyNamed->getUri()->setDisplayName(Bytes(""));
    const Headers telThenSip = [] {
        Headers h;
        h.Append(header("tel:+4930123"));
        h.Append(header("sip:bob@example.test"));
        return h;
    }();
    const Headers sipOnly = [] {
        Headers h;
        h.Append(header("\"Bobby\" <sip:b@example.test>"));
        return h;
    }();
    const Headers emptyName = [&] {
        Headers h;
        h.Append(emptyNamed);
        return h;
    }();
    const Texts preferred = [] {
        Texts t;
        t.Append(Bytes("not a uri"));
        t.Append(Bytes("\"Carol\" <sip:carol@example.test>"));
        return t;
    }();
    const Texts noPreferred;
    const Headers noHeaders;
    const struct {
        const char* name;
        const char* target;
        bool emptyName;  // the target carries an empty, not a missing, name
        Order order;
        const Headers& asserted;
        const Texts& preferred;
        bool callerNamed;
        const char* callerName;
        bool managerNamed;
        const char* managerName;
    } cases[] = {
        {"[1, 0]: tel, then sip without a name: its user part", "sip:x@example.test", false, order({1, 0}),
         telThenSip, noPreferred, true, "bob", true, "bob"},
        {"[2] with only sip entries", "sip:x@example.test", false, order({2}), sipOnly, noPreferred, false, "",
         false, ""},
        {"anonymous is never named by the caller", "sip:anonymous@anonymous.invalid", false, order({1}),
         sipOnly, noPreferred, false, "", true, "Bobby"},
        {"anonymous keeps its name", "\"Anon\" <sip:anonymous@anonymous.invalid>", false, order({0, 1}),
         sipOnly, noPreferred, false, "Anon", true, "Anon"},
        {"source 0 with a name", "\"Known\" <sip:x@example.test>", false, order({0, 1}), sipOnly, noPreferred,
         true, "Known", true, "Known"},
        {"source 0 counts an empty name only for the manager", "sip:x@example.test", true, order({0, 1}),
         sipOnly, noPreferred, true, "Bobby", true, ""},
        {"empty order", "sip:x@example.test", false, Order(), sipOnly, preferred, false, "", false, ""},
        {"a preferred value that does not parse is left out", "sip:x@example.test", false, order({3}),
         noHeaders, preferred, true, "Carol", true, "Carol"},
        {"above 4: passed over by the caller, like 0 for the manager", "\"Known\" <sip:x@example.test>", false,
         order({5, 1}), sipOnly, noPreferred, true, "Bobby", true, "Known"},
        {"an empty asserted name: the caller takes the user part", "sip:x@example.test", false, order({1}),
         emptyName, noPreferred, true, "carl", true, ""},
    };
    Ovra::Sip::Dialogs::ManagerPtr manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setOrder(c.order);
        SmartPtr<UriPtr> mine = uri(c.target);
        SmartPtr<UriPtr> theirs = uri(c.target);
        ASSERT_FALSE(mine.isNull());
        if (c.emptyName) {
            mine->setDisplayName(Bytes(""));
            theirs->setDisplayName(Bytes(""));
        }
        EXPECT_EQ(c.callerNamed, caller->setDisplaynameForUri(mine, c.asserted, c.preferred));
        EXPECT_EQ(c.callerName, str(mine->DisplayName()));
        EXPECT_EQ(c.managerNamed, manager.setDisplaynameForUri(theirs, c.asserted, c.preferred, c.order));
        EXPECT_EQ(c.managerName, str(theirs->DisplayName()));
    }
}

TEST_F(Caller, EachCandidateAndTheNamedUriAreLogged) {
    Ovra::Container::List<SmartPtr<UriPtr>> candidates;
    candidates.Append(SmartPtr<UriPtr>());
    candidates.Append(uri("tel:+4930123"));
    candidates.Append(uri("sip:bob@example.test"));
    candidates.Append(uri("sip:never@example.test"));
    SmartPtr<UriPtr> target = uri("sip:x@example.test");
    EXPECT_TRUE(caller->setDisplayname(target, candidates, true));
    EXPECT_TRUE(log.contains("Candidate: <tel:+4930123>") || log.contains("Candidate: tel:+4930123"));
    EXPECT_TRUE(log.contains("Candidate: <sip:bob@example.test>") || log.contains("Candidate: sip:bob@example.test"));
    EXPECT_FALSE(log.contains("never@"));
    EXPECT_TRUE(log.contains("Named: \"bob\" <sip:x@example.test>"));

    // Tel mode without a tel candidate: nothing changes.
    Ovra::Container::List<SmartPtr<UriPtr>> sip;
    sip.Append(uri("sip:y@example.test"));
    SmartPtr<UriPtr> other = uri("sip:x@example.test");
    EXPECT_FALSE(caller->setDisplayname(other, sip, false));
    EXPECT_TRUE(other->DisplayName().isNull());
}

TEST_F(Caller, MediaSessionsComeFromTheSessionManagerOnly) {
    // Neither a stack that never started nor a caller without one has a
    // session manager to ask.
    EXPECT_TRUE(caller->initializeSession(uri("sip:bob@example.test")).isNull());
    SmartPtr<Ovra::Sip::Call::CallerPtr> bare(new Ovra::Sip::Call::CallerPtr);
    EXPECT_TRUE(bare->initializeSession(uri("sip:bob@example.test")).isNull());
    SmartPtr<UriPtr> target = uri("sip:x@example.test");
    EXPECT_FALSE(bare->setDisplaynameForUri(target, Headers(), Texts()));

    // The caller's two slots of its own hold nothing.
    EXPECT_TRUE(caller->reservedText().isEmpty());
    caller->reservedAction();
    EXPECT_EQ(caller->m_Stack.Raw(), stack.Raw());
}

}  // namespace
