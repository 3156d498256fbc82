#pragma once

#include <QObject>

namespace Corlen {
namespace Controllers {

// The screen-share service of a communication session.
class PyraHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isParticipantShareEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isSessionOwner READ isSessionOwner NOTIFY isSessionOwnerChanged)
    // A share request is under way at the service.
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
public:
    using QObject::QObject;

    bool isAvailable() const { return m_Available; }
    bool isSupported() const { return m_Supported; }
    bool isRoomOwner() const { return m_RoomOwner; }
    bool isEnabled() const { return m_Enabled; }

    bool isSessionOwner() const { return m_SessionOwner; }
    bool isActive() const { return m_Active; }

    // Control face.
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
    int shareStarts() const { return m_ShareStarts; }
    int sharePassRequests() const { return m_SharePassRequests; }
    void setAvailable(bool available) { m_Available = available; }
    void setSupported(bool supported) { m_Supported = supported; }
    void setRoomOwner(bool owner) { m_RoomOwner = owner; }
    int starts() const { return m_Starts; }

public slots:
    // Starts (or resumes) the user's share.
    void start() { ++m_Starts; }
    // The owner starts (or resumes) the own share; another participant asks
    // the owner for the floor.
    void startShare() {
        ++m_ShareStarts;
        emit shareRequested(QStringLiteral("startShare"));
    }
    void requestSharePass() {
        ++m_SharePassRequests;
        emit shareRequested(QStringLiteral("requestSharePass"));
    }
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
    // Control face: which of the share requests ran.
    void shareRequested(const QString& operation);

private:
    bool m_Available = false;
    bool m_Supported = false;
    bool m_RoomOwner = false;
    bool m_Enabled = false;
    int m_Starts = 0;
    bool m_SessionOwner = false;
    bool m_Active = false;
    int m_ShareStarts = 0;
    int m_SharePassRequests = 0;
};

}  // namespace Controllers
}  // namespace Corlen
