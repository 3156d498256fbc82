#pragma once

#include "ovra/container/list.h"
#include "ovra/sip/im_msrp/msrp_incoming_message.h"

namespace Ovra {
namespace Sip {
namespace Msrp {

// A chat message received in a Message/CPIM envelope. Once its MSRP message
// completes, the envelope and the MIME entity inside are unwrapped and
// sigCpimMessageComplete tells the chat; until then, or until the transfer
// ends otherwise, the message holds itself.
class IncomingCpimMessagePtr : public IncomingMessagePtr {
public:
    IncomingCpimMessagePtr();
    ~IncomingCpimMessagePtr() override;

    bool Initialize(const MsrpIncomingRef& message);

    const Bytes& getContent() const override { return m_CpimContent; }
    Bytes getContentType() const override { return m_ContentType; }
    Bytes getHash() const override { return m_Hash; }
    Bytes getId() const override { return m_Id; }
    Bytes getContentDisposition() const override { return m_ContentDisposition; }
    Container::List<Bytes> getDispositionNotifications() const override {
        return m_DispositionNotifications;
    }
    Date getDateTime() const override { return m_DateTime; }

    void cbCompleted(MsrpMessageRef message) override;
    void cbFailed(MsrpMessageRef message) override;
    // The transfer ended without completing (aborted, refused, its session
    // gone): nobody will announce the message.
    void cbTerminated(MsrpMessageRef message);

    Bytes m_CpimContent;
    Bytes m_ContentType;
    Bytes m_ContentDisposition;
    Container::List<Bytes> m_DispositionNotifications;
    Bytes m_Hash;
    Bytes m_Id;
    Date m_DateTime;

    Events::Signal1<Core::Refcounting::SmartPtr<IM::IncomingMessagePtr> > sigCpimMessageComplete;

private:
    bool unwrap();
    void release();

    Core::Refcounting::SmartPtr<IncomingCpimMessagePtr> m_Self;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
