#pragma once

#include <cstdint>

#include "ovra/events/signal.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/sip/sessions/delayed_connect.h"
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

// The chat media part of a media session: writes and reads the chat's
// m=message section, owns the MSRP session that carries the messages and
// decides from "setup" which side opens the connection, and when.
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
    void handleClose(SmartPtr<MessagePtr> message) override;
    void handleNewSdp(bool withAck) override;
    void handleRollback() override;
    void handleCommit() override;
    void handleStopAsking() override;
    void handleAccept(SmartPtr<ResponsePtr> response) override;
    void handleReject(int code) override;
    void handleIncoming() override;
    void handleProvisional(SmartPtr<MessagePtr> message) override;
    void handleSessionWillBeUpdated() override;

    // Builds this chat's MSRP session on the stack; before Start or Accept.
    void setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack);
    void setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings);
    void setGroupChat(bool group) { m_GroupChat = group; }
    bool isGroupChat() const { return m_GroupChat; }
    // Stored only for a group chat.
    void setGroupChatId(const SmartPtr<UriPtr>& id);
    void setGroupChatInitiator(const SmartPtr<UriPtr>& initiator);
    const SmartPtr<UriPtr>& getGroupChatInitiator() const { return m_GroupChatInitiator; }
    SmartPtr<UriPtr> getGroupChatId() const;

    // Each returns true.
    bool Start();
    bool Accept();
    bool Reject();
    bool Ignore();
    bool Close();

    // Our chat section in the working description, or null.
    Sdp::Types::Media* ourMedia();
    void updateExistingConnectionAttr(bool reoffer);

    void cbSessionOpened(MsrpSessionRef session);
    void cbSessionClosed(MsrpSessionRef session);
    void cbIncomingMessage(MsrpSessionRef session, IncomingRef message);

    static const char* StateName(ChatState state);
    void setState(ChatState state);

    // For the steps the chat shares with the file transfer.
    ChatState msrpState() const { return m_ChatState; }
    void reportOpened();
    void reportClosed();

    ChatState m_ChatState;
    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    MsrpSessionRef m_MsrpSession;
    Utils::Connector m_Connector;
    bool m_GroupChat;
    SmartPtr<UriPtr> m_GroupChatInitiator;
    SmartPtr<UriPtr> m_GroupChatId;
    Ovra::Msrp::ConnectionSettings m_Settings;
    bool m_Outgoing;

    // Declared for the IM chat; nothing emits it.
    Events::Signal2<ChatRef, ChatState> sigProgress;
    Events::Signal1<ChatRef> sigOpened;
    Events::Signal2<ChatRef, SmartPtr<MessagePtr>> sigClosed;
    Events::Signal2<ChatRef, IncomingRef> sigIncomingMessage;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
