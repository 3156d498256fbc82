#include "ovra/presence/device.h"
#include "ovra/presence/person.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ovra/date/date.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"
#include "tests/ovra/presence/presence_test_util.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Presence::Device;
using Ovra::Presence::Person;
using Ovra::Test::childNames;
using Ovra::Test::LogCapture;
using Ovra::Test::parseXml;
using Ovra::Test::str;
namespace Xml = Ovra::Xml;

namespace {

const char kRpid[] = "urn:ietf:params:xml:ns:pidf:rpid";
const char kOma[] = "urn:oma:xml:prs:pidf:oma-pres";
const char kOmaExt[] = "urn:oma:xml:pde:pidf:ext";
const char kCaps[] = "urn:ietf:params:xml:ns:pidf:caps";

const char kPersonOpen[] =
    "<dm:person xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' "
    "xmlns:r='urn:ietf:params:xml:ns:pidf:rpid' xmlns:op='urn:oma:xml:prs:pidf:oma-pres' "
    "xmlns:opd='urn:oma:xml:pde:pidf:ext' xmlns:c='urn:ietf:params:xml:ns:pidf:cipid' "
    "xmlns:x='urn:example:x' id='p1'>";

Person readPerson(const std::string& children) {
    Person person;
    EXPECT_TRUE(person.Initialize(parseXml(kPersonOpen + children + "</dm:person>")));
    return person;
}

Device readDevice(const std::string& children) {
    Device device;
    EXPECT_TRUE(device.Initialize(
        parseXml("<dm:device xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' "
                 "xmlns:caps='urn:ietf:params:xml:ns:pidf:caps' xmlns:x='urn:example:x' "
                 "id='d1'>" +
                 children + "</dm:device>")));
    return device;
}

Xml::Element written(const Person& person) { return static_cast<Xml::Element>(person); }

TEST(PresencePerson, ActivitiesRankAndFillWillingness) {
    const struct {
        const char* activities;
        const char* activity;
    } cases[] = {
        {"<r:on-the-phone/><r:busy/>", "busy"},
        {"<r:away/><r:on-the-phone/>", "on-the-phone"},
        {"<r:unknown/><r:away/>", "away"},
        {"<r:unknown/>", "unknown"},
        {"<r:meeting/>", ""},
        {"<x:busy/>", ""},  // only the RPID activities count
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activities);
        const Person person =
            readPerson(std::string("<r:activities>") + c.activities + "</r:activities>");
        EXPECT_EQ(str(person.Activity()), *c.activity ? c.activity : "<null>");
        EXPECT_TRUE(person.hasStatus());
        EXPECT_TRUE(person.Status());
    }
}

