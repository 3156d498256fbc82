#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Sessions {
namespace Xmpp {
// The share service's request of the chat connection.
class PyraShareIq {
public:
    // Why the service stopped a share.
    struct Details {
        int code = 0;
        QString reason;
    };
};
}  // namespace Xmpp
}  // namespace Sessions

namespace Controllers {

// The screen-share service of a communication session.
class PyraHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isParticipantShareEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isSessionOwner READ isSessionOwner NOTIFY isSessionOwnerChanged)
    // A share request is under way at the service.
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    // Whether participants other than the owner may share at all.
    Q_PROPERTY(bool isParticipantShareAvailable READ isParticipantShareAvailable NOTIFY
                   isParticipantShareAvailableChanged)
    Q_PROPERTY(bool isRoomOwner READ isRoomOwner NOTIFY isRoomOwnerChanged)
public:
    using QObject::QObject;

    bool isAvailable() const { return m_Available; }
    bool isSupported() const { return m_Supported; }
    bool isRoomOwner() const { return m_RoomOwner; }
    bool isEnabled() const { return m_Enabled; }

    bool isSessionOwner() const { return m_SessionOwner; }
    bool isParticipantShareAvailable() const { return m_ParticipantShareAvailable; }
    bool isParticipantShareEnabled() const { return isEnabled(); }
    bool isActive() const { return m_Active; }

    // What the share service sets.
    void setSessionOwner(bool owner) {
        if (owner == m_SessionOwner) return;
        m_SessionOwner = owner;
        emit isSessionOwnerChanged();
    }
    void setActive(bool active) {
        if (active == m_Active) return;
        m_Active = active;
        emit isActiveChanged();
    }
    void setAvailable(bool available) { m_Available = available; }
    void setSupported(bool supported) { m_Supported = supported; }
    void setRoomOwner(bool owner) {
        if (owner == m_RoomOwner) return;
        m_RoomOwner = owner;
        emit isRoomOwnerChanged();
    }
    void setParticipantShareAvailable(bool available) {
        if (available == m_ParticipantShareAvailable) return;
        m_ParticipantShareAvailable = available;
        emit isParticipantShareAvailableChanged();
    }
    void announceStoppedOnError(const Corlen::Sessions::Xmpp::PyraShareIq::Details& details) {
        emit stoppedOnError(details);
    }

public slots:
    // Starts (or resumes) the user's share: the owner's own, another
    // participant's through the owner's pass.
    void start() {
        if (m_SessionOwner)
            startShare();
        else
            requestSharePass();
    }
    // The owner starts (or resumes) the own share; another participant asks
    // the owner for the floor.
    void startShare() { emit shareRequested(QStringLiteral("startShare")); }
    void requestSharePass() { emit shareRequested(QStringLiteral("requestSharePass")); }
    // Whether participants may share.
    void setEnabled(bool enabled) {
        if (enabled == m_Enabled) return;
        m_Enabled = enabled;
        emit isEnabledChanged(enabled);
    }

signals:
    void isEnabledChanged(bool enabled);
    void isSessionOwnerChanged();
    void isActiveChanged();
    void isParticipantShareAvailableChanged();
    void isRoomOwnerChanged();
    // The service stopped the share.
    void stoppedOnError(Corlen::Sessions::Xmpp::PyraShareIq::Details details);
    // The user asked for a share: "startShare" or "requestSharePass".
    void shareRequested(const QString& operation);

private:
    bool m_Available = false;
    bool m_Supported = false;
    bool m_RoomOwner = false;
    bool m_Enabled = false;
    bool m_SessionOwner = false;
    bool m_Active = false;
    bool m_ParticipantShareAvailable = false;
};

}  // namespace Controllers
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Sessions::Xmpp::PyraShareIq::Details)
