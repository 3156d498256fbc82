// Buffers of delivered messages written again only once no reader holds
// them, and the bound on what is kept.
#include <gtest/gtest.h>

#include <vector>

#include "meshtide/bvsession/ReusableBuffers.h"

namespace {

TEST(ReusableBuffers, ABufferIsWrittenAgainOnlyOnceEveryReaderLetItGo) {
    TReusableBuffers buffers(1024);
    QByteArray delivered = buffers.take(100);
    delivered.fill('a');
    const char* pages = delivered.constData();
    buffers.keep(delivered);

    // Everything taken stays alive, so no fresh buffer can land on the pages.
    std::vector<QByteArray> taken;
    // A reader still holds it: a new buffer, the reader's bytes untouched.
    taken.push_back(buffers.take(100));
    EXPECT_NE(taken.back().constData(), pages);
    taken.back().fill('b');
    EXPECT_EQ(delivered, QByteArray(100, 'a'));

    delivered.clear();
    const struct {
        const char* name;
        int size;
        bool reused;
    } cases[] = {{"another size", 99, false}, {"the same size", 100, true}, {"taken already", 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        taken.push_back(buffers.take(c.size));
        EXPECT_EQ(taken.back().size(), c.size);
        EXPECT_EQ(taken.back().constData() == pages, c.reused);
    }
}

TEST(ReusableBuffers, WhatIsKeptStaysWithinItsBoundOldestFirst) {
    TReusableBuffers buffers(250);
    std::vector<QByteArray> delivered = {QByteArray(100, 'x'), QByteArray(100, 'y'), QByteArray(100, 'z')};
    std::vector<const char*> pages;
    for (const QByteArray& message : delivered) {
        pages.push_back(message.constData());
        buffers.keep(message);
    }
    buffers.keep(QByteArray(251, 'w'));  // larger than the bound: never kept
    delivered.clear();

    std::vector<QByteArray> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(buffers.take(100));
    // The first went when the third came (kept, it would come back first,
    // oldest first); the second and third come back, and then a buffer of
    // its own. Its address says nothing about the first: freed with the
    // last reader, the allocator may hand those very pages out again (the
    // thread checker's does).
    EXPECT_EQ(taken[0].constData(), pages[1]);
    EXPECT_EQ(taken[1].constData(), pages[2]);
    EXPECT_NE(taken[2].constData(), taken[0].constData());
    EXPECT_NE(taken[2].constData(), taken[1].constData());
}

}  // namespace
