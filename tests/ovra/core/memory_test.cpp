#include "ovra/core/memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
