#pragma once

#include <cstdint>

#include "ovra/sip/sessions/ss_sip_media_part.h"

namespace Ovra {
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

// The chat media part of a media session. Completed with the MSRP chat it
// belongs to; for now it keeps its state and the group chat marks.
class ChatPtr : public MediaPartPtr {
public:
    ChatPtr();
    ~ChatPtr() override;

    // The chat's section is written by Start.
    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;

    void setGroupChat(bool group) { m_GroupChat = group; }
    void setGroupChatId(const SmartPtr<UriPtr>& id);
    void setGroupChatInitiator(const SmartPtr<UriPtr>& initiator);

    ChatState m_ChatState;
    bool m_GroupChat;
    SmartPtr<UriPtr> m_GroupChatInitiator;
    SmartPtr<UriPtr> m_GroupChatId;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
