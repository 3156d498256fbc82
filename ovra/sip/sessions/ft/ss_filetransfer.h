#pragma once

#include <cstdint>

#include "ovra/events/signal.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"

namespace Ovra {
namespace Filetransfers {
class DescriptorPtr;
}
namespace Msrp {
class StackPtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Dialogs {

// The transfer runs through the chat's states, under the same names.
using FTState = ChatState;

// The file-transfer media part of a media session. Completed with the
// MSRP file transfer it belongs to; for now it keeps its state, the file it
// offers and what the transfers bind to it, and answers the user's decision
// with its vote.
class FTPtr : public MediaPartPtr {
public:
    using FTRef = SmartPtr<FTPtr>;
    using IncomingRef = SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    FTPtr();
    ~FTPtr() override;

    // The transfer's section is written by Start.
    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;

    void setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack);
    void setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings);

    bool Accept();
    bool Reject();
    bool Ignore();
    bool Close();

    FTState m_FTState;
    SmartPtr<Filetransfers::DescriptorPtr> m_Descriptor;
    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    Ovra::Msrp::ConnectionSettings m_Settings;

    Events::Signal1<FTRef> sigOpened;
    Events::Signal1<FTRef> sigClosed;
    Events::Signal2<FTRef, IncomingRef> sigIncomingMessage;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
