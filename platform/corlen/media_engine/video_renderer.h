#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>

namespace Corlen {
namespace MediaEngine {

// A sink for one video stream: keeps the latest frame, which the media
// engine replaces from its own threads.
class IVideoRenderer : public QObject {
    Q_OBJECT
public:
    // A new renderer; the caller owns it.
    static IVideoRenderer* CreateVideoRenderer(QObject* parent);

    float frameWidth() const;
    float frameHeight() const;
    QImage currentFrame() const;

    // The media engine hands in a new frame, from any thread.
    void setFrame(const QImage& frame);

signals:
    void videoAspectRatioChanged(float aspectRatio);
    // A new frame can be drawn; may come from any thread.
    void updatePainting();

private:
    explicit IVideoRenderer(QObject* parent) : QObject(parent) {}

    mutable QMutex m_Mutex;
    QImage m_Frame;
};

}  // namespace MediaEngine
}  // namespace Corlen
