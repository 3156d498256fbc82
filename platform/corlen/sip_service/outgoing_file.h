#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"
#include "platform/corlen/sip_service/transfer_file.h"

namespace Ovra {
namespace Filetransfers {
class OutgoingTransferPtr;
enum FtError : int32_t;
}  // namespace Filetransfers
namespace Sip {
namespace Msrp {
class ControllerPtr;
class OutgoingTransferPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Ovra {
namespace Sip {
class MessagePtr;
namespace Dialogs {
class SessionPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

class FileDigest;

// A file of the user's offered to a peer: its name, size, type and SHA-1
// go in the offer (made once the file is read through, off this thread), and
// its bytes are read from disk as the library asks.
class OutgoingFile : public TransferFile, public Ovra::Events::Object {
    Q_OBJECT
public:
    using TransferRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Filetransfers::OutgoingTransferPtr>;
    using ControllerRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Msrp::ControllerPtr>;

    OutgoingFile(const ControllerRef& controller, const QString& peer, const QString& path, int stallMs,
                 QObject* parent = nullptr);
    ~OutgoingFile() override;

    // Reads the file's hash, then offers it; false, and Failed, when it
    // cannot be opened. A file unreadable to its end or an offer that cannot
    // go ends Failed later.
    bool start();
    void cancel() override;
    void hangUp() override;
    // What the peer's refusal said, when it gave a text to show.
    QString peerText() const { return m_PeerText; }

    // Slots of the library's transfer.
    void onDataRequest(TransferRef transfer, int64_t offset, int64_t length, Ovra::Bytes& data);
    void onOpened(TransferRef transfer);
    void onProgress(TransferRef transfer, int32_t percent, int64_t, int64_t);
    void onCompleted(TransferRef transfer);
    void onFailed(TransferRef transfer, Ovra::Filetransfers::FtError error);
    // The offer's INVITE session ended, with the message that ended it.
    void onSessionClosed(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr> session,
                         Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr> message);

protected:
    void stalled() override;

private:
    void offer(bool readable, const QByteArray& sha1Hex);
    void endSession();

    ControllerRef m_Controller;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Msrp::OutgoingTransferPtr> m_Transfer;
    QFile m_File;
    FileDigest* m_Digest = nullptr;  // a child
    QString m_PeerText;
    // The receiver turned the offer down (603 Decline).
    bool m_Declined = false;
};

}  // namespace SipService
}  // namespace Corlen
