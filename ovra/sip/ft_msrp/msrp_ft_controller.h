#pragma once

#include <cstdint>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/connection_settings.h"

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

// File transfer over SIP and MSRP: every new incoming media session whose
// file-transfer part waits for the user becomes an announced incoming
// transfer. Its transfers take the two stacks and the connection settings
// from it.
class ControllerPtr : public Filetransfers::ControllerPtr {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    ControllerPtr();
    ~ControllerPtr() override;

    void setFirstValue(int64_t value) override { m_FirstValue = value; }
    void setSecondValue(int64_t value) override { m_SecondValue = value; }
    void setThirdValue(int64_t value) override { m_ThirdValue = value; }
    int64_t firstValue() const override { return m_FirstValue; }
    int64_t secondValue() const override { return m_SecondValue; }
    int64_t thirdValue() const override { return m_ThirdValue; }
    // A new idle transfer bound to this controller; the mms kind is the
    // same kind of object.
    OutgoingRef createOutgoingTransfer() override;
    OutgoingRef createOutgoingMmsTransfer() override;

    // Listens to the SIP stack's session manager; always true. A missing
    // stack is reported and nothing is connected.
    bool Initialize(const SmartPtr<Sip::StackPtr>& ss, const SmartPtr<Ovra::Msrp::StackPtr>& ms);

    const SmartPtr<Sip::StackPtr>& Sipstack() const { return m_SipStack; }
    const SmartPtr<Ovra::Msrp::StackPtr>& Msrpstack() const { return m_MsrpStack; }

    // The session manager's new incoming media.
    void cbIncomingMedia(SmartPtr<Dialogs::MediaSessionPtr> session, const SmartPtr<UriPtr>& remote,
                         const SmartPtr<RequestPtr>& invite, const Bytes& remotePartyId);

    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    SmartPtr<Sip::StackPtr> m_SipStack;
    // Never changed: file transfers run with the type's initial settings,
    // not the MSRP stack's.
    Ovra::Msrp::ConnectionSettings m_Settings;
    int64_t m_FirstValue;
    int64_t m_SecondValue;
    int64_t m_ThirdValue;
};

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
