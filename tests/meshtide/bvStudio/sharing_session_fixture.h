#pragma once

// Sessions of the fake server for the sharing manager: Lee (the leader, the
// process-wide manager, who shares) and Pat, with the sharing content type
// a share's item is opened with; and the same on an X server of the case's
// own, whose screen a share captures.
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

#include <gtest/gtest.h>

#include <memory>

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
        fgServer = new TestSupport::PrivateXServer(TestSupport::PrivateXServer::FlatDesktop());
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

// Lee (the leader, the process-wide manager, with its sharing manager ready)
// and Ann, whose channel peer has the request channel open and sends Lee
// requests as another participant's sharing manager would.
template <class TBase>
class SharingRequestPeerTest : public TBase {
protected:
    std::vector<SharedSessionTest::Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Ann", 102, TSessionConfig::kRoleParticipant}};
    }
    void SetUp() override {
        TBase::SetUp();
        ASSERT_TRUE(this->allConnected());
        fPeer = std::make_unique<Meshtide::Test::ChannelPeer>(*this->fManagers[1]);
        ASSERT_TRUE(fPeer->open(TAppShareMgr::requestChannel()));
        fShares = std::make_unique<TAppShareMgr>(nullptr);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return fShares->ready() == 1; }, 20000));
    }
    void TearDown() override {
        fShares.reset();
        fPeer.reset();
        TBase::TearDown();
    }
    // A request of that kind about Lee, from Ann unless another sender is named.
    QByteArray request(int kind, const QString& shareId = QString(), qint32 value = 0, long sender = -1) const {
        TStudioMsg msg(shareId);
        msg.fType = kind;
        msg.fSenderId = qint32(sender == -1 ? this->id(1) : sender);
        msg.fSubjectId = qint32(this->id(0));
        msg.fValue = value;
        QByteArray bytes;
        msg.toByteArray(bytes);
        return bytes;
    }
    bool peerSendsToLee(const QByteArray& bytes) {
        return fPeer->send(TAppShareMgr::requestChannel(), bytes, TSessionScope::FromFCID(this->id(0)));
    }

    std::unique_ptr<Meshtide::Test::ChannelPeer> fPeer;
    std::unique_ptr<TAppShareMgr> fShares;
};
