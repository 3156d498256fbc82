#pragma once

#include "ovra/events/signal.h"
#include "ovra/sip/sessions/msrp_part.h"

namespace Ovra {
namespace Sip {
namespace Dialogs {

using ChatState = MsrpPartState;

// The chat media part of a media session: writes and reads the chat's
// m=message section, owns the MSRP session that carries the messages and
// decides from "setup" which side opens the connection, and when.
class ChatPtr : public MsrpPartPtr {
public:
    using ChatRef = SmartPtr<ChatPtr>;

    ChatPtr();
    ~ChatPtr() override;

    void handleClose(SmartPtr<MessagePtr> message) override;
    void handleAccept(SmartPtr<ResponsePtr> response) override;
    void handleIncoming() override;
    void handleProvisional(SmartPtr<MessagePtr> message) override;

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

    void cbIncomingMessage(MsrpSessionRef session, IncomingRef message) override;
    void reportOpened() override;
    void reportClosed() override;

    bool m_GroupChat;
    SmartPtr<UriPtr> m_GroupChatInitiator;
    SmartPtr<UriPtr> m_GroupChatId;

    // Declared for the IM chat; nothing emits it.
    Events::Signal2<ChatRef, ChatState> sigProgress;
    Events::Signal1<ChatRef> sigOpened;
    Events::Signal2<ChatRef, SmartPtr<MessagePtr>> sigClosed;
    Events::Signal2<ChatRef, IncomingRef> sigIncomingMessage;

private:
    // Reads the peer's chat section; false (logged) when it has none.
    bool readPeer(const Sdp::MessageSmartPtr& description, MsrpMedia::PeerSection& peer);
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
