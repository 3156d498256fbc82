/*
 * Checks how a Handler turns resource list notifications into a kept list of resources and a
 * series of signals. Helpers build the XML, wrap it in MIME parts and pass it to Consume, which
 * goes through the parts in order: a list part changes the resources and the version, and a
 * presence part is attached to a resource that is already listed. Recorder turns the signals into
 * strings, so a test can compare both what was emitted and in which order. The handler keeps its
 * state between notifications, so within a test the version numbers have to rise for an update to
 * be applied.
 */
#include "ovra/xdm/rlmi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/mime/message.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "tests/ovra/mime/rfc4662_example.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Test::LogCapture;
using Ovra::Xdm::Rlmi::Handler;
using Ovra::Xdm::Rlmi::ResourcePtr;
using Ovra::Xdm::Rlmi::ResourceRef;
namespace Mime = Ovra::Mime;

namespace {

// The length comes from the string object, so the content needs no terminator and may be empty.
Bytes raw(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

// Identifies a resource by its user part alone, so resources within one test need different user
// names to be told apart.
std::string user(const ResourceRef& r) { return str(r->Uri()->Username()); }

// Writes down every signal of a handler as "event user".
class Recorder : public Ovra::Events::Object {
public:
    // Connects at construction, so the recorder has to exist before the first notification is
    // consumed, or the early signals are missed.
    explicit Recorder(Handler& handler) {
        Ovra::Events::Connect(handler.ResourceAdded, this, &Recorder::added);
        Ovra::Events::Connect(handler.StateUpdated, this, &Recorder::updated);
        Ovra::Events::Connect(handler.PresenceUpdated, this, &Recorder::presence);
        Ovra::Events::Connect(handler.ResourceRemoved, this, &Recorder::removed);
        Ovra::Events::Connect(handler.Flush, this, &Recorder::flush);
        Ovra::Events::Connect(handler.OutOfSync, this, &Recorder::outOfSync);
    }
    void added(ResourceRef r) { events.push_back("added " + user(r)); }
    void updated(ResourceRef r) { events.push_back("updated " + user(r)); }
    void presence(ResourceRef r) { events.push_back("presence " + user(r)); }
    void removed(ResourceRef r) { events.push_back("removed " + user(r)); }
    void flush() { events.push_back("flush"); }
    void outOfSync() { events.push_back("out of sync"); }

    // Swapping leaves the member empty, so the next call returns just what was emitted since this
    // one. Tests also call it without using the result, to drop the signals of their setup step.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;
};

struct Entry {
    std::string uri;
    std::string name;
    std::string state;  // empty: no instance element
};

// The full state flag is text and not a bool so that tests can pass spellings such as "1", "yes"
// or an empty value. Nothing is escaped, so the strings in the entries must be fit for XML as they
// stand.
std::string list(int version, const char* fullState, const std::vector<Entry>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"sip:friends@example.com\" version=\"" +
                       std::to_string(version) + "\" fullState=\"" + fullState + "\">\n";
    for (const Entry& e : entries) {
        text += "  <resource uri=\"" + e.uri + "\">";
        if (!e.name.empty()) text += "<name>" + e.name + "</name>";
        if (!e.state.empty()) text += "<instance id=\"i\" state=\"" + e.state + "\"/>";
        text += "</resource>\n";
    }
    return text + "</list>\n";
}

std::string pidf(const std::string& entity) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"" + entity + "\">"
           "<tuple id=\"t1\"><status><basic>open</basic></status></tuple></presence>";
}

// A null content type leaves the header out entirely, which is a different case from a header with
// an unknown value.
Mime::Body part(const char* contentType, const std::string& content) {
    Mime::Body body;
    if (contentType) {
        Mime::Header type;
        type.setName("Content-Type");
        type.setValue(contentType);
        body.getHeaders().Append(type);
    }
    body.setBody(raw(content));
    return body;
}

// The parts are appended directly, so no boundary is needed here, unlike in the test that parses a
// whole notification from text.
Mime::Message notification(const std::vector<Mime::Body>& parts) {
    Mime::Message message;
    for (const Mime::Body& p : parts) message.getParts().Append(p);
    return message;
}

std::vector<std::string> users(const Handler& handler) {
    std::vector<std::string> out;
    for (const ResourceRef& r : handler.getResources()) out.push_back(user(r));
    return out;
}

// Gives an element for calling ConsumeRlmi directly, which bypasses the choice by content type
// made in Consume.
Ovra::Xml::Element parse(const std::string& text) {
    Ovra::Xml::Parser parser;
    return parser.parse(raw(text), Ovra::Strings::Encodings::Utf8);
}

class RlmiHandler : public ::testing::Test {
protected:
    bool consume(const std::vector<Mime::Body>& parts) { return handler.Consume(notification(parts)); }
    bool consumeList(int version, const char* fullState, const std::vector<Entry>& entries) {
        return consume({part("application/rlmi+xml", list(version, fullState, entries))});
    }

