#include "platform/corlen/media_engine/video/frame_mailbox.h"

#include <QMetaObject>

namespace Corlen {
namespace MediaEngine {
namespace Video {

FrameMailbox::FrameMailbox(QObject* receiver, Deliver deliver) : m_Receiver(receiver), m_Deliver(std::move(deliver)) {}

void FrameMailbox::post(const QImage& frame) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Receiver) return;
    m_Waiting = frame;
    if (m_Pending) return;
    m_Pending = true;
    // Queued with the receiver as context: dropped if it goes first.
    QMetaObject::invokeMethod(m_Receiver, [this] { deliverWaiting(); }, Qt::QueuedConnection);
}

void FrameMailbox::deliverWaiting() {
    QImage frame;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Pending = false;
        if (!m_Receiver) return;
        frame = m_Waiting;
        m_Waiting = QImage();
    }
    if (!frame.isNull()) m_Deliver(frame);
}

void FrameMailbox::close() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Receiver = nullptr;
    m_Waiting = QImage();
}

}  // namespace Video
}  // namespace MediaEngine
}  // namespace Corlen
