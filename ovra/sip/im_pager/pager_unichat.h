#pragma once

#include "ovra/container/list.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace IsComposing {
class InfoPtr;
}
namespace Sip {

class ManagedNICTPtr;
class RequestPtr;
class ResponsePtr;
class UriPtr;

namespace Pager {

class MessengerPtr;
class OutgoingMessagePtr;

// A one-to-one chat whose messages travel as single SIP MESSAGE requests:
// plain or CPIM-wrapped text, typing indications, IMDN notifications, and
// SMS over IP in the 3GPP form (to the SMS centre) or the Tessal form (to a
// gateway domain). One MESSAGE is on the wire at a time, the queue head's.
//
// References: every message bound to the chat holds the chat; the chat
// holds the messages of its queue and of its acknowledgement list, and its
// messenger from Initialize until Close.
class ChatPtr : public IM::ChatPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    explicit ChatPtr(unsigned char validityPeriod);
    ~ChatPtr() override;

    // Binds the chat to its messenger (one reference on it until Close) and
    // appends the participants; false, and nothing bound, without one.
    bool Initialize(MessengerPtr* messenger, const Container::List<ParticipantRef>& participants,
                    bool isSMS, const Bytes& subject);

    bool Open(const Container::List<ParticipantRef>& participants, const Bytes& subject,
              bool forceGroupChat, bool useCpim) override;
    // Unregisters the chat from its messenger and releases it; isOpen stays.
    bool Close() override;
    bool Accept() override;
    bool Reject() override { return Close(); }
    bool Ignore() override { return Close(); }
    void sendTypingNotification(bool active) override;
    bool isTypingActive() const override;
    void sendDispositionNotification(const Bytes& messageId, const Date& date, IMDN::ImdnType type,
                                     bool overChat) override;
    SmartPtr<IM::OutgoingMessagePtr> createNewOutgoingMessage(bool sms) override;
    bool isOpen() const override { return m_Open; }
    Bytes getSubject() const override { return m_Subject; }
    bool isGroupChat() const override { return false; }
    bool isSMSMessage() const override { return m_IsSMS; }
    Bytes SMSMessage() const override { return m_Subject; }

    // For the messages.
    bool sendMessage(OutgoingMessagePtr* p);
    void RegisterMessage(IM::MessagePtr* message);
    void UnregisterMessage(IM::MessagePtr* message);

    // For the messenger.
    void handleIsComposing(SmartPtr<IM::IncomingMessagePtr> message);
    void stopIsComposing(SmartPtr<IM::IncomingMessagePtr> message);
    // True when this chat sent the SMS of that Call-ID.
    bool handleSMSACK(const Bytes& callId, bool acknowledged);

    void cbTimeout(SmartPtr<ManagedNICTPtr> transaction);
    void cbError(SmartPtr<ManagedNICTPtr> transaction);
    void cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
    // Our active typing state is due for a new announcement.
    void cbUpdateOurIsComposing(SmartPtr<IsComposing::InfoPtr> info);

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
    SmartPtr<ManagedNICTPtr> m_Transaction;
    // The head is the message in flight.
    Container::List<SmartPtr<OutgoingMessagePtr>> m_Queue;
    SmartPtr<IsComposing::InfoPtr> m_OurIsComposing;
    Container::List<IM::MessagePtr*> m_Messages;
    // 3GPP-form SMS waiting for their RP-ACK or RP-ERROR.
    Container::List<SmartPtr<OutgoingMessagePtr>> m_PendingSmsAcks;
    bool m_OurIsComposingDue = false;

private:
    // Unregisters from the messenger and lets go of it.
    void leaveMessenger();
    void releaseWaitingMessagesHolds();
    // Builds and starts the head's MESSAGE; completes the head at once when
    // it cannot go.
    void startHead();
    // The head's outcome is out: the next one goes, then the head is let go.
    void completeHead();
    void fail(OutgoingMessagePtr* message);
    // The participant a received message is about: by its sender, else the
    // peer.
    ParticipantRef participantOf(const SmartPtr<IM::IncomingMessagePtr>& message) const;
    // A message from this chat to the peer, or empty without peer.
    SmartPtr<OutgoingMessagePtr> messageToPeer();
};

}  // namespace Pager
}  // namespace Sip
}  // namespace Ovra
