// Captions between two managers of one session of the fake server, which
// relays the caption commands as they come (encrypted when the session has
// a key).
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/meshtide/bvsession/shared_session_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

constexpr size_t kCaptioner = 0;
constexpr size_t kWatcher = 1;

class SharedCaptions : public SharedSessionTest, public ::testing::WithParamInterface<bool> {
protected:
    std::vector<Member> members() const override {
        return {{"Lee", 101, TSessionConfig::kRoleLeader}, {"Pat", 102, TSessionConfig::kRoleParticipant}};
    }
    // With the session's key, or without one.
    QJsonObject scenario() const override {
        QJsonObject base = SharedSessionTest::scenario();
        if (!GetParam()) base.insert("aes_key", "");
        return base;
    }
};

TEST_P(SharedCaptions, ALongCaptionReachesTheWatcherWhole) {
    ASSERT_TRUE(allConnected());
    TSessionMgr* watcher = fManagers[kWatcher];
    const long captioner = id(kCaptioner);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !seenBy(kWatcher, kCaptioner).IsEmpty(); }, 20000));
    ASSERT_TRUE(seenBy(kWatcher, kCaptioner).IsCaptionsEnabled());
    watcher->WatchCaptions(true);
    QSignalSpy edits(watcher, qOverload<TSessionUser, long, long, QString>(&TSessionMgr::sigCaptionModified));
    QSignalSpy any(watcher, qOverload<TSessionUser>(&TSessionMgr::sigCaptionModified));

    QString text;
    for (int i = 0; i < 10000; ++i) text.append(QChar(i % 7 == 0 ? 0xE9 : 'a' + i % 26));
    ASSERT_TRUE(seenBy(kCaptioner, kCaptioner).SetCaption(text));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return seenBy(kWatcher, kCaptioner).GetCaptionText() == text; }, 20000))
        << seenBy(kWatcher, kCaptioner).GetCaptionText().size();
    EXPECT_GE(edits.size(), 3);
    EXPECT_EQ(any.size(), edits.size());
    for (const auto& edit : edits) EXPECT_EQ(edit.at(0).value<TSessionUser>().GetID(), captioner);
    // The captioner's own manager hears its echo too.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return seenBy(kCaptioner, kCaptioner).GetCaptionText() == text; }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Key, SharedCaptions, ::testing::Bool());

}  // namespace
