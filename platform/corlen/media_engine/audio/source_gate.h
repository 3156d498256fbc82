#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// Which RTP sources (SSRCs) a stream lets in: at most a few at a time, so
// that a flood of new sources finds no session state to grow. A source
// that has been quiet for quietMs makes room for a new one, so a peer
// that starts a new source is heard again. Used by one streaming thread.
class SourceGate {
public:
    SourceGate(size_t maxSources, qint64 quietMs);

    bool admit(quint32 ssrc, qint64 nowMs);
    // Reads the source of an RTP packet; packets too short to name one
    // pass, the session drops them.
    bool admitPacket(const unsigned char* data, size_t size, qint64 nowMs);

private:
    struct Seen {
        quint32 ssrc;
        qint64 lastMs;
    };
    const size_t m_Max;
    const qint64 m_QuietMs;
    std::vector<Seen> m_Seen;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
