#pragma once

#include <QString>

#include <atomic>

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class RtpSockets;
struct StreamDescription;

// The packets the decrypter refuses. It takes a packet on the thread that
// pushes it and passes it on or drops it before it takes the next, so a
// packet that comes while the one before never left means that one was
// refused; the one being decrypted is not counted.
class DecryptRefusals {
public:
    void packetIn() {
        if (m_Waiting.exchange(true)) ++m_Refused;
    }
    void packetOut() { m_Waiting = false; }
    qint64 refused() const { return m_Refused; }

private:
    std::atomic<bool> m_Waiting{false};
    std::atomic<qint64> m_Refused{0};
};

// What a stream counts, readable from any thread.
struct StreamCounters {
    std::atomic<qint64> sent{0};
    std::atomic<qint64> received{0};
    DecryptRefusals srtpRefused;
    std::atomic<bool> echoCanceller{false};
};

// The sources a stream takes from its peer at one time.
constexpr unsigned kMaxReceivedSources = 8;

// Links session 0 of rtpbin to the stream's sockets, taking at most
// kMaxReceivedSources sources at a time: RTP and RTCP out to
// the description's peer and in on our ports, through SRTP with its keys
// when it is secure. The decrypter asks for its key as packets come, so
// description must outlive the pipeline. False, with the reason, when an
// element is missing or does not link.
bool linkRtpTransport(GstElement* pipeline, GstElement* rtpbin, const RtpSockets& sockets,
                      const StreamDescription& description, StreamCounters& counters, QString* error);

// Counts the buffers that pass the element's pad.
void countBuffersOn(GstElement* element, const char* padName, std::atomic<qint64>& counter);

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
