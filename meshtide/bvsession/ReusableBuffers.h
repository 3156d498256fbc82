#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <deque>

// Buffers of delivered messages, written again once every reader has let
// them go: a new message of the same size then reuses pages already mapped
// instead of faulting in fresh ones. The buffers kept add up to at most
// `mostBytes`, the oldest going first.
class TReusableBuffers {
public:
    explicit TReusableBuffers(qint64 mostBytes) : fMostBytes(mostBytes) {}

    // A buffer of size bytes, its contents undefined.
    QByteArray take(int size);
    // Remembers a buffer just handed to readers.
    void keep(const QByteArray& delivered);

private:
    qint64 fMostBytes;
    qint64 fKeptBytes = 0;
    std::deque<QByteArray> fKept;
};
