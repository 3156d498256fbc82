#pragma once

#include <QString>
#include <QXmppClientExtension.h>

#include <optional>

class QDomElement;
class QXmppElement;

namespace Corlen {
namespace XmppService {

// A user's location as personal eventing carries it (XEP-0080 "geoloc").
struct GeoLocation {
    bool hasCoordinates = false;
    double latitude = 0;
    double longitude = 0;
    QString country;
    QString region;
    QString locality;
    QString text;
    QString timeZone;  // "tzo", "+01:00"
    QString description;

    bool isEmpty() const;
    bool operator==(const GeoLocation& other) const;
};

// The namespace and node of the location items.
extern const char* const kGeolocNamespace;

// The item's payload; an empty location is the empty element, which
// withdraws a published one.
QXmppElement geolocElement(const GeoLocation& location);
// A "geoloc" element as received; nothing for another element. Texts are
// cut to a bounded length, coordinates out of range are dropped.
std::optional<GeoLocation> readGeoloc(const QDomElement& element);
// The same for the text of a whole element (the fuzz target's entry).
std::optional<GeoLocation> readGeolocText(const QByteArray& xml);

// Publishes the user's location on the account's personal eventing node
// and reports the locations the server notifies: the contacts' and the
// user's own (the server sends the last one at each connection). It asks
// for them by announcing the "+notify" feature.
class GeolocationFeed : public QXmppClientExtension {
    Q_OBJECT
public:
    QStringList discoveryFeatures() const override;
    bool handleStanza(const QDomElement& stanza) override;

    void publish(const GeoLocation& location);

signals:
    void received(const QString& bareJid, const Corlen::XmppService::GeoLocation& location);
};

}  // namespace XmppService
}  // namespace Corlen
