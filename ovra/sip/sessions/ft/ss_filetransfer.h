#pragma once

#include <cstdint>

#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"

namespace Ovra {
namespace Filetransfers {
class DescriptorPtr;
}

namespace Sip {
namespace Dialogs {

// The transfer runs through the chat's states, under the same names.
using FTState = ChatState;

// The file-transfer media part of a media session. Completed with the
// MSRP file transfer it belongs to; for now it keeps its state and the
// file it offers.
class FTPtr : public MediaPartPtr {
public:
    FTPtr();
    ~FTPtr() override;

    // The transfer's section is written by Start.
    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;

    FTState m_FTState;
    SmartPtr<Filetransfers::DescriptorPtr> m_Descriptor;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
