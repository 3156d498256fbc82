#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interop/support/secret_check.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

namespace Interop {

// Every interop case: the Qt and libovra loops, the library's log in
// memory, a port block of its own, and after the case the secret check of
// everything the library logged.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(0, ports.first()) << "no free port block"; }
    void TearDown() override { expectNoSecrets(log.messages(), m_Passwords); }

    // A password of the run that no log line may show.
    void addSecret(const std::string& password) { m_Passwords.push_back(password); }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    TestSupport::PortBlock ports;

private:
    std::vector<std::string> m_Passwords;
};

}  // namespace Interop
