#include "ovra/sip/im_msrp/msrp_messenger.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/im_msrp/msrp_chat.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/im_msrp/msrp_messenger")

namespace Ovra {
namespace Sip {
namespace Msrp {

MessengerPtr::MessengerPtr() = default;

MessengerPtr::~MessengerPtr() = default;

bool MessengerPtr::Initialize(const SmartPtr<StackPtr>& ss,
                              const SmartPtr<Ovra::Msrp::StackPtr>& ms) {
    OVRA_ASSERT(!ss.isNull(), "BUG sipstack is 0");
    OVRA_ASSERT(!ms.isNull(), "BUG msrpstack is 0");
    // Nothing below works without both stacks.
    if (ss.isNull() || ms.isNull()) return false;
    m_SipStack = ss;
    m_MsrpStack = ms;
    m_ChatSettings = m_MsrpStack->m_Settings;
    m_ChatSettings.maxMessageSize = m_MsrpStack->m_MaxChatMessageSize;
    OVRA_INFO << "Maximum message size set to " << static_cast<uint64_t>(m_ChatSettings.maxMessageSize);
    Dialogs::ManagerPtr* manager = m_SipStack->getDialogManager();
    if (manager) Events::Connect(manager->incomingMedia, this, &MessengerPtr::cbIncomingMedia);
    return true;
}

IM::MessengerPtr::ChatRef MessengerPtr::initializeChat() {
    SmartPtr<ChatPtr> chat(new ChatPtr);
    chat->Initialize(this, Container::List<IM::ChatPtr::ParticipantRef>(), ChatPtr::IdentityList());
    return ChatRef(chat.Raw());
}

IM::MessengerPtr::ChatRef MessengerPtr::rejoinGChat(const SmartPtr<UriPtr>& groupChatUri) {
    SmartPtr<ChatPtr> chat(new ChatPtr);
    chat->Initialize(this, Container::List<IM::ChatPtr::ParticipantRef>(), ChatPtr::IdentityList());
    chat->Rejoin(groupChatUri);
    return ChatRef(chat.Raw());
}

void MessengerPtr::cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session,
                                   const SmartPtr<UriPtr>& remote, const SmartPtr<RequestPtr>& invite,
                                   const Bytes&) {
    if (session.isNull()) return;
    const SmartPtr<Dialogs::ChatPtr> part = session->getChat();
    // Calls and file transfers have listeners of their own.
    if (part.isNull()) return;
    if (part->m_State != Dialogs::MediaPartState::WaitingForFeedback) return;
    part->setMsrpStack(m_MsrpStack);

    SmartPtr<ChatPtr> chat(new ChatPtr);
    IM::ChatPtr::ParticipantRef participant(new IM::ParticipantPtr);
    participant->m_Uri = part->isGroupChat() ? part->getGroupChatInitiator() : remote;
    Container::List<IM::ChatPtr::ParticipantRef> participants;
    participants.Append(participant);

    ChatPtr::IdentityList identities;
    if (!invite.isNull()) identities = invite->getPAssertedIdentities();
    chat->Initialize(this, participants, identities);
    chat->setPending(session, part);
    chat->setCpimMsg(session->m_CpimMessage);
    sigNewChat(ChatRef(chat.Raw()), participants, Events::CallQueued);
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
