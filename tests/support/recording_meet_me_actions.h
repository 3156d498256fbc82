#pragma once

#include <QList>

#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"

namespace TestSupport {

// Own-room conference controls whose platform keeps what it was asked, in
// order.
class RecordingMeetMeActions : public Corlen::MyRoom::MeetMeTeqaActionsHandler {
public:
    using Participant = Corlen::Data::CommsSessionParticipant;
    using MeetMeTeqaActionsHandler::MeetMeTeqaActionsHandler;

    struct GroupMute {
        QList<Participant*> participants;
        bool unmute;
    };

    void muteParticipant(Participant* participant) override { m_Muted << participant; }
    void setParticipantsMute(const QList<Participant*>& participants, bool unmute) override {
        m_GroupMutes.append({participants, unmute});
    }
    void dismiss(const QList<Participant*>& participants) override { m_Dismissals << participants; }
    void lockConference(bool lock) override { m_Locks << lock; }

    QList<Participant*> muted() const { return m_Muted; }
    QList<GroupMute> groupMutes() const { return m_GroupMutes; }
    QList<QList<Participant*>> dismissals() const { return m_Dismissals; }
    QList<bool> locks() const { return m_Locks; }

private:
    QList<Participant*> m_Muted;
    QList<GroupMute> m_GroupMutes;
    QList<QList<Participant*>> m_Dismissals;
    QList<bool> m_Locks;
};

}  // namespace TestSupport
