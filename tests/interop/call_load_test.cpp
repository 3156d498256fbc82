// sipp as UAC at 100 calls a second for two minutes against the stack,
// which answers every call through the driver: no call fails and the
// resident size at the end stays within 10 % of what it was after the first
// 20 s. The library does not log (no log configuration in the working
// folder), as in the calls benchmark.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/interop/driver/driver.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/port_block.h"

#if defined(__SANITIZE_ADDRESS__)
// The freed-memory quarantine would grow the resident size for minutes and
// hide what the stack itself keeps.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

class CallLoad : public ::testing::Test {
protected:
    Ovra::Test::EventsEnvironment events;
    QTemporaryDir work;
    TestSupport::PortBlock ports;
};

TEST_F(CallLoad, HundredCallsASecondForTwoMinutesFailNoneAndKeepMemoryFlat) {
    ASSERT_TRUE(work.isValid() && QDir::setCurrent(work.path()));
    ASSERT_NE(0, ports.first()) << "no free port block";
    Interop::Driver driver;
    driver.setRecording(false);
    driver.setAnswerCalls(true);
    // The tests' short timers: an ended call leaves the stack 64 T1 later,
    // so the calls held reach their steady number well within 20 s.
    Interop::Description d;
    d.password = "call-load";
    d.firstPort = ports.first();
    d.serverPort = ports.port(30);
    ASSERT_TRUE(driver.start(d));

    Interop::SippRun run;
    run.scenario = "uac_call.xml";
    run.remote = "127.0.0.1:" + std::to_string(driver.sipPort());
    run.port = ports.port(10);
    run.mediaPort = ports.port(11);
    run.controlPort = ports.port(14);
    run.calls = 12000;
    run.timeoutSeconds = 240;
    run.extra = {"-r", "100", "-l", "2000"};
    run.fields = {{"HEADERS", ""}, {"HOLD", "0"}};
    Interop::SippSession sipp;
    ASSERT_TRUE(sipp.start(run));
    TestSupport::spinFor(20000);
    const long afterTwentySeconds = residentKb();
    const Interop::SippResult result = sipp.finish();
    const long atTheEnd = residentKb();
    driver.stop();
    EXPECT_TRUE(result.passed) << result.output.substr(0, 4000);
    EXPECT_LE(atTheEnd, afterTwentySeconds + afterTwentySeconds / 10)
        << "resident " << afterTwentySeconds << " KiB after 20 s, " << atTheEnd << " KiB at the end";
    std::printf("resident: %ld KiB after 20 s, %ld KiB at the end\n", afterTwentySeconds, atTheEnd);
}

}  // namespace
