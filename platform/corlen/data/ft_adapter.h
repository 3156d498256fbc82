#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Data {

// One file transfer of a chat.
class FTAdapter : public QObject {
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        Offered = 1,
        Accepted = 2,
        Negotiating = 3,
        Transferring = 4,
        Paused = 5,
        Resuming = 6,
        Completed = 7,
        Cancelled = 8,
        Failed = 9,
        Rejected = 10,
        Removed = 11,
        // Offered to the user, who has not answered yet.
        WaitingForAnswer = 12,
        Expired = 13,
        Retrying = 14,
    };
    Q_ENUM(State)
    enum RejectReason { Declined = 0, Withdrawn = 1, TypeNotAllowed = 2, FileInUse = 3 };
    Q_ENUM(RejectReason)
    enum PartialReason { Corrupted = 0, Interrupted = 1 };
    Q_ENUM(PartialReason)
    // 1 the user's own (outgoing) transfer, 0 an incoming one.
    enum Direction { Incoming = 0, Outgoing = 1 };

    explicit FTAdapter(const QString& id, QObject* parent = nullptr);

    QString getId() const { return m_Id; }
    int getState() const { return m_State; }
    int getDirection() const { return m_Direction; }
    QDateTime getTimeStamp() const { return m_TimeStamp; }
    bool isValid() const { return m_Valid; }
    QString getPeerId() const { return m_PeerId; }
    QString getFileName() const { return m_FileName; }
    QString getLocalFilePath() const { return m_LocalPath; }
    // True when the local file exists.
    bool checkFileExistence() const;

    // Whether a file of that size exceeds the configured limit for its
    // direction; no limit is configured by default.
    static bool isFileSizeTooLarge(const Corlen::Configuration::Config* config, qint64 size,
                                   bool outgoing);

    // Control face.
    void setState(int state) { m_State = state; }
    void setDirection(int direction) { m_Direction = direction; }
    void setTimeStamp(const QDateTime& time) { m_TimeStamp = time; }
    void setValid(bool valid) { m_Valid = valid; }
    void setPeerId(const QString& peer) { m_PeerId = peer; }
    void setFileName(const QString& name) { m_FileName = name; }
    void setLocalFilePath(const QString& path) { m_LocalPath = path; }
    void reject(RejectReason reason) { emit transferRejected(reason); }
    void partial(PartialReason reason) { emit transferPartial(reason); }

signals:
    void transferRejected(Corlen::Data::FTAdapter::RejectReason reason);
    void transferPartial(Corlen::Data::FTAdapter::PartialReason reason);

private:
    QString m_Id;
    int m_State = Idle;
    int m_Direction = Incoming;
    QDateTime m_TimeStamp;
    bool m_Valid = true;
    QString m_PeerId;
    QString m_FileName;
    QString m_LocalPath;
};

}  // namespace Data
}  // namespace Corlen
