#pragma once

#include <QObject>
#include <QPointer>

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
// The state texts are complete.
class PresenceHelper : public QObject {
    Q_OBJECT
public:
    PresenceHelper(Corlen::Presence::PresenceData* ownPresence, QObject* parent)
        : QObject(parent), m_Presence(ownPresence) {}

    ~PresenceHelper() override;

    // Least form: an empty menu, made when first asked; parentless and
    // deleted later with the helper.
    QMenu* getAvailabilityMenu() const;
    QMenu* createAvailabilityMenu() { return nullptr; }
    Corlen::Presence::PresenceData* ownPresence() const { return m_Presence; }
    // The availability menus' windows follow the program's always-on-top
    // choice.
    void setAlwaysOnTop(bool onTop) { m_AlwaysOnTop = onTop; }
    bool isAlwaysOnTop() const { return m_AlwaysOnTop; }
    void setAvailabilityMenuEnabled(bool enabled) { m_AvailabilityMenuEnabled = enabled; }
    bool isAvailabilityMenuEnabled() const { return m_AvailabilityMenuEnabled; }
    bool isSessionReconnecting() const { return m_Reconnecting; }

public slots:
    // The text of a presence state; the manual variant ("Manual Away") only
    // when both flags are set and the state has one. Empty for an unknown
    // state.
    QString availabilityText(int state, bool indicateIfManual = false, bool isManual = false) const;
    void sessionReconnectionStateChanged(Corlen::Sessions::SessionManagerBase* session,
                                         bool reconnecting) {
        Q_UNUSED(session) m_Reconnecting = reconnecting;
    }
    void cbSoapActionLocationReceived(const Corlen::Utils::Location::Info& info) { Q_UNUSED(info) }
    void cbXmppLocationReceived(const Corlen::Utils::Location::Info& info) { Q_UNUSED(info) }

signals:
    void ownLocationChanged();

private:
    Corlen::Presence::PresenceData* m_Presence;
    mutable QPointer<QMenu> m_AvailabilityMenu;
    bool m_AlwaysOnTop = false;
    bool m_AvailabilityMenuEnabled = false;
    bool m_Reconnecting = false;
};

}  // namespace Utils
