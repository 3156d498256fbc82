#pragma once

#include <string>

#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "tests/interop/support/driver_test.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

// A driver case with an MSRP stack of ours beside the SIP one, on the
// case's block: the SIP peer at port 10, our MSRP listener at 5 and the
// MSRP peer at 6.
class MsrpDriverTest : public DriverTest {
protected:
    // The driver, with a run's password named after the case, then our
    // MSRP stack (chunks of at most maxChunk bytes; 0: no limit).
    void startDriverAndMsrp(const std::string& name, int maxChunk = 0) {
        startDriver("pw-" + std::to_string(ports.first()) + "-" + name, sippPort());
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(Ovra::Net::createFactory(), msrpPort(), 2048, maxChunk, false, Ovra::Bytes("use_sdp_c"), 0);
    }
    // Until our MSRP stack has no connection left, for at most 2 s.
    void waitForMsrpConnectionsToEnd() {
        TestSupport::spinUntil([&] { return msrp.isNull() || msrp->m_Connections.isEmpty(); }, 2000);
    }

    unsigned short sippPort() const { return ports.port(10); }
    unsigned short msrpPort() const { return ports.port(5); }
    unsigned short endpointPort() const { return ports.port(6); }

    Ovra::Core::Refcounting::SmartPtr<Ovra::Msrp::StackPtr> msrp;
};

}  // namespace Interop
