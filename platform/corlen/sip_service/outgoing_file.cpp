#include "platform/corlen/sip_service/outgoing_file.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/sip_service/file_digest.h"

OVRA_LOG_SOURCE("corlen/sip_service/outgoing_file")

namespace Corlen {
namespace SipService {

namespace {

Ovra::Bytes bytes(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return Ovra::Bytes(utf8.constData(), utf8.size());
}

// The most a single request may take from the file at once.
constexpr int64_t kMaxPiece = 1 << 20;

}  // namespace

OutgoingFile::OutgoingFile(const ControllerRef& controller, const QString& peer, const QString& path,
                           int stallMs, QObject* parent)
    : TransferFile(false, peer, stallMs, parent), m_Controller(controller), m_File(path) {
    setName(QFileInfo(path).fileName());
    setLocalPath(path);
}

OutgoingFile::~OutgoingFile() { hangUp(); }

void OutgoingFile::hangUp() {
    if (!isFinished()) cancel();
    endSession();
}

void OutgoingFile::endSession() {
    if (m_Transfer.isNull()) return;
    // Closing the file's media line leaves the dialog up: it goes too.
    const auto session = m_Transfer->m_Session;
    m_Transfer->Cancel();
    if (!session.isNull()) session->Close();
}

bool OutgoingFile::start() {
    if (state() != Offered || !m_Transfer.isNull() || m_Digest) return false;
    if (m_Controller.isNull() || !m_File.open(QIODevice::ReadOnly)) {
        OVRA_WARN << "File to send cannot be read: " << m_File.fileName();
        setState(Failed, Unreadable);
        return false;
    }
    setSize(m_File.size());
    // The offer names the hash: it waits for the file to be read through.
    m_Digest = new FileDigest(m_File.fileName(), this);
    connect(m_Digest, &FileDigest::done, this, &OutgoingFile::offer);
    m_Digest->start();
    return true;
}

void OutgoingFile::offer(bool readable, const QByteArray& sha1Hex) {
    if (isFinished()) return;
    if (!readable) {
        OVRA_WARN << "File to send cannot be read: " << m_File.fileName();
        setState(Failed, Unreadable);
        return;
    }
    Ovra::Core::Refcounting::SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
    d->name = bytes(name());
    d->size = size();
    d->type = bytes(QMimeDatabase().mimeTypeForFile(m_File.fileName()).name());
    d->id = bytes(QUuid::createUuid().toString(QUuid::WithoutBraces));
    d->hash = bytes(QString::fromLatin1(sha1Hex));
    // Our controller makes its own transfers only.
    m_Transfer = static_cast<Ovra::Sip::Msrp::OutgoingTransferPtr*>(m_Controller->createOutgoingTransfer().Raw());
    m_Transfer->setDescriptor(d);
    Ovra::Events::Connect(m_Transfer->sigDataRequest, this, &OutgoingFile::onDataRequest);
    Ovra::Events::Connect(m_Transfer->sigOpened, this, &OutgoingFile::onOpened);
    Ovra::Events::Connect(m_Transfer->sigProgress, this, &OutgoingFile::onProgress);
    Ovra::Events::Connect(m_Transfer->sigCompleted, this, &OutgoingFile::onCompleted);
    Ovra::Events::Connect(m_Transfer->sigFailed, this, &OutgoingFile::onFailed);
    const auto receiver = Ovra::Sip::parseUri(bytes(peer()));
    if (receiver.isNull() || !m_Transfer->Start(receiver)) {
        OVRA_WARN << "File transfer to " << peer() << " could not start";
        setState(Failed, PeerFailed);
        return;
    }
    // The answer that ends the offer tells a decline from a failure; it is
    // heard before the transfer reports its end.
    if (!m_Transfer->m_Session.isNull() && !m_Transfer->m_Session->m_Session.isNull())
        Ovra::Events::Connect(m_Transfer->m_Session->m_Session->closed, this, &OutgoingFile::onSessionClosed);
}

void OutgoingFile::onSessionClosed(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::SessionPtr>,
                                   Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr> message) {
    constexpr unsigned short kDecline = 603;
    if (state() == Offered && !message.isNull() && message->isResponse() && message->StatusCode() == kDecline)
        m_Declined = true;
}

void OutgoingFile::cancel() {
    if (isFinished()) return;
    setState(Cancelled);
    endSession();
}

void OutgoingFile::onDataRequest(TransferRef, int64_t offset, int64_t length, Ovra::Bytes& data) {
    if (isFinished() || offset < 0 || length <= 0 || !m_File.seek(offset)) return;
    const QByteArray piece = m_File.read(std::min(length, kMaxPiece));
    if (!piece.isEmpty()) data = Ovra::Bytes(piece.constData(), piece.size());
}

void OutgoingFile::onOpened(TransferRef) {
    if (isFinished()) return;
    setState(Transferring);
    watchForStall();
}

void OutgoingFile::onProgress(TransferRef, int32_t percent, int64_t, int64_t) {
    if (isFinished() || size() <= 0) return;
    setBytes(size() * qBound(0, percent, 100) / 100);
}

void OutgoingFile::onCompleted(TransferRef) {
    if (isFinished()) return;
    setBytes(size());
    setState(Completed);
    // The file is across: the sender ends the session.
    endSession();
}

void OutgoingFile::onFailed(TransferRef, Ovra::Filetransfers::FtError) {
    if (isFinished()) return;
    if (!m_Transfer.isNull() && m_Transfer->displayError() == 1) {
        const Ovra::Bytes said = m_Transfer->displayErrorText();
        m_PeerText = QString::fromUtf8(said.Ptr(), static_cast<int>(said.Length()));
    }
    if (m_Declined) {
        setState(Declined);
        return;
    }
    setState(Failed, PeerFailed);
}

void OutgoingFile::stalled() {
    OVRA_WARN << "Outgoing file stalled at " << bytesTransferred() << " bytes";
    setState(Failed, Stalled);
    endSession();
}

}  // namespace SipService
}  // namespace Corlen
