#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTime>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/icontact.h"

class QAbstractItemModel;
class QStandardItemModel;

namespace Corlen {
namespace Databases {
class Comms;
}
namespace HistoryService {
struct HistoryRecord;
}
namespace Models {

class TimelineEntry;

// The session's communications history: the count of new communications
// that the Dock badge shows, and marking what is new as seen.
class Timeline : public QObject {
    Q_OBJECT
    Q_PROPERTY(int missedChatCount READ missedChatCount NOTIFY countsChanged)
    Q_PROPERTY(int missedCallsCount READ missedCallsCount NOTIFY countsChanged)
    Q_PROPERTY(int unreadVoiceMailsCount READ unreadVoiceMailsCount NOTIFY countsChanged)
    Q_PROPERTY(bool voicemailRetrievalFailed READ voicemailRetrievalFailed NOTIFY retrievalChanged)
    Q_PROPERTY(bool calllogsRetrievalFailed READ calllogsRetrievalFailed NOTIFY retrievalChanged)
public:
    using QObject::QObject;
    // voiceMailKind: 0 no visual voice mail, 1 audio, 2 audio and video.
    // With the session's communication history (comms, a
    // Databases::Comms) the entries are its records, newest first, each
    // with the listed contact of its address (else a temporary one), and
    // the missed calls not yet seen are the new communications.
    Timeline(QObject* contactsManager, QObject* comms, QObject* callHistoryController,
             QObject* callController, int voiceMailKind, bool chatEnabled, QObject* parent);

    // The entries, one a row, the entry under the source-object role that
    // the selection proxies read (Qt::UserRole + 1).
    QAbstractItemModel* getEntriesModel() const;
    // An entry the history gained: a record of the history file, or a voice
    // mail once a voice mail service stands behind the history (none does
    // yet).
    void addEntry(Corlen::Models::TimelineEntry* entry);

    int voiceMailKind() const { return m_VoiceMailKind; }
    bool chatEnabled() const { return m_ChatEnabled; }
    void emitCallContactSynchronized(Corlen::Contacts::IContact* contact) {
        emit callContactSynchronized(contact);
    }
    void emitVoicemailDeleteFailed() { emit voicemailDeleteFailed(); }
    void emitVoicemailSetReadStatusFailed() { emit voicemailSetReadStatusFailed(); }

    int newCommsCount() const { return m_NewComms; }
    // When the user last looked at the call logs; the missed calls before
    // it count as seen.
    QDateTime getLastCallLogsVisitTime() const { return m_LastCallLogsVisit; }
    void setLastCallLogsVisitTime(const QDateTime& time) { m_LastCallLogsVisit = time; }

    // The count of new communications; the history's unseen missed calls and
    // the missed chats set it.
    void setNewCommsCount(int count) {
        m_NewComms = count;
        emit newCommsCountChanged();
    }

    int missedChatCount() const { return m_MissedChats; }
    int missedCallsCount() const { return m_MissedCalls; }
    int unreadVoiceMailsCount() const { return m_UnreadVoiceMails; }
    bool voicemailRetrievalFailed() const { return m_VoiceMailsFailed; }
    bool calllogsRetrievalFailed() const { return m_CallLogsFailed; }
    // The ids of an entry's unread messages, as one text.
    Q_INVOKABLE QString getUnreadMsgIds(QObject* entry) const { return m_UnreadIds.value(entry); }
    // The missed calls follow the history; the missed chats and unread
    // voice mails stay 0 until a chat archive and a voice mail service count
    // them.
    void setCounts(int missedChats, int missedCalls, int unreadVoiceMails) {
        if (missedChats == m_MissedChats && missedCalls == m_MissedCalls &&
            unreadVoiceMails == m_UnreadVoiceMails)
            return;
        m_MissedChats = missedChats;
        m_MissedCalls = missedCalls;
        m_UnreadVoiceMails = unreadVoiceMails;
        emit countsChanged();
    }
    void setRetrievalFailed(bool voiceMails, bool callLogs) {
        m_VoiceMailsFailed = voiceMails;
        m_CallLogsFailed = callLogs;
        emit retrievalChanged();
    }
    void setUnreadMsgIds(QObject* entry, const QString& ids) { m_UnreadIds.insert(entry, ids); }

public slots:
    // Marks everything new seen: missed chats and calls, unread voice mails.
    void clearMissedHistory();
    // Marks the missed calls seen, in the history when there is one.
    void clearMissedCalls();
    void clearMissedChatItems();
    void clearUnreadVoiceMails();
    // What the voice mail player follows; no player runs yet.
    void mediaMuteChanged(bool mute) { Q_UNUSED(mute) }
    void mediaVolumeChanged(int volume) { Q_UNUSED(volume) }
    void pauseMedia() {}
    // The call logs of a call-log service; the history file holds the calls
    // this program made and took, and no such service answers yet.
    void fetchCallLogs() {}
    // Asks the voice mail service to delete the message of that entry id
    // (voiceMailDeleteRequested); a refusal comes back as
    // voicemailDeleteFailed().
    void deleteVoiceMail(const QString& id) { emit voiceMailDeleteRequested(id); }
    // Deletes the entry of that id: a call or chat leaves the history file,
    // a voice mail message goes to deleteVoiceMail().
    void deleteEntry(const QString& id);
    // Deletes every call and chat of the history.
    void clearHistory();

signals:
    void newCommsCountChanged();
    void countsChanged();
    void retrievalChanged();
    void callContactSynchronized(Corlen::Contacts::IContact* contact);
    void voicemailDeleteFailed();
    void voicemailSetReadStatusFailed();
    // For the voice mail service: delete the message of that entry id.
    void voiceMailDeleteRequested(const QString& id);

private:
    void addRecord(const Corlen::HistoryService::HistoryRecord& record);
    void removeEntries(const QStringList& ids);
    void missedCallsSeen();
    // The counts as the history has them.
    void countHistory();

