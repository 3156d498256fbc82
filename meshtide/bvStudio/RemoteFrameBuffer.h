#pragma once

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QThread>

// The composed picture of one viewed share, with the worker thread that
// announces its changes. Completed with the remote frame buffer; so far the
// back buffer, its copy for viewers and the change signal.
class TRemoteFrameBuffer : public QThread {
    Q_OBJECT

public:
    // The content key is the id of the share this buffer shows.
    TRemoteFrameBuffer(QString contentKey, QObject* parent);
    ~TRemoteFrameBuffer() override;

    const QString& contentKey() const { return fContentKey; }

    // A shallow copy of the back buffer, taken under the buffer's lock.
    QImage buffer();

    // Draws a whole share image as the new back buffer and announces it from
    // the calling thread; the decoding of share messages comes with the
    // share messages.
    void drawShareImage(const QImage& image);

    void stop();

signals:
    void modified(QRect rect, bool flag);

protected:
    void run() override;

private:
    bool fStop = false;
    QMutex fDataMutex{QMutex::Recursive};
    QString fContentKey;
    QImage fBackBuffer;
};
