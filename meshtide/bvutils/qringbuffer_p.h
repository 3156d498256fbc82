#pragma once

#include <QByteArray>
#include <QList>

#include <cstring>

// Internal to libmeshtide: kept out of the library's exported symbols, since
// QtCore exports a private class of the same name and neither library may
// bind to the other's code.
#define MESHTIDE_INTERNAL __attribute__((visibility("hidden")))

// The HTTP client's receive buffer: a list of byte blocks, read from the front
// and written at the back. Small appends share the last block, which grows in
// place while its tail is below half its size; an emptied buffer gives its
// memory back.
class MESHTIDE_INTERNAL QRingBuffer {
public:
    explicit QRingBuffer(int growth = 4096) : fBasicBlockSize(growth) { fBuffers.append(QByteArray()); }

    // The unread bytes of the first block.
    int nextDataBlockSize() const {
        return (fTailBuffer == 0 ? fTail : fBuffers.first().size()) - fHead;
    }
    const char* readPointer() const {
        return fBuffers.isEmpty() ? nullptr : fBuffers.first().constData() + fHead;
    }

    void free(int bytes) {
        fBufferSize = qMax(0, fBufferSize - bytes);
        while (bytes > 0) {
            const int blockSize = nextDataBlockSize();
            if (bytes < blockSize) {
                fHead += bytes;
                if (fHead == fTail && fTailBuffer == 0) fHead = fTail = 0;
                break;
            }
            bytes -= blockSize;
            if (fBuffers.size() == 1) {
                fHead = fTail = fTailBuffer = 0;
                break;
            }
            fBuffers.removeFirst();
            --fTailBuffer;
            fHead = 0;
        }
        if (isEmpty()) clear();
    }

    // A write position for `bytes` new bytes at the end.
    char* reserve(int bytes) {
        if (fBufferSize == 0) {
            fBuffers.first().resize(qMax(fBasicBlockSize, bytes));
            fBufferSize = bytes;
            fTail = bytes;
            return fBuffers.first().data();
        }
        fBufferSize += bytes;
        QByteArray& last = fBuffers.last();
        if (fTail + bytes <= last.size()) {
            char* position = last.data() + fTail;
            fTail += bytes;
            return position;
        }
        if (fTail < last.size() / 2) {
            last.resize(fTail + bytes);
            char* position = last.data() + fTail;
            fTail += bytes;
            return position;
        }
        last.resize(fTail);
        fBuffers.append(QByteArray());
        fBuffers.last().resize(qMax(fBasicBlockSize, bytes));
        ++fTailBuffer;
        fTail = bytes;
        return fBuffers.last().data();
    }

    void append(const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        std::memcpy(reserve(bytes.size()), bytes.constData(), size_t(bytes.size()));
    }

    // Copies up to maxLength bytes from the front and frees them.
    int read(char* data, int maxLength) {
        const int wanted = qMin(maxLength, fBufferSize);
        int done = 0;
        while (done < wanted) {
            const int step = qMin(wanted - done, nextDataBlockSize());
            std::memcpy(data + done, readPointer(), size_t(step));
            free(step);
            done += step;
        }
        return done;
    }

    void clear() {
        while (fBuffers.size() > 1) fBuffers.removeLast();
        fBuffers.first().clear();
        fBuffers.first().squeeze();
        fHead = fTail = fTailBuffer = 0;
        fBufferSize = 0;
    }

    bool isEmpty() const { return fTailBuffer == 0 && fTail == 0; }
    int size() const { return fBufferSize; }

    // For tests of the block rule.
    int blockCount() const { return fBuffers.size(); }
    int blockSize(int index) const { return fBuffers.at(index).size(); }

private:
    QList<QByteArray> fBuffers;
    int fHead = 0;
    int fTail = 0;
    int fTailBuffer = 0;
    int fBasicBlockSize;
    int fBufferSize = 0;
};
