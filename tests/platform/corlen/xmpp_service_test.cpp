// The XMPP service's pieces that stand without a server: the location
// items read and written, what the presence stanzas say, and the masking
// of the stream's secrets.
#include <QBuffer>
#include <QDomDocument>
#include <QXmlStreamWriter>
#include <QXmppElement.h>
#include <gtest/gtest.h>

#include "platform/corlen/xmpp_service/archived_messages.h"
#include "platform/corlen/xmpp_service/geolocation.h"
#include "platform/corlen/xmpp_service/presence_mapping.h"
#include "platform/corlen/xmpp_service/secret_mask.h"

namespace {

using Corlen::XmppService::Availability;
using Corlen::XmppService::GeoLocation;

QByteArray written(const QXmppElement& element) {
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    element.toXml(&writer);
    return xml;
}

TEST(XmppGeolocation, AWrittenLocationReadsBackTheSame) {
    GeoLocation location;
    location.hasCoordinates = true;
    location.latitude = 59.913868;
    location.longitude = -10.752245;
    location.country = QStringLiteral("Norway");
    location.locality = QStringLiteral("Oslo & <Akershus>");
    location.timeZone = QStringLiteral("+01:00");
    location.text = QStringLiteral("At the office");
    const auto read = Corlen::XmppService::readGeolocText(written(Corlen::XmppService::geolocElement(location)));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == location);
    EXPECT_TRUE(Corlen::XmppService::readGeolocText(written(Corlen::XmppService::geolocElement(GeoLocation())))->isEmpty());
}

struct GeolocCase {
    const char* name;
    const char* xml;
    bool accepted;
    bool coordinates;
    int textLength;
};

class XmppGeolocationRead : public ::testing::TestWithParam<GeolocCase> {};

TEST_P(XmppGeolocationRead, BadInputIsRefusedOrBounded) {
    QByteArray xml(GetParam().xml);
    xml.replace("LONG", QByteArray(5000, 'x'));
    const auto read = Corlen::XmppService::readGeolocText(xml);
    ASSERT_EQ(read.has_value(), GetParam().accepted);
    if (!read) return;
    EXPECT_EQ(read->hasCoordinates, GetParam().coordinates);
    EXPECT_EQ(read->text.size(), GetParam().textLength);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmppGeolocationRead,
    ::testing::Values(
        GeolocCase{"OtherNamespace", "<geoloc xmlns='urn:other'><text>a</text></geoloc>", false, false, 0},
        GeolocCase{"NotXml", "<geoloc xmlns='http://jabber.org/protocol/geoloc'>", false, false, 0},
        GeolocCase{"OutOfRange", "<geoloc xmlns='http://jabber.org/protocol/geoloc'><lat>91</lat><lon>10</lon></geoloc>", true, false, 0},
        GeolocCase{"NotANumber", "<geoloc xmlns='http://jabber.org/protocol/geoloc'><lat>nan</lat><lon>1e999</lon></geoloc>", true, false, 0},
        GeolocCase{"OneCoordinate", "<geoloc xmlns='http://jabber.org/protocol/geoloc'><lat>10</lat></geoloc>", true, false, 0},
        GeolocCase{"LongText", "<geoloc xmlns='http://jabber.org/protocol/geoloc'><text>LONG</text></geoloc>", true, false, 256}),
    [](const ::testing::TestParamInfo<GeolocCase>& info) { return std::string(info.param.name); });

struct ArchivedCase {
    const char* name;
    const char* from;  // of the result's message; null for none
    const char* resultId;
    bool read;
};

class XmppArchivedMessageRead : public ::testing::TestWithParam<ArchivedCase> {};

// Only the user's own archive gives a message its archive id; a result from
// anyone else is made up.
TEST_P(XmppArchivedMessageRead, OnlyTheUsersArchiveIsBelieved) {
    const QString from = GetParam().from ? QStringLiteral(" from='%1'").arg(QLatin1String(GetParam().from)) : QString();
    const QString xml = QStringLiteral(
        "<message xmlns='jabber:client'%1 to='alice@localhost/pondrel'>"
        "<result xmlns='urn:xmpp:mam:2' queryid='q1' id='%2'><forwarded xmlns='urn:xmpp:forward:0'>"
        "<delay xmlns='urn:xmpp:delay' stamp='2026-12-31T17:00:05Z'/>"
        "<message xmlns='jabber:client' from='bob@localhost/plain' to='alice@localhost' type='chat'><body>1</body>"
        "<stanza-id xmlns='urn:xmpp:sid:0' by='alice@localhost' id='put-in-by-bob'/></message>"
        "</forwarded></result></message>")
                            .arg(from, QLatin1String(GetParam().resultId));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(xml, true));
    const QString own = QStringLiteral("alice@localhost");
    const auto archived = Corlen::XmppService::readArchivedMessage(document.documentElement(), own);
    ASSERT_EQ(archived.has_value(), GetParam().read);
    if (!archived) return;
    EXPECT_EQ(archived->queryId, QStringLiteral("q1"));
    EXPECT_EQ(archived->message.body(), QStringLiteral("1"));
    EXPECT_EQ(archived->message.stamp(), QDateTime(QDate(2026, 12, 31), QTime(17, 0, 5), Qt::UTC));
    EXPECT_EQ(Corlen::XmppService::ownStanzaId(archived->message, own), QLatin1String(GetParam().resultId));
}

