#include "meshtide/bvsession/SessionChannelDispatcher.h"

TSessionChannelDispatcher::TSessionChannelDispatcher(TSessionTransport* transport, bool shared)
    : fTransport(transport), fShared(shared) {}

void TSessionChannelDispatcher::Shutdown() {
    QMutexLocker lock(&fWaitLock);
    fStop = true;
    fWaitCondition.wakeAll();
}

void TSessionChannelDispatcher::run() {
    QMutexLocker lock(&fWaitLock);
    while (!fStop) fWaitCondition.wait(&fWaitLock);
}
