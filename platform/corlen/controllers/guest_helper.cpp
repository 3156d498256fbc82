#include "platform/corlen/controllers/guest_helper.h"

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/comms_session_participants.h"

namespace Corlen {
namespace Controllers {

using Models::CommsSessionParticipants;

GuestHelper::GuestHelper(CommsSessionController& sessions, QObject* parent) : QObject(parent), m_Sessions(&sessions) {
    connect(&sessions, &CommsSessionController::sessionCreated, this,
            [this](CommunicationSession* session, bool) { watch(session); });
    connect(&sessions, &CommsSessionController::sessionRemoved, this, &GuestHelper::recount);
    for (CommunicationSession* session : sessions.commsList()) watch(session);
}

void GuestHelper::watch(CommunicationSession* session) {
    CommsSessionParticipants* participants = session ? session->getParticipants() : nullptr;
    if (!participants) return;
    // A guest's affiliation changes in place when the user lets him in.
    connect(participants, &CommsSessionParticipants::participantGuestPending, this, &GuestHelper::recount,
            Qt::UniqueConnection);
    connect(participants, &CommsSessionParticipants::guestParticipantAccepted, this, &GuestHelper::recount,
            Qt::UniqueConnection);
    connect(participants, &CommsSessionParticipants::participantRemoved, this, &GuestHelper::recount,
            Qt::UniqueConnection);
    connect(participants, &QAbstractItemModel::rowsInserted, this, &GuestHelper::recount, Qt::UniqueConnection);
    connect(participants, &QAbstractItemModel::rowsRemoved, this, &GuestHelper::recount, Qt::UniqueConnection);
    connect(participants, &QAbstractItemModel::modelReset, this, &GuestHelper::recount, Qt::UniqueConnection);
    connect(participants, &QAbstractItemModel::dataChanged, this, &GuestHelper::recount, Qt::UniqueConnection);
    // Its guards read null by now: the count skips it.
    connect(session, &QObject::destroyed, this, &GuestHelper::recount, Qt::UniqueConnection);
    recount();
}

void GuestHelper::recount() {
    int count = 0;
    if (m_Sessions)
        for (const CommunicationSession* session : m_Sessions->commsList())
            if (const CommsSessionParticipants* participants = session->getParticipants())
                for (const Data::CommsSessionParticipant* participant : participants->getParticipants())
                    if (participant && participant->getChatAffiliation() == Data::CommsSessionParticipant::GuestPending)
                        ++count;
    if (count == m_Count) return;
    m_Count = count;
    emit pendingRequestsCountChanged();
}

}  // namespace Controllers
}  // namespace Corlen
