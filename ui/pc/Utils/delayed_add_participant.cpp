#include "ui/pc/Utils/delayed_add_participant.h"

#include "platform/corlen/controllers/communication_session.h"

namespace Utils {

DelayedAddParticipant::DelayedAddParticipant(QObject* parent) : QObject(parent) {}

void DelayedAddParticipant::setSession(Corlen::Controllers::CommunicationSession* session) {
    m_Session = session;
}

void DelayedAddParticipant::setParticipants(const QString& participants) {
    m_Participants = participants;
}

void DelayedAddParticipant::setParticipants(const QStringList& participants) {
    m_Participants = participants.join(QLatin1Char(','));
}

void DelayedAddParticipant::addParticipants() {
    if (m_Session) m_Session->addParticipants(m_Participants, QString());
    emit participantsAdded();
}

void DelayedAddParticipant::abort() {
    m_Session.clear();
    m_Participants.clear();
    emit aborted();
}

}  // namespace Utils