TEST(PresencePerson, WillingnessAgainstActivities) {
    const struct {
        const char* children;
        bool hasStatus;
        bool status;
    } cases[] = {
        {"<r:activities><r:away/></r:activities>"
         "<op:overriding-willingness><op:basic>closed</op:basic></op:overriding-willingness>",
         true, false},
        {"<op:overriding-willingness><op:basic>closed</op:basic></op:overriding-willingness>"
         "<r:activities><r:away/></r:activities>",
         true, false},
        {"<op:overriding-willingness><op:basic>maybe</op:basic></op:overriding-willingness>", false,
         false},
        {"<op:overriding-willingness><op:basic>open</op:basic></op:overriding-willingness>", true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        const Person person = readPerson(c.children);
        EXPECT_EQ(person.hasStatus(), c.hasStatus);
        EXPECT_EQ(person.Status(), c.status);
    }
}

TEST(PresencePerson, UntilIsReadEvenWithoutAKnownWillingness) {
    LogCapture log;
    const Person person = readPerson(
        "<op:overriding-willingness opd:until='2001-10-27T16:49:29Z'>"
        "<op:basic>maybe</op:basic></op:overriding-willingness>");
    EXPECT_FALSE(person.hasStatus());
    EXPECT_TRUE(person.hasUntil());
    EXPECT_EQ(person.Until(), 0u);  // long past
    EXPECT_TRUE(log.contains("Until attribute: 2001-10-27T16:49:29Z"));
    // Without a willingness the time is not written.
    EXPECT_TRUE(written(person).getChild("overriding-willingness", kOma).isNull());
}

TEST(PresencePerson, SetUntil) {
    Person person;
    ASSERT_TRUE(person.Initialize());
    person.setStatus(false);
    person.setUntil(3600);
    EXPECT_TRUE(person.hasUntil());
    EXPECT_TRUE(person.Status());
    const unsigned int left = person.Until();
    EXPECT_GE(left, 3599u);
    EXPECT_LE(left, 3600u);

    const Xml::Element willingness = written(person).getChild("overriding-willingness", kOma);
    EXPECT_EQ(str(willingness.getChild("basic", kOma).Text()), "open");
    const std::string until = str(willingness.getAttribute("until", kOmaExt).Value());
    EXPECT_TRUE(std::regex_match(until, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << until;
    Ovra::Date2 parsed;
    ASSERT_TRUE(parsed.parseDate(Bytes(until.c_str(), -1)));
    Ovra::Date2 now;
    now.set_to_current_time();
    EXPECT_NEAR(static_cast<double>(parsed.Epoch() - now.Epoch()), 3600.0, 2.0);

    person.setStatus(false);
    person.setUntil(0);
    EXPECT_FALSE(person.hasUntil());
    EXPECT_FALSE(person.Status());
    EXPECT_EQ(person.Until(), 0u);
    EXPECT_TRUE(written(person)
                    .getChild("overriding-willingness", kOma)
                    .getAttribute("until", kOmaExt)
                    .isNull());
}

TEST(PresencePerson, AvatarLocation) {
    const struct {
        const char* statusIcon;
        const char* icon;
        const char* location;
        const char* etag;
    } cases[] = {
        {"s", "i", "s", "se"},
        {"", "i", "i", "ie"},
        {"", "", "<null>", "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Person person;
        person.Initialize();
        person.setAvatarLocation(Bytes(c.statusIcon, -1), "se");
        person.setAvatarLocationStandard(Bytes(c.icon, -1), "ie");
        Bytes etag("stale", -1);
        EXPECT_EQ(str(person.AvatarLocation(etag)), c.location);
        EXPECT_EQ(str(etag), c.etag);
    }

    Person plain;
    plain.Initialize();
    plain.setAvatarLocation("http://example.com/a.png", Bytes());
    const Xml::Element icon = written(plain).getChild("status-icon", kRpid);
    EXPECT_EQ(str(icon.Text()), "http://example.com/a.png");
    EXPECT_TRUE(icon.Attributes().isEmpty());

    const Person read = readPerson(
        "<r:status-icon opd:etag='1'>http://a/s.png</r:status-icon>"
        "<c:icon opd:etag='2'>http://a/i.png</c:icon>");
    Bytes etag;
    EXPECT_EQ(str(read.AvatarLocation(etag)), "http://a/s.png");
    EXPECT_EQ(str(etag), "1");
    EXPECT_EQ(str(written(read).getChild("icon", "").getAttribute("etag", kOmaExt).Value()), "2");
}

TEST(PresencePerson, FieldsRoundTripInOrder) {
    const Person person = readPerson(
        "<dm:note>first</dm:note>"
        "<x:extra a='1'><x:inner>t</x:inner></x:extra>"
        "<c:icon>http://a/i.png</c:icon>"
        "<c:homepage>http://a/</c:homepage>"
        "<c:display-name>Alice</c:display-name>"
        "<r:user-input>idle</r:user-input>"
        "<r:mood><r:happy/></r:mood>"
        "<r:activities><r:busy/></r:activities>"
        "<op:overriding-willingness><op:basic>closed</op:basic></op:overriding-willingness>"
        "<r:status-icon>http://a/s.png</r:status-icon>"
        "<dm:timestamp>2024-05-01T08:00:00Z</dm:timestamp>"
        "<dm:note>second</dm:note>");
    EXPECT_EQ(str(person.Id()), "p1");
    EXPECT_EQ(str(person.Note()), "second");
    EXPECT_EQ(str(person.Mood()), "happy");
    EXPECT_EQ(str(person.DisplayName()), "Alice");
    EXPECT_EQ(str(person.Homepage()), "http://a/");
    EXPECT_EQ(person.Timestamp().Epoch(), 1714550400);
    // An open willingness from activities is overridden by the closed one.
    EXPECT_FALSE(person.Status());

    const Xml::Element element = written(person);
    EXPECT_EQ(str(element.Name()), "person");
    EXPECT_EQ(childNames(element),
              "status-icon overriding-willingness activities mood user-input display-name "
              "homepage icon extra note");
    const Xml::Element mood = element.getChild("mood", kRpid).getChild("", "");
    EXPECT_EQ(str(mood.Name()), "happy");
    EXPECT_EQ(str(mood.Namespace()), kRpid);
    EXPECT_FALSE(mood.hasChildren());
    EXPECT_EQ(str(element.getChild("activities", kRpid).getChild("", kRpid).Name()), "busy");
    EXPECT_EQ(str(element.getChild("extra", "urn:example:x").getChild("inner", "").Text()), "t");
    EXPECT_TRUE(element.getChild("timestamp", "").isNull());

    // A mood element without children leaves the mood alone.
    EXPECT_TRUE(readPerson("<r:mood>grumpy</r:mood>").Mood().isNull());
}

// Names that come from peers are written only when they are XML names.
TEST(PresencePerson, UnusableNamesAreDroppedWithALogLine) {
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"in-transit", true}, {"_x.y", true},     {"a\xcc\x81", true}, {"1st", false},
        {"two words", false}, {"a:b", false},     {"<x/>", false},       {"-x", false},
        {"caf\xc3", false},   {"\xc3\x97x", false}, {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Person person;
        person.Initialize();
        person.setActivity(Bytes(c.name, -1));
        person.setMood(Bytes(c.name, -1));
        person.setNote("kept");
        const Xml::Element element = written(person);
        EXPECT_EQ(element.getChild("activities", kRpid).isNull(), !c.kept);
        EXPECT_EQ(element.getChild("mood", kRpid).isNull(), !c.kept);
        if (c.kept) {
            EXPECT_EQ(str(element.getChild("activities", kRpid).getChild("", "").Name()), c.name);
        }
        EXPECT_EQ(log.count("not an XML name"), c.kept ? 0u : 2u);
        EXPECT_EQ(str(element.getChild("note", "").Text()), "kept");
    }
}

TEST(PresencePerson, IdsAndNullHandles) {
    Person person;
    EXPECT_TRUE(person.isNull());
    EXPECT_EQ(person.Until(), 0u);
    EXPECT_FALSE(person.hasUntil());
    EXPECT_TRUE(written(person).isNull());
    person.setNote("ignored");
    EXPECT_TRUE(person.Note().isNull());
    EXPECT_EQ(str(person.generateId()).size(), 9u);  // no record: nothing stored
    EXPECT_TRUE(person.Id().isNull());
    ASSERT_TRUE(person.Initialize());
    EXPECT_FALSE(person.Initialize());
    EXPECT_TRUE(std::regex_match(str(person.Id()), std::regex("T[0-9a-f]{8}")));
    Person copy = person;
    copy.setDisplayName("shared");
    EXPECT_EQ(str(person.DisplayName()), "shared");

    Person noId;
    EXPECT_TRUE(noId.Initialize(parseXml("<person/>")));
    EXPECT_TRUE(noId.isNull());
    EXPECT_FALSE(Person().Initialize(Xml::Element()));

    Device device;
    EXPECT_TRUE(device.isNull());
    ASSERT_TRUE(device.Initialize());
    EXPECT_FALSE(device.Initialize());
    EXPECT_TRUE(std::regex_match(str(device.Id()), std::regex("D[0-9a-f]{8}")));
    const Bytes id = device.generateId();
    EXPECT_EQ(str(device.Id()), str(id));
}

TEST(PresenceDevice, Mobility) {
    const struct {
        const char* devcaps;
        const char* written;  // the mobility element written back
        bool mobile;
    } cases[] = {
        {"<caps:devcaps><caps:mobility><caps:supported><caps:fixed/></caps:supported>"
         "</caps:mobility></caps:devcaps>",
         "fixed", false},
        {"<caps:devcaps><caps:mobility><caps:supported><caps:mobile/></caps:supported>"
         "</caps:mobility></caps:devcaps>",
         "mobile", true},
        {"<caps:devcaps/>", "fixed", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devcaps);
        const Device device = readDevice(c.devcaps);
        EXPECT_EQ(device.Mobility(), c.mobile);
        const Xml::Element element = static_cast<Xml::Element>(device);
        const Xml::Element value = element.getChild("devcaps", kCaps)
                                       .getChild("mobility", kCaps)
                                       .getChild("supported", kCaps)
                                       .getChild("", kCaps);
        EXPECT_EQ(str(value.Name()), *c.written ? c.written : "<null>");
    }

    Device set;
    set.Initialize();
    set.setMobility(true);
    EXPECT_TRUE(set.Mobility());
    set.setMobility(false);
    EXPECT_FALSE(set.Mobility());
}

// A field is read only from its own namespace; the same name from another
// one is kept as it came.
TEST(PresenceDevice, FieldsComeOnlyFromTheirOwnNamespace) {
    const Person person = readPerson(
        "<note xmlns='urn:ietf:params:xml:ns:pidf'>pidf note</note>"
        "<x:homepage>http://x/</x:homepage><x:timestamp>2024-05-01T08:00:00Z</x:timestamp>");
    EXPECT_TRUE(person.Note().isNull());
    EXPECT_TRUE(person.Homepage().isNull());
    EXPECT_EQ(person.Timestamp().Epoch(), 0);
    EXPECT_EQ(childNames(written(person)), "note homepage timestamp");

    const Device device = readDevice(
        "<x:deviceID>urn:esn:2</x:deviceID><x:note>n</x:note>"
        "<x:devcaps><caps:mobility><caps:supported><caps:mobile/></caps:supported>"
        "</caps:mobility></x:devcaps>");
    EXPECT_TRUE(device.DeviceID().isNull());
    EXPECT_TRUE(device.Note().isNull());
    EXPECT_EQ(childNames(static_cast<Xml::Element>(device)), "deviceID note devcaps");
}

TEST(PresenceDevice, UnknownChildrenComeFirst) {
    const Device device = readDevice(
        "<dm:deviceID>urn:esn:1</dm:deviceID><dm:note>desk</dm:note>"
        "<x:location>lab</x:location>"
        "<caps:devcaps><caps:mobility><caps:supported><caps:fixed/></caps:supported>"
        "</caps:mobility></caps:devcaps>"
        "<dm:timestamp>2024-05-01T08:00:00Z</dm:timestamp>");
    EXPECT_EQ(str(device.Id()), "d1");
    EXPECT_EQ(str(device.DeviceID()), "urn:esn:1");
    EXPECT_EQ(str(device.Note()), "desk");
    EXPECT_EQ(device.Timestamp().Epoch(), 1714550400);
    const Xml::Element element = static_cast<Xml::Element>(device);
    EXPECT_EQ(str(element.Name()), "device");
    EXPECT_EQ(childNames(element), "location devcaps deviceID note");
    EXPECT_EQ(str(element.getChild("location", "").Text()), "lab");

    // A timestamp the date reader refuses leaves the field alone.
    EXPECT_EQ(readDevice("<dm:timestamp>yesterday</dm:timestamp>").Timestamp().Epoch(), 0);
}

}  // namespace
