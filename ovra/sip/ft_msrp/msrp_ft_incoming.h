#pragma once

#include <cstdint>
#include <memory>

#include "ovra/filetransfers/ft_interfaces.h"

namespace Ovra {
namespace Msrp {
class MessageBasePtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp
namespace Sip {
namespace Dialogs {
class FTPtr;
class MediaSessionPtr;
}  // namespace Dialogs

namespace Msrp {

class ControllerPtr;
class FileRanges;

// A file offered in an INVITE: the user's decision goes to the offer's
// file-transfer part, and the part's events and the one MSRP message that
// carries the file come back as the interface's signals, all queued.
class IncomingTransferPtr : public Filetransfers::IncomingTransferPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using FTRef = SmartPtr<Dialogs::FTPtr>;
    using MessageRef = SmartPtr<Ovra::Msrp::MessageBasePtr>;
    using IncomingMessageRef = SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    // Numbered as the state lines show them.
    enum State { Idle = 0, Offered = 1, Accepting = 2, Open = 5, Closed = 6 };

    IncomingTransferPtr();
    ~IncomingTransferPtr() override;

    void Accept() override;
    void Reject() override;
    void Abort() override;
    void Ignore() override;
    const UriRef& getSender() const override { return m_Sender; }
    const UriHeaderList& assertedIds() const override { return m_AssertedIds; }

    // Called by the controller in this order, after setDescriptor.
    bool Initialize(ControllerPtr* controller);
    bool setPending(const SmartPtr<Dialogs::MediaSessionPtr>& session, const FTRef& part);
    void setSender(const UriRef& sender, const UriHeaderList& assertedIds);

    void setState(State state);
    State getState() const { return m_State; }

    void onSessionClosed(SmartPtr<Dialogs::MediaSessionPtr> session);
    void cbOpened(FTRef part);
    void cbClosed(FTRef part);
    void cbIncomingMessage(FTRef part, IncomingMessageRef message);
    void cbMsrpMessageDataReceived(int64_t position, Bytes data);
    void cbMsrpMessageProgress(MessageRef message, int percent);
    void cbMsrpMessageSuccess(MessageRef message);
    void cbMsrpMessageFailed(MessageRef message);

    SmartPtr<ControllerPtr> m_Controller;
    State m_State;
    SmartPtr<Dialogs::MediaSessionPtr> m_Session;
    FTRef m_Part;
    UriRef m_Sender;
    UriHeaderList m_AssertedIds;
    IncomingMessageRef m_Message;

private:
    // The part or the session ended: a failure unless it was our own doing.
    void ended();
    // The file cannot arrive whole: the media line is closed and the
    // application hears of it once.
    void fail(const char* why);

    // What of the file has arrived; made with the message.
    std::unique_ptr<FileRanges> m_Ranges;
    bool m_Failed = false;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
