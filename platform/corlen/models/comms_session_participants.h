#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/data/comms_session_participant.h"

namespace Corlen {
namespace Models {

// The participants of one communication session, the user among them.
class CommsSessionParticipants : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QList<Corlen::Data::CommsSessionParticipant*> getParticipantsExcludeSelf() const {
        QList<Corlen::Data::CommsSessionParticipant*> others;
        for (const Entry& entry : m_Entries)
            if (entry.participant && !entry.self) others << entry.participant;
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
    void addParticipant(Corlen::Data::CommsSessionParticipant* participant, bool self = false) {
        m_Entries.append({participant, self});
    }

private:
    struct Entry {
        QPointer<Corlen::Data::CommsSessionParticipant> participant;
        bool self;
    };
    QList<Entry> m_Entries;
};

}  // namespace Models
}  // namespace Corlen
