/*
 * Checks the writing and parsing of isComposing documents and the timeout of the indication they
 * describe. Text goes through Parser::parseDocument together with a sender and yields an InfoPtr,
 * whose refresh in seconds decides whether it is active and when it signals TimeoutSignal. The
 * timer tests connect a TimeoutCounter to that signal and then spin the event loop, since the
 * timeout is delivered while the loop runs. The tests that create indications therefore use a
 * fixture that holds an events environment.
 */
#include "ovra/is_composing/iscomposing.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>

#include <string>
#include <vector>

#include "ovra/sip/uriheader.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::IsComposing::InfoPtr;
using Ovra::Sip::UriPtr;
using Ovra::Test::LogCapture;
namespace IsComposing = Ovra::IsComposing;

namespace {

// Null and empty both map to "", so the refresh cases can expect "" where no content type was
// read.
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

SmartPtr<UriPtr> sender(const char* user) {
    SmartPtr<UriPtr> uri = new UriPtr;
    uri->setPrefix("sip");
    uri->setUsername(user);
    uri->setDomain("example.com");
    return uri;
}

// Wraps the children in a root that declares the namespace as default. Without it the children are
// not recognised, as a later test shows. The text is put in as it is, so the caller must pass
// well-formed XML.
Bytes document(const std::string& children) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\">" +
           children + "</isComposing>";
    return Bytes::Copy(text.data(), static_cast<int>(text.size()));
}

// Counts the timeouts an indication signals.
class TimeoutCounter : public Ovra::Events::Object {
public:
    // Keeps the indication itself and not just a count, so that a test can check which object
    // signalled.
    void timedOut(SmartPtr<InfoPtr> info) { received.push_back(info); }
    std::vector<SmartPtr<InfoPtr> > received;
};

class IsComposingTest : public ::testing::Test {
protected:
    // Being a fixture member, the environment is built before the test body and destroyed after
    // it, so it outlives the parsers and indications local to the test.
    Ovra::Test::EventsEnvironment events;
};

TEST(IsComposingWriter, WritesTheActiveDocument) {
    // The caller passes no refresh: an active document carries the writer's own value of 120.
    EXPECT_EQ(str(IsComposing::GenerateXML("text/plain", true)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\"\n"
              "             xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:ietf:params:xml:ns:im-composing iscomposing.xsd\">\n"
              "    <state>active</state>\n"
              "    <contenttype>text/plain</contenttype>\n"
              "    <refresh>120</refresh>\n"
              "</isComposing>\n");
}

TEST(IsComposingWriter, WritesTheIdleDocumentWithoutRefresh) {
    // A null content type still gives a contenttype element, but an empty one, while the refresh
    // element is left out altogether.
    EXPECT_EQ(str(IsComposing::GenerateXML(Bytes(), false)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\"\n"
              "             xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:ietf:params:xml:ns:im-composing iscomposing.xsd\">\n"
              "    <state>idle</state>\n"
              "    <contenttype/>\n"
              "</isComposing>\n");
}

TEST_F(IsComposingTest, ReadsAnActiveIndication) {
    // Created before the parse so that it is in place when the parser logs its summary line.
    LogCapture log;
    IsComposing::Parser parser;
    ASSERT_TRUE(parser.parseDocument(
        document("<state>active</state><lastactive>2003-01-27T10:43:00Z</lastactive>"
                 "<contenttype>text/plain</contenttype><refresh>60</refresh>"),
        sender("alice")));
    ASSERT_FALSE(parser.Result.isNull());
    EXPECT_EQ(parser.Result->Refresh(), 60u);
    EXPECT_EQ(str(parser.Result->ContentType()), "text/plain");
    EXPECT_EQ(str(parser.Result->Sender()->Username()), "alice");
    EXPECT_TRUE(parser.Result->isActive());
    EXPECT_TRUE(log.contains("state:active content:text/plain refresh:60"));
}

// Each document and the refresh it yields.
struct RefreshCase {
    const char* children;
    unsigned int refresh;
    const char* contentType;
};

// Printing through std::string shows the XML quoted in test output, where the default would be the
// raw bytes of a struct holding pointers.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.children)); }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from IsComposingTest.
class IsComposingRefresh : public IsComposingTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(IsComposingRefresh, ReadsTheRefresh) {
    IsComposing::Parser parser;
    ASSERT_TRUE(parser.parseDocument(document(GetParam().children), sender("alice")));
    EXPECT_EQ(parser.Result->Refresh(), GetParam().refresh) << GetParam().children;
    EXPECT_EQ(str(parser.Result->ContentType()), GetParam().contentType);
    // Being active depends on the refresh and not on the state text: a document with state active
    // but no refresh gives 0 and is not active.
    EXPECT_EQ(parser.Result->isActive(), GetParam().refresh != 0);
}

// An idle state forces the refresh to 0 even when 60 is given, and text that is no number also
// gives 0. Without a state the refresh still counts. Of two refresh elements the last wins, giving
// 40, but an empty one leaves the earlier 30 alone. Element names are case-sensitive: Refresh with
// a capital is ignored, which gives 0 and not 30.
INSTANTIATE_TEST_SUITE_P(
    Documents, IsComposingRefresh,
    ::testing::Values(RefreshCase{"<state>idle</state><refresh>60</refresh>", 0, ""},
                      RefreshCase{"<state>active</state><contenttype>text/plain</contenttype>", 0,
                                  "text/plain"},
                      RefreshCase{"<state>active</state><refresh>soon</refresh>", 0, ""},
                      RefreshCase{"<refresh>30</refresh>", 30, ""},
                      RefreshCase{"<refresh>30</refresh><refresh>40</refresh>", 40, ""},
                      RefreshCase{"<refresh>30</refresh><refresh/>", 30, ""},
                      RefreshCase{"<State>active</State><Refresh>30</Refresh>", 0, ""}));

TEST_F(IsComposingTest, ChildrenWithoutTheNamespaceAreNotRecognised) {
    IsComposing::Parser parser;
    // The document is valid XML, so parsing succeeds; the unrecognised children simply leave the
    // fields empty and zero.
    ASSERT_TRUE(parser.parseDocument(
        "<isComposing><state>active</state><contenttype>text/plain</contenttype>"
        "<refresh>60</refresh></isComposing>",
        sender("alice")));
    EXPECT_TRUE(parser.Result->ContentType().isEmpty());
    EXPECT_EQ(parser.Result->Refresh(), 0u);
}

TEST_F(IsComposingTest, TextThatIsNotXmlKeepsThePreviousResult) {
    LogCapture log;
    IsComposing::Parser parser;
    EXPECT_FALSE(parser.parseDocument("<isComposing>", sender("alice")));
    // This parser had no earlier result, so the one it keeps is null.
    EXPECT_TRUE(parser.Result.isNull());
    EXPECT_TRUE(log.contains("isComposing parse failed."));
}

TEST_F(IsComposingTest, ARefreshOfOneSecondTimesOutOnce) {
    QElapsedTimer elapsed;
    // Started before the indication exists, so the measured time cannot come out shorter than the
    // timer's own run.
    elapsed.start();
    SmartPtr<InfoPtr> info = new InfoPtr(sender("alice"), "text/plain", 1);
    TimeoutCounter counter;
    Ovra::Events::Connect(info->TimeoutSignal, &counter, &TimeoutCounter::timedOut);
    ASSERT_TRUE(info->isActive());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !counter.received.empty(); }, 5000));
    const qint64 tookUs = elapsed.nsecsElapsed() / 1000;
    // The loop compares due times in whole milliseconds, so a timer may run
    // out less than one millisecond before its exact due time.
    EXPECT_GE(tookUs, 999000);
    EXPECT_LT(tookUs, 2000000);
    EXPECT_FALSE(info->isActive());
    EXPECT_EQ(counter.received.front().Raw(), info.Raw());
    // Keeps the loop running after the first signal, so that a second one arriving right behind it
    // would be counted.
    TestSupport::spinFor(200);
    EXPECT_EQ(counter.received.size(), 1u);
}

