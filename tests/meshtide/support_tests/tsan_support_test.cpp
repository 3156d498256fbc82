// The ThreadSanitizer run itself: it must see a plain race, and the locker
// helper and the queued-signal sync must keep it from reporting races where
// Qt's own locks order the accesses. Built only into the TSan build.

#include "meshtide/bvutils/ThreadLocks.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

namespace {

struct TProbeCase {
    const char* mode;
    bool races;
};

void PrintTo(const TProbeCase& c, std::ostream* os) { *os << c.mode; }

class TsanProbe : public ::testing::TestWithParam<TProbeCase> {};

TEST_P(TsanProbe, ReportsARaceExactlyWhenThereIsOne) {
    QProcess probe;
    probe.setProgram(QStringLiteral(MESHTIDE_TSAN_PROBE));
    probe.setArguments({QString::fromLatin1(GetParam().mode)});
    probe.start();
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QByteArray errors = probe.readAllStandardError();
    const bool reported = errors.contains("WARNING: ThreadSanitizer: data race");
    if (GetParam().races) {
        EXPECT_TRUE(reported) << errors.constData();
        EXPECT_NE(probe.exitCode(), 0);
    } else {
        EXPECT_FALSE(errors.contains("ThreadSanitizer")) << errors.constData();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << errors.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TsanProbe,
                         ::testing::Values(TProbeCase{"unlocked", true}, TProbeCase{"locked", false},
                                           TProbeCase{"queued", false}, TProbeCase{"queued-unsynced", true},
                                           TProbeCase{"recursive", false}, TProbeCase{"wait", false},
                                           TProbeCase{"queued-destructor", true},
                                           TProbeCase{"blocking", false},
                                           TProbeCase{"string-member", true},
                                           TProbeCase{"byte-array-member", true},
                                           TProbeCase{"list-member", true},
                                           TProbeCase{"deleted-sender", false}),
                         [](const ::testing::TestParamInfo<TProbeCase>& info) {
                             std::string name = info.param.mode;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// Asked by an environment variable, races on purpose inside the case, so
// that the run can be shown to fail on a report.
TEST(TsanRun, FailsOnARaceWhenAskedTo) {
    if (!qEnvironmentVariableIsSet("PONDREL_TSAN_RACE_ON_PURPOSE"))
        GTEST_SKIP() << "set PONDREL_TSAN_RACE_ON_PURPOSE=1 to race on purpose";
    static long counter = 0;
    QThread* first = QThread::create([] { ++counter; });
    QThread* second = QThread::create([] { ++counter; });
    first->start();
    second->start();
    first->wait();
    second->wait();
    delete first;
    delete second;
    EXPECT_GT(counter, 0);
}

}  // namespace
