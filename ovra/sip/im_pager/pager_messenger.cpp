#include "ovra/sip/im_pager/pager_messenger.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/sip/im_pager/pager_unichat.h"
#include "ovra/sip/stack.h"
#include "ovra/sms/sms.h"

OVRA_LOG_SOURCE("ovra/sip/im_pager/pager_messenger")

namespace Ovra {
namespace Sip {
namespace Pager {

MessengerPtr::MessengerPtr(const Bytes& ignoredSmsUser, unsigned char validityPeriod)
    : m_ValidityPeriod(validityPeriod),
      m_SmsParser(new SMS::SmsParserPtr),
      m_IgnoredSmsUser(ignoredSmsUser) {}

MessengerPtr::~MessengerPtr() {
    // Bound chats keep their messenger alive, so what is left here was
    // registered without being bound.
    const Container::List<ChatPtr*> left = m_Chats;
    m_Chats.Clear();
    for (ChatPtr* chat : left)
        if (chat->Unreference()) delete chat;
}

bool MessengerPtr::Initialize(const SmartPtr<StackPtr>& ss) {
    OVRA_ASSERT(!ss.isNull(), "BUG sipstack is 0");
    if (ss.isNull()) return true;
    m_Stack = ss;
    return true;
}

void MessengerPtr::RegisterChat(ChatPtr* chat) {
    if (!chat || m_Chats.Contains(chat)) return;
    m_Chats.Append(chat);
    chat->Reference();
}

void MessengerPtr::UnregisterChat(ChatPtr* chat) {
    if (!chat || m_Chats.Remove(chat) == 0) return;
    if (chat->Unreference()) delete chat;
}

IM::MessengerPtr::ChatRef MessengerPtr::initializeChat() {
    const SmartPtr<ChatPtr> chat(new ChatPtr(m_ValidityPeriod));
    chat->Initialize(this, Container::List<ChatPtr::ParticipantRef>(), false, Bytes());
    return chat;
}

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
