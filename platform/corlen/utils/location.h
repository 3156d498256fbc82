#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Utils {
namespace Location {

// A location the network reports for the user.
struct Info {
    QString country;
    QString locality;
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
