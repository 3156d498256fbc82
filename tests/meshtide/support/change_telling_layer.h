#pragma once

#include <QMutex>
#include <QRegion>

#include "meshtide/bvStudio/DisplayLayer.h"
#include "meshtide/bvutils/ThreadLocks.h"

namespace TestSupport {

// Displays in memory that, once asked to, tell what changed as a windowing
// system's damage reports do: the areas given since the last question.
class ChangeTellingLayer : public TMemoryDisplayLayer {
public:
    void startTelling() {
        TMutexLocker lock(&fChangesLock);
        fTelling = true;
    }
    // The pixels of the display's area (desktop coordinates) changed.
    void changed(const QRegion& area) {
        TMutexLocker lock(&fChangesLock);
        fChanged += area;
    }

    bool takeChangedArea(QRegion* changed) override {
        TMutexLocker lock(&fChangesLock);
        if (!fTelling) return false;
        *changed += fChanged;
        fChanged = QRegion();
        return true;
    }

private:
    QMutex fChangesLock;
    bool fTelling = false;
    QRegion fChanged;
};

}  // namespace TestSupport
