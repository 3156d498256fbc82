#include "platform/corlen/models/timeline.h"

#include <algorithm>

#include <QStandardItemModel>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/party_contact.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/models/timeline_filter.h"

namespace Corlen {
namespace Models {

namespace {

// The roles the history list's rows read.
enum Role {
    EntryRole = Qt::UserRole + 1,  // the selection proxies' source object
    ItemTypeRole,
    ItemSubtypeRole,
    UserNameRole,
    TimestampRole,
    MyRoomRole,
    AdHocRoomRole,
};

using Record = HistoryService::HistoryRecord;

TimelineEntry::SubType subTypeOf(const Record& record) {
    if (record.kind == Record::Kind::Chat) return TimelineEntry::Chat;
    switch (record.outcome) {
        case Record::Outcome::Missed: return TimelineEntry::MissedCall;
        case Record::Outcome::Forwarded: return TimelineEntry::Forwarded;
        case Record::Outcome::Transferred: return TimelineEntry::Transferred;
        default: break;
    }
    return record.direction == Record::Direction::Incoming ? TimelineEntry::IncomingCall
                                                           : TimelineEntry::OutgoingCall;
}

// "alice@example.org" of "sip:alice@example.org".
QString addressLine(const QString& address) {
    for (const char* scheme : {"sip:", "sips:", "tel:", "xmpp:"})
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return address.mid(static_cast<int>(qstrlen(scheme)));
    return address;
}

bool isUnseenMissedCall(const TimelineEntry* entry) {
    return entry && entry->isCallEntry() && entry->isMissed() && entry->hasNewComms();
}

}  // namespace

Timeline::Timeline(QObject* contactsManager, QObject* comms, QObject* callHistoryController,
                   QObject* callController, int voiceMailKind, bool chatEnabled, QObject* parent)
    : QObject(parent),
      m_Contacts(contactsManager),
      m_History(qobject_cast<Databases::Comms*>(comms)),
      m_VoiceMailKind(voiceMailKind),
      m_ChatEnabled(chatEnabled) {
    Q_UNUSED(callHistoryController) Q_UNUSED(callController)
    if (!m_History) return;
    for (const Record& record : m_History->records()) addRecord(record);
    connect(m_History, &Databases::Comms::recorded, this, &Timeline::addRecord);
    connect(m_History, &Databases::Comms::removed, this, &Timeline::removeEntries);
    connect(m_History, &Databases::Comms::missedCallsSeen, this, &Timeline::missedCallsSeen);
}

QAbstractItemModel* Timeline::getEntriesModel() const {
    if (!m_Entries) {
        m_Entries = new QStandardItemModel(const_cast<Timeline*>(this));
        static const QPair<int, const char*> kRowRoles[] = {
            {ItemTypeRole, "timeline_itemtype"}, {ItemSubtypeRole, "timeline_itemsubtype"},
            {UserNameRole, "username"},          {TimestampRole, "timestamp"},
            {MyRoomRole, "isMyRoom"},            {AdHocRoomRole, "isAdHocRoom"},
        };
        QHash<int, QByteArray> names = m_Entries->roleNames();
        for (const auto& role : kRowRoles) names.insert(role.first, role.second);
        m_Entries->setItemRoleNames(names);
    }
    return m_Entries;
}

void Timeline::addEntry(TimelineEntry* entry) {
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(entry), EntryRole);
    row->setData(entry->getType(), ItemTypeRole);
    row->setData(entry->subType(), ItemSubtypeRole);
    row->setData(entry->date(), TimestampRole);
    row->setData(false, MyRoomRole);
    row->setData(false, AdHocRoomRole);
    auto* model = static_cast<QStandardItemModel*>(getEntriesModel());
    // Newest first: the history's records come oldest first.
    if (m_History) {
        row->setData(entry->participants(), UserNameRole);
        row->setData(addressLine(entry->address()), Qt::DisplayRole);
        model->insertRow(0, row);
    } else {
        model->appendRow(row);
    }
}

void Timeline::addRecord(const Record& record) {
    auto* entry = new TimelineEntry(this);
    entry->setId(record.id);
    entry->setType(record.kind == Record::Kind::Chat ? TimelineEntry::ChatEntry : TimelineEntry::CallEntry);
    entry->setDirection(record.direction == Record::Direction::Incoming ? TimelineEntry::Incoming
                                                                        : TimelineEntry::Outgoing);
    entry->setSubType(subTypeOf(record));
    const bool missed = record.kind == Record::Kind::Call && record.outcome == Record::Outcome::Missed;
    entry->setMissed(missed);
    entry->setHasNewComms(missed && !record.seen);
    entry->setDate(record.start.toLocalTime());
    entry->setAddress(record.address);
    entry->setPhone(record.address);
    entry->setDuration(QTime(0, 0).addSecs(record.durationSeconds));
    entry->setMessage(record.kind == Record::Kind::Chat ? record.detail : record.address);
    // The name the other party gave, shown where no contact names it.
    entry->setParticipants(record.name.isEmpty() ? addressLine(record.address) : record.name);
    if (auto* contacts = qobject_cast<Contacts::Contacts*>(m_Contacts.data())) {
        Contacts::IContact* contact = Contacts::partyContact(*contacts, record.address, entry->participants());
        entry->setContact(contact);
        // The row offers what its contact offers; with a temporary contact
        // at least calling or chatting back.
        QList<Actions::ActionData> actions = contact ? contact->getActions() : QList<Actions::ActionData>();
        if (contact && actions.isEmpty())
            actions << Actions::ActionData(entry->isCallEntry() ? Actions::Action::Call : Actions::Action::Chat);
        entry->setActions(actions);
    }
    addEntry(entry);
    countHistory();
}

void Timeline::removeEntries(const QStringList& ids) {
    auto* model = static_cast<QStandardItemModel*>(getEntriesModel());
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        auto* entry = qobject_cast<TimelineEntry*>(model->item(row)->data(EntryRole).value<QObject*>());
        if (!entry || !ids.contains(entry->getId())) continue;
        model->removeRow(row);
        entry->deleteLater();
    }
    countHistory();
}

