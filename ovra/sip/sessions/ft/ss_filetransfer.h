#pragma once

#include "ovra/events/signal.h"
#include "ovra/sip/sessions/msrp_part.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Filetransfers {
class DescriptorPtr;
}

namespace Sip {
namespace Dialogs {

// The transfer runs through the chat's states, under the same names.
using FTState = MsrpPartState;

// The file-transfer media part of a media session (RFC 5547): the chat
// part's twin for one file, its section marked by "file-selector".
class FTPtr : public MsrpPartPtr {
public:
    using FTRef = SmartPtr<FTPtr>;

    FTPtr();
    ~FTPtr() override;

    void handleClose(SmartPtr<MessagePtr> message) override;
    void handleAccept(SmartPtr<ResponsePtr> response) override;
    void handleIncoming() override;

    // Each returns true. Start needs m_Descriptor.
    bool Start();
    bool Accept();

    void cbIncomingMessage(MsrpSessionRef session, IncomingRef message) override;
    void reportOpened() override;
    void reportClosed() override;

    SmartPtr<Filetransfers::DescriptorPtr> m_Descriptor;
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
