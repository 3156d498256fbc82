#pragma once

#include <cstdint>

#include "ovra/events/signal.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"

namespace Ovra {
namespace Msrp {
class SessionPtr;
class StackPtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Dialogs {

enum class ChatState : uint32_t {
    sBegin = 0,
    sInvited = 1,
    sInviting = 2,
    sConnecting = 3,
    sAccepting = 4,
    sActive = 5,
    sEnd = 6,
};

// The chat media part of a media session. Completed with the chat part's
// negotiation; for now it keeps its state, its group chat marks and the
// settings and MSRP stack it is given, and its operations do nothing.
class ChatPtr : public MediaPartPtr {
public:
    using ChatRef = SmartPtr<ChatPtr>;
    using MsrpSessionRef = SmartPtr<Ovra::Msrp::SessionPtr>;
    using IncomingRef = SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    ChatPtr();
    ~ChatPtr() override;

    // The chat's section is written by Start.
    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;

    void setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack);
    void setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings);
    void setGroupChat(bool group) { m_GroupChat = group; }
    bool isGroupChat() const { return m_GroupChat; }
    void setGroupChatId(const SmartPtr<UriPtr>& id);
    void setGroupChatInitiator(const SmartPtr<UriPtr>& initiator);
    const SmartPtr<UriPtr>& getGroupChatInitiator() const { return m_GroupChatInitiator; }
    SmartPtr<UriPtr> getGroupChatId() const;

    bool Start();
    bool Accept();
    bool Reject();
    bool Ignore();
    bool Close();

    ChatState m_ChatState;
    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    MsrpSessionRef m_MsrpSession;
    bool m_GroupChat;
    SmartPtr<UriPtr> m_GroupChatInitiator;
    SmartPtr<UriPtr> m_GroupChatId;
    Ovra::Msrp::ConnectionSettings m_Settings;
    bool m_Outgoing;

    Events::Signal2<ChatRef, ChatState> sigProgress;
    Events::Signal1<ChatRef> sigOpened;
    Events::Signal2<ChatRef, SmartPtr<MessagePtr>> sigClosed;
    Events::Signal2<ChatRef, IncomingRef> sigIncomingMessage;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
