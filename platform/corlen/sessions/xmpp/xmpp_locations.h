#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Utils {
namespace Location {
struct Info;
class Source;
}  // namespace Location
}  // namespace Utils
namespace XmppService {
class GeolocationFeed;
struct GeoLocation;
}  // namespace XmppService
namespace Sessions {
namespace Xmpp {

// Locations over personal eventing: the user's published location goes out
// (again at each connection), the own one the server announces reaches the
// session's location source as its XMPP location, and a contact's becomes
// the place and local time of its presence.
class XmppLocations : public QObject {
    Q_OBJECT
public:
    XmppLocations(Corlen::Contacts::Contacts& contacts, Corlen::Utils::Location::Source* source,
                  Corlen::XmppService::GeolocationFeed& feed, const QString& ownBareJid,
                  QObject* parent = nullptr);

    // Publishes the own location again, when the user published one.
    void republish();

    static Corlen::Utils::Location::Info infoOf(const Corlen::XmppService::GeoLocation& location);
    static Corlen::XmppService::GeoLocation locationOf(const Corlen::Utils::Location::Info& info);

private:
    void publish();
    void onReceived(const QString& jid, const Corlen::XmppService::GeoLocation& location);

    Corlen::Contacts::Contacts& m_Contacts;
    QPointer<Corlen::Utils::Location::Source> m_Source;
    Corlen::XmppService::GeolocationFeed& m_Feed;
    QString m_Own;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
