#pragma once

#include <QVector>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/corlen/media_engine/audio/endpoints.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// What a test speaker heard, as 16 kHz mono samples with the monotonic
// time each buffer arrived.
class RecordedAudio {
public:
    static constexpr int kRate = 16000;
    using Clock = std::chrono::steady_clock;

    void append(const qint16* samples, int count);
    void clear();
    qint64 sampleCount() const;
    // The last ms milliseconds heard (fewer when less came).
    QVector<qint16> last(int ms) const;
    // When the first sample louder than threshold (of 32767) arrived after
    // since; none yet reads as Clock::time_point().
    Clock::time_point firstLoudAfter(Clock::time_point since, int threshold) const;

private:
    struct Chunk {
        Clock::time_point at;
        qint64 first;
        qint16 peak;
    };
    // A pthread lock, which the thread checker sees, unlike QMutex.
    mutable std::mutex m_Lock;
    QVector<qint16> m_Samples;
    std::vector<Chunk> m_Chunks;
};

// The strongest frequency of the samples between 50 Hz and 4 kHz, in Hz;
// 0 for silence.
double dominantFrequency(const QVector<qint16>& samples, int rate);
// The amplitude of one frequency in the samples, of 32767.
double toneLevel(const QVector<qint16>& samples, int rate, double frequency);
// The keypad digit the samples sound, numbered as the stream's tones (0 to
// 9, 10 "*", 11 "#", 12 to 15 A to D): the strongest tone of each group,
// both clearly there; -1 for none.
int soundedDigit(const QVector<qint16>& samples, int rate);
// The samples' root mean square, of 32767.
double rmsLevel(const QVector<qint16>& samples);

// A sine tone as the microphone and a recorder as the speaker, in place of
// the system's devices (the audio engine's endpoints seam).
class ToneEndpoints : public Endpoints {
public:
    // silent: the tone starts muted until startTone().
    explicit ToneEndpoints(double frequency, bool silent = false);
    ~ToneEndpoints() override;

    GstElement* createSource(QString* error) override;
    GstElement* createSink(QString* error) override;
    // The tone comes in buffers of ms, as a device asked for them does.
    void askForBuffersOf(GstElement* source, int ms) const override;
    bool sinkIsClocked() const override { return false; }

    std::shared_ptr<RecordedAudio> recording() const { return m_Recording; }
    // Sounds the tone in every microphone made so far and returns when.
    RecordedAudio::Clock::time_point startTone();
    void silenceTone();
    int sourcesMade() const;

private:
    void setVolume(double volume);

    double m_Frequency;
    double m_Volume;
    std::shared_ptr<RecordedAudio> m_Recording;
    mutable std::mutex m_Lock;
    std::vector<GstElement*> m_Sources;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
