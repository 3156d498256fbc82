#pragma once

#include <QList>
#include <QObject>

#include "platform/corlen/data/comms_session_participant.h"

namespace Corlen {
namespace MyRoom {

// The conference controls of the user's own meeting room.
class MeetMeTeqaActionsHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Control face: what was asked, in order.
    QList<Corlen::Data::CommsSessionParticipant*> muted() const { return m_Muted; }
    struct GroupMute {
        QList<Corlen::Data::CommsSessionParticipant*> participants;
        bool unmute;
    };
    QList<GroupMute> groupMutes() const { return m_GroupMutes; }
    QList<QList<Corlen::Data::CommsSessionParticipant*>> dismissals() const { return m_Dismissals; }
    QList<bool> locks() const { return m_Locks; }

public slots:
    // Toggles the participant's microphone in the conference.
    void muteParticipant(Corlen::Data::CommsSessionParticipant* participant) {
        m_Muted << participant;
    }
    // With unmute false the participants are muted, with true unmuted.
    void setParticipantsMute(const QList<Corlen::Data::CommsSessionParticipant*>& participants,
                             bool unmute) {
        m_GroupMutes.append({participants, unmute});
    }
    void dismiss(const QList<Corlen::Data::CommsSessionParticipant*>& participants) {
        m_Dismissals << participants;
    }
    void lockConference(bool lock) { m_Locks << lock; }

private:
    QList<Corlen::Data::CommsSessionParticipant*> m_Muted;
    QList<GroupMute> m_GroupMutes;
    QList<QList<Corlen::Data::CommsSessionParticipant*>> m_Dismissals;
    QList<bool> m_Locks;
};

}  // namespace MyRoom
}  // namespace Corlen
