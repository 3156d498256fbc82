#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

namespace TestSupport {

// The process's resident sizes in KiB, from the kernel's own counters: what
// a peer made the process hold at its peak, whatever it freed since.
inline qint64 residentKiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the peak over from the present size, so that a case measures its
// own; returns that size.
inline qint64 restartPeakResident() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
    return residentKiB("VmRSS");
}

inline qint64 peakResidentKiB() { return residentKiB("VmHWM"); }

}  // namespace TestSupport
