#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Data {

// One file transfer of a chat.
class FTAdapter : public QObject {
    Q_OBJECT
    // What the chat view's transfer row reads.
    Q_PROPERTY(int state READ getState NOTIFY changed)
    Q_PROPERTY(bool isValid READ isValid NOTIFY changed)
    Q_PROPERTY(qint64 size READ getSize NOTIFY changed)
    Q_PROPERTY(qint64 bytesTransferred READ getBytesTransferred NOTIFY changed)
    Q_PROPERTY(int progress READ getProgress NOTIFY changed)
    Q_PROPERTY(bool fileExists READ checkFileExistence NOTIFY changed)
    Q_PROPERTY(bool isRejectedFileType READ isRejectedFileType NOTIFY changed)
    Q_PROPERTY(QString transferId READ getId CONSTANT)
    Q_PROPERTY(QString filename READ getFileName NOTIFY changed)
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
        // The chat view's names; equal values mean the same state.
        SBegin = Idle,
        SAskingUser = WaitingForAnswer,
        SPrepare = Accepted,
        SStarting = Negotiating,
        STransferring = Transferring,
        SSuccess = Completed,
        SDone = 15,
        SCancelled = Cancelled,
        SFailed = Failed,
        SRemoteFailed = Expired,
        SEncryptionRequired = 16,
    };
    Q_ENUM(State)
    enum RejectReason { Declined = 0, Withdrawn = 1, TypeNotAllowed = 2, FileInUse = 3 };
    Q_ENUM(RejectReason)
    enum PartialReason { Corrupted = 0, Interrupted = 1 };
    Q_ENUM(PartialReason)
    // 1 the user's own (outgoing) transfer, 0 an incoming one.
    enum Direction { Incoming = 0, Outgoing = 1, IncomingDirection = Incoming, OutgoingDirection = Outgoing };
    Q_ENUM(Direction)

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
    qint64 getSize() const { return m_Size; }
    qint64 getBytesTransferred() const { return m_Bytes; }
    // Percent of the size transferred, 0 to 100.
    int getProgress() const;
    bool isRejectedFileType() const { return m_RejectedFileType; }

    // Takes an offered file into that local file.
    Q_INVOKABLE void accept(const QUrl& target);
    Q_INVOKABLE void cancel();

    // Whether a file of that size exceeds the configured limit for its
    // direction; no limit is configured by default.
    static bool isFileSizeTooLarge(const Corlen::Configuration::Config* config, qint64 size,
                                   bool outgoing);

    // What the transfer's binding sets as the file moves.
    void setState(int state) {
        m_State = state;
        emit changed();
    }
    void setSize(qint64 size) {
        m_Size = size;
        emit changed();
    }
    void setBytesTransferred(qint64 bytes) {
        m_Bytes = bytes;
        emit changed();
    }
    void setRejectedFileType(bool rejected) {
        m_RejectedFileType = rejected;
        emit changed();
    }
    QList<QUrl> acceptedTargets() const { return m_Accepted; }
    int cancelCount() const { return m_Cancels; }
    void setDirection(int direction) { m_Direction = direction; }
    void setTimeStamp(const QDateTime& time) { m_TimeStamp = time; }
    void setValid(bool valid) {
        m_Valid = valid;
        emit changed();
    }
    void setPeerId(const QString& peer) { m_PeerId = peer; }
    void setFileName(const QString& name) {
        m_FileName = name;
        emit changed();
    }
    void setLocalFilePath(const QString& path) {
        m_LocalPath = path;
        emit changed();
    }
    void reject(RejectReason reason) { emit transferRejected(reason); }
    void partial(PartialReason reason) { emit transferPartial(reason); }

signals:
    void changed();
    // The user's answer, for whatever carries the transfer.
    void acceptRequested(const QUrl& target);
    void cancelRequested();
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
    qint64 m_Size = 0;
    qint64 m_Bytes = 0;
    bool m_RejectedFileType = false;
    QList<QUrl> m_Accepted;
    int m_Cancels = 0;
};

}  // namespace Data
}  // namespace Corlen
