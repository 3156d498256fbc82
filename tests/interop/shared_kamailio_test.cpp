// Two cases of one executable on the one kamailio that the CTest fixture
// started: each reaches a user agent server of its own through kamailio's
// transaction module.
#include <signal.h>

#include <QFile>
#include <string>

#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"

namespace {

using Interop::KamailioState;
using Interop::PythonPeer;

class SharedKamailio : public Interop::InteropTest {
protected:
    void reachOwnUas(const std::string& user) {
        const KamailioState state = KamailioState::load();
        ASSERT_TRUE(state.loaded);
        for (const auto& account : state.users) addSecret(account.second);

        // The fixture's kamailio, still running, is the one its pid file names.
        EXPECT_EQ(0, ::kill(state.pid, 0)) << "kamailio " << state.pid << " is not running";
        QFile pidFile(QString::fromStdString(state.run + "/kamailio.pid"));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(state.pid, pidFile.readAll().trimmed().toInt());

        PythonPeer uas("uas-" + user);
        ASSERT_TRUE(uas.start(ports.port(0), 200));
        const std::string uri = "sip:" + user + "@127.0.0.1:" + std::to_string(ports.port(0));
        const std::string answer = state.tmRequest("OPTIONS", uri);
        EXPECT_NE(std::string::npos, answer.find("code: 200")) << answer << state.logTail();
        ASSERT_TRUE(uas.waitForRecords(1, 2000));
        EXPECT_EQ(0u, uas.records()[0].data.find("OPTIONS " + uri + " SIP/2.0\r\n"));
        EXPECT_EQ(state.sipPort, uas.records()[0].fromPort);

        EXPECT_TRUE(uas.process().stop());
        EXPECT_FALSE(uas.process().groupAlive());
    }
};

TEST_F(SharedKamailio, FirstCaseReachesItsOwnUserAgent) { reachOwnUas("uas-first"); }

TEST_F(SharedKamailio, SecondCaseReachesItsOwnUserAgent) { reachOwnUas("uas-second"); }

}  // namespace
