#pragma once

#include "ovra/im/im_interfaces.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Msrp {
class StackPtr;
}

namespace Sip {
class RequestPtr;
class StackPtr;
class UriPtr;

namespace Dialogs {
class MediaSessionPtr;
}

namespace Msrp {

// The session-mode messenger: ties a SIP stack and an MSRP stack together
// for chats. It turns every incoming chat offer that waits for the user into
// an MSRP chat and announces it, and makes empty chats for outgoing use.
// Each chat holds a reference on it; it holds none on its chats.
class MessengerPtr : public IM::MessengerPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    MessengerPtr();
    ~MessengerPtr() override;

    // Binds both stacks and listens to the session manager's new media.
    // False, connecting nothing, when either stack is missing.
    bool Initialize(const SmartPtr<StackPtr>& ss, const SmartPtr<Ovra::Msrp::StackPtr>& ms);

    ChatRef initializeChat() override;
    ChatRef rejoinGChat(const SmartPtr<UriPtr>& groupChatUri) override;

    // The session manager's new media; remotePartyId is not read.
    void cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session, const SmartPtr<UriPtr>& remote,
                         const SmartPtr<RequestPtr>& invite, const Bytes& remotePartyId);

    const SmartPtr<Ovra::Msrp::StackPtr>& Msrpstack() const { return m_MsrpStack; }
    const SmartPtr<StackPtr>& Sipstack() const { return m_SipStack; }

    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    SmartPtr<StackPtr> m_SipStack;
    // The MSRP stack's settings, with its maximum chat message size as ours.
    Ovra::Msrp::ConnectionSettings m_ChatSettings;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