    Handler handler;
    // Must be declared after the handler: members are initialised in order of declaration, and the
    // recorder connects to the handler's signals in its constructor.
    Recorder recorder{handler};
};

TEST_F(RlmiHandler, StartsEmpty) {
    // Starting at -1 lets a first list with version 0 count as newer.
    EXPECT_EQ(handler.Version(), -1);
    EXPECT_FALSE(handler.isFullState());
    EXPECT_TRUE(handler.getResources().isEmpty());
}

TEST_F(RlmiHandler, AFullStateFlushesThenAddsAndUpdatesPresence) {
    LogCapture log;
    ASSERT_TRUE(consume({part("application/rlmi+xml",
                              list(0, "true", {{"sip:alice@example.com", "Alice", "active"},
                                               {"sip:bob@example.com", "Bob", "pending"}})),
                         part("application/pidf+xml", pidf("sip:bob@example.com"))}));
    // The flush comes before the additions, so a listener can clear its own copy first. The
    // presence comes last because its part follows the list part, and bob must be listed by then
    // to be found.
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"flush", "added alice", "added bob", "presence bob"}));
    EXPECT_EQ(users(handler), (std::vector<std::string>{"alice", "bob"}));
    const ResourceRef bob = handler.getResources()[1];
    EXPECT_EQ(str(bob->Name()), "Bob");
    EXPECT_EQ(bob->State(), ResourcePtr::StatePending);
    EXPECT_FALSE(bob->getPresence().isNull());
    EXPECT_TRUE(handler.getResources()[0]->getPresence().isNull());
    EXPECT_EQ(handler.Version(), 0);
    EXPECT_TRUE(handler.isFullState());
    EXPECT_TRUE(log.contains("Emitting flush"));
    EXPECT_TRUE(log.contains("RLMI handler done"));

    // A partial update removes the first resource.
    ASSERT_TRUE(consumeList(1, "false", {{"sip:alice@example.com", "Alice", "terminated"}}));
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"removed alice"});
    EXPECT_EQ(users(handler), std::vector<std::string>{"bob"});
    EXPECT_FALSE(handler.isFullState());

    // A second full state starts the list again.
    ASSERT_TRUE(consumeList(2, "1", {{"sip:carol@example.com", "", "active"}}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added carol"}));
    EXPECT_EQ(users(handler), std::vector<std::string>{"carol"});
}

TEST_F(RlmiHandler, AVersionGapIsReportedAndStillApplied) {
    // Version 1 is followed by 3, so one partial update is missing. The signal comes before the
    // changes are applied, and the handler carries on from version 3 instead of waiting for a full
    // state.
    ASSERT_TRUE(consumeList(1, "true", {{"sip:alice@example.com", "Alice", "active"}}));
    recorder.take();
    LogCapture log;
    ASSERT_TRUE(consumeList(3, "false", {{"sip:bob@example.com", "Bob", "active"}}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"out of sync", "added bob"}));
    EXPECT_TRUE(log.contains("Out of sync"));
    EXPECT_EQ(handler.Version(), 3);

    // A version equal to the current 3 is discarded just like the lower 1, and a full state does
    // not get around that. Both calls still return true, so the result does not tell whether a
    // list was applied.
    ASSERT_TRUE(consumeList(3, "false", {{"sip:carol@example.com", "Carol", "active"}}));
    ASSERT_TRUE(consumeList(1, "true", {}));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(log.count("Discarding older revision"), 2u);
    EXPECT_EQ(users(handler), (std::vector<std::string>{"alice", "bob"}));
}

