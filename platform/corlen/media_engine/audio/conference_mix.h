#pragma once

#include <QtGlobal>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// The audio of a conference the user hosts, between the legs' pipelines:
// what each leg's far end says goes to every other leg and to the user's
// speaker, never back to its own leg. Samples are 16-bit mono at kRate;
// streaming threads call in, so every call takes the lock. Each queue
// keeps at most kMaxQueuedMs: a leg whose far end runs fast loses its
// oldest samples, not the others' time.
class ConferenceMix {
public:
    static constexpr int kRate = 48000;
    static constexpr int kMaxQueuedMs = 200;

    // A leg joins; the first one plays to the user's speaker.
    void addLeg(int leg);
    void removeLeg(int leg);
    // The leg whose pipeline carries the user's speaker; -1 for none.
    int speakerLeg() const;

    // The leg's microphone buffer: the user's voice (silence while muted)
    // plus the other legs'.
    void mixIntoSent(int leg, qint16* samples, int count);
    // What the leg's far end said, decoded, on its way to the speaker: it
    // goes to the other legs; the speaker leg plays all the far ends, the
    // others play nothing (the user hears them once, through it).
    void mixIntoPlayed(int leg, qint16* samples, int count);
    // The host's microphone alone; the legs still hear each other.
    void setHostMuted(bool muted);

private:
    using Queue = std::deque<qint16>;
    // One queue per far end, so that voices add up instead of following
    // each other.
    using Queues = std::map<int, Queue>;
    static void push(Queue& queue, const qint16* samples, int count);
    static void addFrom(Queues& queues, qint16* samples, int count);

    mutable std::mutex m_Lock;
    // Per leg, the others' voices waiting to be sent on it.
    std::map<int, Queues> m_ToSend;
    // The legs' voices waiting for the speaker (besides the speaker leg's).
    Queues m_ToPlay;
    int m_SpeakerLeg = -1;
    bool m_HostMuted = false;
};

// Where a stream's pipeline meets the conference it is a leg of, if any:
// one point on the microphone's way out and one on the far end's way to
// the speaker, both 16-bit mono at the stream's rate, brought to the mix's
// rate only while the stream is a leg. Joining and leaving change no
// pipeline. Safe from any thread.
class MixTap {
public:
    void attach(std::shared_ptr<ConferenceMix> mix, int leg);
    void detach();

    // Puts the point on the element's source pad, where buffers are 16-bit
    // mono at rate.
    static void tap(GstElement* element, const std::shared_ptr<MixTap>& tap, bool sending, int rate);

    // Samples at the mix's rate.
    void sent(qint16* samples, int count);
    void played(qint16* samples, int count);
    bool isAttached();

private:
    std::shared_ptr<ConferenceMix> mix(int* leg);

    std::mutex m_Lock;
    std::shared_ptr<ConferenceMix> m_Mix;
    int m_Leg = 0;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
