#include "platform/corlen/media_engine/audio/audio_stream.h"

#include <QMetaObject>

#include <atomic>

#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/conference_mix.h"
#include "platform/corlen/media_engine/audio/rtp_sockets.h"
#include "platform/corlen/media_engine/audio/stream_pipeline.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const int kHighestTone = 15;

int nextStreamId() {
    static std::atomic<int> last{0};
    return ++last;
}

}  // namespace

AudioStream::AudioStream(AudioEngine& engine, const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent),
      m_Engine(&engine),
      m_Sockets(std::make_shared<RtpSockets>(address, port)),
      m_Counters(std::make_shared<StreamCounters>()),
      m_Tap(std::make_shared<MixTap>()),
      m_Pipeline(new StreamPipeline(nextStreamId(), m_Sockets, m_Counters, m_Tap)) {
    m_Pipeline->moveToThread(engine.mediaThread());
    connect(m_Pipeline, &StreamPipeline::started, this, &AudioStream::started);
    connect(m_Pipeline, &StreamPipeline::deviceFailed, this, &AudioStream::deviceFailed);
    connect(m_Pipeline, &StreamPipeline::failed, this, [this](const QString& reason) {
        m_Running = false;
        emit failed(reason);
    });
    connect(m_Pipeline, &StreamPipeline::dtmfReceived, this, &AudioStream::dtmfReceived);
    engine.add(this);
}

AudioStream::~AudioStream() {
    if (m_Engine) m_Engine->remove(this);
    // Torn down on the media thread, where it runs; its connections to this
    // go first, or this object's own end would still reach a pipeline the
    // media thread may be deleting.
    if (m_Pipeline) {
        m_Pipeline->disconnect(this);
        m_Pipeline->deleteLater();
    }
}

template <class F>
void AudioStream::onMediaThread(F&& work) {
    if (m_Pipeline) QMetaObject::invokeMethod(m_Pipeline, std::forward<F>(work), Qt::QueuedConnection);
}

bool AudioStream::isBound() const { return m_Sockets->isBound(); }

QString AudioStream::bindError() const { return m_Sockets->error(); }

QHostAddress AudioStream::localAddress() const { return m_Sockets->address(); }

quint16 AudioStream::localRtpPort() const { return m_Sockets->rtpPort(); }

void AudioStream::start(const StreamDescription& description) {
    if (!m_Engine) return;
    m_Description = description;
    m_Running = true;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, description, endpoints = m_Engine->endpoints(), options = m_Engine->options()] {
        pipeline->start(description, endpoints, options);
    });
}

void AudioStream::stop() {
    m_Running = false;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline] { pipeline->stop(); });
}

void AudioStream::setHeld(bool held) {
    m_Held = held;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, held] { pipeline->setHeld(held); });
}

void AudioStream::setMuted(bool muted) {
    m_Muted = muted;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, muted] { pipeline->setMuted(muted); });
}

bool AudioStream::sendDtmf(int tone) {
    if (!m_Running || !m_Description.telephoneEvent.isSet() || tone < 0 || tone > kHighestTone) return false;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, tone] { pipeline->sendDtmf(tone); });
    return true;
}

void AudioStream::playTone(int tone) {
    if (!m_Running || tone < 0 || tone > kHighestTone) return;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, tone] { pipeline->playTone(tone); });
}

AudioStream::Statistics AudioStream::statistics() const {
    Statistics statistics;
    statistics.packetsSent = m_Counters->sent;
    statistics.packetsReceived = m_Counters->received;
    statistics.srtpDropped = m_Counters->srtpRefused.refused();
    return statistics;
}

bool AudioStream::cancelsEcho() const { return m_Counters->echoCanceller; }

void AudioStream::rebuild() {
    if (!m_Running || !m_Engine) return;
    StreamPipeline* pipeline = m_Pipeline;
    onMediaThread([pipeline, endpoints = m_Engine->endpoints()] { pipeline->setEndpoints(endpoints); });
}

void AudioStream::setMix(std::shared_ptr<ConferenceMix> mix, int leg) {
    if (mix)
        m_Tap->attach(std::move(mix), leg);
    else
        m_Tap->detach();
}

void AudioStream::detachFromEngine() {
    StreamPipeline* pipeline = m_Pipeline;
    m_Pipeline = nullptr;
    m_Engine = nullptr;
    m_Running = false;
    if (pipeline) QMetaObject::invokeMethod(pipeline, [pipeline] { delete pipeline; }, Qt::BlockingQueuedConnection);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
