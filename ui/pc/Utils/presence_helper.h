#pragma once

#include <QObject>

#include "platform/corlen/utils/location.h"

class QMenu;

namespace Corlen {
namespace Presence {
class PresenceData;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// The availability menus and location publishing over the own presence.
// Least form: no menus yet; completed with the client service helpers.
class PresenceHelper : public QObject {
    Q_OBJECT
public:
    PresenceHelper(Corlen::Presence::PresenceData* ownPresence, QObject* parent)
        : QObject(parent), m_Presence(ownPresence) {}

    QMenu* getAvailabilityMenu() const { return nullptr; }
    QMenu* createAvailabilityMenu() { return nullptr; }

public slots:
    void cbSoapActionLocationReceived(const Corlen::Utils::Location::Info& info) { Q_UNUSED(info) }
    void cbXmppLocationReceived(const Corlen::Utils::Location::Info& info) { Q_UNUSED(info) }

signals:
    void ownLocationChanged();

private:
    Corlen::Presence::PresenceData* m_Presence;
};

}  // namespace Utils
