#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/corlen/history_service/history_store.h"

namespace Corlen {
namespace Databases {

// The session's communication history, kept in an encrypted and a plain
// database file. Every service records here what ended (a call, a chat
// conversation); the records last in the user's history file beside the
// plain database, at most maxRecords() of them, the oldest dropped first.
class Comms : public QObject {
    Q_OBJECT
public:
    using Record = HistoryService::HistoryRecord;
    static constexpr int kDefaultMaxRecords = 1000;

    // Without a plain path the history lives in memory only.
    Comms(const QString& encryptedPath, const QString& plainPath, QObject* parent = nullptr);
    ~Comms() override;

    QString encryptedPath() const { return m_EncryptedPath; }
    QString plainPath() const { return m_PlainPath; }

    // Oldest first.
    QList<Record> records() const { return m_Records; }
    // A communication that ended: it gets an id and a start when it has
    // none, its texts are cut to the store's length, and it is written at
    // once.
    void record(Record record);
    void remove(const QStringList& ids);
    void clear();
    // The missed calls are looked at: they count no more.
    void markMissedCallsSeen();
    int unseenMissedCalls() const;

    int maxRecords() const { return m_MaxRecords; }
    void setMaxRecords(int count);

signals:
    void recorded(const Corlen::HistoryService::HistoryRecord& record);
    void removed(const QStringList& ids);
    void missedCallsSeen();

private:
    // Drops the oldest records beyond the limit; their ids.
    QStringList trim();
    void save();

    QString m_EncryptedPath;
    QString m_PlainPath;
    std::unique_ptr<HistoryService::HistoryStore> m_Store;
    QList<Record> m_Records;
    int m_MaxRecords = kDefaultMaxRecords;
};

}  // namespace Databases
}  // namespace Corlen
