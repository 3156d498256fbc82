#include "ovra/sip/ft_msrp/msrp_ft_controller.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/ft_msrp/msrp_ft_controller")

namespace Ovra {
namespace Sip {
namespace Msrp {

namespace {
// The one file type announced apart, compared exactly.
const char kMmsType[] = "mms/list";
}  // namespace

ControllerPtr::ControllerPtr() : m_FirstValue(0), m_SecondValue(0), m_ThirdValue(0) {}

ControllerPtr::~ControllerPtr() = default;

ControllerPtr::OutgoingRef ControllerPtr::createOutgoingTransfer() {
    SmartPtr<OutgoingTransferPtr> transfer(new OutgoingTransferPtr());
    transfer->Initialize(this);
    return OutgoingRef(transfer.Raw());
}

ControllerPtr::OutgoingRef ControllerPtr::createOutgoingMmsTransfer() {
    return createOutgoingTransfer();
}

bool ControllerPtr::Initialize(const SmartPtr<Sip::StackPtr>& ss,
                               const SmartPtr<Ovra::Msrp::StackPtr>& ms) {
    OVRA_ASSERT(!ss.isNull(), "BUG sipstack is 0");
    OVRA_ASSERT(!ms.isNull(), "BUG msrpstack is 0");
    m_SipStack = ss;
    m_MsrpStack = ms;
    // Without both stacks an offer could be neither taken nor carried.
    if (ss.isNull() || ms.isNull()) return true;
    Dialogs::ManagerPtr* manager = ss->getDialogManager();
    if (manager) Events::Connect(manager->incomingMedia, this, &ControllerPtr::cbIncomingMedia);
    return true;
}

void ControllerPtr::cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session,
                                    const SmartPtr<UriPtr>& remote,
                                    const SmartPtr<RequestPtr>& invite, const Bytes&) {
    if (session.isNull()) return;
    const SmartPtr<Dialogs::FTPtr>& part = session->getFiletransfer();
    if (part.isNull() || part->m_State != Dialogs::MediaPartState::WaitingForFeedback) return;

    SmartPtr<Filetransfers::DescriptorPtr> d = part->m_Descriptor;
    OVRA_ASSERT(!d.isNull(), "BUG");
    if (d.isNull()) return;

    OVRA_INFO << "Name:         " << d->name;
    OVRA_INFO << "Content-Type: " << d->type;
    OVRA_INFO << "ID:           " << d->id;
    OVRA_INFO << "Size:         " << static_cast<long long>(d->size);
    OVRA_INFO << "SHA-1:        " << d->hash;

    SmartPtr<IncomingTransferPtr> transfer(new IncomingTransferPtr());
    transfer->Initialize(this);
    transfer->setDescriptor(d);
    transfer->setPending(session, part);
    IncomingTransferPtr::UriHeaderList asserted;
    if (!invite.isNull()) asserted = invite->getPAssertedIdentities();
    transfer->setSender(remote, asserted);

    IncomingRef announced(transfer);
    if (d->type == kMmsType)
        sigIncomingMmsTransfer(announced, Events::CallQueued);
    else
        sigIncomingTransfer(announced, Events::CallQueued);
    OVRA_INFO << "Waiting for filetransfer to be accepted or rejected by user";
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
