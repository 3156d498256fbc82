#pragma once

#include <cstdint>

#include "ovra/events/signal.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/delayed_connect.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Filetransfers {
class DescriptorPtr;
}
namespace Msrp {
class SessionPtr;
class StackPtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Dialogs {

// The transfer runs through the chat's states, under the same names.
using FTState = ChatState;

// The file-transfer media part of a media session (RFC 5547): the chat
// part's twin for one file, its section marked by "file-selector".
class FTPtr : public MediaPartPtr {
public:
    using FTRef = SmartPtr<FTPtr>;
    using MsrpSessionRef = SmartPtr<Ovra::Msrp::SessionPtr>;
    using IncomingRef = SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    FTPtr();
    ~FTPtr() override;

    // The transfer's section is written by Start.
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
    void handleSessionWillBeUpdated() override;

    // Builds this transfer's MSRP session on the stack; before Start or
    // Accept.
    void setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack);
    void setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings);

    // Each returns true. Start needs m_Descriptor.
    bool Start();
    bool Accept();
    bool Reject();
    bool Ignore();
    bool Close();

    // Our file-transfer section in the working description, or null.
    Sdp::Types::Media* ourMedia();
    void updateExistingConnectionAttr(bool reoffer);

    void cbSessionOpened(MsrpSessionRef session);
    void cbSessionClosed(MsrpSessionRef session);
    void cbIncomingMessage(MsrpSessionRef session, IncomingRef message);

    static const char* StateName(FTState state);
    void setState(FTState state);

    // For the steps the transfer shares with the chat.
    FTState msrpState() const { return m_FTState; }
    void reportOpened();
    void reportClosed();

    FTState m_FTState;
    SmartPtr<Filetransfers::DescriptorPtr> m_Descriptor;
    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    MsrpSessionRef m_MsrpSession;
    Utils::Connector m_Connector;
    Ovra::Msrp::ConnectionSettings m_Settings;
    bool m_Outgoing;
    // From the message that closed the transfer: -1 said nothing, 0 no
    // error to show, 1 an error to show with m_DisplayErrorText.
    int m_DisplayError;
    Bytes m_DisplayErrorText;

    // Declared for the transfers; nothing emits it.
    Events::Signal2<FTRef, FTState> sigProgress;
    Events::Signal1<FTRef> sigOpened;
    Events::Signal1<FTRef> sigClosed;
    Events::Signal2<FTRef, IncomingRef> sigIncomingMessage;

private:
    // Ends the transfer before closing the media session, so that its
    // handleClose does not report the end a second time.
    void endWithSession();
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
