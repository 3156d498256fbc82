#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/string/bytes.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/secret_check.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

namespace Interop {

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline Ovra::Bytes bytes(const std::string& s) {
    return Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size()));
}

inline std::string str(const Ovra::Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

// Every interop case: the Qt and libovra loops, the library's log in
// memory, a port block of its own, and after the case the secret check of
// everything the library logged.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(0, ports.first()) << "no free port block"; }
    void TearDown() override { expectNoSecrets(log.messages(), m_Passwords); }

    // A sipp run of the scenario against the stack's port, on the block's
    // ports 10 (SIP), 11 (media) and 14 (control).
    SippRun sipp(const char* scenario, unsigned short stackPort) const {
        SippRun run;
        run.scenario = scenario;
        run.remote = "127.0.0.1:" + std::to_string(stackPort);
        run.port = ports.port(10);
        run.mediaPort = ports.port(11);
        run.controlPort = ports.port(14);
        return run;
    }

    // A password of the run that no log line may show.
    void addSecret(const std::string& password) { m_Passwords.push_back(password); }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    TestSupport::PortBlock ports;

private:
    std::vector<std::string> m_Passwords;
};

// A case against the kamailio the executable's CTest fixture started: its
// state loaded and every account's password counted as a secret.
class KamailioInteropTest : public InteropTest {
protected:
    void SetUp() override {
        InteropTest::SetUp();
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        for (const auto& account : state.users) addSecret(account.second);
    }

    KamailioState state;
};

}  // namespace Interop