INSTANTIATE_TEST_SUITE_P(
    Results, XmppArchivedMessageRead,
    ::testing::Values(ArchivedCase{"WithoutSender", nullptr, "a1", true},
                      ArchivedCase{"FromTheUsersAddress", "alice@localhost", "a1", true},
                      ArchivedCase{"WithoutAnArchiveId", "alice@localhost", "", true},
                      ArchivedCase{"FromAnotherAccount", "mallory@localhost", "a1", false},
                      ArchivedCase{"FromTheUsersOtherDevice", "alice@localhost/phone", "a1", false}),
    [](const ::testing::TestParamInfo<ArchivedCase>& info) { return std::string(info.param.name); });

TEST(XmppArchivedMessageRead, AStanzaIdIsTheUsersOnlyWhenHerServerGaveIt) {
    const QString own = QStringLiteral("alice@localhost");
    QXmppMessage message;
    message.setStanzaId(QStringLiteral("s1"));
    message.setStanzaIdBy(QStringLiteral("bob@localhost"));
    EXPECT_TRUE(Corlen::XmppService::ownStanzaId(message, own).isEmpty());
    message.setStanzaIdBy(QStringLiteral("localhost"));
    EXPECT_TRUE(Corlen::XmppService::ownStanzaId(message, own).isEmpty());
    message.setStanzaIdBy(own);
    EXPECT_EQ(Corlen::XmppService::ownStanzaId(message, own), QStringLiteral("s1"));
}

TEST(XmppPresenceMapping, EachAvailabilityReadsBackAsTheOtherSideShowsIt) {
    const std::pair<Availability, Availability> cases[] = {
        {Availability::Available, Availability::Available}, {Availability::Away, Availability::Away},
        {Availability::Busy, Availability::Busy},           {Availability::DoNotDisturb, Availability::Busy},
        {Availability::Offline, Availability::Offline},     {Availability::Unknown, Availability::Offline},
    };
    for (const auto& [sent, read] : cases) {
        const QXmppPresence presence = Corlen::XmppService::presenceOf(sent, QStringLiteral("s"), 5);
        EXPECT_EQ(Corlen::XmppService::availabilityOf(presence), read) << static_cast<int>(sent);
        if (read != Availability::Offline) {
            EXPECT_EQ(presence.statusText(), QStringLiteral("s"));
            EXPECT_EQ(presence.priority(), 5);
        }
    }
    QXmppPresence extendedAway;
    extendedAway.setAvailableStatusType(QXmppPresence::XA);
    EXPECT_EQ(Corlen::XmppService::availabilityOf(extendedAway), Availability::Away);
}

TEST(XmppSecretMask, SaslPayloadsAndPasswordsBecomeAsterisks) {
    const QString text = QStringLiteral(
        "<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AGFsaWNlAHB3</auth>"
        "<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>c2VjcmV0</response>"
        "<query><password>hunter2</password></query><body>hunter3</body>"
        "<x xmlns='jabber:x:data' type='submit'><field var='muc#roomconfig_roomsecret' type='text-private'>"
        "<value>hunter4</value></field><field var=\"muc#roomconfig_roomname\"><value>hunter5</value></field></x>"
        "<x xmlns='jabber:x:conference' jid='r@conference.example' password='hunter6'/>");
    const QString masked = Corlen::XmppService::maskStreamSecrets(text);
    EXPECT_EQ(masked.size(), text.size());
    EXPECT_FALSE(masked.contains(QStringLiteral("AGFsaWNlAHB3")));
    EXPECT_FALSE(masked.contains(QStringLiteral("c2VjcmV0")));
    EXPECT_FALSE(masked.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(masked.contains(QStringLiteral("hunter3")));
    // A chat room's password, in its form and in an invitation; the room's
    // name stays.
    EXPECT_FALSE(masked.contains(QStringLiteral("hunter4")));
    EXPECT_TRUE(masked.contains(QStringLiteral("hunter5")));
    EXPECT_FALSE(masked.contains(QStringLiteral("hunter6")));
}

}  // namespace
