// The cache from several threads: getters and requests while downloads
// complete, and name lookups while the first Initialize runs.

#include <QIcon>
#include <QImage>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/meshtide/bvutils/resources_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::PngImage;
using Meshtide::Test::ResourceSignals;
using Meshtide::Test::WriteFile;
using TestSupport::spinUntil;

using Res = TResources::EResources;

class ResourceThreads : public Meshtide::Test::ResourcesTest {};

TEST_F(ResourceThreads, GettersAndRequestsFromFourThreadsWhileDownloadsComplete) {
    constexpr int kRows = 16;
    TResources* cache = initialize("G1");
    // Twelve rows are served; four are missing.
    for (int row = 0; row < 12; ++row)
        WriteFile(served(TResources::GetResourceName(Res(row)) + ".png"), PngImage(row, 0, 0));
    ASSERT_TRUE(serve());
    ResourceSignals seen(cache);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stop, t] {
            while (!stop.load()) {
                for (int i = 0; i < kRows; ++i) {
                    const Res id = Res((i + t) % kRows);
                    TResources::GetImage(id);
                    TResources::GetIcon(id);
                    TResources::RequestResource(id);
                    TResources::GetResourcePath(id);
                    TResources::GetResourceFromName(TResources::GetResourceName(id));
                }
            }
        });
    }
    const bool settled = spinUntil([&] { return seen.resources.size() >= kRows; }, 120000);
    stop.store(true);
    for (std::thread& thread : threads) thread.join();
    ASSERT_TRUE(settled);
    TestSupport::spinFor(20);

    // Each row was asked for once, however many threads asked.
    EXPECT_EQ(seen.resources.size(), kRows);
    for (int row = 0; row < kRows; ++row) {
        ASSERT_EQ(seen.of(row).size(), 1) << row;
        EXPECT_EQ(seen.of(row).at(0).available, row < 12) << row;
        EXPECT_EQ(TResources::GetImage(Res(row)).isNull(), row >= 12) << row;
    }
    EXPECT_EQ(fileRequests().size(), kRows);
}

TEST_F(ResourceThreads, NameLookupsDuringTheFirstInitializeSeeNoHalfMap) {
    configure("G1");
    std::atomic<bool> stop{false};
    std::atomic<int> others{0};
    std::atomic<int> found{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const Res answer = TResources::GetResourceFromName("btn_sharing_control_big_off");
            if (answer == Res(622))
                ++found;
            else if (answer != TResources::eResNone)
                ++others;
        }
    });
    EXPECT_TRUE(TResources::Initialize());
    ASSERT_TRUE(spinUntil([&] { return found.load() > 0; }, 30000));
    stop.store(true);
    reader.join();
    EXPECT_EQ(others.load(), 0);
}

}  // namespace
