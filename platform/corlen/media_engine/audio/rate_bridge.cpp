#include "platform/corlen/media_engine/audio/rate_bridge.h"

#include <gst/audio/audio.h>

#include <algorithm>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

// As the audioresample element converts by default.
GstAudioResampler* resamplerFor(int from, int to) {
    const GstAudioResamplerMethod method = GST_AUDIO_RESAMPLER_METHOD_KAISER;
    GstStructure* options = gst_structure_new_empty("resampler-options");
    gst_audio_resampler_options_set_quality(method, GST_AUDIO_RESAMPLER_QUALITY_DEFAULT, from, to, options);
    GstAudioResampler* resampler =
        gst_audio_resampler_new(method, GST_AUDIO_RESAMPLER_FLAG_NONE, GST_AUDIO_FORMAT_S16, 1, from, to, options);
    gst_structure_free(options);
    return resampler;
}

}  // namespace

RateBridge::RateBridge(int streamRate, int otherRate)
    : m_Out(resamplerFor(streamRate, otherRate)), m_In(resamplerFor(otherRate, streamRate)) {}

RateBridge::~RateBridge() {
    for (GstAudioResampler* resampler : {m_Out, m_In})
        if (resampler) gst_audio_resampler_free(resampler);
}

void RateBridge::resample(GstAudioResampler* resampler, const qint16* in, int count, std::vector<qint16>& out) {
    out.clear();
    if (!resampler || count <= 0) return;
    out.resize(gst_audio_resampler_get_out_frames(resampler, gsize(count)));
    gpointer ins[] = {const_cast<qint16*>(in)};
    gpointer outs[] = {out.data()};
    gst_audio_resampler_resample(resampler, ins, gsize(count), outs, out.size());
}

std::vector<qint16>& RateBridge::there(const qint16* samples, int count) {
    resample(m_Out, samples, count, m_There);
    return m_There;
}

void RateBridge::back(qint16* samples, int count) {
    resample(m_In, m_There.data(), static_cast<int>(m_There.size()), m_Back);
    m_Waiting.insert(m_Waiting.end(), m_Back.begin(), m_Back.end());
    // Until the filters are full less comes back than went out: silence
    // stands before it, once.
    const int missing = std::max(0, count - static_cast<int>(m_Waiting.size()));
    std::fill(samples, samples + missing, qint16(0));
    const int taken = count - missing;
    std::copy(m_Waiting.begin(), m_Waiting.begin() + taken, samples + missing);
    m_Waiting.erase(m_Waiting.begin(), m_Waiting.begin() + taken);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
