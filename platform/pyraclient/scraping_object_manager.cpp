#include "platform/pyraclient/scraping_object_manager.h"

#include <QMutex>
#include <QMutexLocker>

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

}  // namespace

ImageFuture ScrapingObject::getScrape() const {
    ++m_Scrapes;
    ImageFuture future(new Future<QImage>);
    if (!m_Image.isNull()) future->complete(m_Image);
    return future;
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
    QMutexLocker lock(&registry().mutex);
    return registry().images.value(qMakePair(int(kind), id));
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
