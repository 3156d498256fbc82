#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/sms/held_parts.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace SMS {
class SmsParserPtr;
}
namespace Sip {
class ManagedNICTPtr;
class ResponsePtr;
class StackPtr;
namespace Transactions {
class NistPtr;
}
namespace Pager {

class ChatPtr;

// The page-mode messenger: the chats whose messages travel one by one in
// SIP MESSAGE requests. It holds the SIP stack they send through and the
// registry of open chats through which incoming MESSAGEs find theirs.
//
// References: the registry holds one on each registered chat, and each chat
// bound to the messenger holds one on it, so a messenger outlives its chats.
//
// Reception: every new MESSAGE server transaction is looked at (newNIST):
// SMS frames, Tessal text SMS, typing documents, IMDN notifications and
// chat messages find their chat by the sender or start one; SMS RP-DATA are
// acknowledged with an RP-ACK MESSAGE of our own.
class MessengerPtr : public IM::MessengerPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // ignoredSmsUser: the user whose text SMS are answered and dropped;
    // validityPeriod: the TP-VP of every SMS its chats send.
    MessengerPtr(const Bytes& ignoredSmsUser, unsigned char validityPeriod);
    ~MessengerPtr() override;

    // Stores the stack and listens to its new requests; always true. An
    // empty stack is a caller's bug: logged, and the messenger then never
    // reaches for a stack.
    bool Initialize(const SmartPtr<StackPtr>& ss);

    void newNIST(SmartPtr<Transactions::NistPtr> transaction);
    // On the parser of the request's SMS frame: true when it carries a
    // message to show; otherwise the request is answered here.
    bool usefulContentSMS(SmartPtr<Transactions::NistPtr> transaction);
    // The RP-ACK of the RP-DATA received in that transaction.
    void sendSmsAck(SmartPtr<Transactions::NistPtr> transaction);
    void cbAckTrFail(SmartPtr<ManagedNICTPtr> transaction);
    void cbAckTrOk(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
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
    // The one RP-ACK in flight, if any.
    SmartPtr<ManagedNICTPtr> m_AckTransaction;
    // Registered chats in registration order, one reference each.
    Container::List<ChatPtr*> m_Chats;
    Bytes m_IgnoredSmsUser;

    // The frames of concatenated SMS still missing parts.
    SMS::HeldParts m_HeldSmsParts;

private:
    // The parser of the whole message once its last part came, else null;
    // frame is the current request's frame, parsed into current.
    SmartPtr<SMS::SmsParserPtr> joinParts(const SmartPtr<SMS::SmsParserPtr>& current, const Bytes& frame);
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
