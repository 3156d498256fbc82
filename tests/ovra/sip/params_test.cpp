#include "ovra/sip/params.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Sip::Param;
using Ovra::Sip::ParamHeader;
using Ovra::Sip::ParamList;
using Ovra::Sip::SessionExpiresHeader;
using Ovra::Test::LogCapture;

namespace {

Bytes b(const char* s) { return Bytes(s, -1); }
std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "<null>" : std::string(bytes.Ptr(), bytes.Length());
}
std::vector<std::string> values(const Param& p) {
    std::vector<std::string> out;
    for (const Bytes& v : p.Values()) out.push_back(str(v));
    return out;
}
std::vector<std::string> keys(const ParamList& list) {
    std::vector<std::string> out;
    for (const Param& p : list) out.push_back(str(p.Key()));
    return out;
}

using Strings = std::vector<std::string>;

TEST(SipParam, SetValueSplitsListsAndKeepsEveryValue) {
    const struct {
        std::vector<const char*> calls;
        const char* value;
        Strings values;
    } cases[] = {
        {{"INVITE, MESSAGE"}, "MESSAGE", {"INVITE", "MESSAGE"}},
        // Without a comma the text is kept as it is, blanks included.
        {{"  x \t"}, "  x \t", {"  x \t"}},
        // Each call adds to what earlier calls left; a repeated plain value
        // is kept once, a repeated list element every time.
        {{"a", "b", "a"}, "a", {"a", "b"}},
        {{"a,a", "a"}, "a", {"a", "a"}},
        // A lone comma stores nothing.
        {{"x", ","}, "x", {"x"}},
        // Empty elements are skipped, the rest still counts.
        {{"a,,b ,"}, "b", {"a", "b"}},
    };
    for (const auto& c : cases) {
        Param p(b("methods"), false);
        for (const char* call : c.calls) p.setValue(b(call));
        SCOPED_TRACE(c.calls.front());
        EXPECT_EQ(str(p.Value()), c.value);
        EXPECT_EQ(values(p), c.values);
    }
}

TEST(SipParam, ConstructionCopyAndAssignment) {
    const Param flag(b("lr"), true);
    EXPECT_TRUE(flag.Value().isNull());
    EXPECT_TRUE(flag.Values().isEmpty());
    EXPECT_TRUE(flag.caseSensitiveValue());

    const Param empty(b("k"), Bytes(), false);
    EXPECT_TRUE(empty.Value().isNull());
    EXPECT_TRUE(empty.Values().isEmpty());

    Param listed(b("methods"), b("INVITE, BYE"), false);
    // A copy goes through setValue with the current value only.
    const Param copy(listed);
    EXPECT_EQ(str(copy.Value()), "BYE");
    EXPECT_EQ(values(copy), Strings({"BYE"}));

    Param target(b("old"), b("x"), true);
    target = listed;
    EXPECT_EQ(str(target.Key()), "methods");
    EXPECT_FALSE(target.caseSensitiveValue());
    EXPECT_EQ(str(target.Value()), "BYE");
    EXPECT_EQ(values(target), Strings({"x", "BYE"}));
    // An empty value on the right leaves the current one.
    target = Param(b("flag"), false);
    EXPECT_EQ(str(target.Key()), "flag");
    EXPECT_EQ(str(target.Value()), "BYE");
    // Self-assignment changes nothing.
    Param& self = target;
    target = self;
    EXPECT_EQ(values(target), Strings({"x", "BYE"}));

    target.clearValue();
    EXPECT_TRUE(target.Value().isNull());
    EXPECT_TRUE(target.Values().isEmpty());

    Ovra::Container::List<Bytes> replacement;
    replacement << b("p") << b("q");
    listed.setValues(replacement);
    EXPECT_EQ(str(listed.Value()), "BYE");
    EXPECT_EQ(values(listed), Strings({"p", "q"}));
}

