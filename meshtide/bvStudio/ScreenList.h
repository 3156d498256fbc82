#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>

// The desktop's screens as the library sees them: geometries in index order,
// their available geometries and the primary index. Any thread may take a
// snapshot; the list changes only on the main thread, which then emits the
// change signals there (capture asks for screen rectangles on its own thread,
// where Qt's screen objects must not be touched).
class TScreenList : public QObject {
    Q_OBJECT

public:
    struct TScreens {
        QList<QRect> geometries;
        QList<QRect> availableGeometries;
        int primary = 0;

        int count() const { return geometries.size(); }
        // The geometry of an index; the null rectangle beyond the list.
        QRect geometry(int index) const { return geometries.value(index); }
        QRect availableGeometry(int index) const { return availableGeometries.value(index); }
        // Index of the first screen that meets the rectangle, -1 for none.
        int screenAt(const QRect& rect) const;
    };

    // Created on first use, living on the application's thread and following
    // Qt's screens until a test sets a list of its own.
    static TScreenList* instance();

    TScreens snapshot() const;

    // Test face: replaces Qt's screens for good (available geometries equal
    // the geometries when none are given). Delivered on the main thread.
    void setScreens(const QList<QRect>& geometries, int primary = 0,
                    const QList<QRect>& availableGeometries = QList<QRect>());

signals:
    // A screen kept its index but changed its geometry (index of the first
    // such screen, -1 when only the primary moved).
    void resized(int screen);
    void screenCountChanged(int count);

private:
    explicit TScreenList(QObject* parent);

    void followQtScreens();
    void readQtScreens();
    void apply(TScreens screens);

    mutable QMutex fLock;
    TScreens fScreens;
    bool fFollowingQt = true;
};
