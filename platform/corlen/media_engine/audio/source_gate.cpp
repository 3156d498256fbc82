#include "platform/corlen/media_engine/audio/source_gate.h"

#include <algorithm>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

SourceGate::SourceGate(size_t maxSources, qint64 quietMs) : m_Max(std::max<size_t>(1, maxSources)), m_QuietMs(quietMs) {
    m_Seen.reserve(m_Max);
}

bool SourceGate::admit(quint32 ssrc, qint64 nowMs) {
    for (Seen& seen : m_Seen)
        if (seen.ssrc == ssrc) {
            seen.lastMs = nowMs;
            return true;
        }
    if (m_Seen.size() < m_Max) {
        m_Seen.push_back({ssrc, nowMs});
        return true;
    }
    const auto quietest = std::min_element(m_Seen.begin(), m_Seen.end(),
                                           [](const Seen& a, const Seen& b) { return a.lastMs < b.lastMs; });
    if (nowMs - quietest->lastMs < m_QuietMs) return false;
    *quietest = {ssrc, nowMs};
    return true;
}

bool SourceGate::admitPacket(const unsigned char* data, size_t size, qint64 nowMs) {
    // RFC 3550: the SSRC is the fixed header's third word.
    if (size < 12) return true;
    const quint32 ssrc = (quint32(data[8]) << 24) | (quint32(data[9]) << 16) | (quint32(data[10]) << 8) | data[11];
    return admit(ssrc, nowMs);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
