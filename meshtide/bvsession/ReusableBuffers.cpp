#include "meshtide/bvsession/ReusableBuffers.h"

QByteArray TReusableBuffers::take(int size) {
    for (auto kept = fKept.begin(); kept != fKept.end(); ++kept) {
        // Detached: no reader holds it any more, so writing it shows nowhere.
        if (kept->size() != size || !kept->isDetached()) continue;
        QByteArray reused = std::move(*kept);
        fKept.erase(kept);
        fKeptBytes -= size;
        return reused;
    }
    return QByteArray(size, Qt::Uninitialized);
}

void TReusableBuffers::keep(const QByteArray& delivered) {
    if (delivered.isEmpty() || delivered.size() > fMostBytes) return;
    while (!fKept.empty() && fKeptBytes + delivered.size() > fMostBytes) {
        fKeptBytes -= fKept.front().size();
        fKept.pop_front();
    }
    fKept.push_back(delivered);
    fKeptBytes += delivered.size();
}
