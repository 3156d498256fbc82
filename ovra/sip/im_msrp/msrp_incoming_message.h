#pragma once

#include "ovra/date/date.h"
#include "ovra/im/im_interfaces.h"
#include "ovra/msrp/received_content.h"

namespace Ovra {
namespace Msrp {
class MessageBasePtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Msrp {

// One chat message we receive over MSRP, its content placed piece by piece
// at the bytes each chunk's range names. It completes once its last chunk
// has ended and every byte of it has arrived, whatever their order.
class IncomingMessagePtr : public IM::IncomingMessagePtr {
public:
    using MsrpIncomingRef = Core::Refcounting::SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;
    using MsrpMessageRef = Core::Refcounting::SmartPtr<Ovra::Msrp::MessageBasePtr>;

    IncomingMessagePtr();
    ~IncomingMessagePtr() override;

    // False for an empty message.
    bool Initialize(const MsrpIncomingRef& message);

    const Date& getTimestamp() const override { return m_Timestamp; }
    // The MSRP Content-Type.
    Bytes getContentType() const override;
    Bytes getSubject() const override { return m_Subject; }
    const Bytes& getContent() const override { return m_Content; }
    void reservedHook1() override {}
    void reservedHook2() override {}
    const Core::Refcounting::SmartPtr<Sip::UriPtr>& getSender() const override { return m_Sender; }

    // The message is whole.
    virtual void cbCompleted(MsrpMessageRef message);
    virtual void cbFailed(MsrpMessageRef message);
    void cbDataReceived(int64_t position, Bytes chunk);
    void cbProgress(MsrpMessageRef message, int percent);

    Bytes m_Content;
    Core::Refcounting::SmartPtr<Sip::UriPtr> m_Sender;
    Date m_Timestamp;
    Bytes m_Subject;
    MsrpIncomingRef m_Message;
    // The most content held; what passes it is refused with 413 and the
    // message fails. 0 holds any length.
    int64_t m_SizeLimit = 0;
    bool m_Refused = false;

private:
    // The MSRP message ended with its last chunk.
    void cbLastChunk(MsrpMessageRef message);
    void refuse(int code);
    void completeWhenWhole();

    Ovra::Msrp::ReceivedContent m_Received;
    // The last byte of the piece that came last; without a total, the end
    // of the last chunk is the end of the message.
    int64_t m_LastByte = 0;
    bool m_LastChunkSeen = false;
    bool m_Whole = false;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