    QPointer<QObject> m_Contacts;
    QPointer<Corlen::Databases::Comms> m_History;
    int m_VoiceMailKind = 0;
    bool m_ChatEnabled = false;
    QDateTime m_LastCallLogsVisit;
    mutable QStandardItemModel* m_Entries = nullptr;
    int m_NewComms = 0;
    int m_MissedChats = 0;
    int m_MissedCalls = 0;
    int m_UnreadVoiceMails = 0;
    bool m_VoiceMailsFailed = false;
    bool m_CallLogsFailed = false;
    QHash<QObject*, QString> m_UnreadIds;
};

// One entry of the communications history, an action source of the contact
// kind for the contact it was with.
class TimelineEntry : public Corlen::Actions::Source {
    Q_OBJECT
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(int subType READ subType CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QTime duration READ duration CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(bool hasNewComms READ hasNewComms NOTIFY newCommsChanged)
    // The names of a group entry's participants, joined.
    Q_PROPERTY(QString participants READ participants CONSTANT)
public:
    enum Type { CallEntry = 0, ChatEntry = 1, VoiceMailEntry = 2 };
    Q_ENUM(Type)
    enum Direction { Outgoing = 0, Incoming = 1 };
    Q_ENUM(Direction)
    // How an entry came about; the history shows the name, the hover card
    // a line by it.
    // A call entry (any of the call kinds).
    Q_INVOKABLE bool isCallEntry() const { return m_Type == CallEntry; }
    enum SubType {
        Regular = 0,
        Conference = 1,
        Forwarded = 2,
        Transferred = 3,
        GroupChat = 4,
        Chat = 5,
        MissedCall = 6,
        OutgoingCall = 7,
        IncomingCall = 8,
        Voice = 9,
        Video = 10,
        Fax = 11,
        GroupAlertChat = 12,
        GroupAliasChat = 13,
    };
    Q_ENUM(SubType)

    explicit TimelineEntry(QObject* parent = nullptr) : Corlen::Actions::Source(parent) {
        setSourceType(ContactSource);
    }

    Corlen::Contacts::IContact* getContact() const {
        return qobject_cast<Corlen::Contacts::IContact*>(m_Contact.data());
    }
    Corlen::Contacts::IContact* partyContact() const override { return getContact(); }
    // The entry's id in the history store.
    QString getId() const { return m_Id; }
    void setId(const QString& id) { m_Id = id; }
    // Whether the entry holds communications the user has not seen.
    bool hasNewComms() const { return m_NewComms; }
    Type getType() const { return m_Type; }
    Direction direction() const { return m_Direction; }
    Q_INVOKABLE bool isMissed() const { return m_Missed; }
    QString participants() const { return m_Participants; }
    // A voice mail's medium: 0 audio, 1 video, others fax.
    int getMedium() const { return m_Medium; }

    // The address the entry was with (a contact's, a room's).
    QString address() const { return m_Address; }
    QDateTime date() const { return m_Date; }
    int subType() const { return m_SubType; }
    // A chat entry's last message; a call entry's number.
    QString message() const { return m_Message; }
    QString phone() const { return m_Phone; }
    // A voice or video mail's length; a fax's size in bytes.
    QTime duration() const { return m_Duration; }
    qint64 size() const { return m_Size; }
    // The history fills these from its record (Timeline::addRecord).
    void setDate(const QDateTime& date) { m_Date = date; }
    void setSubType(SubType subType) { m_SubType = subType; }
    void setMessage(const QString& message) { m_Message = message; }
    void setPhone(const QString& phone) { m_Phone = phone; }
    void setDuration(const QTime& duration) { m_Duration = duration; }
    void setSize(qint64 size) { m_Size = size; }
    void setAddress(const QString& address) { m_Address = address; }
    void setContact(Corlen::Contacts::IContact* contact) { m_Contact = contact; }
    void setHasNewComms(bool newComms) {
        m_NewComms = newComms;
        emit newCommsChanged();
    }
    void setParticipants(const QString& participants) { m_Participants = participants; }
    void setType(Type type) { m_Type = type; }
    void setDirection(Direction direction) { m_Direction = direction; }
    void setMissed(bool missed) { m_Missed = missed; }
    void setMedium(int medium) { m_Medium = medium; }

public slots:
    void resetMissedCalls() { m_Missed = false; }

signals:
    void voiceMailRead();
    void voiceMailUnRead();
    void dismissUnreadMessages();
    void newCommsChanged();

private:
    QString m_Id;
    QString m_Address;
    QDateTime m_Date;
    int m_SubType = Regular;
    QString m_Message;
    QString m_Phone;
    QTime m_Duration;
    qint64 m_Size = 0;
    QPointer<QObject> m_Contact;
    bool m_NewComms = false;
    Type m_Type = CallEntry;
    Direction m_Direction = Outgoing;
    bool m_Missed = false;
    int m_Medium = 0;
    QString m_Participants;
};

}  // namespace Models
}  // namespace Corlen