TEST_F(RlmiHandler, ChangedNamesAndStatesAreUpdated) {
    ASSERT_TRUE(consumeList(0, "true", {{"sip:alice@example.com", "Alice", "active"}}));
    recorder.take();
    // An entry that repeats the known name and state raises no signal, though its version is still
    // taken, which is why version 2 then follows without a gap.
    ASSERT_TRUE(consumeList(1, "false", {{"sip:alice@example.com", "Alice", "active"}}));
    EXPECT_TRUE(recorder.take().empty());
    // The name alone changes here and the state alone in the next list, and each change gives its
    // own update signal.
    ASSERT_TRUE(consumeList(2, "false", {{"sip:alice@example.com", "Alice B", "active"}}));
    ASSERT_TRUE(consumeList(3, "false", {{"sip:alice@example.com", "Alice B", "pending"}}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"updated alice", "updated alice"}));
    EXPECT_EQ(str(handler.getResources()[0]->Name()), "Alice B");
    EXPECT_EQ(handler.getResources()[0]->State(), ResourcePtr::StatePending);
    // The same resource written with another host case is the same one.
    ASSERT_TRUE(consumeList(4, "false", {{"SIP:alice@EXAMPLE.com;transport=tcp", "Alice B", "pending"}}));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(handler.getResources().Count(), 1u);
    // Removing what is not listed changes nothing.
    ASSERT_TRUE(consumeList(5, "false", {{"sip:zed@example.com", "", "terminated"}}));
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(RlmiHandler, UnknownResourceStatesAreRefused) {
    LogCapture log;
    // A refused entry is skipped and the rest of the list is still applied. Alice has no instance
    // element, and Carol's state fails because states are case-sensitive, unlike the full state
    // flag, which accepts "TRUE".
    ASSERT_TRUE(consumeList(0, "true", {{"sip:alice@example.com", "Alice", ""},
                                         {"sip:bob@example.com", "Bob", "gone"},
                                         {"sip:carol@example.com", "Carol", "Active"},
                                         {"sip:dave@example.com", "Dave", "active"}}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added dave"}));
    // The trailing space matters: it matches the message for a missing state too, where nothing
    // follows, but not the one for a bad full state flag, which has a colon there.
    EXPECT_EQ(log.count("Unknown state "), 3u);
    EXPECT_TRUE(log.contains("Unknown state gone"));
}

TEST_F(RlmiHandler, ReadsTheFullStateFlag) {
    struct Case {
        const char* value;
        bool ok;
        bool full;
    };
    const Case cases[] = {{"TRUE", true, true}, {"1", true, true},   {"False", true, false},
                          {"0", true, false},   {"yes", false, false}, {"", false, false}};
    // Raised before each call so that no case is discarded as an older revision. The cases get 1
    // to 6, and the two refused ones leave the handler at 4.
    int version = 0;
    for (const Case& c : cases) {
        LogCapture log;
        const int before = handler.Version();
        EXPECT_EQ(consumeList(++version, c.value, {}), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(handler.isFullState(), c.full) << c.value;
            EXPECT_EQ(handler.Version(), version);
        } else {
            EXPECT_EQ(handler.Version(), before);
            // An empty attribute is reported as missing, while a non-empty unknown value is quoted
            // in the message.
            EXPECT_TRUE(log.contains(*c.value ? "Unknown state: yes" : "fullState attribute missing"));
        }
    }
}

TEST_F(RlmiHandler, RefusesListsWithoutAVersion) {
    LogCapture log;
    // The flag is valid in both lists, so the refusal can come just from the version: absent in
    // the first, not a number in the second.
    EXPECT_FALSE(handler.ConsumeRlmi(parse("<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" fullState=\"true\"/>")));
    EXPECT_FALSE(
        handler.ConsumeRlmi(parse("<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" version=\"x\" fullState=\"true\"/>")));
    EXPECT_EQ(log.count("Invalid version or missing"), 2u);
    // A null element is what these methods have to cope with when a part's text could not be
    // parsed. Both report failure and emit nothing.
    EXPECT_FALSE(handler.ConsumeRlmi(Ovra::Xml::Element()));
    EXPECT_FALSE(handler.ConsumePidf(Ovra::Xml::Element()));
    EXPECT_EQ(log.count("XML is NULL"), 2u);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(RlmiHandler, PresenceFindsItsResourceByEntity) {
    ASSERT_TRUE(consumeList(0, "true", {{"sip:alice@example.com", "Alice", "active"}}));
    recorder.take();
    // The entity differs from the listed URI in scheme case, host case and a parameter, and still
    // finds alice.
    ASSERT_TRUE(consume({part("application/pidf+xml", pidf("SIP:alice@Example.COM;user=phone"))}));
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"presence alice"});

    LogCapture log;
    // A password or an explicit port does make it a different URI, so neither of these matches
    // alice. Text that is no URI fails earlier, with its own message.
    EXPECT_FALSE(consume({part("application/pidf+xml", pidf("sip:alice:secret@example.com"))}));
    EXPECT_FALSE(consume({part("application/pidf+xml", pidf("sip:alice@example.com:5070"))}));
    EXPECT_EQ(log.count("Contact not found!"), 2u);
    EXPECT_FALSE(consume({part("application/pidf+xml", pidf("not a uri"))}));
    EXPECT_TRUE(log.contains("Unable to extract uri"));
    EXPECT_TRUE(recorder.take().empty());
}

// A presence for an unlisted resource makes the whole call return false, yet the parts after it
// are still applied and the closing log line is written. A false result therefore does not mean
// that nothing changed.
TEST_F(RlmiHandler, AnUnlistedPresenceIsSkippedAndTheRestApplied) {
    LogCapture log;
    EXPECT_FALSE(consume({part("application/rlmi+xml", list(0, "true", {{"sip:alice@example.com", "A", "active"}})),
                          part("application/pidf+xml", pidf("sip:zed@example.com")),
                          part("application/pidf+xml", pidf("sip:alice@example.com"))}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added alice", "presence alice"}));
    EXPECT_TRUE(log.contains("Contact not found!"));
    EXPECT_TRUE(log.contains("RLMI handler done"));
}

// Here the first part cannot be parsed, and that ends the loop: the valid list behind it is not
// applied and the closing log line is absent. Compare the unlisted presence above, which fails the
// call but not the remaining parts.
TEST_F(RlmiHandler, AFailingPartStopsTheNotification) {
    LogCapture log;
    EXPECT_FALSE(consume({part("application/rlmi+xml", "not xml"),
                          part("application/rlmi+xml", list(0, "true", {{"sip:alice@example.com", "A", "active"}}))}));
    EXPECT_TRUE(log.contains("XML is NULL"));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(log.contains("RLMI handler done"));
}

TEST_F(RlmiHandler, SkipsPartsItDoesNotRead) {
    LogCapture log;
    // Parts with no content type or one that is not handled are passed over without failing the
    // call. The third shows that the content type is compared with case: its element has no
    // version, so reading it as a list would have been refused.
    ASSERT_TRUE(consume({part(nullptr, "x"), part("multipart/related", "--b\r\n"),
                         part("Application/RLMI+xml", "<x/>"),
                         part("application/rlmi+xml", list(0, "true", {{"sip:alice@example.com", "A", "active"}}))}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added alice"}));
    // The message is logged before the type is looked at, so the skipped parts are counted as
    // well.
    EXPECT_EQ(log.count("Checking body"), 4u);
    EXPECT_EQ(log.count("No Content-Type found"), 1u);
    EXPECT_TRUE(log.contains("Content-Type is multipart/related"));
}

TEST_F(RlmiHandler, ANameOfTheListIsNoResource) {
    LogCapture log;
    // The list's own name has no URI, so it is logged and passed over while the call still
    // succeeds. Of the two names inside the resource the first is kept, giving "A".
    ASSERT_TRUE(handler.ConsumeRlmi(parse("<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" version=\"0\" fullState=\"true\">"
                                          "<name>Friends</name>"
                                          "<resource uri=\"sip:a@h\"><name>A</name><name>B</name>"
                                          "<instance state=\"active\"/></resource></list>")));
    EXPECT_TRUE(log.contains("Unable to extract uri"));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added a"}));
    EXPECT_EQ(str(handler.getResources()[0]->Name()), "A");
}

// RFC 4662's example notification: a list, the presence of one resource and
// a nested list that is skipped.
TEST_F(RlmiHandler, AppliesTheRfc4662Notification) {
    Mime::Message message;
    // Set before parsing because the boundary is what separates the parts of the text; it has to
    // match the one used in the example.
    message.setBoundary("50UBfW7LSCVLtggUPe5z");
    ASSERT_TRUE(message.Parse(raw(Ovra::Test::kRfc4662Notification)));
    ASSERT_TRUE(handler.Consume(message));
    // The nested list appears as a resource of its own, adam-friends, but its members do not,
    // because the multipart part describing them is skipped.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"flush", "added bob", "added adam-friends", "presence bob"}));
    EXPECT_EQ(str(handler.getResources()[0]->Name()), "Bob Smith");
    // The handler goes from -1 straight to 1, yet no "out of sync" was recorded above: a full
    // state replaces everything, so there is no earlier change to miss.
    EXPECT_EQ(handler.Version(), 1);
}

}  // namespace
