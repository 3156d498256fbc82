// A capability query through kamailio to baresip registered there.
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/services/options/options.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/service_test.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::has;
using TestSupport::spinUntil;

class OptionsThroughKamailio : public Interop::ServiceTest {};

TEST_F(OptionsThroughKamailio, BaresipAnswersWithoutOurTags) {
    const Interop::KamailioState state = Interop::KamailioState::load();
    ASSERT_TRUE(state.loaded);
    ASSERT_GE(state.users.size(), 2u);
    for (const auto& account : state.users) addSecret(account.second);
    const std::string bob = state.users[1].first;
    const std::string aor = "sip:" + bob + "@" + state.domain;

    TestSupport::PeerProcess baresip("baresip");
    ASSERT_TRUE(Interop::startProgram(baresip, "python3",
                              {Interop::interopSourceDir() + "/peers/baresip_ua.py", "--folder",
                               baresip.folder().toStdString() + "/ua", "--user", bob, "--domain", state.domain,
                               "--registrar", std::to_string(state.sipPort)},
                              "python3"));
    ASSERT_TRUE(baresip.waitForLog("READY", 30000)) << qPrintable(baresip.report());
    const auto registered = [&] {
        return has(state.kamcmd({"ul.lookup", "location", bob + "@" + state.domain}), "Contact");
    };
    ASSERT_TRUE(spinUntil(registered, 15000)) << state.logTail() << qPrintable(baresip.report());

    ASSERT_TRUE(startDriver(state.sipPort, state.users[0].first));
    Interop::OptionsRole role(driver, true, false, Ovra::Xml::Element());
    ASSERT_TRUE(role.service->requestOptions(Ovra::Sip::parseUri(Interop::bytes(aor)), 1 | 4));
    ASSERT_TRUE(spinUntil([&] { return !role.results.empty() || !role.failed.empty(); }, 15000))
        << state.logTail();
    ASSERT_EQ(1u, role.results.size()) << state.logTail();
    EXPECT_EQ(aor, role.results[0].uri);
    EXPECT_EQ(0, role.results[0].found);
    EXPECT_EQ(200, role.results[0].code);
    EXPECT_TRUE(has(state.logTail(), "request OPTIONS " + aor));
    EXPECT_TRUE(baresip.stop());
}

}  // namespace
