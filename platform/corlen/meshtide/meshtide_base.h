#pragma once

#include <QObject>
#include <QStringList>

namespace Corlen {
namespace Meshtide {

// The web-collaboration part of a communication session.
class MeshtideBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the collaboration runs; while it does the session offers no
    // new share.
    bool isActive() const { return m_Active; }
    // Control face.
    void setActive(bool active) { m_Active = active; }
    // Whether participants may be taken out of the collaboration now.
    bool canRemoveParticipants() const { return m_CanRemove; }
    void removeParticipant(const QString& imAddress) { m_Removed << imAddress; }
    void setCanRemoveParticipants(bool can) { m_CanRemove = can; }
    QStringList removedParticipants() const { return m_Removed; }

private:
    bool m_Active = false;
    bool m_CanRemove = false;
    QStringList m_Removed;
};

}  // namespace Meshtide
}  // namespace Corlen