TEST(SipParam, NameComparison) {
    const Param p(b("Expires"), false);
    EXPECT_TRUE(p.keyEquals(b("expires")));
    EXPECT_TRUE(p.keyEquals(Param(b("EXPIRES"), true)));
    EXPECT_FALSE(p.keyEquals(b("expire")));
    // An empty name matches nothing, not even another empty name.
    EXPECT_FALSE(Param().keyEquals(Bytes()));
    EXPECT_FALSE(Param(Bytes(), false).keyEquals(Param(Bytes(), false)));
    EXPECT_FALSE(p.keyEquals(Bytes()));

    const Param tag(b("+g.oma.sip-im"), false);
    EXPECT_TRUE(tag.startsWith(b("+g.oma.sip-im=\"x\"")));
    EXPECT_FALSE(tag.startsWith(b("+G.OMA.SIP-IM=\"x\"")));
    EXPECT_FALSE(tag.startsWith(b("+g.oma")));
    EXPECT_FALSE(tag.startsWith(Bytes()));
    EXPECT_FALSE(Param().startsWith(b("x")));
}

TEST(SipParam, FullEquality) {
    const Param methods(b("methods"), b("INVITE, MESSAGE"), false);
    const struct {
        const char* key;
        const char* value;  // nullptr: no value
        bool caseSensitive;
        bool expected;
    } cases[] = {
        {"methods", "MESSAGE", false, true},
        {"METHODS", "message", false, true},
        // Insensitive mode looks at the current value only.
        {"methods", "INVITE", false, false},
        // Sensitive mode looks at every value, byte for byte.
        {"methods", "INVITE", true, true},
        {"methods", "MESSAGE", true, true},
        {"methods", "invite", true, false},
        {"methods", "message", true, false},
        {"other", "MESSAGE", false, false},
        {"methods", nullptr, false, false},
        {"methods", nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "<null>"));
        const Bytes value = c.value ? b(c.value) : Bytes();
        EXPECT_EQ(methods.fullEquals(b(c.key), value, c.caseSensitive), c.expected);
        // As a probe parameter, its own flag decides the mode.
        const Param probe(b(c.key), value, c.caseSensitive);
        EXPECT_EQ(methods.fullEquals(probe), c.expected);
    }
    // A null value equals only a null value, in both modes.
    const Param flag(b("lr"), false);
    EXPECT_TRUE(flag.fullEquals(b("LR"), Bytes(), false));
    EXPECT_TRUE(flag.fullEquals(b("lr"), Bytes(), true));
    EXPECT_FALSE(flag.fullEquals(b("lr"), b("x"), false));
    EXPECT_FALSE(flag.fullEquals(Bytes(), Bytes(), false));
}

TEST(SipParamList, SetAddsOrUpdatesInPlace) {
    ParamList list;
    EXPECT_TRUE(list.Set(b("lr")));
    EXPECT_TRUE(list.Set(b("lr")));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Get(b("lr")).Value().isNull());

    list.Set(b("tag"), b("y"), false);
    list.Set(b("transport"), b("tcp"), false);
    list.Set(b("Tag"), b("x"), true);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(keys(list), Strings({"lr", "tag", "transport"}));
    const Param& tag = list.Get(b("TAG"));
    EXPECT_EQ(str(tag.Key()), "tag");
    EXPECT_EQ(str(tag.Value()), "x");
    EXPECT_EQ(values(tag), Strings({"y", "x"}));
    EXPECT_TRUE(tag.caseSensitiveValue());

    // Set of a name that exists with a value keeps the value.
    list.Set(b("transport"));
    EXPECT_EQ(str(list.Get(b("transport")).Value()), "tcp");

    // Set(Param) takes key, value and flag, not the values list.
    Param p(b("methods"), b("A, B"), true);
    list.Set(p);
    EXPECT_EQ(values(list.Get(b("methods"))), Strings({"B"}));
    EXPECT_TRUE(list.Get(b("methods")).caseSensitiveValue());
    EXPECT_EQ(list.Count(), 4);
}

