#include "meshtide/bvsession/SessionChannel.h"

#include "meshtide/bvsession/SessionChannelDispatcher.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>
#include <QThread>

void VChannelNotification::OnDataFromChannel(uchar, QByteArray) {}
void VChannelNotification::OnDataFromChannel(uchar, QString, QString) {}
void VChannelNotification::OnDataFromChannel(uchar, QString, QByteArray) {}

void VChannelNotification::OnDataFromChannel(quint32, uchar channel, QByteArray data) {
    OnDataFromChannel(channel, data);
}

void VChannelNotification::OnDataFromChannel(quint32, uchar channel, QString name, QString text) {
    OnDataFromChannel(channel, name, text);
}

void VChannelNotification::OnDataFromChannel(quint32, uchar channel, QString name, QByteArray data) {
    OnDataFromChannel(channel, name, data);
}

TSessionChannel::TSessionChannel(QObject* parent) : QObject(parent), fLock(new QMutex) {}

TSessionChannel::~TSessionChannel() { delete fLock; }

void TSessionChannel::AddNotificationSink(VChannelNotification* sink) {
    TMutexLocker lock(fLock);
    fSinks.append(sink);
}

void TSessionChannel::AddOpenSink(VChannelNotification* sink) {
    TMutexLocker lock(fLock);
    fSinks.append(sink);
    sink->OnChannelResponse(fName, fChannelNumber, true);
}

bool TSessionChannel::HasSink(VChannelNotification* sink) const {
    TMutexLocker lock(fLock);
    return fSinks.contains(sink);
}

bool TSessionChannel::RemoveNotificationSink(VChannelNotification* sink) {
    TMutexLocker lock(fLock);
    return fSinks.removeOne(sink) && fSinks.isEmpty();
}

void TSessionChannel::NotifyResponse(bool granted) {
    TMutexLocker lock(fLock);
    const uchar number = granted ? fChannelNumber : 0;
    for (VChannelNotification* sink : fSinks) sink->OnChannelResponse(fName, number, granted);
}

void TSessionChannel::DeleteWhenDone() {
    {
        TMutexLocker lock(fLock);
        fDeleteWhenDone = true;
        if (fPendingDeliveries != 0) return;  // the dispatcher deletes it after the last
        if (fDispatcher && !fDispatcher->IsShared()) {
            fDispatcher->Shutdown();
            if (QThread::currentThread() != fDispatcher) fDispatcher->wait();
            fDispatcher->deleteLater();
            fDispatcher = nullptr;
        }
    }
    // Only once the lock is released: called on the transport thread, the
    // channel's own thread may delete it at once, its lock with it.
    deleteLater();
}
