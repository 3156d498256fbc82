#include "platform/corlen/media_engine/video_renderer.h"

#include <QMutexLocker>

namespace Corlen {
namespace MediaEngine {

IVideoRenderer* IVideoRenderer::CreateVideoRenderer(QObject* parent) {
    return new IVideoRenderer(parent);
}

float IVideoRenderer::frameWidth() const {
    QMutexLocker lock(&m_Mutex);
    return static_cast<float>(m_Frame.width());
}

float IVideoRenderer::frameHeight() const {
    QMutexLocker lock(&m_Mutex);
    return static_cast<float>(m_Frame.height());
}

QImage IVideoRenderer::currentFrame() const {
    QMutexLocker lock(&m_Mutex);
    return m_Frame;
}

void IVideoRenderer::setFrame(const QImage& frame) {
    bool reshaped;
    {
        QMutexLocker lock(&m_Mutex);
        reshaped = frame.size() != m_Frame.size();
        m_Frame = frame;
    }
    if (reshaped && frame.height() > 0)
        emit videoAspectRatioChanged(float(frame.width()) / float(frame.height()));
    emit updatePainting();
}

}  // namespace MediaEngine
}  // namespace Corlen
