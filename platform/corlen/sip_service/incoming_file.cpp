#include "platform/corlen/sip_service/incoming_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "platform/corlen/sip_service/download_name.h"

OVRA_LOG_SOURCE("corlen/sip_service/incoming_file")

namespace Corlen {
namespace SipService {

namespace {

QString text(const Ovra::Bytes& b) { return QString::fromUtf8(b.Ptr(), static_cast<int>(b.Length())); }

// Hexadecimal digits only, in lowercase: peers write the pairs with colons.
QString plainHex(const QString& hash) {
    QString out;
    for (const QChar c : hash)
        if (c.isLetterOrNumber()) out += c.toLower();
    return out;
}

}  // namespace

IncomingFile::IncomingFile(const MsrpTransferRef& transfer, const QString& peer, const QString& downloadFolder,
                           Limits limits, QObject* parent)
    : TransferFile(true, peer, limits.stallMs, parent),
      m_Transfer(transfer),
      m_Folder(downloadFolder),
      m_Limits(limits) {
    const auto& d = m_Transfer->getDescriptor();
    if (!d.isNull()) {
        setName(text(d->name));
        setSize(d->size);
        m_Type = text(d->type);
        m_Hash = plainHex(text(d->hash));
    }
    Ovra::Events::Connect(m_Transfer->sigOpened, this, &IncomingFile::onOpened);
    Ovra::Events::Connect(m_Transfer->sigData, this, &IncomingFile::onData);
    Ovra::Events::Connect(m_Transfer->sigCompleted, this, &IncomingFile::onCompleted);
    Ovra::Events::Connect(m_Transfer->sigFailed, this, &IncomingFile::onFailed);
    if (m_Limits.maxSize > 0 && size() > m_Limits.maxSize) {
        OVRA_WARN << "Offered file of " << size() << " bytes refused: the cap is " << m_Limits.maxSize;
        m_Transfer->Reject();
        setState(Cancelled, TooLarge);
    }
}

IncomingFile::~IncomingFile() { hangUp(); }

void IncomingFile::hangUp() {
    if (!isFinished()) cancel();
    if (m_Transfer.isNull()) return;
    // Whatever the state: the session may still be up.
    const auto session = m_Transfer->m_Session;
    m_Transfer->Abort();
    if (!session.isNull()) session->Close();
}

void IncomingFile::accept(const QString& target) {
    if (state() != Offered) return;
    if (!target.isEmpty()) {
        const QFileInfo chosen(target);
        m_Folder = chosen.absolutePath();
        m_WantedName = chosen.fileName();
    }
    const QStorageInfo storage(m_Folder);
    if (size() > 0 && storage.isValid() && storage.bytesAvailable() >= 0 && size() > storage.bytesAvailable()) {
        OVRA_WARN << "Offered file of " << size() << " bytes refused: " << storage.bytesAvailable()
                  << " bytes free";
        m_Transfer->Reject();
        setState(Cancelled, NoSpace);
        return;
    }
    // Hidden and apart from every final name until the file is whole.
    m_Part.reset(new QTemporaryFile(QDir(m_Folder).filePath(QStringLiteral(".incoming-XXXXXX.part"))));
    if (!m_Part->open()) {
        OVRA_WARN << "No part file in " << m_Folder << ": " << m_Part->errorString();
        m_Part.reset();
        m_Transfer->Reject();
        setState(Failed, Unwritable);
        return;
    }
    setState(Accepting);
    m_Transfer->Accept();
}

void IncomingFile::decline() {
    if (state() != Offered) return;
    m_Transfer->Reject();
    setState(Declined);
}

void IncomingFile::cancel() {
    if (state() == Offered) return decline();
    if (isFinished()) return;
    fail(Cancelled, NoReason);
}

void IncomingFile::onOpened(TransferRef) {
    if (state() != Accepting) return;
    setState(Transferring);
    watchForStall();
}

void IncomingFile::onData(TransferRef, int64_t position, Ovra::Bytes data) {
    if (isFinished() || !m_Part) return;
    const qint64 length = static_cast<qint64>(data.Length());
    const qint64 end = position - 1 + length;
    // Without an offered size the cap bounds what is written.
    if (m_Limits.maxSize > 0 && end > m_Limits.maxSize) return fail(Failed, TooLarge);
    if (!m_Part->seek(position - 1) || m_Part->write(data.Ptr(), length) != length) {
        OVRA_WARN << "Writing the received file failed: " << m_Part->errorString();
        return fail(Failed, Unwritable);
    }
    setBytes(bytesTransferred() + length);
}

void IncomingFile::onCompleted(TransferRef) {
    if (isFinished() || !m_Part) return;
    if (!m_Part->flush()) return fail(Failed, Unwritable);
    if (size() >= 0 && m_Part->size() != size()) return fail(Failed, PeerFailed);
    if (!hashAgrees()) {
        OVRA_WARN << "Received file does not match its offered hash";
        return fail(Failed, HashMismatch);
    }
    const QString target = DownloadName::unique(m_Folder, m_WantedName.isEmpty() ? name() : m_WantedName);
    // rename() never replaces a file: one made meanwhile keeps its name.
    if (!m_Part->rename(target)) {
        OVRA_WARN << "Received file cannot take the name " << target << ": " << m_Part->errorString();
        return fail(Failed, Unwritable);
    }
    m_Part->setAutoRemove(false);
    m_Part.reset();
    setLocalPath(target);
    setState(Completed);
}

void IncomingFile::onFailed(TransferRef, Ovra::Filetransfers::FtError) {
    // After completion the close of the session ends it as it should.
    if (isFinished()) return;
    // An offer that ends before the answer was withdrawn by its sender.
    if (state() == Offered) return fail(Cancelled, NoReason);
    fail(Failed, PeerFailed);
}

void IncomingFile::stalled() {
    OVRA_WARN << "Incoming file stalled at " << bytesTransferred() << " bytes";
    fail(Failed, Stalled);
}

void IncomingFile::fail(State state, Reason reason) {
    m_Part.reset();  // removes the part file
    setState(state, reason);
    hangUp();
}

bool IncomingFile::hashAgrees() {
    if (m_Hash.isEmpty()) return true;
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    if (!m_Part->seek(0) || !sha1.addData(m_Part.get())) return false;
    return QString::fromLatin1(sha1.result().toHex()) == m_Hash;
}

}  // namespace SipService
}  // namespace Corlen
