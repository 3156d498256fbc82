#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"

namespace Ovra {
namespace Filetransfers {
class IncomingTransferPtr;
}
namespace Msrp {
class StackPtr;
}
namespace Sip {
class StackPtr;
namespace Msrp {
class ControllerPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Corlen {
namespace SipService {

class IncomingFile;
class OutgoingFile;
class TransferFile;

// Files to and from peers over MSRP, on the user's SIP stack: an MSRP stack
// of its own listening on a free port, and libovra's file-transfer
// controller, whose offers become IncomingFiles.
class FileTransfers : public QObject, public Ovra::Events::Object {
    Q_OBJECT
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Options {
        QString downloadFolder;
        unsigned short firstMsrpPort = 2855;  // where the search for a port starts
        qint64 maxReceiveSize = 0;            // 0: no cap
        int stallMs = 60000;
    };

    FileTransfers(const SmartPtr<Ovra::Sip::StackPtr>& stack, Options options, QObject* parent = nullptr);
    ~FileTransfers() override;

    // Listens for MSRP; false when no port was free.
    bool start();
    unsigned short msrpPort() const { return m_Port; }
    QString downloadFolder() const { return m_Options.downloadFolder; }
    void setDownloadFolder(const QString& folder) { m_Options.downloadFolder = folder; }
    void setMaxReceiveSize(qint64 size) { m_Options.maxReceiveSize = size; }

    // Offers the file at path to the SIP address; the transfer stays here.
    OutgoingFile* send(const QString& peer, const QString& path);
    // Every transfer of the session, oldest first.
    QList<TransferFile*> transfers() const;
    // Ends every file's session; the peers hear of those still running.
    void hangUpAll();

    void onIncoming(SmartPtr<Ovra::Filetransfers::IncomingTransferPtr> transfer);

signals:
    void offered(Corlen::SipService::IncomingFile* file);

private:
    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    Options m_Options;
    SmartPtr<Ovra::Msrp::StackPtr> m_Msrp;
    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> m_Controller;
    QList<QPointer<TransferFile>> m_Transfers;
    unsigned short m_Port = 0;
};

}  // namespace SipService
}  // namespace Corlen
