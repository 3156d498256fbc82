// Call information through kamailio's sca module (templates/sca.cfg): the
// test moves alice's shared appearances over the control socket and reads
// what the service makes of kamailio's NOTIFYs.
#include <string>
#include <vector>

#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::CallInfoRole;
using TestSupport::spinFor;

using CallInfoKamailio = Interop::KamailioInteropTest;

TEST_F(CallInfoKamailio, AppearancesMovedByKamailioReachTheBusyState) {
    Interop::Description d;
    d.password = state.users.at(0).second;
    d.serverPort = state.sipPort;
    d.firstPort = ports.first();
    Interop::Driver driver;
    ASSERT_TRUE(driver.start(d));
    CallInfoRole role(driver);
    ASSERT_TRUE(role.initialize());
    ASSERT_TRUE(role.service->Start());
    ASSERT_TRUE(role.waitForSignals(3, 10000)) << testing::PrintToString(role.seen())
                                               << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "busy false"}), role.seen());

    const std::string aor = "sip:alice@" + state.domain;
    state.kamcmd({"sca.seize_appearance", aor, aor});
    // The seized appearance comes in a NOTIFY, which changes nothing.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return log.contains("appearance-state=seized"); }, 10000))
        << state.logTail();
    spinFor(300);
    EXPECT_EQ(3u, role.seen().size());

    state.kamcmd({"sca.update_appearance", aor, "1", "active"});
    ASSERT_TRUE(role.waitForSignals(4, 10000)) << testing::PrintToString(role.seen());
    EXPECT_EQ("busy true", role.seen()[3]);

    state.kamcmd({"sca.release_appearance", aor, "1"});
    ASSERT_TRUE(role.waitForSignals(5, 10000)) << testing::PrintToString(role.seen());
    EXPECT_EQ("busy false", role.seen()[4]);
    driver.stop();
}

}  // namespace
