#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace Corlen {
namespace SipService {

// One file on its way to or from a peer, as the face shows it: what it is,
// how far it got and how it ended.
class TransferFile : public QObject {
    Q_OBJECT
public:
    enum State { Offered, Accepting, Transferring, Completed, Declined, Cancelled, Failed };
    enum Reason {
        NoReason,
        TooLarge,       // past the configured cap
        NoSpace,        // past the free space of the download folder
        Stalled,        // nothing moved for the stall time
        Unreadable,     // the file to send cannot be read
        Unwritable,     // the received file cannot be written
        HashMismatch,   // the received bytes are not the offered file
        PeerFailed,     // the peer or the network ended it
    };
    Q_ENUM(State)
    Q_ENUM(Reason)

    State state() const { return m_State; }
    Reason reason() const { return m_Reason; }
    bool isIncoming() const { return m_Incoming; }
    bool isFinished() const { return m_State >= Completed; }
    // The peer's SIP address.
    QString peer() const { return m_Peer; }
    // The file's own name (the offered one for an incoming file).
    QString name() const { return m_Name; }
    // -1 when the peer did not say.
    qint64 size() const { return m_Size; }
    qint64 bytesTransferred() const { return m_Bytes; }
    // The file on this side: the source, or the received file once whole.
    QString localPath() const { return m_LocalPath; }

    // Ends the transfer from this side.
    virtual void cancel() = 0;
    // Ends the file's session, whatever became of the file.
    virtual void hangUp() = 0;

signals:
    void changed();

protected:
    TransferFile(bool incoming, const QString& peer, int stallMs, QObject* parent);

    void setName(const QString& name) { m_Name = name; }
    void setSize(qint64 size) { m_Size = size; }
    void setLocalPath(const QString& path) { m_LocalPath = path; }
    // Bytes moved: the stall time starts again.
    void setBytes(qint64 bytes);
    void setState(State state, Reason reason = NoReason);
    void watchForStall();
    // Nothing moved for the stall time.
    virtual void stalled() = 0;

private:
    const bool m_Incoming;
    const QString m_Peer;
    QString m_Name;
    QString m_LocalPath;
    qint64 m_Size = -1;
    qint64 m_Bytes = 0;
    State m_State = Offered;
    Reason m_Reason = NoReason;
    QTimer m_Stall;
};

}  // namespace SipService
}  // namespace Corlen
