#pragma once

#include <QString>

#include <memory>

#include "platform/corlen/media_engine/audio/endpoints.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// A stream's devices with silence standing in for one that failed: a
// stream whose microphone or speaker is gone keeps its network side (RTP,
// RTCP, telephone events) running, so the call and its tones go on. A side
// once lost stays silence until the devices are chosen anew. On the media
// thread.
class SilenceFallback : public Endpoints {
public:
    explicit SilenceFallback(std::shared_ptr<Endpoints> devices);

    // The device, or silence when it cannot be made (the reason kept).
    GstElement* createSource(QString* error) override;
    // The devices' source is asked as the devices ask it; silence keeps
    // its own size.
    void askForBuffersOf(GstElement* source, int ms) const override;
    GstElement* createSink(QString* error) override;

    // From now on that side is silence.
    void loseSource(const QString& reason);
    void loseSink(const QString& reason);
    bool sourceLost() const { return m_SourceLost; }
    bool sinkLost() const { return m_SinkLost; }
    bool lostAny() const { return m_SourceLost || m_SinkLost; }
    bool lostBoth() const { return m_SourceLost && m_SinkLost; }
    // Why the first device was lost.
    QString reason() const { return m_Reason; }

private:
    void lose(bool& side, const QString& reason);

    std::shared_ptr<Endpoints> m_Devices;
    bool m_SourceLost = false;
    bool m_SinkLost = false;
    QString m_Reason;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
