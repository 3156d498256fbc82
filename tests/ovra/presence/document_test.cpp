#include "ovra/presence/document.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

#include "ovra/date/date.h"
#include "ovra/presence/device.h"
#include "ovra/presence/person.h"
#include "ovra/presence/tuple.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"
#include "tests/ovra/presence/presence_test_util.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Presence::Device;
using Ovra::Presence::Document;
using Ovra::Presence::Person;
using Ovra::Presence::Tuple;
using Ovra::Test::childNames;
using Ovra::Test::LogCapture;
using Ovra::Test::loadPresenceData;
using Ovra::Test::parseXml;
using Ovra::Test::str;
namespace Xml = Ovra::Xml;

namespace {

const char kPidf[] = "urn:ietf:params:xml:ns:pidf";
const char kDataModel[] = "urn:ietf:params:xml:ns:pidf:data-model";

Document read(const std::string& text) {
    Document document;
    EXPECT_TRUE(document.Initialize(parseXml(text)));
    return document;
}

Document readExample(const char* name) {
    Document document;
    EXPECT_TRUE(document.Initialize(loadPresenceData(name)));
    return document;
}

// A document read back from its own rendering.
Document reread(const Document& document) { return read(str(document.toString())); }

Xml::Element childOf(const Xml::Element& parent, const char* name, const char* ns, int index = 0) {
    Xml::Element child = parent.getChild(name, ns);
    for (int i = 0; i < index && !child.isNull(); ++i) child = child.getNextSibling(name, ns);
    return child;
}

bool isTupleId(const Bytes& id) {
    return std::regex_match(str(id), std::regex("T[0-9a-f]{8}"));
}

TEST(PresenceDocument, Rfc3863ExampleLoadsAndWritesBack) {
    const Document document = readExample("rfc3863-example.xml");

    const Tuple first = document.getTuple("bs35r9");
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first.Status());
    EXPECT_EQ(str(first.Contact()), "im:someone@mobilecarrier.net");
    // The base format's timestamp is not the data model's: it is carried, not read.
    EXPECT_EQ(first.Timestamp().Epoch(), 0);
    const Tuple second = document.getTuple("eg92n8");
    EXPECT_EQ(str(second.Contact()), "mailto:someone@example.com");
    EXPECT_TRUE(second.Status());

