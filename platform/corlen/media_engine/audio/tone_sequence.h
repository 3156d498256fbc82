#pragma once

#include <QObject>
#include <QQueue>

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// DTMF tones sounded one after another, each for a fixed time with a pause
// before the next, on an element that takes "dtmf-event" events: GStreamer's
// rtpdtmfsrc (RFC 4733 events to the peer) or dtmfsrc (the tone itself).
// Tones are numbered 0 to 9, 10 for "*", 11 for "#", 12 to 15 for A to D.
// Lives on the media thread with the element's pipeline, as a child of
// its owner there.
class ToneSequence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The element is borrowed; null while there is none (the tone playing
    // then ends unheard and the queue waits for the next source).
    void setSource(GstElement* source);
    void enqueue(int tone);
    void clear();
    // Tones waiting, the one sounding not counted.
    int waiting() const { return m_Tones.size(); }

private:
    void next();
    void send(int tone, bool start);

    GstElement* m_Source = nullptr;
    QQueue<int> m_Tones;
    bool m_Playing = false;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
