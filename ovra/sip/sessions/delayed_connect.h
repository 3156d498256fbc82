#pragma once

#include "ovra/core/refcount.h"
#include "ovra/net/qt/address.h"

namespace Ovra {
namespace Msrp {
class SessionPtr;
}

namespace Sip {
namespace Utils {
}

namespace Dialogs {
namespace Utils {

// The dialog usages (REFER, subscriptions) stay reachable as Utils:: from
// the sessions' code, which this namespace would otherwise hide.
using namespace ::Ovra::Sip::Utils;

// The answering side's outgoing MSRP connect, armed while it accepts an
// offer and made once the media session has committed the exchange.
class Connector {
public:
    Connector();

    void setMsrpSession(const Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>& session);
    void setAddress(const Net::Address& address);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_Enabled; }

    // Makes the armed connect once and disarms; the outcome arrives as the
    // session's opened or closed signal. Always true.
    bool Connect();

    Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr> m_MsrpSession;
    Net::Address m_Address;
    bool m_Enabled;
};

}  // namespace Utils
}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
