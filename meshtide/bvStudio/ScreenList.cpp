#include "meshtide/bvStudio/ScreenList.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "meshtide/bvutils/ThreadLocks.h"

int TScreenList::TScreens::screenAt(const QRect& rect) const {
    for (int i = 0; i < geometries.size(); ++i)
        if (geometries.at(i).intersects(rect)) return i;
    return -1;
}

TScreenList* TScreenList::instance() {
    static TScreenList* list = [] {
        auto* created = new TScreenList(nullptr);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return created;
        created->moveToThread(app->thread());
        // Qt's screens are read on the main thread only.
        QMetaObject::invokeMethod(created, [created] { created->followQtScreens(); },
                                  QThread::currentThread() == app->thread() ? Qt::DirectConnection
                                                                            : Qt::QueuedConnection);
        return created;
    }();
    return list;
}

TScreenList::TScreenList(QObject* parent) : QObject(parent) {}

TScreenList::TScreens TScreenList::snapshot() const {
    TMutexLocker lock(&fLock);
    return fScreens;
}

void TScreenList::setScreens(const QList<QRect>& geometries, int primary,
                             const QList<QRect>& availableGeometries) {
    TScreens screens;
    screens.geometries = geometries;
    screens.availableGeometries = availableGeometries.isEmpty() ? geometries : availableGeometries;
    screens.primary = primary;
    QMetaObject::invokeMethod(this, [this, screens] {
        fFollowingQt = false;
        apply(screens);
    }, QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void TScreenList::followQtScreens() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &TScreenList::readQtScreens);
        connect(screen, &QScreen::availableGeometryChanged, this, &TScreenList::readQtScreens);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        readQtScreens();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &TScreenList::readQtScreens);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &TScreenList::readQtScreens);
    readQtScreens();
}

void TScreenList::readQtScreens() {
    if (!fFollowingQt) return;
    TScreens screens;
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    for (QScreen* screen : qtScreens) {
        screens.geometries << screen->geometry();
        screens.availableGeometries << screen->availableGeometry();
    }
    screens.primary = qMax(0, qtScreens.indexOf(QGuiApplication::primaryScreen()));
    apply(screens);
}

void TScreenList::apply(TScreens screens) {
    TMutexLocker lock(&fLock);
    const TScreens old = fScreens;
    fScreens = screens;
    lock.unlock();
    if (old.count() != screens.count()) emit screenCountChanged(screens.count());
    int changed = -1;
    for (int i = 0; i < qMin(old.count(), screens.count()) && changed < 0; ++i)
        if (old.geometry(i) != screens.geometry(i) ||
            old.availableGeometry(i) != screens.availableGeometry(i))
            changed = i;
    if (changed >= 0 || (old.primary != screens.primary && old.count() == screens.count()))
        emit resized(changed);
}
