#include "tests/support/tone_endpoints.h"

#include <mutex>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const double kToneVolume = 0.5;
const int kToneRate = 48000;

double goertzelPower(const QVector<qint16>& samples, int rate, double frequency) {
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (qint16 sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

double strongestBetween(const QVector<qint16>& samples, int rate, double from, double to, double step) {
    double best = 0, bestPower = -1;
    for (double f = from; f <= to; f += step) {
        const double power = goertzelPower(samples, rate, f);
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

GstFlowReturn takeSample(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        (*static_cast<std::shared_ptr<RecordedAudio>*>(data))->append(reinterpret_cast<const qint16*>(map.data),
                                                  static_cast<int>(map.size / sizeof(qint16)));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

void RecordedAudio::append(const qint16* samples, int count) {
    qint16 peak = 0;
    for (int i = 0; i < count; ++i) peak = std::max<qint16>(peak, static_cast<qint16>(std::min(32767, std::abs(int(samples[i])))));
    std::lock_guard<std::mutex> locker(m_Lock);
    m_Chunks.push_back(Chunk{Clock::now(), m_Samples.size(), peak});
    m_Samples.append(QVector<qint16>(samples, samples + count));
}

void RecordedAudio::clear() {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_Samples.clear();
    m_Chunks.clear();
}

qint64 RecordedAudio::sampleCount() const {
    std::lock_guard<std::mutex> locker(m_Lock);
    return m_Samples.size();
}

QVector<qint16> RecordedAudio::last(int ms) const {
    std::lock_guard<std::mutex> locker(m_Lock);
    const int count = std::min(m_Samples.size(), kRate / 1000 * ms);
    // A copy of its own, not one sharing the samples' block (mid() of the
    // whole does): GStreamer's thread appends in place once it reads the
    // block as unshared, a relaxed read no lock orders.
    return QVector<qint16>(m_Samples.constEnd() - count, m_Samples.constEnd());
}

RecordedAudio::Clock::time_point RecordedAudio::firstLoudAfter(Clock::time_point since, int threshold) const {
    std::lock_guard<std::mutex> locker(m_Lock);
    for (const Chunk& chunk : m_Chunks)
        if (chunk.at >= since && chunk.peak > threshold) return chunk.at;
    return Clock::time_point();
}

double dominantFrequency(const QVector<qint16>& samples, int rate) {
    if (samples.isEmpty() || rmsLevel(samples) < 1e-4) return 0;
    // A coarse scan, then a fine one around its best.
    const double coarse = strongestBetween(samples, rate, 50, 4000, 10);
    return strongestBetween(samples, rate, std::max(50.0, coarse - 10), coarse + 10, 0.5);
}

double toneLevel(const QVector<qint16>& samples, int rate, double frequency) {
    if (samples.isEmpty()) return 0;
    return 2.0 * std::sqrt(std::max(0.0, goertzelPower(samples, rate, frequency))) / samples.size() / 32767.0;
}

int soundedDigit(const QVector<qint16>& samples, int rate) {
    const double rows[] = {697, 770, 852, 941};
    const double columns[] = {1209, 1336, 1477, 1633};
    const int keys[4][4] = {{1, 2, 3, 12}, {4, 5, 6, 13}, {7, 8, 9, 14}, {10, 0, 11, 15}};
    const auto strongest = [&samples, rate](const double (&group)[4], int* at) {
        double best = 0;
        for (int i = 0; i < 4; ++i) {
            const double level = toneLevel(samples, rate, group[i]);
            if (level > best) {
                best = level;
                *at = i;
            }
        }
        return best;
    };
    int row = 0, column = 0;
    const double low = strongest(rows, &row);
    const double high = strongest(columns, &column);
    return low > 0.005 && high > 0.005 ? keys[row][column] : -1;
}

double rmsLevel(const QVector<qint16>& samples) {
    if (samples.isEmpty()) return 0;
    double sum = 0;
    for (qint16 sample : samples) sum += double(sample) * sample;
    return std::sqrt(sum / samples.size()) / 32767.0;
}

ToneEndpoints::ToneEndpoints(double frequency, bool silent)
    : m_Frequency(frequency), m_Volume(silent ? 0 : kToneVolume), m_Recording(std::make_shared<RecordedAudio>()) {}

ToneEndpoints::~ToneEndpoints() {
    for (GstElement* source : m_Sources) gst_object_unref(source);
}

GstElement* ToneEndpoints::createSource(QString* error) {
    // 10 ms buffers at 48 kHz, as a capture device delivers them unless
    // asked for others.
    const QByteArray description = "audiotestsrc name=tone is-live=true samplesperbuffer=" +
                                   QByteArray::number(kToneRate / 100) +
                                   " ! capsfilter caps=audio/x-raw,rate=" + QByteArray::number(kToneRate) + ",channels=1";
    GstElement* bin = gst_parse_bin_from_description(description.constData(), TRUE, nullptr);
    if (!bin) {
        if (error) *error = QStringLiteral("the tone microphone cannot be made");
        return nullptr;
    }
    GstElement* tone = gst_bin_get_by_name(GST_BIN(bin), "tone");
    std::lock_guard<std::mutex> locker(m_Lock);
    g_object_set(tone, "freq", m_Frequency, "volume", m_Volume, nullptr);
    m_Sources.push_back(tone);
    return bin;
}

void ToneEndpoints::askForBuffersOf(GstElement* source, int ms) const {
    GstElement* tone = source && GST_IS_BIN(source) ? gst_bin_get_by_name(GST_BIN(source), "tone") : nullptr;
    if (!tone) return;
    if (ms > 0) g_object_set(tone, "samplesperbuffer", gint(kToneRate / 1000 * ms), nullptr);
    gst_object_unref(tone);
}

GstElement* ToneEndpoints::createSink(QString* error) {
    GstElement* bin = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=16000 ! "
        "appsink name=recorder sync=false async=false",
        TRUE, nullptr);
    if (!bin) {
        if (error) *error = QStringLiteral("the recording speaker cannot be made");
        return nullptr;
    }
    GstElement* recorder = gst_bin_get_by_name(GST_BIN(bin), "recorder");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    // The sink holds the recording as long as it lives.
    gst_app_sink_set_callbacks(GST_APP_SINK(recorder), &callbacks, new std::shared_ptr<RecordedAudio>(m_Recording),
                               [](gpointer data) { delete static_cast<std::shared_ptr<RecordedAudio>*>(data); });
    gst_object_unref(recorder);
    return bin;
}

RecordedAudio::Clock::time_point ToneEndpoints::startTone() {
    setVolume(kToneVolume);
    return RecordedAudio::Clock::now();
}

void ToneEndpoints::silenceTone() { setVolume(0); }

int ToneEndpoints::sourcesMade() const {
    std::lock_guard<std::mutex> locker(m_Lock);
    return static_cast<int>(m_Sources.size());
}

void ToneEndpoints::setVolume(double volume) {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_Volume = volume;
    for (GstElement* source : m_Sources) g_object_set(source, "volume", volume, nullptr);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
