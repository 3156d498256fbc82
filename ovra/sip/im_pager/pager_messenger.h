#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace SMS {
class SmsParserPtr;
}
namespace Sip {
class StackPtr;
namespace Pager {

class ChatPtr;

// The page-mode messenger: the chats whose messages travel one by one in
// SIP MESSAGE requests. It holds the SIP stack they send through and the
// registry of open chats through which incoming MESSAGEs find theirs.
//
// References: the registry holds one on each registered chat, and each chat
// bound to the messenger holds one on it, so a messenger outlives its chats.
//
// Receiving MESSAGEs and acknowledging SMS are completed with the page-mode
// reception that uses this registry.
class MessengerPtr : public IM::MessengerPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // ignoredSmsUser: the user whose text SMS are answered and dropped;
    // validityPeriod: the TP-VP of every SMS its chats send.
    MessengerPtr(const Bytes& ignoredSmsUser, unsigned char validityPeriod);
    ~MessengerPtr() override;

    // Stores the stack; always true. An empty stack is a caller's bug:
    // logged, and the messenger then never reaches for a stack.
    bool Initialize(const SmartPtr<StackPtr>& ss);
    // Empty before Initialize.
    const SmartPtr<StackPtr>& Sipstack() const { return m_Stack; }

    // Holds the chat once, however often it is asked.
    void RegisterChat(ChatPtr* chat);
    // Drops the registry's reference of a registered chat (which may delete
    // it); a chat that is not registered is left alone.
    void UnregisterChat(ChatPtr* chat);

    // A closed chat bound to this messenger, registered when it opens.
    ChatRef initializeChat() override;

    SmartPtr<StackPtr> m_Stack;
    unsigned char m_ValidityPeriod;
    // A fresh one per message: the parts of a concatenated SMS add up in it.
    SmartPtr<SMS::SmsParserPtr> m_SmsParser;
    // Registered chats in registration order, one reference each.
    Container::List<ChatPtr*> m_Chats;
    Bytes m_IgnoredSmsUser;
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
