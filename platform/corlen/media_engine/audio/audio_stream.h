#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

#include "platform/corlen/media_engine/audio/stream_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class AudioEngine;
class ConferenceMix;
class MixTap;
class RtpSockets;
class StreamPipeline;
struct StreamCounters;

// One call's audio. Made when the call's description is written, so the
// local port can go into it; started when offer and answer agree. Every
// operation returns at once: the pipeline is built and steered on the
// engine's media thread, and what it reports comes back as signals. A
// failure ends the stream's media (failed()), never the program; a
// microphone or speaker that fails only gives way to silence
// (deviceFailed()), and packets and telephone events go on.
class AudioStream : public QObject {
    Q_OBJECT
public:
    // Binds RTP to address:port and RTCP to the next port; port 0 takes
    // any free pair.
    AudioStream(AudioEngine& engine, const QHostAddress& address, quint16 port = 0, QObject* parent = nullptr);
    ~AudioStream() override;

    bool isBound() const;
    QString bindError() const;
    QHostAddress localAddress() const;
    quint16 localRtpPort() const;

    // Starts, or moves a running stream to a new agreement (a re-INVITE):
    // a change of directions alone keeps the pipeline.
    void start(const StreamDescription& description);
    void stop();
    bool isRunning() const { return m_Running; }
    // Hold stops sending and playing; resume brings both back.
    void setHeld(bool held);
    // A muted microphone sends silence.
    void setMuted(bool muted);
    bool isHeld() const { return m_Held; }
    bool isMuted() const { return m_Muted; }
    // The stream joins a conference the user hosts as that leg (null: it
    // leaves it); the pipeline runs on as it is.
    void setMix(std::shared_ptr<ConferenceMix> mix, int leg);
    // A tone as an RFC 4733 event: 0 to 9, 10 for "*", 11 for "#", 12 to
    // 15 for A to D. False when the peer takes no events (SIP INFO is the
    // caller's way then) or the tone is none of these.
    bool sendDtmf(int tone);
    // A tone the peer sent another way (SIP INFO), played to the user as
    // its RFC 4733 events are; numbered as sendDtmf's.
    void playTone(int tone);

    struct Statistics {
        qint64 packetsSent = 0;
        qint64 packetsReceived = 0;
        // Packets that failed SRTP authentication (or came without a key)
        // and were never played.
        qint64 srtpDropped = 0;
    };
    Statistics statistics() const;
    // Whether the running pipeline has put an echo canceller in place (asked
    // for and installed).
    bool cancelsEcho() const;

signals:
    void started();
    void failed(const QString& reason);
    // Still running, with silence for the device that failed.
    void deviceFailed(const QString& reason);
    // An RFC 4733 event from the peer, numbered as sendDtmf's tones.
    void dtmfReceived(int tone);

private:
    friend class AudioEngine;
    // The engine's endpoints or options changed; a running pipeline is
    // built again with them.
    void rebuild();
    // The engine goes first: the pipeline ends now.
    void detachFromEngine();
    template <class F>
    void onMediaThread(F&& work);

    AudioEngine* m_Engine;
    std::shared_ptr<RtpSockets> m_Sockets;
    std::shared_ptr<StreamCounters> m_Counters;
    std::shared_ptr<MixTap> m_Tap;
    StreamPipeline* m_Pipeline;
    StreamDescription m_Description;
    bool m_Running = false;
    bool m_Held = false;
    bool m_Muted = false;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
