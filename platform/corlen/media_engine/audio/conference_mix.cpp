#include "platform/corlen/media_engine/audio/conference_mix.h"

#include <gst/gst.h>

#include <algorithm>

#include "platform/corlen/media_engine/audio/rate_bridge.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

qint16 saturated(int value) { return static_cast<qint16>(std::clamp(value, -32768, 32767)); }

// One point of one pipeline, on its streaming thread.
struct TapPoint {
    std::shared_ptr<MixTap> tap;
    bool sending;
    int rate;
    // While a leg at a rate other than the mix's.
    std::unique_ptr<RateBridge> bridge;

    void mix(qint16* samples, int count) {
        if (sending)
            tap->sent(samples, count);
        else
            tap->played(samples, count);
    }
};

GstPadProbeReturn mixBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* point = static_cast<TapPoint*>(data);
    if (!point->tap->isAttached()) {
        point->bridge.reset();
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_PAD_PROBE_OK;
    auto* samples = reinterpret_cast<qint16*>(map.data);
    const int count = static_cast<int>(map.size / sizeof(qint16));
    if (point->rate == ConferenceMix::kRate) {
        point->mix(samples, count);
    } else {
        if (!point->bridge) point->bridge = std::make_unique<RateBridge>(point->rate, ConferenceMix::kRate);
        std::vector<qint16>& there = point->bridge->there(samples, count);
        point->mix(there.data(), static_cast<int>(there.size()));
        point->bridge->back(samples, count);
    }
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

}  // namespace

void ConferenceMix::addLeg(int leg) {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_ToSend[leg];
    if (m_SpeakerLeg < 0) m_SpeakerLeg = leg;
}

void ConferenceMix::removeLeg(int leg) {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_ToSend.erase(leg);
    for (auto& [other, queues] : m_ToSend) queues.erase(leg);
    m_ToPlay.erase(leg);
    if (m_SpeakerLeg != leg) return;
    m_SpeakerLeg = m_ToSend.empty() ? -1 : m_ToSend.begin()->first;
    m_ToPlay.clear();
}

int ConferenceMix::speakerLeg() const {
    std::lock_guard<std::mutex> locker(m_Lock);
    return m_SpeakerLeg;
}

void ConferenceMix::mixIntoSent(int leg, qint16* samples, int count) {
    std::lock_guard<std::mutex> locker(m_Lock);
    const auto queue = m_ToSend.find(leg);
    if (queue == m_ToSend.end()) return;
    if (m_HostMuted) std::fill(samples, samples + count, qint16(0));
    addFrom(queue->second, samples, count);
}

void ConferenceMix::mixIntoPlayed(int leg, qint16* samples, int count) {
    std::lock_guard<std::mutex> locker(m_Lock);
    if (!m_ToSend.count(leg)) return;
    for (auto& [other, queues] : m_ToSend)
        if (other != leg) push(queues[leg], samples, count);
    if (leg == m_SpeakerLeg) {
        addFrom(m_ToPlay, samples, count);
    } else {
        push(m_ToPlay[leg], samples, count);
        std::fill(samples, samples + count, qint16(0));
    }
}

void ConferenceMix::setHostMuted(bool muted) {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_HostMuted = muted;
}

void ConferenceMix::push(Queue& queue, const qint16* samples, int count) {
    queue.insert(queue.end(), samples, samples + count);
    const size_t most = size_t(kRate) * kMaxQueuedMs / 1000;
    if (queue.size() > most) queue.erase(queue.begin(), queue.begin() + static_cast<long>(queue.size() - most));
}

void ConferenceMix::addFrom(Queues& queues, qint16* samples, int count) {
    for (auto& [leg, queue] : queues) {
        const int available = std::min<int>(count, static_cast<int>(queue.size()));
        for (int i = 0; i < available; ++i) samples[i] = saturated(int(samples[i]) + queue[size_t(i)]);
        queue.erase(queue.begin(), queue.begin() + available);
    }
}

void MixTap::attach(std::shared_ptr<ConferenceMix> mix, int leg) {
    std::lock_guard<std::mutex> locker(m_Lock);
    m_Mix = std::move(mix);
    m_Leg = leg;
}

void MixTap::detach() { attach(nullptr, 0); }

void MixTap::tap(GstElement* element, const std::shared_ptr<MixTap>& tap, bool sending, int rate) {
    GstPad* pad = element ? gst_element_get_static_pad(element, "src") : nullptr;
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, mixBuffer, new TapPoint{tap, sending, rate, nullptr},
                      [](gpointer data) { delete static_cast<TapPoint*>(data); });
    gst_object_unref(pad);
}

bool MixTap::isAttached() {
    std::lock_guard<std::mutex> locker(m_Lock);
    return m_Mix != nullptr;
}

std::shared_ptr<ConferenceMix> MixTap::mix(int* leg) {
    std::lock_guard<std::mutex> locker(m_Lock);
    *leg = m_Leg;
    return m_Mix;
}

void MixTap::sent(qint16* samples, int count) {
    int leg = 0;
    if (const std::shared_ptr<ConferenceMix> joined = mix(&leg)) joined->mixIntoSent(leg, samples, count);
}

void MixTap::played(qint16* samples, int count) {
    int leg = 0;
    if (const std::shared_ptr<ConferenceMix> joined = mix(&leg)) joined->mixIntoPlayed(leg, samples, count);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
