#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/corlen/data/comms_session_participant.h"

namespace Corlen {
namespace Models {

// The participants of one communication session, the user among them. Owns
// the participants it makes itself.
class CommsSessionParticipants : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QList<Corlen::Data::CommsSessionParticipant*> getParticipants() const {
        QList<Corlen::Data::CommsSessionParticipant*> all;
        for (const Entry& entry : m_Entries)
            if (entry.participant) all << entry.participant;
        return all;
    }
    QList<Corlen::Data::CommsSessionParticipant*> getParticipantsExcludeSelf() const {
        QList<Corlen::Data::CommsSessionParticipant*> others;
        for (const Entry& entry : m_Entries)
            if (entry.participant && !entry.participant->isOwnParticipant())
                others << entry.participant;
        return others;
    }
    // Those with the given ids, in the order of the ids.
    QList<Corlen::Data::CommsSessionParticipant*> getParticipants(const QList<int>& ids) const {
        QList<Corlen::Data::CommsSessionParticipant*> found;
        for (int id : ids)
            for (const Entry& entry : m_Entries)
                if (entry.participant && entry.participant->getId() == id)
                    found << entry.participant;
        return found;
    }

    // Control face.
    Corlen::Data::CommsSessionParticipant* addParticipant(Corlen::Contacts::IContact* contact) {
        auto* participant = new Corlen::Data::CommsSessionParticipant(this);
        participant->setContact(contact);
        m_Entries.append({participant});
        return participant;
    }
    // self marks the entry as the user's own.
    void addParticipant(Corlen::Data::CommsSessionParticipant* participant, bool self = false) {
        if (participant && self) participant->setOwnParticipant(true);
        m_Entries.append({participant});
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
    struct Entry {
        QPointer<Corlen::Data::CommsSessionParticipant> participant;
    };
    QList<Entry> m_Entries;
};

}  // namespace Models
}  // namespace Corlen
