#include "platform/corlen/xmpp_service/geolocation.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmppClient.h>
#include <QXmppElement.h>
#include <QXmppPubSubIq.h>
#include <QXmppPubSubItem.h>

#include <cmath>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/xmpp_service/geolocation")

namespace Corlen {
namespace XmppService {

const char* const kGeolocNamespace = "http://jabber.org/protocol/geoloc";

namespace {

constexpr int kMaxFieldLength = 256;
constexpr int kMaxStanzaBytes = 64 * 1024;
const QString kEventNamespace = QStringLiteral("http://jabber.org/protocol/pubsub#event");

struct TextField {
    const char* tag;
    QString GeoLocation::*member;
};
const TextField kTextFields[] = {
    {"country", &GeoLocation::country},   {"region", &GeoLocation::region},
    {"locality", &GeoLocation::locality}, {"text", &GeoLocation::text},
    {"tzo", &GeoLocation::timeZone},      {"description", &GeoLocation::description},
};

QXmppElement textElement(const char* tag, const QString& value) {
    QXmppElement element;
    element.setTagName(QLatin1String(tag));
    element.setValue(value);
    return element;
}

std::optional<double> coordinate(const QDomElement& parent, const char* tag, double limit) {
    const QDomElement element = parent.firstChildElement(QLatin1String(tag));
    if (element.isNull()) return std::nullopt;
    bool number = false;
    const double value = element.text().trimmed().left(kMaxFieldLength).toDouble(&number);
    if (!number || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

}  // namespace

bool GeoLocation::isEmpty() const {
    if (hasCoordinates) return false;
    for (const TextField& field : kTextFields)
        if (!(this->*field.member).isEmpty()) return false;
    return true;
}

bool GeoLocation::operator==(const GeoLocation& other) const {
    for (const TextField& field : kTextFields)
        if (this->*field.member != other.*field.member) return false;
    return hasCoordinates == other.hasCoordinates &&
           (!hasCoordinates || (latitude == other.latitude && longitude == other.longitude));
}

QXmppElement geolocElement(const GeoLocation& location) {
    QXmppElement geoloc;
    geoloc.setTagName(QStringLiteral("geoloc"));
    geoloc.setAttribute(QStringLiteral("xmlns"), QLatin1String(kGeolocNamespace));
    for (const TextField& field : kTextFields)
        if (!(location.*field.member).isEmpty()) geoloc.appendChild(textElement(field.tag, location.*field.member));
    if (location.hasCoordinates) {
        geoloc.appendChild(textElement("lat", QString::number(location.latitude, 'f', 6)));
        geoloc.appendChild(textElement("lon", QString::number(location.longitude, 'f', 6)));
    }
    return geoloc;
}

std::optional<GeoLocation> readGeoloc(const QDomElement& element) {
    if (element.tagName() != QLatin1String("geoloc") || element.namespaceURI() != QLatin1String(kGeolocNamespace))
        return std::nullopt;
    GeoLocation location;
    for (const TextField& field : kTextFields)
        location.*field.member = element.firstChildElement(QLatin1String(field.tag)).text().trimmed().left(kMaxFieldLength);
    const std::optional<double> latitude = coordinate(element, "lat", 90);
    const std::optional<double> longitude = coordinate(element, "lon", 180);
    if (latitude && longitude) {
        location.hasCoordinates = true;
        location.latitude = *latitude;
        location.longitude = *longitude;
    }
    return location;
}

std::optional<GeoLocation> readGeolocText(const QByteArray& xml) {
    if (xml.size() > kMaxStanzaBytes) return std::nullopt;
    QDomDocument document;
    if (!document.setContent(xml, true)) return std::nullopt;
    return readGeoloc(document.documentElement());
}

QStringList GeolocationFeed::discoveryFeatures() const {
    const QString geoloc = QLatin1String(kGeolocNamespace);
    return {geoloc, geoloc + QStringLiteral("+notify")};
}

bool GeolocationFeed::handleStanza(const QDomElement& stanza) {
    if (stanza.tagName() != QLatin1String("message")) return false;
    const QDomElement event = stanza.firstChildElement(QStringLiteral("event"));
    if (event.isNull() || event.namespaceURI() != kEventNamespace) return false;
    const QDomElement items = event.firstChildElement(QStringLiteral("items"));
    if (items.attribute(QStringLiteral("node")) != QLatin1String(kGeolocNamespace)) return false;
    const QString from = stanza.attribute(QStringLiteral("from")).section(QLatin1Char('/'), 0, 0).toLower();
    if (from.isEmpty()) return true;
    // The newest item is the last; a retraction withdraws the location.
    GeoLocation location;
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        if (const std::optional<GeoLocation> read = readGeoloc(item.firstChildElement(QStringLiteral("geoloc"))))
            location = *read;
    OVRA_DEBUG << "Location of " << from << " received";
    emit received(from, location);
    return true;
}

void GeolocationFeed::publish(const GeoLocation& location) {
    if (!client() || !client()->isConnected()) return;
    QXmppPubSubItem item;
    item.setId(QStringLiteral("current"));
    item.setContents(geolocElement(location));
    QXmppPubSubIq iq;
    iq.setType(QXmppIq::Set);
    iq.setQueryType(QXmppPubSubIq::PublishQuery);
    iq.setQueryNode(QLatin1String(kGeolocNamespace));
    iq.setItems({item});
    OVRA_DEBUG << "Publishing the own location";
    client()->sendPacket(iq);
}

}  // namespace XmppService
}  // namespace Corlen
