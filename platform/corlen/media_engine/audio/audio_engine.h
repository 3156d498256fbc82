#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

#include "platform/corlen/media_engine/audio/codec_catalogue.h"

class QThread;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class AudioStream;
class DeviceList;
class Endpoints;
struct PipelineOptions;

// The media engine's audio: the media thread every stream's pipeline is
// steered on, the encodings, the devices and the processing settings. It
// outlives its streams.
class AudioEngine : public QObject {
    Q_OBJECT
public:
    explicit AudioEngine(QObject* parent = nullptr);
    ~AudioEngine() override;

    // False, with the reason, when GStreamer does not run or no encoding
    // is installed.
    static bool isAvailable(QString* why = nullptr);
    // What an offer may list, in the engine's order.
    static QList<CodecEntry> codecs() { return CodecCatalogue::available(); }

    // The system's devices, watched from the first call on.
    DeviceList& devices();
    // The devices by the names the settings keep (empty: the system's
    // default); running streams move to them.
    void selectDevices(const QByteArray& input, const QByteArray& output);
    // Seam: a microphone and speaker in place of the devices
    // (null: the devices again); running streams move to them.
    void setEndpoints(std::shared_ptr<Endpoints> endpoints);

    // Echo cancellation and noise suppression where WebRTC's audio
    // processing is installed; on unless the setting turns it off. Applies
    // to streams started afterwards.
    void setEchoCancellation(bool on);
    static bool echoCancellationAvailable();
    void setJitterBufferMs(int ms);

    QThread* mediaThread() const { return m_Thread; }

private:
    friend class AudioStream;
    void add(AudioStream* stream);
    void remove(AudioStream* stream);
    std::shared_ptr<Endpoints> endpoints();
    PipelineOptions options() const;
    void moveStreams();

    QThread* m_Thread;
    std::shared_ptr<DeviceList> m_Devices;
    std::shared_ptr<Endpoints> m_Endpoints;
    QByteArray m_Input;
    QByteArray m_Output;
    bool m_EchoCancellation = true;
    int m_JitterBufferMs = 60;
    QList<AudioStream*> m_Streams;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
