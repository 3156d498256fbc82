/*
 * Works through a queue of tones with single-shot timers: next() sends a start event, the first
 * timer the end, the second calls next() again after the pause. m_Playing stays true through the
 * pause, so enqueue() cannot start a second chain.
 */
#include "platform/corlen/media_engine/audio/tone_sequence.h"

#include <QTimer>

#include <gst/gst.h>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const int kToneMs = 120;
// One tone takes 120 + 60 = 180 ms, so three take 540 ms.
const int kToneGapMs = 60;
const int kToneVolume = 10;  // -10 dBm0

}  // namespace

void ToneSequence::setSource(GstElement* source) { m_Source = source; }

void ToneSequence::enqueue(int tone) {
    m_Tones.enqueue(tone);
    if (!m_Playing) next();
}

// The tone already sounding still gets its end event from its timer.
void ToneSequence::clear() { m_Tones.clear(); }

void ToneSequence::next() {
    if (m_Tones.isEmpty() || !m_Source) {
        m_Playing = false;
        return;
    }
    m_Playing = true;
    const int tone = m_Tones.dequeue();
    send(tone, true);
    // With this as context, the timers do nothing once the sequence is destroyed.
    QTimer::singleShot(kToneMs, this, [this, tone] {
        send(tone, false);
        QTimer::singleShot(kToneGapMs, this, [this] { next(); });
    });
}

void ToneSequence::send(int tone, bool start) {
    GstPad* pad = m_Source ? gst_element_get_static_pad(m_Source, "src") : nullptr;
    if (!pad) return;
    GstStructure* s = gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "number", G_TYPE_INT, tone, "volume",
                                        G_TYPE_INT, kToneVolume, "start", G_TYPE_BOOLEAN, start, nullptr);
    // As if from downstream: the source takes events on its own pad.
    gst_pad_send_event(pad, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, s));
    // Only the pad is ours to release: the event took the structure, and sending took the event.
    gst_object_unref(pad);
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
