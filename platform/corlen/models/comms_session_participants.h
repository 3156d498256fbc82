#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/myroom/meet_me_error.h"
#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"

namespace Corlen {
namespace Models {

// The participants of one communication session, the user among them, one
// row each: the participant object under the object role, its contact's
// name as display text. Owns the participants it makes itself.
class CommsSessionParticipants : public QAbstractListModel {
    Q_OBJECT
public:
    // The role of the participant object (the selection proxies read it).
    static constexpr int ParticipantObjectRole = Qt::UserRole + 1;
    // The same object under the role the menus read.
    static constexpr int ParticipantRole = Qt::UserRole + 65;
    // What the participant rows read.
    static constexpr int ContactObjectRole = Qt::UserRole + 2;
    static constexpr int ChatAffiliationRole = Qt::UserRole + 3;
    static constexpr int CallParticipantRoleRole = Qt::UserRole + 4;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Entries.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_Entries.size()) return QVariant();
        Corlen::Data::CommsSessionParticipant* participant = m_Entries.at(index.row()).participant;
        if (role == ParticipantObjectRole || role == ParticipantRole)
            return QVariant::fromValue<QObject*>(participant);
        if (role == Qt::DisplayRole && participant && participant->getContact())
            return participant->getContact()->getDisplayName();
        if (!participant) return QVariant();
        if (role == ContactObjectRole) return QVariant::fromValue<QObject*>(participant->getContact());
        if (role == ChatAffiliationRole) return participant->getChatAffiliation();
        if (role == CallParticipantRoleRole) return participant->getCallParticipantRole();
        return QVariant();
    }
    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names = QAbstractListModel::roleNames();
        names.insert(ParticipantObjectRole, "participant");
        names.insert(ContactObjectRole, "contact");
        names.insert(ChatAffiliationRole, "chataffiliation");
        names.insert(CallParticipantRoleRole, "callparticipantrole");
        return names;
    }

    // The conference controls of the user's own room; null elsewhere.
    Corlen::MyRoom::MeetMeTeqaActionsHandler* getMeetMeTeqaActionsHandler() const {
        return m_TeqaActions;
    }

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

    // A participant for the contact; the one-to-one chats add the peer so.
    Corlen::Data::CommsSessionParticipant* addParticipant(Corlen::Contacts::IContact* contact) {
        auto* participant = new Corlen::Data::CommsSessionParticipant(this);
        participant->setContact(contact);
        addParticipant(participant);
        return participant;
    }
    // self marks the entry as the user's own.
    void addParticipant(Corlen::Data::CommsSessionParticipant* participant, bool self = false) {
        if (participant && self) participant->setOwnParticipant(true);
        beginInsertRows(QModelIndex(), m_Entries.size(), m_Entries.size());
        m_Entries.append({participant});
        endInsertRows();
    }
    void insertParticipant(int row, Corlen::Data::CommsSessionParticipant* participant) {
        beginInsertRows(QModelIndex(), row, row);
        m_Entries.insert(row, {participant});
        endInsertRows();
    }
    void removeParticipants(int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        for (int row = last; row >= first; --row) m_Entries.removeAt(row);
        endRemoveRows();
    }
    // One reset to these participants, in this order.
    void resetParticipants(const QList<Corlen::Data::CommsSessionParticipant*>& participants) {
        beginResetModel();
        m_Entries.clear();
        for (Corlen::Data::CommsSessionParticipant* participant : participants)
            m_Entries.append({participant});
        endResetModel();
    }
    void rename(const QString& contactId, const QString& newName) {
        emit participantNameChanged(contactId, newName);
    }
    // Announces the handler when it changes.
    void setMeetMeTeqaActionsHandler(Corlen::MyRoom::MeetMeTeqaActionsHandler* handler) {
        if (handler == m_TeqaActions) return;
        m_TeqaActions = handler;
        emit teqaActionsHandlerChanged(handler);
    }

signals:
    void participantNameChanged(QString contactId, QString newName);
    void participantAdded(QStringList names, bool initialList);
    void participantRemoved(QString name,
                            Corlen::Data::CommsSessionParticipant::ChatAffiliation affiliation,
                            Corlen::Data::CommsSessionParticipant::ParticipantLeaveReason reason);
    void participantGuestPending(QString name);
    void guestParticipantAccepted(QString name);
    // A moderation request in the user's own room failed.
    void errorReceived(Corlen::MyRoom::MeetMeErrorType error);
    void teqaActionsHandlerChanged(Corlen::MyRoom::MeetMeTeqaActionsHandler* handler);

private:
    struct Entry {
        QPointer<Corlen::Data::CommsSessionParticipant> participant;
    };
    QList<Entry> m_Entries;
    QPointer<Corlen::MyRoom::MeetMeTeqaActionsHandler> m_TeqaActions;
};

}  // namespace Models
}  // namespace Corlen
