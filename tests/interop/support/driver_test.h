#pragma once

#include <string>

#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"

namespace Interop {

// The driver's description of the kamailio run's user at index, with its
// ports searched from firstPort.
inline Description kamailioUser(const KamailioState& state, size_t index, unsigned short firstPort) {
    Description d;
    d.user = state.users.at(index).first;
    d.password = state.users.at(index).second;
    d.serverPort = state.sipPort;
    d.firstPort = firstPort;
    return d;
}

// An interop case whose stack the driver runs: alice of example.test with
// the run's password, the case's port block, the server at serverPort.
class DriverTest : public InteropTest {
protected:
    void startDriver(const std::string& password, unsigned short serverPort) {
        Description d;
        d.password = password;
        addSecret(password);
        d.serverPort = serverPort;
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }

    Driver driver;
};

}  // namespace Interop