// The moving forms of the setters leave the same parameters as the copying
// ones, whatever the list held before.
TEST(SipParamList, MovingAndCopyingSettersAgree) {
    struct Call {
        const char* key;
        const char* value;  // nullptr: the flag form
        bool caseSensitive;
    };
    const std::vector<std::vector<Call>> cases = {
        {{"tag", "x", false}},
        {{"lr", nullptr, false}, {"lr", nullptr, false}},
        {{"tag", "y", false}, {"TAG", "x", true}, {"tag", "y", false}},
        {{"methods", "INVITE, BYE", true}, {"methods", "ACK", false}},
        {{"transport", "tcp", false}, {"transport", nullptr, false}},
        {{"k", "", false}, {"k", "v", false}},
        {{"", "v", false}, {"", "w", false}},
    };
    for (const auto& calls : cases) {
        SCOPED_TRACE(calls.front().key);
        ParamList copied;
        ParamList moved;
        for (const Call& c : calls) {
            const Bytes key = b(c.key);
            const Bytes value = c.value ? b(c.value) : Bytes();
            if (c.value) {
                copied.Set(key, value, c.caseSensitive);
                moved.Set(Bytes(key), Bytes(value), c.caseSensitive);
            } else {
                copied.Set(key);
                moved.Set(Bytes(key));
            }
        }
        ASSERT_EQ(copied.Count(), moved.Count());
        auto m = moved.begin();
        for (const Param& p : copied) {
            EXPECT_EQ(str(p.Key()), str(m->Key()));
            EXPECT_EQ(str(p.Value()), str(m->Value()));
            EXPECT_EQ(values(p), values(*m));
            EXPECT_EQ(p.caseSensitiveValue(), m->caseSensitiveValue());
            ++m;
        }
    }

    Param copiedValue(b("methods"), false);
    Param movedValue(b("methods"), false);
    for (const char* v : {"a", "a", "b, c", "d"}) {
        const Bytes value = b(v);
        copiedValue.setValue(value);
        movedValue.setValue(Bytes(value));
        EXPECT_EQ(str(copiedValue.Value()), str(movedValue.Value()));
        EXPECT_EQ(values(copiedValue), values(movedValue));
    }
}

TEST(SipParamList, EmptyNamesAndMisses) {
    ParamList list;
    list.Set(Bytes(), b("v"), false);
    list.Set(Bytes(), b("w"), false);
    list.Set(Bytes());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(&list.Get(Bytes()), &list.NotFound());
    EXPECT_FALSE(list.containsKey(Bytes()));

    const Param& miss = list.Get(b("missing"));
    EXPECT_EQ(&miss, &list.NotFound());
    EXPECT_TRUE(miss.Key().isNull());
    EXPECT_TRUE(miss.Value().isNull());
    EXPECT_EQ(list.Count(), 3);
}

TEST(SipParamList, Lookups) {
    ParamList feature;
    feature.Set(b("+g.oma.sip-im"));
    feature.Set(b("methods"), b("INVITE, MESSAGE"), false);
    ParamList capitals;
    capitals.Set(b("+G.OMA.SIP-IM"));

    const Bytes configured = b("+g.oma.sip-im=\"yes\"");
    EXPECT_TRUE(feature.containsKeyStartsWith(configured));
    EXPECT_FALSE(capitals.containsKeyStartsWith(configured));
    EXPECT_TRUE(feature.containsKey(b("+G.OMA.SIP-IM")));
    EXPECT_TRUE(feature.containsKey(Param(b("METHODS"), false)));

    EXPECT_TRUE(feature.containsFull(b("methods"), b("INVITE"), true));
    EXPECT_FALSE(feature.containsFull(b("methods"), b("INVITE"), false));
    EXPECT_TRUE(feature.containsFull(b("methods"), b("message"), false));
    EXPECT_TRUE(feature.containsFull(Param(b("methods"), b("INVITE"), true)));
    EXPECT_FALSE(feature.containsFull(Param(b("methods"), b("INVITE"), false)));
}

