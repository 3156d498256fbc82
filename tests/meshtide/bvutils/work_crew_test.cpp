#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "meshtide/bvutils/WorkCrew.h"

namespace {

// Every part is done exactly once, whatever the crew's size, and the call
// returns only when all are; callers on several threads each get theirs.
TEST(WorkCrew, EveryPartIsDoneOnceBeforeTheCallReturns) {
    for (const int helpers : {0, 1, 3}) {
        SCOPED_TRACE(helpers);
        TWorkCrew crew(helpers);
        for (const int count : {0, 1, 7, 1000}) {
            std::vector<std::atomic<int>> done(size_t(count) + 1);
            crew.run(count, [&](int part) { ++done[size_t(part)]; });
            for (int part = 0; part < count; ++part) ASSERT_EQ(done[size_t(part)].load(), 1) << part;
            EXPECT_EQ(done[size_t(count)].load(), 0);
        }
    }
    TWorkCrew crew(2);
    std::vector<std::thread> callers;
    std::atomic<int> total{0};
    for (int caller = 0; caller < 4; ++caller)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                std::atomic<int> parts{0};
                crew.run(16, [&](int) { ++parts; });
                total += parts == 16 ? 1 : 0;
            }
        });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(total.load(), 200);
}

}  // namespace
