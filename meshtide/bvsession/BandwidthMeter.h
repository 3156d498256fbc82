#pragma once

#include <QtGlobal>

// The upstream bandwidth as the send path's own POSTs show it: the time
// from a submit to the response header against the shortest such time seen.
// Its estimate, in bytes per 250 ms, narrows the bundles while share data
// is throttled.
class TBandwidthMeter {
public:
    void Submitted(int bytes, quint32 tick);
    // The response header of the outstanding POST arrived.
    void Answered(quint32 tick);

    int Estimate() const { return fEstimate; }
    quint32 ShortestLatency() const { return fShortestLatency; }
    void SetEstimate(int estimate) { fEstimate = estimate; }

    // The limit of a throttled bundle for an estimate.
    static int ThrottledLimit(int estimate);
    // The limit once the UDP path's bytes since the last throttled bundle
    // are counted against it.
    static int LimitAfterUdp(int limit, int udpBytes);

private:
    quint32 fSubmitTick = 0;
    int fBytesPosted = 0;
    quint32 fShortestLatency = 0xFFFFFFFFu;
    int fEstimate = 0;
};