TEST_F(IsComposingTest, ASetTimeoutRestartsAndZeroStopsQuietly) {
    SmartPtr<InfoPtr> info = new InfoPtr(sender("alice"), "text/plain", 1);
    TimeoutCounter counter;
    Ovra::Events::Connect(info->TimeoutSignal, &counter, &TimeoutCounter::timedOut);
    // Zero stops the running timer and reports success. The indication becomes inactive without
    // signalling.
    EXPECT_TRUE(info->setTimeout(0));
    EXPECT_FALSE(info->isActive());
    // Longer than the one second the stopped timer had been given, so it would have fired within
    // this wait.
    TestSupport::spinFor(1300);
    EXPECT_TRUE(counter.received.empty());

    // Setting the refresh again does not connect the timer twice.
    info->setTimeout(1);
    info->setTimeout(1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !counter.received.empty(); }, 5000));
    TestSupport::spinFor(200);
    EXPECT_EQ(counter.received.size(), 1u);
}

// The counter is declared outside the inner block so that it outlives the indication. The
// indication's reference is released at the closing brace, while its one-second timer is still
// pending, and the wait then runs past the time it would have expired.
TEST_F(IsComposingTest, ADestroyedIndicationNeverTimesOut) {
    TimeoutCounter counter;
    {
        SmartPtr<InfoPtr> info = new InfoPtr(sender("alice"), "text/plain", 1);
        Ovra::Events::Connect(info->TimeoutSignal, &counter, &TimeoutCounter::timedOut);
    }
    TestSupport::spinFor(1300);
    EXPECT_TRUE(counter.received.empty());
}

// The first two differ in sender and refresh and are still equal; the third shares the sender and
// refresh of the first but not its content type. The pointers are dereferenced so that the objects
// are compared and not their addresses.
TEST_F(IsComposingTest, IndicationsCompareByContentType) {
    SmartPtr<InfoPtr> a = new InfoPtr(sender("alice"), "text/plain", 0);
    SmartPtr<InfoPtr> b = new InfoPtr(sender("bob"), "text/plain", 5);
    SmartPtr<InfoPtr> c = new InfoPtr(sender("alice"), "text/html", 0);
    EXPECT_TRUE(*a.Raw() == *b.Raw());
    EXPECT_FALSE(*a.Raw() == *c.Raw());
}

}  // namespace
