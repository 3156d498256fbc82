#pragma once

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class QRecursiveMutex;
class TSessionChannel;
class TSessionTransport;

// The thread that hands complete channel data to the sinks: the transport's
// shared one, or one that serves a single channel. Each delivery runs with
// the transport's channel lock and then the channel's lock held.
class TSessionChannelDispatcher : public QThread {
    Q_OBJECT

public:
    // One complete message of a channel: bytes (no name), named bytes (a
    // name, no text) or named text.
    struct SDispatchItem {
        QByteArray fData;
        QString fName;
        QString fText;
        uchar fChannel = 0;
        // The sender's user id from the data's header.
        quint32 fSender = 0;
        // The channel it was queued for; a channel closed meanwhile is not
        // delivered to, but still counted down.
        TSessionChannel* fTarget = nullptr;
    };

    TSessionChannelDispatcher(TSessionTransport* transport, bool shared);
    ~TSessionChannelDispatcher() override;

    // Takes the item; drops it when its channel is to be deleted. Called on
    // the transport thread under the channel lock.
    void Queue(SDispatchItem* item);
    void Queue(uchar channel, quint32 sender, const QString& name, const QString& text);
    void Queue(uchar channel, quint32 sender, const QString& name, const QByteArray& data);
    void Queue(uchar channel, quint32 sender, const QByteArray& data);
    // Ends the thread's loop once the queue is empty; wait() for it afterwards.
    void Shutdown();
    bool IsShared() const { return fShared; }
    TSessionTransport* Transport() const { return fTransport; }

protected:
    void run() override;

private:
    void Deliver(SDispatchItem* item, bool& deleteSelf);

    TSessionTransport* fTransport;
    QWaitCondition fWaitCondition;
    QMutex fWaitLock;
    QMutex fQueueLock;
    bool fStop = false;
    bool fShared;
    QQueue<SDispatchItem*> fQueue;
};
