#include "ovra/sip/sessions/chat/ss_chat.h"

#include "ovra/core/log.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/chat/ss_chat")

namespace Ovra {
namespace Sip {
namespace Dialogs {

ChatPtr::ChatPtr() : MediaPartPtr(false), m_ChatState(ChatState::sBegin), m_GroupChat(false) {}

ChatPtr::~ChatPtr() = default;

bool ChatPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

void ChatPtr::setGroupChatId(const SmartPtr<UriPtr>& id) { m_GroupChatId = id; }

void ChatPtr::setGroupChatInitiator(const SmartPtr<UriPtr>& initiator) {
    m_GroupChatInitiator = initiator;
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
