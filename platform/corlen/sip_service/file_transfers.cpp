#include "platform/corlen/sip_service/file_transfers.h"

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "platform/corlen/sip_service/incoming_file.h"
#include "platform/corlen/sip_service/outgoing_file.h"

OVRA_LOG_SOURCE("corlen/sip_service/file_transfers")

namespace Corlen {
namespace SipService {

namespace {
constexpr int kPortsTried = 200;
constexpr int kChunkSize = 2048;
}  // namespace

FileTransfers::FileTransfers(const SmartPtr<Ovra::Sip::StackPtr>& stack, Options options, QObject* parent)
    : QObject(parent), m_Stack(stack), m_Options(std::move(options)) {}

FileTransfers::~FileTransfers() {
    hangUpAll();
    qDeleteAll(transfers());
    // A connection still up holds its sessions, and they the stacks.
    if (!m_Msrp.isNull()) {
        const auto waiting = m_Msrp->m_WaitingSessions;
        for (const auto& session : waiting) m_Msrp->cancelAcceptSession(session);
        const auto connections = m_Msrp->m_Connections;
        for (const auto& connection : connections) connection->closeAllSessions();
    }
    m_Controller = nullptr;
    m_Msrp = nullptr;
}

bool FileTransfers::start() {
    if (!m_Msrp.isNull()) return true;
    const auto factory = Ovra::Net::createFactory();
    for (int i = 0; i < kPortsTried; ++i) {
        const int port = m_Options.firstMsrpPort + i;
        if (port > 65535) break;
        SmartPtr<Ovra::Msrp::StackPtr> msrp(new Ovra::Msrp::StackPtr);
        msrp->Initialize(factory, port, kChunkSize, 0, false, Ovra::Bytes("use_sdp_c"), 0);
        if (msrp->m_Listener.isNull()) continue;
        m_Msrp = msrp;
        m_Port = static_cast<unsigned short>(port);
        break;
    }
    if (m_Msrp.isNull()) {
        OVRA_WARN << "No free MSRP port from " << static_cast<int>(m_Options.firstMsrpPort);
        return false;
    }
    m_Controller = new Ovra::Sip::Msrp::ControllerPtr;
    m_Controller->Initialize(m_Stack, m_Msrp);
    Ovra::Events::Connect(m_Controller->sigIncomingTransfer, this, &FileTransfers::onIncoming);
    OVRA_INFO << "File transfers over MSRP on port " << static_cast<int>(m_Port);
    return true;
}

OutgoingFile* FileTransfers::send(const QString& peer, const QString& path) {
    auto* file = new OutgoingFile(m_Controller, peer, path, m_Options.stallMs, this);
    m_Transfers << file;
    file->start();
    return file;
}

QList<TransferFile*> FileTransfers::transfers() const {
    QList<TransferFile*> out;
    for (const QPointer<TransferFile>& t : m_Transfers)
        if (t) out << t.data();
    return out;
}

void FileTransfers::hangUpAll() {
    for (TransferFile* t : transfers()) t->hangUp();
}

void FileTransfers::onIncoming(SmartPtr<Ovra::Filetransfers::IncomingTransferPtr> transfer) {
    if (transfer.isNull()) return;
    QString peer;
    if (!transfer->getSender().isNull()) {
        const Ovra::Bytes uri = transfer->getSender()->toString(false);
        peer = QString::fromUtf8(uri.Ptr(), static_cast<int>(uri.Length()));
    }
    IncomingFile::Limits limits;
    limits.maxSize = m_Options.maxReceiveSize;
    limits.stallMs = m_Options.stallMs;
    // Our controller makes its own transfers only.
    IncomingFile::MsrpTransferRef concrete(static_cast<Ovra::Sip::Msrp::IncomingTransferPtr*>(transfer.Raw()));
    auto* file = new IncomingFile(concrete, peer, m_Options.downloadFolder, limits, this);
    m_Transfers << file;
    emit offered(file);
}

}  // namespace SipService
}  // namespace Corlen
