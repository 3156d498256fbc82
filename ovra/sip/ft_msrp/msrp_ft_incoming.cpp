#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/ft_msrp/file_ranges.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/ft_msrp/msrp_ft_incoming")

namespace Ovra {
namespace Sip {
namespace Msrp {

IncomingTransferPtr::IncomingTransferPtr() : m_State(Idle) {}

IncomingTransferPtr::~IncomingTransferPtr() = default;

bool IncomingTransferPtr::Initialize(ControllerPtr* controller) {
    m_Controller = controller;
    return controller != nullptr;
}

bool IncomingTransferPtr::setPending(const SmartPtr<Dialogs::MediaSessionPtr>& session,
                                     const FTRef& part) {
    m_Session = session;
    m_Part = part;
    if (!m_Controller.isNull() && !m_Part.isNull())
        m_Part->setConnectionSettings(m_Controller->m_Settings);
    setState(Offered);
    if (!m_Controller.isNull() && !m_Part.isNull()) m_Part->setMsrpStack(m_Controller->m_MsrpStack);
    if (!m_Session.isNull())
        Events::Connect(m_Session->sessionClosed, this, &IncomingTransferPtr::onSessionClosed);
    if (!m_Part.isNull()) {
        Events::Connect(m_Part->sigOpened, this, &IncomingTransferPtr::cbOpened);
        Events::Connect(m_Part->sigClosed, this, &IncomingTransferPtr::cbClosed);
        Events::Connect(m_Part->sigIncomingMessage, this, &IncomingTransferPtr::cbIncomingMessage);
    }
    return true;
}

void IncomingTransferPtr::setSender(const UriRef& sender, const UriHeaderList& assertedIds) {
    m_Sender = sender;
    m_AssertedIds = assertedIds;
}

void IncomingTransferPtr::setState(State state) {
    OVRA_INFO << "IncomingTransfer state " << static_cast<int>(m_State) << " to "
              << static_cast<int>(state);
    m_State = state;
}

void IncomingTransferPtr::Accept() {
    if (m_State != Offered) return;
    setState(Accepting);
    if (!m_Part.isNull()) m_Part->Accept();
}

void IncomingTransferPtr::Reject() {
    if (m_State != Offered) return;
    setState(Closed);
    if (!m_Part.isNull()) m_Part->Reject();
}

void IncomingTransferPtr::Ignore() {
    if (m_State != Offered) return;
    setState(Closed);
    if (!m_Part.isNull()) m_Part->Ignore();
}

void IncomingTransferPtr::Abort() {
    if (m_State != Offered && m_State != Accepting && m_State != Open) return;
    setState(Closed);
    if (!m_Part.isNull()) m_Part->Close();
    setState(Idle);
}

void IncomingTransferPtr::cbOpened(FTRef) {
    if (m_State != Accepting) return;
    sigOpened(Ref(this), Events::CallQueued);
    setState(Open);
}

void IncomingTransferPtr::cbIncomingMessage(FTRef, IncomingMessageRef message) {
    if (m_State != Open || message.isNull()) return;
    if (!m_Message.isNull()) {
        OVRA_INFO << "Only expect one message!";
        return;
    }
    m_Message = message;
    // The file selector's size is the one the user was shown; without it
    // the chunks' total.
    int64_t total = -1;
    if (!m_Descriptor.isNull() && m_Descriptor->size >= 0)
        total = m_Descriptor->size;
    else if (message->getTotalSize() > 0)
        total = message->getTotalSize();
    m_Ranges.reset(new FileRanges(total));
    Events::Connect(m_Message->sigDataReceived, this,
                    &IncomingTransferPtr::cbMsrpMessageDataReceived);
    Events::Connect(m_Message->sigSuccess, this, &IncomingTransferPtr::cbMsrpMessageSuccess);
    Events::Connect(m_Message->sigFailure, this, &IncomingTransferPtr::cbMsrpMessageFailed);
    Events::Connect(m_Message->sigProgress, this, &IncomingTransferPtr::cbMsrpMessageProgress);
}

void IncomingTransferPtr::cbMsrpMessageDataReceived(int64_t position, Bytes data) {
    if (m_Failed || !m_Ranges) return;
    switch (m_Ranges->place(position, data)) {
        case FileRanges::Placed:
            break;
        case FileRanges::Conflict:
            return fail("a piece disagrees with bytes already received");
        case FileRanges::PastTotal:
            return fail("a piece ends past the file's size");
        case FileRanges::BadRange:
            return fail("a piece has no place in the file");
        case FileRanges::TooMany:
            return fail("the file comes in too many pieces");
    }
    // Only bytes not held yet go on; a resent piece adds nothing.
    for (const FileRanges::Span& span : m_Ranges->fresh()) {
        const bool whole = span.offset == 0 && span.length == static_cast<int64_t>(data.Length());
        sigData(Ref(this), span.first,
                whole ? data
                      : data.subString(static_cast<unsigned long>(span.offset),
                                       static_cast<int>(span.length)),
                Events::CallQueued);
    }
}

void IncomingTransferPtr::cbMsrpMessageProgress(MessageRef, int percent) {
    if (m_Failed) return;
    sigProgress(Ref(this), percent, 0, 0, Events::CallQueued);
}

void IncomingTransferPtr::cbMsrpMessageSuccess(MessageRef) {
    if (m_Failed) return;
    // The last chunk ended: the file is whole only with every byte in.
    if (!m_Ranges || !m_Ranges->complete()) return fail("the last chunk came with bytes missing");
    sigCompleted(Ref(this), Events::CallQueued);
}

void IncomingTransferPtr::cbMsrpMessageFailed(MessageRef) {
    if (m_Failed) return;
    m_Failed = true;
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
}

void IncomingTransferPtr::fail(const char* why) {
    OVRA_WARN << "Incoming file transfer failed: " << why;
    m_Failed = true;
    if (!m_Message.isNull()) m_Message->reject(400);
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
    if (m_State == Open) {
        setState(Closed);
        if (!m_Part.isNull()) m_Part->Close();
    }
}

void IncomingTransferPtr::cbClosed(FTRef) { ended(); }

void IncomingTransferPtr::onSessionClosed(SmartPtr<Dialogs::MediaSessionPtr>) { ended(); }

void IncomingTransferPtr::ended() {
    if (m_State != Offered && m_State != Accepting && m_State != Open) return;
    sigFailed(Ref(this), Filetransfers::FtFailed, Events::CallQueued);
    setState(Closed);
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
