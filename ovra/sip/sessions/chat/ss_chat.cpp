#include "ovra/sip/sessions/chat/ss_chat.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/chat/ss_chat")

namespace Ovra {
namespace Sip {
namespace Dialogs {

ChatPtr::ChatPtr()
    : MediaPartPtr(false), m_ChatState(ChatState::sBegin), m_GroupChat(false), m_Outgoing(true) {}

ChatPtr::~ChatPtr() = default;

bool ChatPtr::createSdpOffer(Sdp::Types::Direction, Sdp::Types::Direction, bool) { return true; }

void ChatPtr::setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack) { m_MsrpStack = stack; }

void ChatPtr::setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings) {
    m_Settings = settings;
}

void ChatPtr::setGroupChatId(const SmartPtr<UriPtr>& id) {
    if (m_GroupChat) m_GroupChatId = id;
}

void ChatPtr::setGroupChatInitiator(const SmartPtr<UriPtr>& initiator) {
    if (m_GroupChat) m_GroupChatInitiator = initiator;
}

ChatPtr::SmartPtr<UriPtr> ChatPtr::getGroupChatId() const { return m_GroupChatId; }

bool ChatPtr::Start() { return true; }

bool ChatPtr::Accept() { return true; }

bool ChatPtr::Reject() { return true; }

bool ChatPtr::Ignore() { return true; }

bool ChatPtr::Close() { return true; }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
