#pragma once

#include "meshtide/bvsession/SessionMgr.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace Meshtide {
namespace Test {
namespace Wire {

// Parameters as the wire carries them, for expectations in hex.
inline QByteArray u32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}
inline QByteArray u8(quint8 value) { return QByteArray(1, char(value)); }
inline QByteArray text(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return u8(quint8(utf8.size() & 0xFF)) + u8(quint8(utf8.size() >> 8)) + utf8;
}
inline QString entry(int command, const QByteArray& params) {
    return QStringLiteral("%1:%2").arg(command).arg(QString::fromLatin1(params.toHex()));
}
inline QByteArray u16(quint16 value) { return u8(quint8(value & 0xFF)) + u8(quint8(value >> 8)); }

}  // namespace Wire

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
