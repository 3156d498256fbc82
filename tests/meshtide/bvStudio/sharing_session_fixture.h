#pragma once

// Sessions of the fake server for the sharing manager: Lee (the leader, the
// process-wide manager, who shares) and Pat, with the sharing content type
// a share's item is opened with; and the same on an X server of the case's
// own, whose screen a share captures.
#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/private_x_server.h"

#include <gtest/gtest.h>

template <class TBase>
class SharingSessionTest : public TBase {
protected:
    std::vector<SharedSessionTest::Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Pat", 102, TSessionConfig::kRoleParticipant}};
    }
    Meshtide::Test::DescriptionBuilder description() const override {
        return Meshtide::Test::SessionHarness::webServerOnly().append("Contents/Tasks",
                                                                      "<Task ID=\"101\" Name=\"Sharing\"/>");
    }
};

// Each case runs in a process of its own: the server is the case's. It does
// not reset between clients and has a flat black root, so that a captured
// screen holds only what the case shows.
class SharedSessionOnOwnXServerTest : public SharedSessionTest {
protected:
    static void SetUpTestSuite() {
        TestSupport::PrivateXServer::Options options;
        options.noReset = true;
        options.blackRoot = true;
        fgServer = new TestSupport::PrivateXServer(options);
        ASSERT_TRUE(fgServer->isRunning()) << "the private Xvfb did not start";
        fgServer->useForQt();
        SharedSessionTest::SetUpTestSuite();
    }
    // Stops the server by its pid; left running it would outlive the case.
    static void TearDownTestSuite() {
        delete fgServer;
        fgServer = nullptr;
    }

    static inline TestSupport::PrivateXServer* fgServer = nullptr;
};
