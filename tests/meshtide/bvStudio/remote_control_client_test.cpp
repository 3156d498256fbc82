// The controllee's client in a session of the fake server: Lee (this
// process) shares and is controllee, Ann holds the floor and is named in
// "RCController"; what the client injects is read through the recording
// input layer.
#include <gtest/gtest.h>
#include <QPointer>

#include <functional>

#include "meshtide/bvStudio/MacKeyState.h"
#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvStudio/RemoteControlServer.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

namespace {

using E = TRemoteControlEvent;
using D = TRemoteControlData;
using TPost = TRecordingInputLayer::TPost;
using TestSupport::spinUntil;

class RemoteControlClientTest : public RemoteControlSessionTest {
protected:
    void SetUp() override {
        RemoteControlSessionTest::SetUp();
        if (HasFatalFailure()) return;
        becomeControlleeOf(kAnn);
        fClient = fData->createClient(QStringLiteral("share1"));
    }

    static unsigned int vk(Qt::Key key) {
        TMacKeyState keys{QString()};
        return keys.mapFromQt(key);
    }
    static E key(E::ERemoteEventType type, Qt::Key qtKey,
                 const QString& id = QStringLiteral("share1")) {
        E event(id, type);
        event.setKeyDown(unsigned(qtKey), 0, 0);
        event.setQtKey(qtKey);
        return event;
    }
    static E move(QPoint position) {
        E event(QStringLiteral("share1"), E::kRC_MouseMove);
        event.setMouseMove(position);
        return event;
    }
    static E button(E::ERemoteEventType type, Qt::MouseButton which) {
        E event(QStringLiteral("share1"), type);
        event.setButton(which);
        return event;
    }
    // What Ann's events post, up to a key release that always posts.
    QList<TPost> postsOf(const std::vector<E>& events) {
        fLayer.clear();
        for (const E& event : events) EXPECT_TRUE(sendToLee(kAnn, event));
        EXPECT_TRUE(sendToLee(kAnn, key(E::kRC_KeyUp, Qt::Key_Z)));
        const TPost end = TRecordingInputLayer::key(vk(Qt::Key_Z), false);
        EXPECT_TRUE(spinUntil([&] { return fLayer.posts().contains(end); }, 20000));
        QList<TPost> posts = fLayer.posts();
        posts.removeAll(end);
        return posts;
    }
    static TPost pointer(QPoint position, bool left = false) {
        return TRecordingInputLayer::mouse(position, left, false, false);
    }

