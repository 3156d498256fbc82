#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/ft_msrp/msrp_ft_outgoing")

namespace Ovra {
namespace Sip {
namespace Msrp {

using OutgoingMessage = Ovra::Msrp::Outgoing::MessagePtr;

FileSource::FileSource(OutgoingTransferPtr* owner) : transfer(owner), offset(0) {}

FileSource::~FileSource() = default;

int64_t FileSource::Size() const {
    const Filetransfers::DescriptorPtr* d =
        transfer.isNull() ? nullptr : transfer->getDescriptor().Raw();
    return d ? d->size : 0;
}

int64_t FileSource::dataRemaining() const { return Size() - offset; }

int64_t FileSource::Offset() const { return offset; }

Bytes FileSource::getData(int64_t count) {
    const int64_t remaining = dataRemaining();
    if (transfer.isNull() || remaining <= 0 || count <= 0) return Bytes();
    Bytes data;
    transfer->sigDataRequest(Filetransfers::OutgoingTransferPtr::Ref(transfer.Raw()), offset, count,
                             data, Events::CallDirect);
    // More than asked would overrun the chunk and the Byte-Range.
    const int64_t limit = count < remaining ? count : remaining;
    if (static_cast<int64_t>(data.Length()) > limit) data = data.subString(0, static_cast<int>(limit));
    if (data.isEmpty()) transfer->sourceRanDry();
    offset += static_cast<int64_t>(data.Length());
    return data;
}

OutgoingTransferPtr::OutgoingTransferPtr()
    : m_State(Idle), m_DisplayError(0), m_SourceDry(false) {
    Events::Connect(m_SendNow, this, &OutgoingTransferPtr::startSending);
}

OutgoingTransferPtr::~OutgoingTransferPtr() = default;

bool OutgoingTransferPtr::Initialize(ControllerPtr* controller) {
    m_Context = controller;
    return controller != nullptr;
}

void OutgoingTransferPtr::setState(State state) {
    OVRA_INFO << "OutgoingTransfer state " << static_cast<int>(m_State) << " to "
              << static_cast<int>(state);
    m_State = state;
}

bool OutgoingTransferPtr::Start(UriRef receiver) {
    OVRA_ASSERT(!m_Context.isNull(), "BUG");
    if (m_Context.isNull()) return false;
    OVRA_ASSERT(!m_Context->Sipstack().isNull(), "BUG");
    OVRA_ASSERT(!m_Context->Msrpstack().isNull(), "BUG");
    if (m_Context->Sipstack().isNull() || m_Context->Msrpstack().isNull()) return false;
    if (m_State != Idle) return false;
    // The offer carries the size, and the source stops at it: without one
    // the file would end after its first piece.
    if (m_Descriptor.isNull() || m_Descriptor->size < 0) {
        OVRA_ERROR << "Outgoing transfer without a descriptor of known size";
        return false;
    }
    Dialogs::ManagerPtr* manager = m_Context->Sipstack()->getDialogManager();
    if (!manager) return false;
    const SmartPtr<Dialogs::MediaSessionPtr> session = manager->getCreateSession(receiver);
    if (session.isNull()) return false;
    if (!session->getFiletransfer().isNull()) return false;

    releasePart();
    m_SourceDry = false;
    m_Session = session;
    m_Session->setType(Dialogs::MediaType::FileTransfer);
    m_Part = m_Session->createFiletransfer();
    m_Part->setMsrpStack(m_Context->Msrpstack());
    m_Part->setConnectionSettings(m_Context->m_Settings);
    m_Part->m_Descriptor = m_Descriptor;
    Events::Connect(m_Session->sessionClosed, this, &OutgoingTransferPtr::onSessionClosed);
    Events::Connect(m_Part->sigOpened, this, &OutgoingTransferPtr::cbOpened);
    Events::Connect(m_Part->sigClosed, this, &OutgoingTransferPtr::cbClosed);
    m_Part->Start();
    setState(Inviting);
    return true;
}

bool OutgoingTransferPtr::Cancel() {
    if (m_State != Inviting && m_State != Open) return false;
    endQuietly();
    return true;
}

void OutgoingTransferPtr::endQuietly() {
    const SmartPtr<OutgoingTransferPtr> hold(this);
    setState(Closed);
    if (!m_Message.isNull()) m_Message->m_SendState = OutgoingMessage::SendCancelRequested;
    if (!m_Part.isNull()) m_Part->Close();
    setState(Idle);
    releaseMessage();
}

void OutgoingTransferPtr::cbOpened(FTRef part) {
    if (m_State != Inviting || part.Raw() != m_Part.Raw()) return;
    sigOpened(Ref(this), Events::CallQueued);
    setState(Open);
    m_SendNow(Events::CallQueued);
}

void OutgoingTransferPtr::startSending() {
    if (m_State != Open || m_Part.isNull() || m_Part->m_MsrpSession.isNull()) return;
    const SmartPtr<OutgoingTransferPtr> hold(this);
    releaseMessage();
    m_Message = new OutgoingMessage;
    const bool bound = m_Part->m_MsrpSession->setupOutgoingMessage(m_Message);
    m_Message->m_MessageId = Ovra::Msrp::generateMessageId();
    m_Message->m_FailureReport = Ovra::Msrp::MessageBasePtr::ReportYes;
    m_Message->m_SuccessReport = Ovra::Msrp::MessageBasePtr::ReportNo;
    m_Message->m_ContentType = m_Descriptor.isNull() ? Bytes() : m_Descriptor->type;
    m_Message->m_Source = new FileSource(this);
    Events::Connect(m_Message->sigSuccess, this, &OutgoingTransferPtr::cbMsrpMessageSuccess);
    Events::Connect(m_Message->sigFailure, this, &OutgoingTransferPtr::cbMsrpMessageFailed);
    Events::Connect(m_Message->sigProgress, this, &OutgoingTransferPtr::cbMsrpMessageProgress);
    Events::Connect(m_Message->sigTerminated, this, &OutgoingTransferPtr::cbMsrpMessageTerminated);
    if (bound && m_Message->Start()) return;
    // The session lost its connection before the file could go.
    OVRA_ERROR << "Outgoing transfer could not start its MSRP message";
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
    endQuietly();
}

bool OutgoingTransferPtr::isCurrent(const MessageRef& message) const {
    return !message.isNull() && message.Raw() == m_Message.Raw();
}

void OutgoingTransferPtr::cbMsrpMessageProgress(MessageRef message, int percent) {
    if (!isCurrent(message)) return;
    sigProgress(Ref(this), percent, 0, 0, Events::CallQueued);
}

void OutgoingTransferPtr::cbMsrpMessageSuccess(MessageRef message) {
    if (!isCurrent(message)) return;
    sigCompleted(Ref(this), Events::CallQueued);
}

void OutgoingTransferPtr::cbMsrpMessageFailed(MessageRef message) {
    if (!isCurrent(message)) return;
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
    // A file the application stopped giving cannot go on: the transfer ends
    // here, and the close of its part is not reported again.
    if (m_SourceDry && (m_State == Inviting || m_State == Open)) endQuietly();
}

void OutgoingTransferPtr::cbMsrpMessageTerminated(MessageRef message) {
    if (isCurrent(message)) releaseMessage();
}

void OutgoingTransferPtr::cbClosed(FTRef part) {
    // A part of an earlier start is no longer ours.
    if (!part.isNull() && part.Raw() != m_Part.Raw()) return;
    const SmartPtr<OutgoingTransferPtr> hold(this);
    if (!part.isNull()) {
        m_DisplayError = part->m_DisplayError;
        m_DisplayErrorText = part->m_DisplayErrorText;
    }
    if (m_State != Inviting && m_State != Open) return;
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
    releasePart();
    setState(Closed);
    setState(Idle);
    releaseMessage();
}

void OutgoingTransferPtr::onSessionClosed(SmartPtr<Dialogs::MediaSessionPtr> session) {
    if (session.isNull() || session.Raw() != m_Session.Raw()) return;
    cbClosed(session->getFiletransfer());
}

void OutgoingTransferPtr::releaseMessage() {
    if (m_Message.isNull()) return;
    const OutgoingMessageRef message = m_Message;
    m_Message = OutgoingMessageRef();
    Events::Disconnect(message->sigSuccess, this, &OutgoingTransferPtr::cbMsrpMessageSuccess);
    Events::Disconnect(message->sigFailure, this, &OutgoingTransferPtr::cbMsrpMessageFailed);
    Events::Disconnect(message->sigProgress, this, &OutgoingTransferPtr::cbMsrpMessageProgress);
    Events::Disconnect(message->sigTerminated, this,
                       &OutgoingTransferPtr::cbMsrpMessageTerminated);
}

void OutgoingTransferPtr::releasePart() {
    if (!m_Session.isNull())
        Events::Disconnect(m_Session->sessionClosed, this, &OutgoingTransferPtr::onSessionClosed);
    if (!m_Part.isNull()) {
        Events::Disconnect(m_Part->sigOpened, this, &OutgoingTransferPtr::cbOpened);
        Events::Disconnect(m_Part->sigClosed, this, &OutgoingTransferPtr::cbClosed);
    }
    m_Part = FTRef();
    m_Session = SmartPtr<Dialogs::MediaSessionPtr>();
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
