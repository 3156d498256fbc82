// Feeds a stream's source gate the packets of a fuzzer-chosen flood: each
// piece is a two-byte gap in milliseconds, a one-byte length and that
// many bytes of packet. The gate never holds more sources than it may and
// never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/corlen/media_engine/audio/source_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMax = 4;
    Corlen::MediaEngine::Audio::SourceGate gate(kMax, 1000);
    qint64 now = 0;
    // The sources admitted within the last quiet time bound what is held.
    std::set<quint32> recent;
    qint64 windowStart = 0;
    size_t at = 0;
    while (at + 3 <= size) {
        now += (data[at] << 8) | data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        const size_t take = length < size - at ? length : size - at;
        if (now - windowStart >= 1000) {
            recent.clear();
            windowStart = now;
        }
        if (gate.admitPacket(data + at, take, now) && take >= 12)
            recent.insert((quint32(data[at + 8]) << 24) | (quint32(data[at + 9]) << 16) | (quint32(data[at + 10]) << 8) |
                          data[at + 11]);
        // Within one quiet time at most kMax old ones plus kMax new ones.
        if (recent.size() > 2 * kMax) std::abort();
        at += take;
    }
    return 0;
}