TEST(SipParamList, CopiesAreDeepAndKeepOrder) {
    ParamList list;
    for (const char* k : {"a", "b", "c", "d"}) list.Set(b(k), b("1, 2"), true);
    ParamList copy(list);
    list.Set(b("a"), b("changed"), false);
    list.Set(b("e"));

    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(str(copy.Get(b("a")).Value()), "2");
    EXPECT_EQ(values(copy.Get(b("a"))), Strings({"1", "2"}));
    EXPECT_TRUE(copy.Get(b("a")).caseSensitiveValue());

    // Backwards from end() visits the same parameters in reverse, and the
    // links agree both ways.
    Strings backwards;
    ParamList::const_iterator it = copy.end();
    do {
        --it;
        backwards.push_back(str(it.Key()));
    } while (it != copy.begin());
    EXPECT_EQ(backwards, Strings({"d", "c", "b", "a"}));
    for (const Param& p : copy) {
        if (p.Next()) {
            EXPECT_EQ(p.Next()->Previous(), &p);
        }
    }
    EXPECT_EQ(copy.begin()->Previous(), nullptr);

    ParamList assigned;
    assigned.Set(b("x"));
    assigned = list;
    EXPECT_EQ(keys(assigned), Strings({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(assigned.Count(), 5);
    ParamList& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.Count(), 5);

    ParamHeader event;
    event.setValue(b("presence"));
    event.Params().Set(b("id"), b("1"), false);
    ParamHeader eventCopy(event);
    event.Params().Set(b("id"), b("2"), false);
    EXPECT_EQ(str(eventCopy.Value()), "presence");
    EXPECT_EQ(str(eventCopy.Params().Get(b("id")).Value()), "1");

    SessionExpiresHeader expires;
    EXPECT_EQ(expires.Value(), -1);
    EXPECT_TRUE(expires.Refresher().isNull());
    expires.setValue(1800);
    expires.setRefresher(b("uac"));
    const SessionExpiresHeader expiresCopy(expires);
    EXPECT_EQ(expiresCopy.Value(), 1800);
    EXPECT_EQ(str(expiresCopy.Refresher()), "uac");
}

TEST(SipParamList, IteratorsChangeValuesInPlace) {
    ParamList list;
    list.Set(b("received"));
    list.Set(b("rport"));
    for (ParamList::iterator it = list.begin(); it != list.end(); ++it)
        if (it->keyEquals(b("rport"))) it->setValue(b("5060"));
    EXPECT_EQ(str(list.Get(b("rport")).Value()), "5060");

    ParamList::iterator it = list.begin();
    ParamList::iterator before = it++;
    EXPECT_EQ(str(before->Key()), "received");
    EXPECT_EQ(str(it->Key()), "rport");
    ParamList::const_iterator asConst = it;
    EXPECT_EQ(str(asConst.Value()), "5060");
    EXPECT_EQ(str((asConst--).Key()), "rport");
    EXPECT_EQ(str(asConst.Key()), "received");
}

TEST(SipParamList, IteratorMisuseIsLoggedAndSurvived) {
    LogCapture log;
    ParamList empty;
    ParamList list;
    list.Set(b("only"), b("v"), false);
    const ParamList& constList = list;

    const struct {
        const char* what;
        std::function<void()> misuse;
        const char* reason;
    } cases[] = {
        {"dereference end", [&] { EXPECT_TRUE((*list.end()).Key().isNull()); }, "BUG"},
        {"const dereference end", [&] { EXPECT_EQ(&*constList.end(), &list.NotFound()); }, "BUG"},
        {"++ at end", [&] { auto it = list.end(); ++it; EXPECT_TRUE(it == list.end()); },
         "INVALID USAGE"},
        {"-- on empty", [&] { auto it = empty.end(); --it; EXPECT_TRUE(it == empty.end()); },
         "INVALID USAGE"},
        {"-- from first", [&] { auto it = list.begin(); --it; EXPECT_TRUE(it == list.begin()); },
         "INVALID USAGE"},
        {"Key at end", [&] { EXPECT_TRUE(constList.end().Key().isNull()); }, "INVALID USAGE"},
        {"Value at end", [&] { EXPECT_TRUE(constList.end().Value().isNull()); },
         "INVALID USAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        c.misuse();
        const std::string expected = std::string("Assertion 'm_Cur' failed: \"") + c.reason + "\"";
        EXPECT_EQ(log.count(expected), 1u);
        bool fromParams = false;
        for (const auto& line : log.lines())
            if (line.message.find(expected) != std::string::npos)
                fromParams = line.logger == "AppLogger" && line.level == LogCapture::error() &&
                             line.message.find("ovra/sip/params") != std::string::npos;
        EXPECT_TRUE(fromParams);
    }
    // Writing through a dereferenced end iterator leaves the list's miss
    // answer untouched.
    (*list.end()).setValue(b("spoiled"));
    EXPECT_TRUE(list.Get(b("missing")).Value().isNull());
    EXPECT_EQ(list.Count(), 1);
}

// Past a few dozen names a list looks names up through its index: the same
// answers as the walk, in either case, for every copy.
TEST(SipParamList, LongListsKeepTheLookupRulesAndTheOrder) {
    const int n = 300;
    ParamList list;
    for (int i = 0; i < n; ++i)
        list.Set(Bytes(("name" + std::to_string(i)).c_str()), b("v"), false);
    list.Set(Bytes());  // unnamed: never found, still counted
    list.Set(b("NAME7"), b("upper"), true);
    list.Set(b("Name299"));
    const ParamList copy(list);
    ParamList assigned;
    assigned = list;
    for (const ParamList* l : std::vector<const ParamList*>{&list, &copy, &assigned}) {
        EXPECT_EQ(l->Count(), static_cast<size_t>(n + 1));
        EXPECT_EQ(str(l->Get(b("name7")).Value()), "upper");
        EXPECT_TRUE(l->Get(b("name7")).caseSensitiveValue());
        EXPECT_EQ(str(l->Get(b("name7")).Key()), "name7");
        EXPECT_EQ(str(l->Get(b("NAME299")).Value()), "v");
        EXPECT_TRUE(l->containsKey(b("nAmE0")));
        EXPECT_FALSE(l->containsKey(b("name300")));
        EXPECT_FALSE(l->containsKey(Bytes()));
        EXPECT_FALSE(l->containsKey(b("name")));
        EXPECT_EQ(&l->Get(b("name30x")), &l->NotFound());
        const Strings order = keys(*l);
        ASSERT_EQ(order.size(), static_cast<size_t>(n + 1));
        EXPECT_EQ(order[0], "name0");
        EXPECT_EQ(order[7], "name7");
        EXPECT_EQ(order[n - 1], "name299");
        EXPECT_EQ(order[n], "<null>");
    }
    // Appending after a copy goes on at the copy's own end.
    assigned.Set(b("after"), b("1"), false);
    EXPECT_EQ(keys(assigned).back(), "after");
    auto last = assigned.end();
    --last;
    EXPECT_EQ(str(last->Key()), "after");
    EXPECT_FALSE(list.containsKey(b("after")));
}

// The count is as wide as the chain: 65,536 parameters are not 0.
TEST(SipParamList, CountsPastSixteenBits) {
    ParamList list;
    for (int i = 0; i < 65536; ++i) list.Set(Bytes(("p" + std::to_string(i)).c_str()));
    EXPECT_EQ(list.Count(), 65536u);
    EXPECT_TRUE(list.containsKey(b("p65535")));
}

// Long chains are copied and destroyed with loops: run on a small stack,
// where a recursion over the chain would overflow.
void* buildCopyAndDestroyLongChain(void* result) {
    const int n = 8000;
    {
        ParamList list;
        for (int i = 0; i < n; ++i) list.Set(Bytes(), b("v"), false);
        ParamList copy(list);
        ParamList assigned;
        assigned = copy;
        Param* clone = list.begin()->Clone();
        int length = 0;
        for (const Param* p = clone; p; p = p->Next()) ++length;
        delete clone;
        *static_cast<int*>(result) = copy.Count() == static_cast<size_t>(n) &&
                                     assigned.Count() == static_cast<size_t>(n) && length == n;
    }
    return nullptr;
}

TEST(SipParamList, LongChainsNeedNoDeepStack) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    int ok = 0;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, buildCopyAndDestroyLongChain, &ok), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(ok, 1);
}

}  // namespace
