#include "platform/corlen/sessions/xmpp/xmpp_locations.h"

#include <QDateTime>
#include <QRegularExpression>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/utils/location.h"
#include "platform/corlen/xmpp_service/geolocation.h"

namespace Corlen {
namespace Sessions {
namespace Xmpp {

using Utils::Location::Info;
using XmppService::GeoLocation;

namespace {

// "+HH:MM" or "-HH:MM" as seconds east of UTC; nothing for another text.
bool offsetSeconds(const QString& zone, int* seconds) {
    static const QRegularExpression form(QStringLiteral("^([+-])(\\d{2}):(\\d{2})\\z"));
    const QRegularExpressionMatch match = form.match(zone);
    if (!match.hasMatch()) return false;
    const int value = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    if (value > 14 * 3600) return false;
    *seconds = match.captured(1) == QLatin1String("-") ? -value : value;
    return true;
}

// What the contact list shows of a place: the hand-given text, else the
// city with the country.
QString placeOf(const Info& info) {
    if (!info.description.isEmpty()) return info.description;
    QStringList parts;
    for (const QString& part : {info.city, info.country})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(", "));
}

}  // namespace

XmppLocations::XmppLocations(Contacts::Contacts& contacts, Utils::Location::Source* source,
                             XmppService::GeolocationFeed& feed, const QString& ownBareJid, QObject* parent)
    : QObject(parent), m_Contacts(contacts), m_Source(source), m_Feed(feed), m_Own(ownBareJid.toLower()) {
    connect(&m_Feed, &XmppService::GeolocationFeed::received, this, &XmppLocations::onReceived);
    connect(m_Contacts.getPresenceData(), &Presence::PresenceData::locationInfoChanged, this,
            &XmppLocations::publish);
}

Info XmppLocations::infoOf(const GeoLocation& location) {
    Info info;
    info.latitude = location.latitude;
    info.longitude = location.longitude;
    info.timeZone = location.timeZone;
    info.description = location.text;
    info.city = location.locality;
    info.locality = location.locality;
    info.country = location.country;
    info.region = location.region;
    info.text = location.description;
    return info;
}

GeoLocation XmppLocations::locationOf(const Info& info) {
    GeoLocation location;
    location.hasCoordinates = info.latitude != 0 || info.longitude != 0;
    location.latitude = info.latitude;
    location.longitude = info.longitude;
    location.timeZone = info.timeZone;
    location.text = info.description;
    location.locality = info.city.isEmpty() ? info.locality : info.city;
    location.country = info.country;
    location.region = info.region;
    location.description = info.text;
    return location;
}

void XmppLocations::publish() { m_Feed.publish(locationOf(m_Contacts.getPresenceData()->getLocationInfo())); }

void XmppLocations::republish() {
    if (m_Contacts.getPresenceData()->isLocationPublished()) publish();
}

void XmppLocations::onReceived(const QString& jid, const GeoLocation& location) {
    const Info info = infoOf(location);
    if (jid == m_Own) {
        if (m_Source) emit m_Source->pubsubLocationReceived(info);
        return;
    }
    const Contacts::ContactPtr contact = m_Contacts.getContactByJid(jid);
    if (!contact || !contact->getPresenceData()) return;
    int seconds = 0;
    const QDateTime localTime = offsetSeconds(location.timeZone, &seconds)
                                    ? QDateTime::currentDateTimeUtc().toOffsetFromUtc(seconds)
                                    : QDateTime();
    contact->getPresenceData()->setLocation(placeOf(info), localTime);
}

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
