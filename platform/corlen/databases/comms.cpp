#include "platform/corlen/databases/comms.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace Corlen {
namespace Databases {

namespace {

bool isUnseenMissedCall(const Comms::Record& record) {
    return record.kind == Comms::Record::Kind::Call && record.outcome == Comms::Record::Outcome::Missed &&
           !record.seen;
}

}  // namespace

Comms::Comms(const QString& encryptedPath, const QString& plainPath, QObject* parent)
    : QObject(parent), m_EncryptedPath(encryptedPath), m_PlainPath(plainPath) {
    if (plainPath.isEmpty()) return;
    m_Store.reset(new HistoryService::HistoryStore(QFileInfo(plainPath).absolutePath()));
    m_Store->read(m_Records);
    // A file written under a larger limit.
    if (!trim().isEmpty()) save();
}

Comms::~Comms() = default;

void Comms::record(Record record) {
    if (record.id.isEmpty()) record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!record.start.isValid()) record.start = QDateTime::currentDateTimeUtc();
    record.start = record.start.toUTC();
    // Names and texts come from the network: kept as long as the store keeps them.
    for (QString* text : {&record.address, &record.name, &record.detail})
        text->truncate(HistoryService::HistoryStore::kMaxTextLength);
    for (const Record& kept : qAsConst(m_Records))
        if (kept.id == record.id) return;
    m_Records << record;
    const QStringList dropped = trim();
    save();
    if (!dropped.isEmpty()) emit removed(dropped);
    emit recorded(record);
}

void Comms::remove(const QStringList& ids) {
    QStringList gone;
    for (int i = m_Records.size() - 1; i >= 0; --i)
        if (ids.contains(m_Records.at(i).id)) gone << m_Records.takeAt(i).id;
    if (gone.isEmpty()) return;
    save();
    emit removed(gone);
}

void Comms::clear() {
    QStringList all;
    for (const Record& record : qAsConst(m_Records)) all << record.id;
    remove(all);
}

void Comms::markMissedCallsSeen() {
    bool changed = false;
    for (Record& record : m_Records)
        if (isUnseenMissedCall(record)) {
            record.seen = true;
            changed = true;
        }
    if (!changed) return;
    save();
    emit missedCallsSeen();
}

int Comms::unseenMissedCalls() const {
    return static_cast<int>(std::count_if(m_Records.begin(), m_Records.end(), isUnseenMissedCall));
}

void Comms::setMaxRecords(int count) {
    m_MaxRecords = qMax(1, count);
    const QStringList dropped = trim();
    if (dropped.isEmpty()) return;
    save();
    emit removed(dropped);
}

QStringList Comms::trim() {
    QStringList dropped;
    while (m_Records.size() > m_MaxRecords) dropped << m_Records.takeFirst().id;
    return dropped;
}

void Comms::save() {
    if (m_Store) m_Store->write(m_Records);
}

}  // namespace Databases
}  // namespace Corlen
