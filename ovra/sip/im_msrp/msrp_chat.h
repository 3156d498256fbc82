#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/cpim/cpim.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace IsComposing {
class InfoPtr;
}
namespace Msrp {
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
class ManagedNICTPtr;
class MessagePtr;
class UriHeaderPtr;
class UriPtr;

namespace Dialogs {
class ChatPtr;
class MediaSessionPtr;
enum class MsrpPartState : uint32_t;
using ChatState = MsrpPartState;
}  // namespace Dialogs

namespace Msrp {

class MessengerPtr;

// A chat carried by one MSRP session, which the chat media part of one
// media session negotiates. The messenger creates it; the application drives
// it through the IM interface. From leaving Closed until it is Closed again
// the chat holds a reference on itself, so a chat under way outlives the
// application's pointer.
class ChatPtr : public IM::ChatPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using PartRef = SmartPtr<Dialogs::ChatPtr>;
    using SessionRef = SmartPtr<Dialogs::MediaSessionPtr>;
    using IdentityList = Container::List<SmartPtr<UriHeaderPtr>>;

    ChatPtr();
    // Releases the messenger.
    ~ChatPtr() override;

    // Set-up by the messenger. False without a messenger.
    bool Initialize(MessengerPtr* messenger, const Container::List<ParticipantRef>& participants,
                    const IdentityList& assertedIdentities);
    // Adopts an incoming chat offer: Evaluating.
    bool setPending(const SessionRef& session, const PartRef& part);
    void setCpimMsg(const CPIM::Message& message);
    // Prepares the group chat so that the next Open invites it; stays Closed.
    bool Rejoin(const UriRef& groupChatId);

    bool Open(const Container::List<ParticipantRef>& participants, const Bytes& subject,
              bool forceGroupChat, bool cpimInInvite) override;
    bool Close() override;
    bool Accept() override;
    bool Reject() override;
    bool Ignore() override;
    bool setMaximumIncomingMessageSize(uint64_t size) override;
    uint64_t getMaximumOutgoingMessageSize() const override;
    void sendTypingNotification(bool active) override;
    bool isTypingActive() const override;
    void sendDispositionNotification(const Bytes& messageId, const Date& dateTime,
                                     IMDN::ImdnType type, bool overChat) override;
    Bytes getInviteId() const override { return m_InviteId; }
    CPIM::Message getCpimMsg() const override { return m_CpimMsg; }
    // Null while the chat's MSRP session has no connection.
    SmartPtr<IM::OutgoingMessagePtr> createNewOutgoingMessage(bool) override;
    bool isOpen() const override { return m_State == ChatState::Open; }
    Bytes getSubject() const override;
    bool isGroupChat() const override;
    UriRef getGroupChatId() const override;
    bool addParticipants(const SmartPtr<IM::ParticipantsPtr>& toAdd) override;
    bool removeParticipants(const SmartPtr<IM::ParticipantsPtr>& toRemove) override;

    // The chat media part's signals.
    void cbProgress(PartRef part, Dialogs::ChatState state);
    void cbOpened(PartRef part);
    void cbClosed(PartRef part, SmartPtr<Sip::MessagePtr> message);
    // Every message the part's MSRP session announces, before its content.
    void cbIncomingMessage(PartRef part, SmartPtr<Ovra::Msrp::Incoming::MessagePtr> mes);
    // A Message/CPIM envelope unwrapped.
    void cbCpimMessageComplete(SmartPtr<IM::IncomingMessagePtr> message);
    // A typing indication; again once the body of an unfinished one is in.
    void handleIsComposing(SmartPtr<IM::IncomingMessagePtr> message);
    void handleDispositionNotification(SmartPtr<IM::IncomingMessagePtr> message);
    // Our active typing indication is due again.
    void cbUpdateOurIsComposing(SmartPtr<IsComposing::InfoPtr> i);

    SessionRef m_Session;
    PartRef m_Chat;
    MessengerPtr* m_Context;
    Ovra::Msrp::ConnectionSettings m_Settings;
    SmartPtr<IsComposing::InfoPtr> m_OurIsComposing;
    Bytes m_InviteId;
    CPIM::Message m_CpimMsg;
    SmartPtr<ManagedNICTPtr> m_Transaction;
    Container::Map<Bytes, SmartPtr<IM::IncomingMessagePtr>> m_PendingIsComposing;

private:
    // A plain notification complete (or refused): handled and let go.
    void cbPlainNotification(SmartPtr<IM::IncomingMessagePtr> message);

    // Plain notifications whose content is still arriving.
    Container::List<SmartPtr<IM::IncomingMessagePtr>> m_PendingNotifications;

    // From Evaluating to Open.
    bool underWay() const;
    // Reject or Ignore: the chat ends at once, without sigClosed.
    bool decline(bool (Dialogs::ChatPtr::*answer)());
    // Every state change; Closing goes on to Closed at once.
    void setState(ChatState st);
    // The part's four signals to this chat; false when one fails.
    bool connectPart();
    // Gives a new or adopted part the MSRP stack and settings.
    void preparePart(const Ovra::Msrp::ConnectionSettings& settings);
    // Starts the part: Opening, or the session and part dropped.
    bool startPart();
    // One REFER to the group chat for the targets, with that method.
    bool referTargets(const Container::List<UriRef>& targets, const char* method);
    // The listed participant with that URI; with the fallback, else the
    // only participant of a one-to-one chat.
    ParticipantRef participantOf(const UriRef& sender, bool fallback) const;
    // Whom our messages inside the chat go to; null (logged) without one.
    UriRef recipient() const;
    // The user as our requests present it.
    UriRef ourUri() const;
    // The most an incoming message may hold: the limit we announce, or the
    // cap of a SIP body when we announce none.
    int64_t incomingLimit() const;
    bool typingUsed() const;
    // The notification by SIP MESSAGE, outside the chat.
    void sendNotificationRequest(const Bytes& messageId, const Date& dateTime, const Bytes& document);
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
