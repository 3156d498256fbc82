#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvutils/ThreadLocks.h"

TRemoteFrameBuffer::TRemoteFrameBuffer(QString contentKey, QObject* parent)
    : QThread(parent), fContentKey(std::move(contentKey)) {}

TRemoteFrameBuffer::~TRemoteFrameBuffer() {
    stop();
    wait();
}

QImage TRemoteFrameBuffer::buffer() {
    TMutexLocker lock(&fDataMutex);
    return fBackBuffer;
}

void TRemoteFrameBuffer::drawShareImage(const QImage& image) {
    QRect rect;
    {
        TMutexLocker lock(&fDataMutex);
        fBackBuffer = image.convertToFormat(QImage::Format_RGB32);
        rect = fBackBuffer.rect();
    }
    emit modified(rect, true);
}

void TRemoteFrameBuffer::stop() { fStop = true; }

void TRemoteFrameBuffer::run() {}
