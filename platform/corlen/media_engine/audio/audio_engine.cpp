#include "platform/corlen/media_engine/audio/audio_engine.h"

#include <QThread>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/device_list.h"
#include "platform/corlen/media_engine/audio/endpoints.h"
#include "platform/corlen/media_engine/audio/gst_runtime.h"
#include "platform/corlen/media_engine/audio/stream_pipeline.h"

OVRA_LOG_SOURCE("corlen/media_engine/audio")

namespace Corlen {
namespace MediaEngine {
namespace Audio {

AudioEngine::AudioEngine(QObject* parent) : QObject(parent), m_Thread(new QThread(this)) {
    QString why;
    if (!isAvailable(&why)) OVRA_WARN << "Calls carry no audio: " << why;
    m_Thread->setObjectName(QStringLiteral("media"));
    m_Thread->start();
}

AudioEngine::~AudioEngine() {
    for (AudioStream* stream : QList<AudioStream*>(m_Streams)) stream->detachFromEngine();
    m_Thread->quit();
    m_Thread->wait();
}

bool AudioEngine::isAvailable(QString* why) {
    if (!GstRuntime::ensure(why)) return false;
    if (!codecs().isEmpty() && elementsInstalled({"rtpbin", "udpsrc", "udpsink", "valve", "funnel", "volume"}))
        return true;
    if (why) *why = QStringLiteral("GStreamer's RTP and codec plug-ins are missing");
    return false;
}

DeviceList& AudioEngine::devices() {
    if (!m_Devices) {
        m_Devices = std::make_shared<DeviceList>();
        m_Devices->start();
    }
    return *m_Devices;
}

void AudioEngine::selectDevices(const QByteArray& input, const QByteArray& output) {
    if (input == m_Input && output == m_Output) return;
    m_Input = input;
    m_Output = output;
    if (!m_Endpoints) moveStreams();
}

void AudioEngine::setEndpoints(std::shared_ptr<Endpoints> endpoints) {
    m_Endpoints = std::move(endpoints);
    moveStreams();
}

void AudioEngine::setEchoCancellation(bool on) { m_EchoCancellation = on; }

bool AudioEngine::echoCancellationAvailable() { return echoCancellationInstalled(); }

void AudioEngine::setJitterBufferMs(int ms) { m_JitterBufferMs = ms; }

void AudioEngine::add(AudioStream* stream) { m_Streams << stream; }

void AudioEngine::remove(AudioStream* stream) { m_Streams.removeAll(stream); }

std::shared_ptr<Endpoints> AudioEngine::endpoints() {
    if (m_Endpoints) return m_Endpoints;
    devices();
    return std::make_shared<DeviceEndpoints>(m_Devices, m_Input, m_Output);
}

PipelineOptions AudioEngine::options() const {
    PipelineOptions options;
    options.echoCancellation = m_EchoCancellation;
    options.jitterBufferMs = m_JitterBufferMs;
    return options;
}

void AudioEngine::moveStreams() {
    for (AudioStream* stream : m_Streams) stream->rebuild();
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
