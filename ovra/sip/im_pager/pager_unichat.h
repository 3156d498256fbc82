#pragma once

#include "ovra/container/list.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Pager {

class MessengerPtr;

// A one-to-one chat whose messages travel as single SIP MESSAGE requests.
//
// Completed with the page-mode messages it sends and receives: so far it is
// created, bound to its messenger and closed; every other operation keeps
// the interface's default or does nothing.
class ChatPtr : public IM::ChatPtr {
public:
    explicit ChatPtr(unsigned char validityPeriod);
    ~ChatPtr() override;

    // Binds the chat to its messenger (one reference on it until Close) and
    // appends the participants; false, and nothing bound, without one.
    bool Initialize(MessengerPtr* messenger, const Container::List<ParticipantRef>& participants,
                    bool isSMS, const Bytes& subject);

    bool Open(const Container::List<ParticipantRef>& participants, const Bytes& subject,
              bool forceGroupChat, bool cpimInInvite) override;
    // Unregisters the chat from its messenger and releases it; isOpen stays.
    bool Close() override;
    bool Accept() override;
    bool Reject() override { return Close(); }
    bool Ignore() override { return Close(); }
    void sendTypingNotification(bool active) override;
    Core::Refcounting::SmartPtr<IM::OutgoingMessagePtr> createNewOutgoingMessage(bool sms) override;
    bool isOpen() const override { return m_Open; }
    Bytes getSubject() const override { return m_Subject; }
    bool isGroupChat() const override { return false; }
    bool isSMSMessage() const override { return m_IsSMS; }
    Bytes SMSMessage() const override { return m_Subject; }

    Bytes m_Subject;
    bool m_IsSMS = false;
    // The TP-VP of every SMS this chat sends.
    unsigned char m_ValidityPeriod;
    bool m_Open = false;
    bool m_UseCpim = false;
    // Messages received; the RP message reference of the next SMS.
    int32_t m_ReceivedCount = 0;
    // SMS sent, raised before each; the TP message reference.
    int32_t m_SmsReference = 0;
    // Counted while set: null before Initialize and after Close.
    MessengerPtr* m_Context = nullptr;
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
