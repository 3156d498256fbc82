#pragma once

#include <QObject>

namespace Corlen {
namespace Controllers {

// The screen-share service of a communication session.
class PyraHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isParticipantShareEnabled READ isEnabled NOTIFY isEnabledChanged)
public:
    using QObject::QObject;

    bool isAvailable() const { return m_Available; }
    bool isSupported() const { return m_Supported; }
    bool isRoomOwner() const { return m_RoomOwner; }
    bool isEnabled() const { return m_Enabled; }

    // Control face.
    void setAvailable(bool available) { m_Available = available; }
    void setSupported(bool supported) { m_Supported = supported; }
    void setRoomOwner(bool owner) { m_RoomOwner = owner; }
    int starts() const { return m_Starts; }

public slots:
    // Starts (or resumes) the user's share.
    void start() { ++m_Starts; }
    // Whether participants may share.
    void setEnabled(bool enabled) {
        if (enabled == m_Enabled) return;
        m_Enabled = enabled;
        emit isEnabledChanged(enabled);
    }

signals:
    void isEnabledChanged(bool enabled);

private:
    bool m_Available = false;
    bool m_Supported = false;
    bool m_RoomOwner = false;
    bool m_Enabled = false;
    int m_Starts = 0;
};

}  // namespace Controllers
}  // namespace Corlen
