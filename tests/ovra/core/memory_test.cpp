#include "ovra/core/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ovra/string/bytes.h"

#if defined(__SANITIZE_ADDRESS__)
#define OVRA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVRA_TEST_ASAN 1
#endif
#endif

namespace {

struct FreeDeleter {
    void operator()(char* p) const { Ovra::ovra_free(p); }
};
using Owned = std::unique_ptr<char, FreeDeleter>;

TEST(Memory, StrndupCopiesAtMostNBytes) {
    EXPECT_EQ(std::string(Owned(ovra_strndup("abcdef", 3)).get()), "abc");
    EXPECT_EQ(std::string(Owned(ovra_strndup("abcdef", 10)).get()), "abcdef");
    EXPECT_EQ(std::string(Owned(ovra_strndup("abcdef", 0)).get()), "");
    EXPECT_EQ(ovra_strndup(nullptr, 4), nullptr);
}

TEST(Memory, AllocationFunctionsPassThrough) {
    Owned zeroed(static_cast<char*>(Ovra::ovra_calloc(4, 2)));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(zeroed.get()[i], 0);
    char* grown = static_cast<char*>(Ovra::ovra_realloc(zeroed.release(), 64));
    ASSERT_NE(grown, nullptr);
    Owned owned(grown);
    EXPECT_EQ(std::string(Owned(Ovra::ovra_strdup("copy")).get()), "copy");
}

// Blocks of every size, taken in one thread and released in another, then
// both threads end: the leak checker sees any block a thread's cache kept.
TEST(Memory, CachedBlocksCrossThreadsAndGoBackWhenTheyEnd) {
    struct Block {
        void* p;
        size_t size;
    };
    std::vector<Block> blocks;
    std::thread taker([&] {
        for (int round = 0; round < 2; ++round) {
            for (size_t size = 1; size <= 200; ++size) {
                void* p = Ovra::ovra_cached_alloc(size);
                ASSERT_NE(p, nullptr);
                std::memset(p, 0x5A, size);  // the whole size is usable
                blocks.push_back({p, size});
            }
            // Released here, the blocks wait in this thread for the next round.
            if (round == 0) {
                for (const Block& b : blocks) Ovra::ovra_cached_free(b.p, b.size);
                blocks.clear();
            }
        }
    });
    taker.join();
    std::thread releaser([&] {
        for (const Block& b : blocks) Ovra::ovra_cached_free(b.p, b.size);
    });
    releaser.join();
    Ovra::ovra_cached_free(nullptr, 16);
}

// A dangling pointer into a released record is reported even after a record
// of the same size was made again, where a kept block would be reused.
TEST(MemoryDeathTest, ReadingAReleasedBytesRecordIsReported) {
#ifndef OVRA_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const char* dangling = nullptr;
            {
                const Ovra::Bytes text("sip:alice@example.com");
                dangling = text.Ptr();
            }
            const Ovra::Bytes again("sip:carol@example.com");
            volatile char c = dangling[4];
            (void)c;
        },
        "heap-use-after-free");
#endif
}

}  // namespace
