#include "ovra/random/random.h"

#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ovra/core/assert.h"
#include "ovra/random/chacha20.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE("ovra/random/random")

namespace Ovra {
namespace Random {
namespace {

const char kHexDigits[] = "0123456789abcdef";

// Fills the buffer from /dev/urandom, for kernels without getrandom.
bool readDevice(unsigned char* buffer, size_t size) {
    FILE* device = std::fopen("/dev/urandom", "rb");
    if (!device) return false;
    const bool ok = std::fread(buffer, 1, size, device) == size;
    std::fclose(device);
    return ok;
}

// The system's own source, for seeds.
void systemBytes(unsigned char* bytes, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            if (!readDevice(bytes, size)) OVRA_ERROR << "No random source available";
            return;
        }
    }
}

// Counts forks: a child must not go on with its parent's keystream.
std::atomic<unsigned> gForks{0};

void noteFork() {
    gForks.fetch_add(1, std::memory_order_relaxed);
}

// A ChaCha20 keystream per thread, seeded from the system on first use,
// after a fork and after every MiB. Each refill first replaces the key with
// keystream and every byte handed out is wiped, so what was drawn before
// cannot be worked out from the state (fast key erasure).
class Keystream {
public:
    void read(unsigned char* out, size_t size) {
        const unsigned forks = gForks.load(std::memory_order_relaxed);
        if (!m_Seeded || forks != m_Forks || m_Drawn >= kReseedAfter) seed(forks);
        while (size > 0) {
            if (m_Used == sizeof m_Buffer) refill();
            const size_t n = std::min(size, sizeof m_Buffer - m_Used);
            std::memcpy(out, m_Buffer + m_Used, n);
            std::memset(m_Buffer + m_Used, 0, n);
            m_Used += n;
            m_Drawn += n;
            out += n;
            size -= n;
        }
    }

private:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kReseedAfter = 1 << 20;

    void seed(unsigned forks) {
        static std::once_flag registered;
        std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, &noteFork); });
        systemBytes(reinterpret_cast<unsigned char*>(m_Key), kKeySize);
        m_Seeded = true;
        m_Forks = forks;
        m_Drawn = 0;
        m_Used = sizeof m_Buffer;
    }
    void refill() {
        static const uint32_t kNonce[3] = {0, 0, 0};
        for (uint32_t block = 0; block < sizeof m_Buffer / 64; ++block)
            chacha20Block(m_Key, block, kNonce, m_Buffer + 64 * block);
        std::memcpy(m_Key, m_Buffer, kKeySize);
        std::memset(m_Buffer, 0, kKeySize);
        m_Used = kKeySize;
    }

    uint32_t m_Key[8] = {};
    unsigned char m_Buffer[512] = {};
    size_t m_Used = sizeof m_Buffer;
    size_t m_Drawn = 0;
    unsigned m_Forks = 0;
    bool m_Seeded = false;
};

thread_local Keystream tKeystream;

}  // namespace

uint32_t Source::Next() {
    uint32_t value = 0;
    Fill(&value, 1);
    return value;
}

void Source::Fill(uint32_t* values, size_t count) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(values);
    tKeystream.read(bytes, count * sizeof(uint32_t));
    // The same value on every byte order.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* b = bytes + i * sizeof(uint32_t);
        values[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
}

Bytes hexString(uint8_t length) {
    // One draw for all of it: a nibble a digit.
    unsigned char nibbles[128];
    tKeystream.read(nibbles, (length + 1u) / 2u);
    char digits[256];
    for (unsigned i = 0; i < length; ++i)
        digits[i] = kHexDigits[(nibbles[i / 2] >> (i % 2 ? 0 : 4)) & 0xF];
    digits[length] = 0;
    std::memset(nibbles, 0, sizeof nibbles);
    // An empty text, not the null string, for a length of 0.
    return Bytes(digits, -1);
}

uint32_t number(uint32_t from, uint32_t to) {
    OVRA_ASSERT(from < to, "from !< to");
    if (from >= to) return 0;
    const uint32_t range = to - from;
    // Values below the threshold would favour the low end of the range.
    const uint32_t threshold = static_cast<uint32_t>(-range) % range;
    uint32_t value = Source::Next();
    while (value < threshold) value = Source::Next();
    return from + value % range;
}

}  // namespace Random
}  // namespace Ovra
