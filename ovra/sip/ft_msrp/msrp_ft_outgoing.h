#pragma once

#include <cstdint>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_out.h"

namespace Ovra {
namespace Msrp {
class MessageBasePtr;
}  // namespace Msrp
namespace Sip {
namespace Dialogs {
class FTPtr;
class MediaSessionPtr;
}  // namespace Dialogs

namespace Msrp {

class ControllerPtr;
class OutgoingTransferPtr;

// The bytes of an outgoing transfer's file, asked of the application piece
// by piece through the transfer's direct sigDataRequest. Holds the transfer
// while the MSRP layer may still pull from it.
class FileSource : public Ovra::Msrp::Outgoing::Source {
public:
    explicit FileSource(OutgoingTransferPtr* owner);
    ~FileSource() override;

    int64_t Size() const override;
    int64_t dataRemaining() const override;
    int64_t Offset() const override;
    // What the application put into the request, at most count bytes and
    // never past the file's end; nothing once the whole file was given.
    Bytes getData(int64_t count) override;

    Core::Refcounting::SmartPtr<OutgoingTransferPtr> transfer;
    int64_t offset;
};

// One file sent to one party: an INVITE media session with a file-transfer
// part offers it, and once the MSRP session is up the whole file goes as
// one MSRP message whose bytes come from a FileSource.
class OutgoingTransferPtr : public Filetransfers::OutgoingTransferPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using FTRef = SmartPtr<Dialogs::FTPtr>;
    using MessageRef = SmartPtr<Ovra::Msrp::MessageBasePtr>;
    using OutgoingMessageRef = SmartPtr<Ovra::Msrp::Outgoing::MessagePtr>;

    // Numbered as the state lines show them.
    enum State { Idle = 0, Inviting = 3, Open = 5, Closed = 6 };

    OutgoingTransferPtr();
    ~OutgoingTransferPtr() override;

    int32_t displayError() override { return m_DisplayError; }
    Bytes displayErrorText() override { return m_DisplayErrorText; }
    // Only in Idle, with a descriptor of known size, towards a party whose
    // session has no file-transfer part yet.
    bool Start(UriRef receiver) override;
    // Only while Inviting or Open; the close that follows is not reported.
    bool Cancel() override;

    // Called by the controller right after creation.
    bool Initialize(ControllerPtr* controller);

    void setState(State state);
    State getState() const { return m_State; }

    void onSessionClosed(SmartPtr<Dialogs::MediaSessionPtr> session);
    void cbOpened(FTRef part);
    void cbClosed(FTRef part);
    void cbMsrpMessageSuccess(MessageRef message);
    void cbMsrpMessageFailed(MessageRef message);
    void cbMsrpMessageProgress(MessageRef message, int percent);
    void cbMsrpMessageTerminated(MessageRef message);
    void startSending();

    // The file source found the application's slot empty while bytes of
    // the file remained.
    void sourceRanDry() { m_SourceDry = true; }

    SmartPtr<ControllerPtr> m_Context;
    State m_State;
    SmartPtr<Dialogs::MediaSessionPtr> m_Session;
    FTRef m_Part;
    OutgoingMessageRef m_Message;
    int32_t m_DisplayError;
    Bytes m_DisplayErrorText;

private:
    bool isCurrent(const MessageRef& message) const;
    void releaseMessage();
    void releasePart();
    // Ends the transfer of our own accord: the part closes, and the close
    // that follows is not reported.
    void endQuietly();

    bool m_SourceDry;
    // Queued after sigOpened, so the application hears of the open session
    // before the first data request.
    Events::Signal0 m_SendNow;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
