#include "ovra/sip/im_pager/pager_outgoing.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/identifiers.h"
#include "ovra/sip/im_pager/pager_unichat.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_outgoing")

namespace Ovra {
namespace Sip {
namespace Pager {

OutgoingMessagePtr::OutgoingMessagePtr(bool sms) : m_IsSMS(sms) {
    m_Timestamp.now(true);
    OVRA_INFO << "OutgoingMessage()";
}

OutgoingMessagePtr::~OutgoingMessagePtr() {
    OVRA_INFO << "~OutgoingMessage()";
    ChatPtr* chat = m_ChatContext;
    m_ChatContext = nullptr;
    if (chat) chat->UnregisterMessage(this);
}

bool OutgoingMessagePtr::Initialize(ChatPtr* chat) {
    m_Id = Msrp::generateMessageId();
    m_ChatContext = chat;
    if (chat) chat->RegisterMessage(this);
    return true;
}

bool OutgoingMessagePtr::Send() {
    OVRA_ASSERT(m_ChatContext, "message without chat");
    if (!m_ChatContext || m_Pending) return false;
    return m_ChatContext->sendMessage(this);
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
