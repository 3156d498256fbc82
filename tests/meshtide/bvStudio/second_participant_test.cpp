// The second participant program in a session of the fake server: it joins
// as another participant, answers its own lines and its parts', and leaves
// the session when its input closes.
#include <gtest/gtest.h>

#include <QDir>

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvStudio/sharing_session_fixture.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/support/event_loop_runner.h"

using Meshtide::Test::SecondParticipant;
using TestSupport::spinUntil;

namespace {

class SecondParticipantProgram : public SharingSessionTest<SharedSessionTest> {
protected:
    bool leeKnows(long participant) {
        return !fManagers[0]->fGroupMgr->At(-1).GetUser(participant).IsEmpty();
    }
    QString descriptionFile() {
        const QString folder = QDir(fFolder.path()).filePath("Ann");
        QDir().mkpath(folder);
        return harness(0).writeDescription(description(), folder);
    }
};

TEST_F(SecondParticipantProgram, JoinsAnswersItsLinesAndLeavesWhenItsInputCloses) {
    ASSERT_TRUE(allConnected());
    SecondParticipant ann;
    ASSERT_TRUE(ann.start(descriptionFile(), {"Ann", 103}, {"viewer"}));
    ASSERT_GT(ann.id(), 0);
    ASSERT_TRUE(spinUntil([&] { return leeKnows(ann.id()); }, 20000)) << "the participant is not in Lee's roster";
    EXPECT_EQ(fManagers[0]->fGroupMgr->At(-1).GetUser(ann.id()).GetName(), QStringLiteral("Ann"));

    EXPECT_EQ(ann.ask("me", "me "), QStringLiteral("me %1").arg(ann.id()));
    // The viewer's line, before any share.
    EXPECT_EQ(ann.ask("picture", "picture"), QStringLiteral("picture none"));
    EXPECT_EQ(ann.ask("jump", "error"), QStringLiteral("error unknown line \"jump\""));

    EXPECT_TRUE(ann.finish()) << qPrintable(ann.process().report());
    EXPECT_TRUE(spinUntil([&] { return !leeKnows(ann.id()); }, 20000)) << "the participant did not leave";
}

}  // namespace