void Timeline::missedCallsSeen() {
    auto* model = static_cast<QStandardItemModel*>(getEntriesModel());
    for (int row = 0; row < model->rowCount(); ++row) {
        auto* entry = qobject_cast<TimelineEntry*>(model->item(row)->data(EntryRole).value<QObject*>());
        if (isUnseenMissedCall(entry)) entry->setHasNewComms(false);
    }
    countHistory();
}

void Timeline::countHistory() {
    if (!m_History) return;
    const int missed = m_History->unseenMissedCalls();
    if (missed != m_MissedCalls) {
        m_MissedCalls = missed;
        emit countsChanged();
    }
    if (missed + m_MissedChats != m_NewComms) setNewCommsCount(missed + m_MissedChats);
}

void Timeline::deleteEntry(const QString& id) {
    if (m_History) {
        const QList<Record> records = m_History->records();
        if (std::any_of(records.begin(), records.end(), [&id](const Record& record) { return record.id == id; })) {
            m_History->remove({id});
            return;
        }
    }
    deleteVoiceMail(id);
}

void Timeline::clearHistory() {
    if (m_History) m_History->clear();
}

void Timeline::clearMissedHistory() {
    clearMissedChatItems();
    clearMissedCalls();
    clearUnreadVoiceMails();
}

void Timeline::clearMissedCalls() {
    if (m_History)
        m_History->markMissedCallsSeen();
    else
        setCounts(m_MissedChats, 0, m_UnreadVoiceMails);
}

void Timeline::clearMissedChatItems() {
    setCounts(0, m_MissedCalls, m_UnreadVoiceMails);
    countHistory();
}

void Timeline::clearUnreadVoiceMails() { setCounts(m_MissedChats, m_MissedCalls, 0); }

bool TimelineFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto* entry = qobject_cast<const TimelineEntry*>(index.data(EntryRole).value<QObject*>());
    if (!entry) return false;
    switch (entry->getType()) {
        case TimelineEntry::CallEntry: return m_Type == Call;
        case TimelineEntry::ChatEntry: return m_Type == Chat;
        case TimelineEntry::VoiceMailEntry: return m_Type == VoiceMail;
    }
    return false;
}

}  // namespace Models
}  // namespace Corlen
