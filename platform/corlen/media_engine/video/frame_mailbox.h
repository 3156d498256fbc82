#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <mutex>

namespace Corlen {
namespace MediaEngine {
namespace Video {

// Carries decoded pictures from GStreamer's threads to a QObject's own
// thread. Holds the newest picture only: one waits at most, and a picture
// that comes while one waits replaces it, so a slow receiver skips frames
// and memory stays flat.
class FrameMailbox {
public:
    using Deliver = std::function<void(const QImage&)>;

    FrameMailbox(QObject* receiver, Deliver deliver);
    // From any thread.
    void post(const QImage& frame);
    // On the receiver's thread, before it goes: nothing more is delivered.
    void close();

private:
    void deliverWaiting();

    std::mutex m_Lock;  // one the thread checks see: GStreamer's threads post
    QObject* m_Receiver;
    Deliver m_Deliver;
    QImage m_Waiting;
    bool m_Pending = false;
};

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
