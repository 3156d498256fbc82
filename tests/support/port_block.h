#pragma once

namespace TestSupport {

// A block of consecutive loopback ports that no other test of this machine
// uses while the block lives. Blocks lie between 20000 and 32767, below the
// kernel's ephemeral range, so no socket bound to port 0 lands in one; an
// exclusive lock on a file named after the block keeps parallel test
// processes apart, and a block with a port taken on 127.0.0.1 (UDP or TCP)
// is passed over.
class PortBlock {
public:
    static constexpr int kSize = 32;

    PortBlock();
    ~PortBlock();

    PortBlock(const PortBlock&) = delete;
    PortBlock& operator=(const PortBlock&) = delete;

    // 0 when no block could be claimed.
    unsigned short first() const { return m_First; }
    // first() + offset, for offsets 0 to kSize - 1.
    unsigned short port(int offset) const;

private:
    unsigned short m_First = 0;
    int m_LockFd = -1;
};

}  // namespace TestSupport
