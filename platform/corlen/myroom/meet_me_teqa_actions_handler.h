#pragma once

#include <QList>
#include <QObject>

#include "platform/corlen/data/comms_session_participant.h"

namespace Corlen {
namespace MyRoom {

// The conference controls of the user's own meeting room, for the platform
// that runs its conferences. This core reaches no such platform, so by
// default a control changes nothing.
class MeetMeTeqaActionsHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // Toggles the participant's microphone in the conference.
    virtual void muteParticipant(Corlen::Data::CommsSessionParticipant* participant) { Q_UNUSED(participant) }
    // With unmute false the participants are muted, with true unmuted.
    virtual void setParticipantsMute(const QList<Corlen::Data::CommsSessionParticipant*>& participants,
                                     bool unmute) {
        Q_UNUSED(participants) Q_UNUSED(unmute)
    }
    virtual void dismiss(const QList<Corlen::Data::CommsSessionParticipant*>& participants) {
        Q_UNUSED(participants)
    }
    virtual void lockConference(bool lock) { Q_UNUSED(lock) }
};

}  // namespace MyRoom
}  // namespace Corlen
