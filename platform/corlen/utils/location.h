#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Utils {
namespace Location {

// A location the network reports for the user, or the one the user sets.
struct Info {
    double latitude = 0;
    double longitude = 0;
    QString ipAddress;
    // A UTC offset: sign, two-digit hours, colon, two-digit minutes.
    QString timeZone;
    QString description;
    QString city;
    QString country;
    // The state for addresses in the United States.
    QString region;
    QString locality;
    QString text;
};

// Where the session learns the user's location from.
class Source : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void soapActionLocationReceived(const Corlen::Utils::Location::Info& info);
    void pubsubLocationReceived(const Corlen::Utils::Location::Info& info);
};

}  // namespace Location
}  // namespace Utils
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Utils::Location::Info)
