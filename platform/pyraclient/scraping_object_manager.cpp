#include "platform/pyraclient/scraping_object_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>

#include "platform/pyraclient/x11_desktop.h"

namespace PyraClient {
namespace {

// Futures and requests may come from any thread.
struct Registry {
    QMutex mutex;
    QHash<QPair<int, qlonglong>, QImage> images;
    QHash<QPair<int, qlonglong>, int> requests;
    QList<ImageFuture> futures;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

QList<QScreen*> screens() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens()
                                                                        : QList<QScreen*>();
}

// The windows of other programs that a share may show.
QList<DesktopWindow> otherWindows(const QSet<qint64>& suppressed) {
    QList<DesktopWindow> found;
    const qint64 own = QCoreApplication::applicationPid();
    for (const DesktopWindow& window : X11Desktop::instance().windows())
        if (!suppressed.contains(window.windowId) && (window.pid == 0 || window.pid != own)) found << window;
    return found;
}

// What the X server shows of a target.
QImage shown(ScrapingObjectManager::Kind kind, qlonglong id) {
    X11Desktop& desktop = X11Desktop::instance();
    switch (kind) {
        case ScrapingObjectManager::Window:
            return desktop.windowImage(id);
        case ScrapingObjectManager::Display: {
            const QList<QScreen*> all = screens();
            return id >= 0 && id < all.size() ? desktop.rootImage(all.at(int(id))->geometry()) : QImage();
        }
        case ScrapingObjectManager::Application: {
            QRect area;
            for (const DesktopWindow& window : desktop.windows())
                if (id != 0 && ApplicationOf(window.pid, window.windowId) == id) area |= window.geometry;
            return desktop.rootImage(area);
        }
    }
    return QImage();
}

}  // namespace

qlonglong ApplicationOf(qlonglong pid, qlonglong windowId) { return pid > 0 ? pid : -windowId; }

ImageFuture ScrapingObject::getScrape() const {
    ImageFuture future(new Future<QImage>);
    const QImage picture = m_Image.isNull() ? shown(ScrapingObjectManager::Kind(m_Type), m_Target) : m_Image;
    if (!picture.isNull()) future->complete(picture);
    return future;
}

QList<ScrapingObject*> ScrapingObjectManager::displayScrapers(QObject* parent) {
    QList<ScrapingObject*> made;
    const QList<QScreen*> all = screens();
    for (int i = 0; i < all.size(); ++i) {
        auto* display = new ScrapingObject(ScrapingObject::Display, i, QString::number(i + 1), parent);
        display->setUseStaticName(true);
        made << display;
    }
    return made;
}

QList<ScrapingObject*> ScrapingObjectManager::applicationScrapers(const QSet<qint64>& suppressed, QObject* parent) {
    QList<ScrapingObject*> made;
    QSet<qlonglong> seen;
    for (const DesktopWindow& window : otherWindows(suppressed)) {
        const qlonglong id = ApplicationOf(window.pid, window.windowId);
        if (id == 0 || seen.contains(id)) continue;
        seen.insert(id);
        auto* application = new ScrapingObject(ScrapingObject::Application, id, window.title, parent);
        application->setApplicationName(window.application.isEmpty() ? window.title : window.application);
        made << application;
    }
    return made;
}

QList<WindowInformationObject*> ScrapingObjectManager::windows(const QSet<qint64>& suppressed, QObject* parent) {
    QList<WindowInformationObject*> made;
    for (const DesktopWindow& window : otherWindows(suppressed)) {
        auto* information = new WindowInformationObject(window.windowId, window.title, window.pid, parent);
        information->setGeometry(window.geometry);
        information->setIcon(window.icon);
        made << information;
    }
    return made;
}

QImage ScrapingObjectManager::getApplicationIcon(qlonglong application) {
    if (application == 0) return QImage();
    for (const DesktopWindow& window : X11Desktop::instance().windows())
        if (ApplicationOf(window.pid, window.windowId) == application && !window.icon.isNull()) return window.icon;
    return QImage();
}

ImageFuture ScrapingObjectManager::request(Kind kind, qlonglong id) {
    const QImage known = image(kind, id);
    ImageFuture future(new Future<QImage>);
    if (!known.isNull()) future->complete(known);
    QMutexLocker lock(&registry().mutex);
    ++registry().requests[qMakePair(int(kind), id)];
    registry().futures.append(future);
    return future;
}

QImage ScrapingObjectManager::image(Kind kind, qlonglong id) {
    {
        QMutexLocker lock(&registry().mutex);
        const auto set = registry().images.constFind(qMakePair(int(kind), id));
        if (set != registry().images.constEnd()) return *set;
    }
    return shown(kind, id);
}

ImageFuture ScrapingObjectManager::asyncGetWindowImage(qlonglong windowId) {
    return request(Window, windowId);
}

ImageFuture ScrapingObjectManager::asyncGetApplicationImage(qlonglong pid) {
    return request(Application, pid);
}

ImageFuture ScrapingObjectManager::asyncGetDisplayImage(qlonglong displayId) {
    return request(Display, displayId);
}

QImage ScrapingObjectManager::getWindowImage(qlonglong windowId) {
    return image(Window, windowId);
}

QImage ScrapingObjectManager::getApplicationImage(qlonglong pid) {
    return image(Application, pid);
}

QImage ScrapingObjectManager::getDisplayImage(qlonglong displayId) {
    return image(Display, displayId);
}

void ScrapingObjectManager::setImage(Kind kind, qlonglong id, const QImage& image) {
    QMutexLocker lock(&registry().mutex);
    registry().images.insert(qMakePair(int(kind), id), image);
}

void ScrapingObjectManager::clear() {
    QMutexLocker lock(&registry().mutex);
    registry().images.clear();
    registry().requests.clear();
    registry().futures.clear();
}

QList<ImageFuture> ScrapingObjectManager::futures() {
    QMutexLocker lock(&registry().mutex);
    return registry().futures;
}

int ScrapingObjectManager::requestCount(Kind kind, qlonglong id) {
    QMutexLocker lock(&registry().mutex);
    return registry().requests.value(qMakePair(int(kind), id));
}

int ScrapingObjectManager::requestCount() {
    QMutexLocker lock(&registry().mutex);
    int total = 0;
    for (int count : qAsConst(registry().requests)) total += count;
    return total;
}

}  // namespace PyraClient
