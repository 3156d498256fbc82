#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/corlen/user_files/user_data_file.h"

namespace Corlen {
namespace HistoryService {

// One communication of the user's history, written when it ended.
struct HistoryRecord {
    enum class Kind { Call, Chat };
    enum class Direction { Outgoing, Incoming };
    // How it ended for the user.
    enum class Outcome {
        Answered,     // talked (a call), or a conversation (a chat)
        Missed,       // for the user, unanswered (also refused busy by the settings)
        Declined,     // rang here, turned down by the user
        Forwarded,    // sent on to another address
        Transferred,  // moved to another party during the call
        Unanswered,   // ours, the other party did not take it
    };

    QString id;
    Kind kind = Kind::Call;
    Direction direction = Direction::Outgoing;
    Outcome outcome = Outcome::Answered;
    // The other party: its address ("sip:alice@example.org") and the name
    // it gave, shown as text.
    QString address;
    QString name;
    QDateTime start;  // UTC
    int durationSeconds = 0;
    // Why it ended, as the far end said ("Busy Here (486)"); a chat's last
    // message.
    QString detail;
    // A missed call the user has looked at in the history.
    bool seen = false;

    bool operator==(const HistoryRecord& other) const {
        return id == other.id && kind == other.kind && direction == other.direction &&
               outcome == other.outcome && address == other.address && name == other.name &&
               start == other.start && durationSeconds == other.durationSeconds &&
               detail == other.detail && seen == other.seen;
    }
};

// The history file of one user, in that user's data folder: the records,
// oldest first, at most a bounded number of them.
class HistoryStore {
public:
    using ReadResult = UserFiles::UserDataFile::ReadResult;

    static const char* const kFileName;
    // A record is a few hundred bytes; this is far above the row limit.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    // How long a text of a record may be; longer ones are cut on writing.
    static constexpr int kMaxTextLength = 1024;

    explicit HistoryStore(const QString& folder);

    QString filePath() const { return m_File.filePath(); }
    QString setAsidePath() const { return m_File.setAsidePath(); }

    ReadResult read(QList<HistoryRecord>& records);
    bool write(const QList<HistoryRecord>& records) const;

    // The records as the file holds them, and back; false for anything that
    // is not such a list (the parser the store and its fuzz target share).
    static QByteArray encode(const QList<HistoryRecord>& records);
    static bool decode(const QByteArray& bytes, QList<HistoryRecord>& records, QString* why = nullptr);

private:
    UserFiles::UserDataFile m_File;
};

}  // namespace HistoryService
}  // namespace Corlen
