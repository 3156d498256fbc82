#pragma once

#include <QtGlobal>

#include <vector>

typedef struct _GstAudioResampler GstAudioResampler;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// Takes a stream's 16-bit mono buffers to another rate and back, buffer
// by buffer, so that work at that rate (a conference's mix) can change
// them in place: what comes back has the length that went in, late by
// the two filters' delay (silence first). One streaming thread calls it.
class RateBridge {
public:
    RateBridge(int streamRate, int otherRate);
    ~RateBridge();
    RateBridge(const RateBridge&) = delete;
    RateBridge& operator=(const RateBridge&) = delete;

    // The samples at the other rate, to be changed before back() takes
    // them.
    std::vector<qint16>& there(const qint16* samples, int count);
    // What there() gave, changed, back at the stream's rate into samples
    // (count of them).
    void back(qint16* samples, int count);

private:
    static void resample(GstAudioResampler* resampler, const qint16* in, int count, std::vector<qint16>& out);

    GstAudioResampler* m_Out;
    GstAudioResampler* m_In;
    std::vector<qint16> m_There;
    std::vector<qint16> m_Back;
    // Converted back, not yet handed out.
    std::vector<qint16> m_Waiting;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
