#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/interop/driver/call_role.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace Interop {

// A case between our driver and baresip 1.0, both registered at the run's
// kamailio: baresip under a user of the case's own (the registrar takes
// any), answering by itself; the driver's calls recorded by its call role.
class BaresipCallTest : public KamailioInteropTest {
protected:
    void TearDown() override {
        // No SDES key we gave may show in the log.
        for (const Ovra::Bytes& key : driver.properties().keysGiven()) addSecret(str(key));
        role.reset();
        driver.stop();
        if (baresip) baresip->stop();
        KamailioInteropTest::TearDown();
    }
    // arguments go to peers/baresip_ua.py after its account's; with
    // console, lines the case writes go to baresip's console.
    void startBaresip(const std::vector<std::string>& arguments, bool console = false) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        user = std::string("bob-") + test->name();
        if (!baresip) baresip.reset(new TestSupport::PeerProcess("baresip"));
        std::vector<std::string> all = {interopSourceDir() + "/peers/baresip_ua.py",
                                        "--folder", baresip->folder().toStdString() + "/ua", "--user", user,
                                        "--domain", state.domain, "--registrar",
                                        std::to_string(state.sipPort), "--answermode", "auto"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        if (console) all.push_back("--console");
        ASSERT_TRUE(startProgram(*baresip, "python3", all, "python3", console));
        ASSERT_TRUE(baresip->waitForLog("READY", 30000)) << qPrintable(baresip->report());
        const auto registered = [&] {
            return has(state.kamcmd({"ul.lookup", "location", user + "@" + state.domain}), "Contact");
        };
        ASSERT_TRUE(TestSupport::spinUntil(registered, 15000)) << state.logTail() << qPrintable(baresip->report());
    }
    // The driver as alice, with a password of the case's own.
    void startUs(const std::string& label) {
        Description d;
        d.password = "pw-" + std::to_string(ports.first()) + "-" + label;
        addSecret(d.password);
        d.domain = state.domain;
        d.serverPort = state.sipPort;
        d.firstPort = ports.first();
        ASSERT_TRUE(driver.start(d));
    }
    std::string bob() const { return "sip:" + user + "@" + state.domain; }
    // Our call to baresip in the SRTP mode, up to sActive; null, with a
    // failure, when it is not answered.
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::CallPtr> answeredCall(int mode) {
        using Ovra::Sip::Dialogs::CallState;
        driver.properties().setSrtpMode(mode);
        auto call = role->open(bob(), Ovra::Call::Audio);
        if (call.isNull() ||
            !TestSupport::spinUntil([&] { return call->m_CallState == CallState::sActive; }, 15000)) {
            ADD_FAILURE() << "not answered: " << ::testing::PrintToString(role->heard()) << state.logTail()
                          << qPrintable(baresip->report());
            return nullptr;
        }
        return call;
    }

    Driver driver;
    std::string user;
    std::unique_ptr<TestSupport::PeerProcess> baresip;
    std::unique_ptr<CallRole> role{new CallRole(driver, &log)};
};

}  // namespace Interop
