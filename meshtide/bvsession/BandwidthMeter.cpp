#include "meshtide/bvsession/BandwidthMeter.h"

namespace {

// Below this the answer says nothing about the bandwidth.
constexpr quint32 kMeasurableMs = 251;
constexpr int kThrottledMinimum = 8192;
constexpr int kUdpMinimum = 4096;

}  // namespace

void TBandwidthMeter::Submitted(int bytes, quint32 tick) {
    fBytesPosted = bytes;
    fSubmitTick = tick;
}

void TBandwidthMeter::Answered(quint32 tick) {
    const quint32 elapsed = tick - fSubmitTick;
    if (elapsed < fShortestLatency) fShortestLatency = elapsed;
    // Too fast to tell the bandwidth.
    if (quint64(double(fShortestLatency) * 1.25) >= elapsed) return;
    if (elapsed >= kMeasurableMs) {
        fEstimate = int(double(fBytesPosted) / double(elapsed) * 250.0);
    } else if (fEstimate != 0 && double(fBytesPosted) / double(fEstimate) > 0.9) {
        fEstimate = int(double(fEstimate) * 1.05);
    }
}

int TBandwidthMeter::ThrottledLimit(int estimate) { return qMax(estimate, kThrottledMinimum); }

int TBandwidthMeter::LimitAfterUdp(int limit, int udpBytes) { return qMax(limit - udpBytes, kUdpMinimum); }
