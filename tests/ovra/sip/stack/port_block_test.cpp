#include "tests/support/port_block.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

namespace {

using TestSupport::PortBlock;

TEST(PortBlock, BlocksBelowTheEphemeralRangeNeverOverlap) {
    PortBlock first;
    PortBlock second;
    ASSERT_NE(0, first.first());
    ASSERT_NE(0, second.first());
    for (const PortBlock* block : {&first, &second}) {
        EXPECT_GE(block->first(), 20000);
        EXPECT_LE(block->port(PortBlock::kSize - 1), 32767);
        EXPECT_EQ(0, (block->first() - 20000) % PortBlock::kSize);
    }
    EXPECT_NE(first.first(), second.first());

    // Every port of a block is free for both protocols.
    for (int i = 0; i < PortBlock::kSize; ++i) {
        QUdpSocket udp;
        EXPECT_TRUE(udp.bind(QHostAddress::LocalHost, first.port(i))) << first.port(i);
        QTcpServer tcp;
        EXPECT_TRUE(tcp.listen(QHostAddress::LocalHost, first.port(i))) << first.port(i);
    }
}

}  // namespace
