#pragma once

#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/wire_params.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace Meshtide {
namespace Test {

// A manager whose every message goes to the send seam, recorded as
// "command:params in hex"; the seam answers true, or false once the
// messages allowed are used up.
class SeamRecorder {
public:
    explicit SeamRecorder(TSessionMgr& manager, bool answer = true) : fManager(manager), fAllowed(answer ? -1 : 0) {
        manager.SetSendSeam([this](const TSessionMsg& msg, TSessionMsg::EPriorities priority) {
            TMutexLocker lock(&fLock);
            fSent << Wire::entry(msg.GetCommand(), msg.GetBytes().mid(TSessionMsg::kHeaderSize));
            fPriorities << int(priority);
            if (fAllowed == 0) return false;
            if (fAllowed > 0) --fAllowed;
            return true;
        });
    }
    ~SeamRecorder() { fManager.SetSendSeam({}); }
    // Answers true for the next count messages only.
    void allow(int count) {
        TMutexLocker lock(&fLock);
        fAllowed = count;
    }
    void clear() {
        TMutexLocker lock(&fLock);
        fSent.clear();
        fPriorities.clear();
    }
    QStringList sent() const {
        TMutexLocker lock(&fLock);
        return fSent;
    }
    QList<int> priorities() const {
        TMutexLocker lock(&fLock);
        return fPriorities;
    }

private:
    TSessionMgr& fManager;
    int fAllowed;
    mutable QMutex fLock;
    QStringList fSent;
    QList<int> fPriorities;
};

}  // namespace Test
}  // namespace Meshtide
