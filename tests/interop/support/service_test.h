#pragma once

#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/sip/sipmes.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"

namespace Interop {

// A case of the SIP services: the driver's stack on the case's block, its
// server at sipp's port (10) unless the case names another, short timers.
class ServiceTest : public InteropTest {
protected:
    void TearDown() override {
        driver.stop();
        InteropTest::TearDown();
    }
    // False when the stack does not start.
    bool startDriver(unsigned short serverPort = 0, const std::string& user = "alice") {
        Description d;
        d.user = user;
        d.password = "pw-" + std::to_string(ports.first()) + "-services";
        addSecret(d.password);
        d.serverPort = serverPort ? serverPort : ports.port(10);
        d.firstPort = ports.first();
        d.t1 = 20;
        d.t2 = 80;
        d.t4 = 100;
        return driver.start(d);
    }

    // A scripted sipp UAS at the server address, its messages logged.
    bool startScript(SippSession& session, const SippScript& script) const {
        SippRun run = script.applyTo(sipp("uas_script.xml", driver.sipPort()));
        run.extra = sippMessageLogArguments(session.folder() + "/messages.log");
        return session.start(run);
    }
    // Its run passed, and the requests of method it received.
    static std::vector<Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>> finishScript(
        SippSession& session, const std::string& method) {
        const SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
        std::vector<Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr>> out;
        for (const SippMessage& m :
             receivedRequests(readSippMessages(session.folder() + "/messages.log"), method))
            out.push_back(m.message);
        return out;
    }

    Driver driver;
};

}  // namespace Interop
