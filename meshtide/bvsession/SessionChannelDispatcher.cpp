#include "meshtide/bvsession/SessionChannelDispatcher.h"

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QRecursiveMutex>

TSessionChannelDispatcher::TSessionChannelDispatcher(TSessionTransport* transport, bool shared)
    : fTransport(transport), fShared(shared) {}

TSessionChannelDispatcher::~TSessionChannelDispatcher() {
    // The ended thread last looked at the queue under these locks; taking
    // them orders that look before the queue goes.
    TMutexLocker lock(&fWaitLock);
    TMutexLocker queueLock(&fQueueLock);
    qDeleteAll(fQueue);
    fQueue.clear();
}

void TSessionChannelDispatcher::Queue(SDispatchItem* item) {
    TSessionChannel* channel = fTransport->GetChannel(item->fChannel);
    if (!channel || channel->IsDeleteWhenDone()) {
        delete item;
        return;
    }
    item->fTarget = channel;
    bool wasEmpty = false;
    {
        TMutexLocker lock(&fQueueLock);
        wasEmpty = fQueue.isEmpty();
        fQueue.enqueue(item);
    }
    {
        TMutexLocker channelLock(channel->Lock());
        channel->AddPendingDeliveries(1);
    }
    // One wake per batch: the thread drains the queue until it is empty
    // before it waits again, so an item behind others needs none.
    if (!wasEmpty) return;
    TMutexLocker lock(&fWaitLock);
    fWaitCondition.wakeAll();
}

void TSessionChannelDispatcher::Queue(uchar channel, quint32 sender, const QString& name, const QString& text) {
    Queue(new SDispatchItem{QByteArray(), name, text, channel, sender, nullptr});
}

void TSessionChannelDispatcher::Queue(uchar channel, quint32 sender, const QString& name, const QByteArray& data) {
    Queue(new SDispatchItem{data, name, QString(), channel, sender, nullptr});
}

void TSessionChannelDispatcher::Queue(uchar channel, quint32 sender, const QByteArray& data) {
    Queue(new SDispatchItem{data, QString(), QString(), channel, sender, nullptr});
}

void TSessionChannelDispatcher::Shutdown() {
    TMutexLocker lock(&fWaitLock);
    fStop = true;
    fWaitCondition.wakeAll();
}

void TSessionChannelDispatcher::run() {
    bool deleteSelf = false;
    for (;;) {
        {
            TMutexLocker lock(&fWaitLock);
            for (;;) {
                {
                    TMutexLocker queueLock(&fQueueLock);
                    if (!fQueue.isEmpty() || fStop) break;
                }
                lock.wait(fWaitCondition);
            }
        }
        // Everything queued so far is taken in one step, so the transport
        // thread meets the queue's lock once per batch, not per item.
        for (;;) {
            QQueue<SDispatchItem*> batch;
            {
                TMutexLocker queueLock(&fQueueLock);
                batch.swap(fQueue);
            }
            if (batch.isEmpty()) break;
            for (SDispatchItem* item : qAsConst(batch)) Deliver(item, deleteSelf);
        }
        // The same order as the wait above: the wait lock, then the queue's.
        TMutexLocker lock(&fWaitLock);
        TMutexLocker queueLock(&fQueueLock);
        if (fQueue.isEmpty() && fStop) break;
    }
    if (deleteSelf) connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TSessionChannelDispatcher::Deliver(SDispatchItem* item, bool& deleteSelf) {
    TMutexLocker transportLock(fTransport->ChannelLock());
    TSessionChannel* channel = item->fTarget;
    bool deleteChannel = false;
    {
        TMutexLocker channelLock(channel->Lock());
        if (fTransport->GetChannel(item->fChannel) == channel) {
            for (VChannelNotification* sink : channel->Sinks()) {
                if (item->fName.isNull()) {
                    sink->OnDataFromChannel(item->fSender, item->fChannel, item->fData);
                } else if (item->fText.isNull()) {
                    sink->OnDataFromChannel(item->fSender, item->fChannel, item->fName, item->fData);
                } else {
                    sink->OnDataFromChannel(item->fSender, item->fChannel, item->fName, item->fText);
                }
            }
        }
        channel->AddPendingDeliveries(-1);
        if (channel->PendingDeliveries() == 0 && channel->IsDeleteWhenDone()) {
            if (channel->Dispatcher() == this && !fShared) {
                TMutexLocker lock(&fWaitLock);
                fStop = true;
                deleteSelf = true;
            }
            deleteChannel = true;
        }
    }
    // Asked once its lock is released, on the channel's own thread, where
    // its loop deletes it.
    if (deleteChannel) QMetaObject::invokeMethod(channel, &QObject::deleteLater, Qt::QueuedConnection);
    delete item;
}
