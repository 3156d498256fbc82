#pragma once

#include <QObject>

namespace Corlen {
namespace Services {

// The account's call-settings services (do not disturb, forwarding, ...);
// servicesReady() says which are known.
class CallSettingsServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Control face.
    void announceReady() { emit servicesReady(); }

signals:
    void servicesReady();
};

}  // namespace Services
}  // namespace Corlen
