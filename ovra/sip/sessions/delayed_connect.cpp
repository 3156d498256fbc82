#include "ovra/sip/sessions/delayed_connect.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/msrp/msrp_session.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/delayed_connect")

namespace Ovra {
namespace Sip {
namespace Dialogs {
namespace Utils {

Connector::Connector() : m_Enabled(false) {}

void Connector::setMsrpSession(const Core::Refcounting::SmartPtr<Ovra::Msrp::SessionPtr>& session) {
    m_MsrpSession = session;
}

void Connector::setAddress(const Net::Address& address) { m_Address = address; }

void Connector::setEnabled(bool enabled) { m_Enabled = enabled; }

bool Connector::Connect() {
    if (!m_Enabled) return true;
    if (m_MsrpSession.isNull()) {
        OVRA_ASSERT(false, "No MSRP session bound!");
        // Nothing to connect: disarmed, so a later commit does not ask again.
        m_Enabled = false;
        return true;
    }
    OVRA_INFO << "MSRP connecting to " << m_Address;
    m_MsrpSession->Connect(m_Address);
    m_Enabled = false;
    return true;
}

}  // namespace Utils
}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