    TRemoteControlClient* fClient = nullptr;
};

TEST_F(RemoteControlClientTest, InjectsTheControllersEvents) {
    const QPoint at(0, 0);
    fLayer.setPointer(at);
    const struct {
        const char* what;
        std::function<void(TRemoteControlClient&)> change;
        std::vector<E> events;
        QList<TPost> posts;
    } steps[] = {
        {"a move", {}, {move({10, 20})}, {pointer({10, 20})}},
        {"a move inside the ignore region",
         [](TRemoteControlClient& client) { client.setIgnoreRegion(QRect(0, 0, 50, 50)); },
         {move({10, 10}), move({100, 100})},
         {pointer({100, 100})}},
        {"an added region",
         [](TRemoteControlClient& client) { client.addIgnoreRegion(QRect(90, 90, 20, 20)); },
         {move({100, 100}), move({10, 10})},
         {}},
        {"a removed region",
         [](TRemoteControlClient& client) { client.removeIgnoreRegion(QRect(0, 0, 50, 50)); },
         {move({10, 10})},
         {pointer({10, 10})}},
        {"keys in the three attributes",
         {},
         {key(E::kRC_KeyDown, Qt::Key_A), key(E::kRC_KeyUp, Qt::Key_A)},
         {TRecordingInputLayer::key(vk(Qt::Key_A), true),
          TRecordingInputLayer::key(vk(Qt::Key_A), false)}},
        {"buttons and a double click",
         {},
         {button(E::kRC_MouseDown, Qt::LeftButton), button(E::kRC_MouseUp, Qt::LeftButton),
          button(E::kRC_MouseDoubleClick, Qt::LeftButton)},
         {pointer(at, true), pointer(at), pointer(at, true), pointer(at), pointer(at, true),
          pointer(at)}},
        {"while the local user is active",
         [](TRemoteControlClient& client) {
             client.setIgnoreRegion(QRegion());
             client.disableOtherControl();
         },
         {move({30, 30}), key(E::kRC_KeyDown, Qt::Key_B), button(E::kRC_MouseDown, Qt::RightButton),
          key(E::kRC_KeyUp, Qt::Key_B), button(E::kRC_MouseUp, Qt::RightButton)},
         {TRecordingInputLayer::key(vk(Qt::Key_B), true),
          TRecordingInputLayer::mouse(at, false, true, false),
          TRecordingInputLayer::key(vk(Qt::Key_B), false), pointer(at)}},
    };
    for (const auto& step : steps) {
        if (step.change) step.change(*fClient);
        EXPECT_EQ(postsOf(step.events), step.posts) << step.what;
    }

    // Data on another channel number is not the coordinator's.
    fLayer.clear();
    fClient->OnDataFromChannel(quint32(id(kAnn)), uchar(fData->channelNumber() + 1),
                               QStringLiteral("remote"), key(E::kRC_KeyDown, Qt::Key_C).text());
    EXPECT_TRUE(fLayer.posts().isEmpty());
}

TEST_F(RemoteControlClientTest, OnlyTheGrantedControllerIsInjected) {
    TestSupport::QtMessageCapture log;
    const struct {
        const char* what;
        std::function<void()> change;
        size_t from;
        QString id;
        QString reason;
    } steps[] = {
        {"another share's id", {}, kAnn, "other", "not for share share1"},
        {"a third participant", {}, kBob, "share1", "no grant to the sender"},
        {"the floor moved on",
         [&] {
             giveFloor(kBob);
             ASSERT_TRUE(
                 spinUntil([&] { return !fData->grantsControlTo(quint32(id(kAnn))); }, 20000));
         },
         kAnn, "share1", "no grant to the sender"},
        {"the local user not controllee",
         [&] {
             giveFloor(kAnn);
             setVariable(QStringLiteral("SharingState"), QStringLiteral("-1"));
             setVariable(QStringLiteral("SharingId"), QStringLiteral("share2"));
             ASSERT_TRUE(spinUntil([&] { return !fData->amIControllee(); }, 20000));
         },
         kAnn, "share2", "no grant to the sender"},
        {"no share", [&] { removeVariable(QStringLiteral("SharingId")); }, kAnn, "",
         "no share runs"},
        {"no share, the old id", {}, kAnn, "share1", "no share runs"},
    };
    int lines = 0;
    for (const auto& step : steps) {
        if (step.change) step.change();
        fLayer.clear();
        ASSERT_TRUE(sendToLee(step.from, key(E::kRC_KeyDown, Qt::Key_A, step.id)));
        QStringList found;
        ASSERT_TRUE(spinUntil(
            [&] {
                found = log.texts(QtDebugMsg).filter("TRemoteControlClient");
                return found.size() > lines;
            },
            20000))
            << step.what;
        lines = found.size();
        EXPECT_TRUE(found.last().endsWith(step.reason))
            << step.what << ": " << found.last().toStdString();
        EXPECT_TRUE(found.last().contains(" from " + tag(step.from) + " ")) << step.what;
        EXPECT_TRUE(fLayer.posts().isEmpty()) << step.what;
    }
}

TEST_F(RemoteControlClientTest, TheGrantsEndReleasesWhatTheControllerHeld) {
    EXPECT_EQ(
        postsOf({key(E::kRC_KeyDown, Qt::Key_Shift), button(E::kRC_MouseDown, Qt::LeftButton)})
            .size(),
        2);
    fLayer.clear();
    giveFloor(kBob);
    ASSERT_TRUE(spinUntil([&] { return fLayer.posts().size() >= 2; }, 20000));
    EXPECT_TRUE(fLayer.posts().contains(TRecordingInputLayer::key(vk(Qt::Key_Shift), false)));
}

TEST_F(RemoteControlClientTest, TheShareIdFollowsTheCurrentGroupsVariable) {
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share2"));
    ASSERT_TRUE(spinUntil([&] { return fClient->id() == "share2"; }, 20000));
    TSessionMgr* lee = fManagers[kLee];
    fClient->OnRegisteredVariableSet(TSessionVariable(
        QStringLiteral("SharingId"), QStringLiteral("elsewhere"),
        TSessionScope(lee, TSessionScope::kUserScopeAll, lee->GetMe().GetGroupID() + 5)));
    EXPECT_EQ(fClient->id(), "share2");
    removeVariable(QStringLiteral("SharingId"));
    ASSERT_TRUE(spinUntil([&] { return fClient->id().isEmpty(); }, 20000));
}

TEST_F(RemoteControlClientTest, AServerIsAToolWindowNobodyShows) {
    TRemoteControlServer* first = fData->createServer(QStringLiteral("share1"));
    TRemoteControlServer* second = fData->createServer(QStringLiteral("share2"));
    EXPECT_EQ(TRemoteControlServer::fsRemoteControlServer, second);
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(first->isVisible());
    fData->destroyServer(QStringLiteral("share2"));
    EXPECT_EQ(TRemoteControlServer::fsRemoteControlServer, nullptr);
}

TEST_F(RemoteControlClientTest, EventsWhileTheTimersRunAndTheShareIdChanges) {
    fClient->begin();
    fClient->setIgnoreRegion(QRect(0, 0, 5, 5));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(sendToLee(kAnn, move({10 + i, 10})));
        ASSERT_TRUE(sendToLee(kAnn, key(E::kRC_KeyDown, Qt::Key_A)));
        ASSERT_TRUE(sendToLee(kAnn, key(E::kRC_KeyUp, Qt::Key_A)));
        setVariable(QStringLiteral("SharingId"),
                    i % 2 ? QStringLiteral("share1") : QStringLiteral("share2"));
        fClient->addIgnoreRegion(QRect(i, 0, 1, 1));
    }
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(spinUntil([&] { return fClient->id() == "share1"; }, 20000));
    // The recording layer leaves the pointer where it is, so the watch takes
    // the injected moves' ends for local activity: keys still go in.
    EXPECT_TRUE(postsOf({key(E::kRC_KeyDown, Qt::Key_B)})
                    .contains(TRecordingInputLayer::key(vk(Qt::Key_B), true)));
}

TEST_F(RemoteControlClientTest, DestroyingTheClientWhileEventsArrive) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(sendToLee(kAnn, move({i, i})));
    ASSERT_TRUE(spinUntil([&] { return !fLayer.posts().isEmpty(); }, 20000));
    fData->destroyClient();
    fClient = nullptr;
    const int posted = fLayer.posts().size();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(sendToLee(kAnn, move({i, i})));
    // All of Ann's events reach Lee's other sink; none reaches the client.
    ASSERT_TRUE(spinUntil([&] { return peer(kLee).received().size() >= 60; }, 20000));
    EXPECT_EQ(fLayer.posts().size(), posted);
}

}  // namespace
