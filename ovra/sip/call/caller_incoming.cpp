#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/call/caller.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

// How the caller makes calls and hears of incoming ones.

OVRA_LOG_SOURCE("ovra/sip/call/caller")

namespace Ovra {
namespace Sip {
namespace Call {

Core::Refcounting::SmartPtr<Ovra::Call::CallPtr> CallerPtr::initializeCall(const UriRef& uri) const {
    SmartPtr<CallPtr> call(new CallPtr);
    call->Initialize(CallPtr::CallerRef(this), uri);
    return SmartPtr<Ovra::Call::CallPtr>(call.Raw());
}

bool CallerPtr::Initialize(const SmartPtr<StackPtr>& ss) {
    OVRA_ASSERT(!ss.isNull(), "BUG sipstack is 0");
    if (ss.isNull()) return false;
    m_Stack = ss;
    Dialogs::ManagerPtr* manager = m_Stack.Raw()->getDialogManager();
    if (manager) Events::Connect(manager->incomingMedia, this, &CallerPtr::cbIncomingMedia);
    return true;
}

void CallerPtr::cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session, const UriRef& remote,
                                const SmartPtr<RequestPtr>& invite, const Bytes& remotePartyId) {
    if (session.isNull()) return;
    const SmartPtr<Dialogs::CallPtr> part = session->getCall();
    // Chats and transfers are their own listeners' to take.
    if (part.isNull() || part->m_State != Dialogs::MediaPartState::WaitingForFeedback) return;
    SmartPtr<CallPtr> call(new CallPtr);
    if (!call->Initialize(CallPtr::CallerRef(this), part, remote, invite)) return;
    if (!remotePartyId.isEmpty()) call->setTransferIdTag(remotePartyId);
    OVRA_INFO << "inform about the call";
    if (!invite.isNull() && !invite->getHistoryInfo().isEmpty()) call->m_HistoryInfo = invite->getHistoryInfo();
    sigIncomingCall(SmartPtr<Ovra::Call::CallPtr>(call.Raw()), session->m_TheirSdp,
                    SmartPtr<MessagePtr>(invite.Raw()), Events::CallQueued);
}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
