#pragma once

#include <QRect>
#include <QRegion>

// A part of a picture, all of it until told otherwise: where it may no
// longer show the screen, or where it may differ from another picture.
class TStaleArea {
public:
    bool isAll() const { return fAll; }
    bool isEmpty() const { return !fAll && fRegion.isEmpty(); }
    // The stale part inside bounds.
    QRegion within(const QRect& bounds) const { return fAll ? QRegion(bounds) : fRegion & bounds; }

    void markAll() {
        fAll = true;
        fRegion = QRegion();
    }
    void add(const QRegion& changed) {
        if (!fAll) fRegion += changed;
    }
    void set(const QRegion& region) {
        fAll = false;
        fRegion = region;
    }
    // Painted afresh inside bounds, the picture's rectangle.
    void remove(const QRegion& painted, const QRect& bounds) {
        if (fAll) {
            fAll = false;
            fRegion = QRegion(bounds);
        }
        fRegion -= painted;
    }

private:
    bool fAll = true;
    QRegion fRegion;
};
