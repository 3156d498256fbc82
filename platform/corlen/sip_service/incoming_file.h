#pragma once

#include <QSet>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <memory>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"
#include "platform/corlen/sip_service/transfer_file.h"

namespace Ovra {
namespace Filetransfers {
class IncomingTransferPtr;
enum FtError : int32_t;
}  // namespace Filetransfers
namespace Sip {
namespace Msrp {
class IncomingTransferPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

// A file a peer offers. Accepted, it is written into a hidden part file in
// the folder and takes its final name only once every byte is in and its
// hash, when offered, agrees: a transfer that ends otherwise leaves nothing
// behind.
class IncomingFile : public TransferFile, public Ovra::Events::Object {
    Q_OBJECT
public:
    using TransferRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Filetransfers::IncomingTransferPtr>;
    using MsrpTransferRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Msrp::IncomingTransferPtr>;

    struct Limits {
        qint64 maxSize = 0;  // 0: no cap
        int stallMs = 60000;
    };

    // An offer past the cap or the folder's free space is refused at once.
    IncomingFile(const MsrpTransferRef& transfer, const QString& peer, const QString& downloadFolder,
                 Limits limits, QObject* parent = nullptr);
    ~IncomingFile() override;

    QString type() const { return m_Type; }
    // SHA-1 as lowercase hexadecimal digits; empty when not offered.
    QString hash() const { return m_Hash; }

    // Takes the file into the download folder; a target path the user
    // chose puts it into that path's folder under that name instead.
    void accept(const QString& target = QString());
    void decline();
    void cancel() override;
    void hangUp() override;

    // Slots of the library's transfer.
    void onOpened(TransferRef transfer);
    void onData(TransferRef transfer, int64_t position, Ovra::Bytes data);
    void onCompleted(TransferRef transfer);
    void onFailed(TransferRef transfer, Ovra::Filetransfers::FtError error);

protected:
    void stalled() override;

private:
    // Ends the transfer here: the library's side closed, the part file gone.
    void fail(State state, Reason reason);
    bool hashAgrees();

    MsrpTransferRef m_Transfer;
    QString m_Folder;
    QString m_WantedName;
    QString m_Type;
    QString m_Hash;
    Limits m_Limits;
    std::unique_ptr<QTemporaryFile> m_Part;
};

}  // namespace SipService
}  // namespace Corlen