    const Xml::Element written = parseXml(str(document.toString()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(str(written.Name()), "presence");
    EXPECT_EQ(str(written.Namespace()), kPidf);
    EXPECT_EQ(str(written.getAttribute("entity", "").Value()), "pres:someone@example.com");
    EXPECT_EQ(childNames(written), "tuple tuple note");
    EXPECT_EQ(str(childOf(written, "note", kPidf).Text()), "I'll be in Tokyo next week");

    const Xml::Element tuple = childOf(written, "tuple", kPidf);
    EXPECT_EQ(str(tuple.getAttribute("id", "").Value()), "bs35r9");
    EXPECT_EQ(childNames(tuple), "status timestamp contact note");
    EXPECT_EQ(str(childOf(tuple, "timestamp", kPidf).Text()), "2001-10-27T16:49:29Z");
    // The later of two notes wins; the language attribute is not kept.
    const Xml::Element note = childOf(tuple, "note", kPidf);
    EXPECT_EQ(str(note.Text()), "Ne derangez pas, s'il vous plait");
    EXPECT_TRUE(note.getAttribute("lang", "").isNull());
    EXPECT_TRUE(childOf(tuple, "contact", kPidf).getAttribute("priority", "").isNull());
}

TEST(PresenceDocument, Rfc4480ExampleKeepsWhatItDoesNotKnow) {
    const Document document = readExample("rfc4480-example.xml");

    const Tuple mail = document.getTuple("eg92n8");
    EXPECT_EQ(str(mail.DeviceId()), "urn:x-mac:0003ba4811e3");
    EXPECT_EQ(str(document.getTuple("bs35r9").DeviceId()), "urn:device:0003ba4811e3");
    EXPECT_EQ(str(document.getTuple("ty4658").Contact()), "mailto:secretary@example.com");

    const Device pc = document.getDevice("pc147");
    EXPECT_EQ(str(pc.DeviceID()), "urn:device:0003ba4811e3");
    EXPECT_EQ(str(pc.Note()), "PC");
    EXPECT_FALSE(pc.Mobility());

    const Person person = document.getPerson("p1");
    EXPECT_EQ(str(person.Activity()), "away");
    EXPECT_TRUE(person.Status());  // activities make an unknown willingness open
    EXPECT_EQ(str(person.Mood()), "angry");
    EXPECT_EQ(str(person.UserInput()), "idle");
    EXPECT_EQ(str(person.Note()), "Scoring 120");
    EXPECT_EQ(person.Timestamp().Epoch(), 1117451384);  // 2005-05-30T11:09:44Z
    Bytes etag("x", -1);
    EXPECT_EQ(str(person.AvatarLocation(etag)), "http://example.com/play.gif");
    EXPECT_TRUE(etag.isNull());

    const Xml::Element written = parseXml(str(document.toString()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(childNames(written), "tuple tuple tuple person device note");

    const Xml::Element bs35r9 = childOf(written, "tuple", kPidf);
    EXPECT_EQ(childNames(bs35r9),
              "status deviceID relationship service-class timestamp contact note");
    EXPECT_EQ(childNames(childOf(written, "tuple", kPidf, 2)),
              "status deviceID class service-class status-icon contact");

    const Xml::Element p1 = childOf(written, "person", kDataModel);
    EXPECT_EQ(childNames(p1),
              "status-icon overriding-willingness activities mood user-input class place-is "
              "place-type privacy sphere time-offset note");
    // An unknown child keeps its own children, namespaces and text.
    const Xml::Element placeType = childOf(p1, "place-type", "");
    EXPECT_EQ(str(placeType.getChild("", "").Namespace()), "urn:ietf:params:xml:ns:location-type");
    EXPECT_EQ(str(childOf(p1, "sphere", "").Text()), "bowling league");
    EXPECT_EQ(str(childOf(p1, "place-is", "").getChild("audio", "").getChild("noisy", "").Name()),
              "noisy");

    const Xml::Element pc147 = childOf(written, "device", kDataModel);
    EXPECT_EQ(childNames(pc147), "user-input deviceID note");
    const Xml::Element input = childOf(pc147, "user-input", "");
    EXPECT_EQ(str(input.getAttribute("idle-threshold", "").Value()), "600");
    EXPECT_EQ(str(input.getAttribute("last-input", "").Value()), "2004-10-21T13:20:00.000-05:00");
    EXPECT_EQ(str(input.Text()), "idle");

    // Reading the rendering gives the same rendering.
    EXPECT_EQ(str(reread(document).toString()), str(document.toString()));
}

TEST(PresenceDocument, Rfc4479ExampleTimestampsChooseTheLatest) {
    const Document document = readExample("rfc4479-example.xml");
    EXPECT_EQ(str(document.getTuple("").Id()), "sg89ae");
    EXPECT_EQ(document.getTuple("sg89ae").Timestamp().Epoch(), 1130431769);
    EXPECT_FALSE(document.getTuple("cg231jcr").Status());
    EXPECT_EQ(str(document.getTuple("sg89ae").DeviceId()), "mac:8asd7d7d70");

    EXPECT_EQ(str(document.getPerson("p1").Activity()), "on-the-phone");
    const Device latest = document.getLatestDevice();
    EXPECT_EQ(str(latest.Id()), "ph11");
    EXPECT_TRUE(latest.Mobility());
    EXPECT_FALSE(document.getDevice("pc122").Mobility());
    EXPECT_EQ(str(document.getDevice("").Id()), "ph11");

    // The data model's timestamps are read, never written; the capabilities
    // of the service are carried through.
    const Xml::Element written = parseXml(str(document.toString()));
    const Xml::Element tuple = childOf(written, "tuple", kPidf);
    EXPECT_EQ(childNames(tuple), "status deviceID servcaps contact");
    EXPECT_EQ(childNames(childOf(written, "device", kDataModel)), "devcaps deviceID");
    EXPECT_EQ(str(document.toString()).find("timestamp"), std::string::npos);
}

TEST(PresenceDocument, ReadingEdgeCases) {
    // Any element with an entity reads as a document.
    Document any = read(
        "<foo xmlns='urn:ietf:params:xml:ns:pidf' entity='sip:a@b'>"
        "<tuple id='a'><status><basic>open</basic></status></tuple></foo>");
    EXPECT_TRUE(any.getTuple("a").Status());
    EXPECT_NE(str(any.toString()).find("<presence"), std::string::npos);

    // Without an entity there is nothing to render.
    Document noEntity = read(
        "<presence xmlns='urn:ietf:params:xml:ns:pidf'><tuple id='a'/></presence>");
    EXPECT_FALSE(noEntity.getTuple("a").isNull());
    EXPECT_TRUE(noEntity.toString().isNull());
    Document fresh;
    ASSERT_TRUE(fresh.Initialize());
    fresh.getCreateTuple("t1");
    EXPECT_TRUE(fresh.toString().isNull());

    // A tuple without id is dropped; a repeated id replaces and ends up last.
    Document doc = read(
        "<presence xmlns='urn:ietf:params:xml:ns:pidf' entity='sip:a@b'>"
        "<tuple><contact>sip:lost@b</contact></tuple>"
        "<tuple id='a'><contact>sip:first@b</contact></tuple>"
        "<tuple id='b'/>"
        "<tuple id='a'><contact>sip:second@b</contact></tuple>"
        "</presence>");
    EXPECT_EQ(str(doc.getTuple("a").Contact()), "sip:second@b");
    const Xml::Element written = parseXml(str(doc.toString()));
    EXPECT_EQ(childNames(written), "tuple tuple");
    EXPECT_EQ(str(childOf(written, "tuple", kPidf).getAttribute("id", "").Value()), "b");
    EXPECT_EQ(str(doc.toString()).find("lost"), std::string::npos);
}

// Reading keeps what adding each item in turn leaves: every id's last one,
// in the order of the last ones, whatever the kind.
TEST(PresenceDocument, ReadingRepeatedIdsLeavesWhatAddingInTurnLeaves) {
    const char* const ids[] = {"a", "b", "a", "c", "b", "b", "d", "a"};
    std::string text = "<presence xmlns='urn:ietf:params:xml:ns:pidf' "
                       "xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' entity='sip:a@b'>";
    Document added;
    ASSERT_TRUE(added.Initialize());
    ASSERT_TRUE(added.setEntity("sip:a@b"));
    int n = 0;
    for (const char* id : ids) {
        const std::string note = std::to_string(n++);
        const std::string tuple = "<tuple id='" + std::string(id) + "'><contact>" + note + "</contact></tuple>";
        const std::string person = "<dm:person id='p" + std::string(id) + "'><dm:note>" + note +
                                   "</dm:note></dm:person>";
        const std::string device = "<dm:device id='d" + std::string(id) +
                                   "'><dm:deviceID>urn:x:" + note + "</dm:deviceID></dm:device>";
        text += tuple + person + device;
        Tuple t;
        t.Initialize(parseXml("<tuple xmlns='urn:ietf:params:xml:ns:pidf' id='" + std::string(id) +
                              "'><contact>" + note + "</contact></tuple>"));
        added.addTuple(t);
        Person p;
        p.Initialize(parseXml("<dm:person xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' id='p" +
                              std::string(id) + "'><dm:note>" + note + "</dm:note></dm:person>"));
        added.addPerson(p);
        Device d;
        d.Initialize(parseXml("<dm:device xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' id='d" +
                              std::string(id) + "'><dm:deviceID>urn:x:" + note +
                              "</dm:deviceID></dm:device>"));
        added.addDevice(d);
    }
    text += "</presence>";
    const Document readBack = read(text);
    EXPECT_EQ(str(added.toString()), str(readBack.toString()));
    EXPECT_EQ(readBack.getPersons().Count(), 4u);
    EXPECT_EQ(str(readBack.getTuple("a").Contact()), "7");
    const Xml::Element written = parseXml(str(readBack.toString()));
    EXPECT_EQ(str(childOf(written, "tuple", kPidf).getAttribute("id", "").Value()), "c");
    EXPECT_EQ(str(childOf(written, "tuple", kPidf, 3).getAttribute("id", "").Value()), "a");
}

TEST(PresenceDocument, TupleFieldsReadAndWritten) {
    const struct {
        const char* children;   // inside <tuple id='t'>
        bool status;
        const char* written;    // children names of the written tuple
        const char* needle;     // a text the rendering must hold, or ""
    } cases[] = {
        {"<status/>", false, "", ""},
        {"<status><basic>OPEN</basic></status>", false, "status", "<basic>OPEN</basic>"},
        {"<status><basic>closed</basic></status>", false, "status", "<basic>closed</basic>"},
        {"<op:service-description><op:service-id>org.3gpp.urn:urn-7:3gpp-service.ims.icsi.mmtel"
         "</op:service-id></op:service-description>",
         false, "", ""},
        {"<op:service-description><op:service-id>s</op:service-id><op:version>1.0</op:version>"
         "</op:service-description>",
         false, "service-description", "<op:version>1.0</op:version>"},
        {"<dm:timestamp>2024-05-01T08:00:00Z</dm:timestamp><contact>sip:c@d</contact>", false,
         "contact", ""},
        {"<dm:deviceID>d1</dm:deviceID><timestamp>2024-05-01T08:00:00Z</timestamp>"
         "<contact>sip:c@d</contact>",
         false, "deviceID timestamp contact", "<timestamp>2024-05-01T08:00:00Z</timestamp>"},
        {"<note xml:lang='en'>one</note><note>two</note>", false, "note", "<note>two</note>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        const std::string text =
            std::string("<presence xmlns='urn:ietf:params:xml:ns:pidf' "
                        "xmlns:op='urn:oma:xml:prs:pidf:oma-pres' "
                        "xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' entity='sip:a@b'>"
                        "<tuple id='t'>") +
            c.children + "</tuple></presence>";
        const Document doc = read(text);
        const Tuple tuple = doc.getTuple("t");
        EXPECT_EQ(tuple.Status(), c.status);
        const std::string rendered = str(doc.toString());
        EXPECT_EQ(childNames(childOf(parseXml(rendered), "tuple", kPidf)), c.written);
        EXPECT_NE(rendered.find(c.needle), std::string::npos) << rendered;
    }

    const Document service = read(
        "<presence xmlns='urn:ietf:params:xml:ns:pidf' xmlns:op='urn:oma:xml:prs:pidf:oma-pres' "
        "xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' entity='sip:a@b'>"
        "<tuple id='t'><op:service-description><op:service-id>s</op:service-id>"
        "</op:service-description><dm:timestamp>2024-05-01T10:00:00+02:00</dm:timestamp></tuple>"
        "<tuple id='u'><timestamp>2024-05-01T08:00:00Z</timestamp></tuple>"
        "</presence>");
    const Tuple t = service.getTuple("t");
    EXPECT_EQ(str(t.ServiceDescriptionId()), "s");
    EXPECT_TRUE(t.ServiceDescriptionVersion().isEmpty());
    EXPECT_EQ(t.Timestamp().Epoch(), 1714550400);  // 2024-05-01T08:00:00Z
    EXPECT_EQ(service.getTuple("u").Timestamp().Epoch(), 0);
    EXPECT_EQ(str(service.getTupleByServiceDescription("s").Id()), "t");
    EXPECT_TRUE(service.getTupleByServiceDescription("x").isNull());
}

// A peer's unknown element is written back only when every name in it can be.
TEST(PresenceDocument, UnknownChildrenWithUnusableNamesAreDropped) {
    Xml::Element presence = Xml::Element::createNew("presence", kPidf);
    presence.setAttribute("entity", "sip:a@b", "");
    Xml::Element tuple = presence.appendChild("tuple", kPidf);
    tuple.setAttribute("id", "t", "");
    tuple.appendChild("good", "urn:x").appendChild("inner", "urn:x").setText("kept");
    tuple.appendChild("outer", "urn:x").appendChild("b:c", "urn:x");
    tuple.appendChild("attributed", "urn:x").setAttribute("x y", "1", "");
    presence.appendChild("1st", "urn:x");
    presence.appendChild("fine", "urn:x");

    LogCapture log;
    Document doc;
    ASSERT_TRUE(doc.Initialize(presence));
    const Xml::Element written = parseXml(str(doc.toString()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(childNames(written), "tuple fine");
    EXPECT_EQ(childNames(childOf(written, "tuple", kPidf)), "good");
    EXPECT_EQ(log.count("that is not an XML name"), 3u);
    EXPECT_TRUE(log.contains("Dropping element outer that holds a name that is not an XML name: b:c"));
}

TEST(PresenceDocument, LookupsAndGetCreate) {
    Document doc;
    EXPECT_TRUE(doc.getTuple("").isNull());
    EXPECT_TRUE(doc.toString().isNull());
    ASSERT_TRUE(doc.Initialize());
    EXPECT_FALSE(doc.Initialize());
    EXPECT_TRUE(doc.setEntity("sip:alice@example.com"));

    // An empty id on an empty list creates one with a generated id.
    Tuple created = doc.getCreateTuple("");
    EXPECT_TRUE(isTupleId(created.Id())) << str(created.Id());
    EXPECT_EQ(str(doc.getCreateTuple("").Id()), str(created.Id()));

    Tuple second;
    ASSERT_TRUE(second.Initialize());
    doc.addTuple(second);
    // Without timestamps the first tuple is the latest.
    EXPECT_EQ(str(doc.getTuple("").Id()), str(created.Id()));

    // The returned handle is the document's entry.
    created.setContact("sip:alice@pc.example.com");
    EXPECT_EQ(str(doc.getTuple(created.Id()).Contact()), "sip:alice@pc.example.com");

    Person person = doc.getCreatePerson("p7");
    EXPECT_EQ(str(person.Id()), "p7");
    person.setNote("lunch");
    EXPECT_NE(str(doc.toString()).find("<pdm:note>lunch</pdm:note>"), std::string::npos);
    EXPECT_EQ(doc.getPersons().Count(), 1u);
    EXPECT_EQ(str(doc.getPersons()[0].Note()), "lunch");

    Device device = doc.getCreateDevice("");
    EXPECT_EQ(str(device.Id()).substr(0, 1), "D");
    EXPECT_EQ(str(doc.getLatestDevice().Id()), str(device.Id()));

    // Re-adding an item moves it to the end.
    doc.addTuple(created);
    const Xml::Element written = parseXml(str(doc.toString()));
    EXPECT_EQ(str(childOf(written, "tuple", kPidf, 1).getAttribute("id", "").Value()),
              str(created.Id()));
    EXPECT_EQ(childNames(written), "tuple tuple person device");

    // Null items are refused.
    doc.addTuple(Tuple());
    Tuple noId;
    noId.Initialize();
    noId.setId(Bytes());
    doc.addTuple(noId);
    EXPECT_EQ(childNames(parseXml(str(doc.toString()))), "tuple tuple person device");

    // On a null document a new item comes back unstored.
    Document null;
    EXPECT_FALSE(null.setEntity("sip:x@y"));
    EXPECT_EQ(str(null.getCreateTuple("q").Id()), "q");
    EXPECT_TRUE(null.getTuple("q").isNull());
    EXPECT_EQ(null.getPersons().Count(), 0u);
}

TEST(PresenceDocument, HandlesShareTheirRecord) {
    Tuple a;
    EXPECT_TRUE(a.isNull());
    a.setContact("sip:nobody@x");  // no record: nothing happens
    EXPECT_TRUE(a.Contact().isNull());
    ASSERT_TRUE(a.Initialize());
    EXPECT_FALSE(a.Initialize());
    Tuple b = a;
    b.setContact("sip:c@d");
    b.setStatus(true);
    EXPECT_EQ(str(a.Contact()), "sip:c@d");
    EXPECT_TRUE(a.Status());
    Tuple c;
    c = b;
    c = std::as_const(c);
    const Bytes id = c.generateId();
    EXPECT_EQ(str(a.Id()), str(id));
    EXPECT_TRUE(isTupleId(id));
    EXPECT_FALSE(a.Initialize(Xml::Element::createNew("tuple", kPidf)));
    EXPECT_FALSE(Tuple().Initialize(Xml::Element()));

    Document doc;
    doc.Initialize();
    Document copy = doc;
    copy.setEntity("sip:e@f");
    copy.addTuple(a);
    EXPECT_NE(str(doc.toString()).find("entity=\"sip:e@f\""), std::string::npos);
}

TEST(PresenceDocument, RenderedForm) {
    Document doc;
    doc.Initialize();
    doc.setEntity("sip:alice@example.com");
    Tuple tuple = doc.getCreateTuple("t1");
    tuple.setStatus(false);
    const std::string text = str(doc.toString());
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\"\n"
              "          entity=\"sip:alice@example.com\">\n"
              "    <tuple id=\"t1\">\n"
              "        <status>\n"
              "            <basic>closed</basic>\n"
              "        </status>\n"
              "    </tuple>\n"
              "</presence>\n");
    EXPECT_EQ(str(doc.toString()), text);

    // With persons or devices the data model gets its prefix on the root.
    doc.getCreateDevice("d1").setDeviceID("urn:esn:1");
    const std::string withDevice = str(doc.toString());
    EXPECT_NE(withDevice.find("xmlns:pdm=\"urn:ietf:params:xml:ns:pidf:data-model\""),
              std::string::npos);
    EXPECT_NE(withDevice.find("<pdm:device id=\"d1\">"), std::string::npos);
    EXPECT_EQ(withDevice.find("xmlns:rpid"), std::string::npos);
    EXPECT_EQ(str(doc.toString()), withDevice);
}

// Documents built through the interface are valid PIDF.
TEST(PresenceDocument, BuiltDocumentsValidateAgainstTheSchema) {
    Document doc;
    doc.Initialize();
    doc.setEntity("sip:alice@example.com");
    Tuple voice = doc.getCreateTuple("");
    voice.setStatus(true);
    voice.setServiceDescription("org.3gpp.urn:urn-7:3gpp-service.ims.icsi.mmtel", "1.0");
    voice.setDeviceId("urn:uuid:7d9e6b43-0f7b-4b2c-9d5e-1a2b3c4d5e6f");
    voice.setContact("sip:alice@192.0.2.4");
    Tuple chat = doc.getCreateTuple("chat");
    chat.setStatus(false);

    Person person = doc.getCreatePerson("");
    person.setStatus(false);
    person.setUntil(600);
    person.setActivity("on-the-phone");
    person.setMood("happy");
    person.setUserInput("active");
    person.setDisplayName("Alice & Bob's <desk>");
    person.setHomepage("http://example.com/~alice");
    person.setAvatarLocation("http://example.com/a.png", "e1");
    person.setAvatarLocationStandard("http://example.com/b.png", "e2");
    person.setNote("in a call");
    Device device = doc.getCreateDevice("");
    device.setMobility(true);
    device.setDeviceID("urn:esn:600b40c7");
    device.setNote("phone");

    const std::string text = str(doc.toString());
    const Xml::Element root = parseXml(text);
    ASSERT_FALSE(root.isNull());
    // Every namespace of the table that occurs is declared on the root.
    for (const char* declaration :
         {"xmlns=\"urn:ietf:params:xml:ns:pidf\"",
          "xmlns:pdm=\"urn:ietf:params:xml:ns:pidf:data-model\"",
          "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\"",
          "xmlns:op=\"urn:oma:xml:prs:pidf:oma-pres\"", "xmlns:opd=\"urn:oma:xml:pde:pidf:ext\"",
          "xmlns:cipid=\"urn:ietf:params:xml:ns:pidf:cipid\"",
          "xmlns:caps=\"urn:ietf:params:xml:ns:pidf:caps\""}) {
        const size_t at = text.find(declaration);
        EXPECT_NE(at, std::string::npos) << declaration;
        EXPECT_LT(at, text.find('>', text.find("<presence"))) << declaration;
    }
    EXPECT_EQ(text.find("xmlns:gml"), std::string::npos);

    std::string output;
    EXPECT_EQ(Ovra::Test::validatePidf(text, output), 0) << output << text;

    // The schema is really consulted: a presence without entity fails.
    std::string failure;
    EXPECT_NE(Ovra::Test::validatePidf("<presence xmlns=\"urn:ietf:params:xml:ns:pidf\"/>", failure),
              0);
    EXPECT_NE(failure.find("entity"), std::string::npos) << failure;
}

}  // namespace
