#include "platform/corlen/controllers/file_transfer_binding.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/sip_service/incoming_file.h"
#include "platform/corlen/sip_service/transfer_file.h"

namespace Corlen {
namespace Controllers {

using Data::FTAdapter;
using SipService::TransferFile;

Data::FTAdapter* FileTransferBinding::rowFor(TransferFile* file) {
    auto* row = new FTAdapter(QUuid::createUuid().toString(QUuid::WithoutBraces));
    row->setDirection(file->isIncoming() ? FTAdapter::Incoming : FTAdapter::Outgoing);
    row->setPeerId(file->peer());
    row->setTimeStamp(QDateTime::currentDateTimeUtc());
    new FileTransferBinding(file, row);
    return row;
}

int FileTransferBinding::rowStateOf(const TransferFile& file) {
    switch (file.state()) {
    case TransferFile::Offered:
        return file.isIncoming() ? FTAdapter::SAskingUser : FTAdapter::SBegin;
    case TransferFile::Accepting:
        return FTAdapter::SStarting;
    case TransferFile::Transferring:
        return FTAdapter::STransferring;
    case TransferFile::Completed:
        return file.isIncoming() ? FTAdapter::SSuccess : FTAdapter::SDone;
    case TransferFile::Declined:
    case TransferFile::Cancelled:
        return FTAdapter::SCancelled;
    case TransferFile::Failed:
        return file.reason() == TransferFile::Stalled ? FTAdapter::SRemoteFailed : FTAdapter::SFailed;
    }
    return FTAdapter::SFailed;
}

FileTransferBinding::FileTransferBinding(TransferFile* file, FTAdapter* row)
    : QObject(row), m_File(file), m_Row(row) {
    connect(file, &TransferFile::changed, this, &FileTransferBinding::update);
    connect(row, &FTAdapter::acceptRequested, this, [this](const QUrl& target) {
        if (auto* incoming = qobject_cast<SipService::IncomingFile*>(m_File.data()))
            incoming->accept(target.isLocalFile() ? target.toLocalFile() : QString());
    });
    connect(row, &FTAdapter::cancelRequested, this, [this] {
        if (m_File) m_File->cancel();
    });
    connect(file, &QObject::destroyed, this, [this] {
        if (m_Row->getState() != FTAdapter::SSuccess && m_Row->getState() != FTAdapter::SDone)
            m_Row->setState(FTAdapter::SFailed);
    });
    update();
}

void FileTransferBinding::update() {
    if (!m_File) return;
    const QString path = m_File->localPath();
    // An incoming row names the file as it was saved, once it was.
    m_Row->setFileName(m_File->isIncoming() && !path.isEmpty() ? QFileInfo(path).fileName() : m_File->name());
    m_Row->setSize(qMax<qint64>(0, m_File->size()));
    m_Row->setBytesTransferred(m_File->bytesTransferred());
    if (!path.isEmpty()) m_Row->setLocalFilePath(path);
    const int state = rowStateOf(*m_File);
    if (state == m_Row->getState()) return;
    m_Row->setState(state);
    // The chat tells of a received file that is not the one offered.
    if (m_File->reason() == TransferFile::HashMismatch) m_Row->partial(FTAdapter::Corrupted);
}

}  // namespace Controllers
}  // namespace Corlen
