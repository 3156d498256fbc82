#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "platform/corlen/data/comms_session_participant.h"

namespace Corlen {
namespace Models {

// The participants of one communication session. Owns them.
class CommsSessionParticipants : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QList<Corlen::Data::CommsSessionParticipant*> getParticipants() const { return m_Participants; }

    // Control face.
    Corlen::Data::CommsSessionParticipant* addParticipant(Corlen::Contacts::IContact* contact) {
        auto* participant = new Corlen::Data::CommsSessionParticipant(this);
        participant->setContact(contact);
        m_Participants << participant;
        return participant;
    }
    void rename(const QString& contactId, const QString& newName) {
        emit participantNameChanged(contactId, newName);
    }

signals:
    void participantNameChanged(QString contactId, QString newName);
    void participantAdded(QStringList names, bool initialList);
    void participantRemoved(QString name,
                            Corlen::Data::CommsSessionParticipant::ChatAffiliation affiliation,
                            Corlen::Data::CommsSessionParticipant::ParticipantLeaveReason reason);
    void participantGuestPending(QString name);
    void guestParticipantAccepted(QString name);

private:
    QList<Corlen::Data::CommsSessionParticipant*> m_Participants;
};

}  // namespace Models
}  // namespace Corlen
