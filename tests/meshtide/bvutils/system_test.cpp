#include "meshtide/bvutils/System.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

quint32 low32(quint64 ticks) { return static_cast<quint32>(ticks); }

TEST(SystemTicks, DifferencesSurviveAWrapOf32Bits) {
    const quint64 kMillisecondWrap = quint64(1) << 32;  // in milliseconds
    const quint64 starts[] = {
        0,
        (quint64(1) << 32) - 30000000,                // around 2^32 microseconds
        kMillisecondWrap * 1000 - 30000000,           // 30 s before the tick count wraps
        3 * kMillisecondWrap * 1000 - 1000,           // just before a later wrap
    };
    for (quint64 start : starts) {
        const quint32 before = low32(TSystem::TicksFromMicroseconds(start));
        const quint32 after = low32(TSystem::TicksFromMicroseconds(start + 60000000));
        EXPECT_EQ(quint32(after - before), 60000u) << start;
    }
}

TEST(SystemTicks, FollowAMonotonicClock) {
    QElapsedTimer elapsed;
    elapsed.start();
    const quint64 first = TSystem::GetTicks();
    while (elapsed.elapsed() < 30) {
    }
    const quint64 second = TSystem::GetTicks();
    EXPECT_GE(second - first, 25u);
    EXPECT_LT(second - first, 5000u);
}

TEST(SystemVersion, LeopardIsEveryTenFiveRelease) {
    for (quint32 version : {0x1050u, 0x1051u, 0x1058u, 0x105Fu})
        EXPECT_TRUE(TSystem::IsLeopardVersion(version)) << std::hex << version;
    for (quint32 version : {0u, 0x1049u, 0x1040u, 0x1060u, 0x1068u})
        EXPECT_FALSE(TSystem::IsLeopardVersion(version)) << std::hex << version;
}

TEST(SystemVersion, LinuxAnswersTheDocumentedConstant) {
    EXPECT_EQ(TSystem::nativeOS(), TSystem::kLinuxSystemVersion);
    EXPECT_GE(TSystem::nativeOS(), 0x1070u);  // callers pick their newest path from 10.7
    EXPECT_FALSE(TSystem::IsLeopard());
}

TEST(SystemQueries, ProcessorFollowsTheBuildArchitecture) {
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(TSystem::IsIntelProcessor());
#else
    EXPECT_FALSE(TSystem::IsIntelProcessor());
#endif
}

TEST(SystemQueries, ProcessorQueryReplacesTheBuildsAnswerUntilRestored) {
    const bool own = TSystem::IsIntelProcessor();
    TSystem::SetProcessorQuery([] { return false; });
    EXPECT_FALSE(TSystem::IsIntelProcessor());
    TSystem::SetProcessorQuery([] { return true; });
    EXPECT_TRUE(TSystem::IsIntelProcessor());
    TSystem::SetProcessorQuery(nullptr);
    EXPECT_EQ(TSystem::IsIntelProcessor(), own);
}

TEST(SystemQueries, OtherSystemsQuestionsAnswerFixedValues) {
    EXPECT_FALSE(TSystem::applicationActive());
    EXPECT_FALSE(TSystem::IsVista());
    EXPECT_FALSE(TSystem::IsVistaAero());
    int usage = 55;
    EXPECT_EQ(TSystem::GetCPUUsage(&usage), 0);
    EXPECT_EQ(usage, 0);
    EXPECT_EQ(TSystem::GetCPUUsage(nullptr), 0);
}

TEST(SystemQueries, NoButtonIsDownWithoutAnyMouseInput) {
    for (TSystem::EMouseButton button :
         {TSystem::eLeftButton, TSystem::eRightButton, TSystem::eMiddleButton})
        EXPECT_EQ(TSystem::GetMouseButtonState(button), 0);
}

}  // namespace
