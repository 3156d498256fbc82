#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include "platform/pyraclient/scraping_object_manager.h"

namespace TestSupport {

// Pictures for the scraper's entry points while it lives: a picture staged
// for a target stands in for what the X server shows (others still come from
// it), futures for a staged target complete at once and the rest stay
// pending until the case finishes them. Requests are counted and their
// futures kept. Requests may come from any thread.
class StagedImageSource : public PyraClient::ScrapingObjectManager::ImageSource {
public:
    using Kind = PyraClient::ScrapingObjectManager::Kind;

    StagedImageSource() { PyraClient::ScrapingObjectManager::setImageSource(this); }
    ~StagedImageSource() override { PyraClient::ScrapingObjectManager::setImageSource(nullptr); }
    StagedImageSource(const StagedImageSource&) = delete;
    StagedImageSource& operator=(const StagedImageSource&) = delete;

    void setImage(Kind kind, qlonglong id, const QImage& image) {
        QMutexLocker lock(&m_Mutex);
        m_Images.insert(qMakePair(int(kind), id), image);
    }

    QImage image(Kind kind, qlonglong id) override {
        {
            QMutexLocker lock(&m_Mutex);
            const auto staged = m_Images.constFind(qMakePair(int(kind), id));
            if (staged != m_Images.constEnd()) return *staged;
        }
        return ImageSource::image(kind, id);
    }
    PyraClient::ImageFuture request(Kind kind, qlonglong id) override {
        PyraClient::ImageFuture future = ImageSource::request(kind, id);
        QMutexLocker lock(&m_Mutex);
        ++m_Requests[qMakePair(int(kind), id)];
        m_Futures << future;
        return future;
    }

    // Every future handed out, oldest first.
    QList<PyraClient::ImageFuture> futures() const {
        QMutexLocker lock(&m_Mutex);
        return m_Futures;
    }
    int requestCount(Kind kind, qlonglong id) const {
        QMutexLocker lock(&m_Mutex);
        return m_Requests.value(qMakePair(int(kind), id));
    }
    int requestCount() const {
        QMutexLocker lock(&m_Mutex);
        int total = 0;
        for (int count : m_Requests) total += count;
        return total;
    }

private:
    mutable QMutex m_Mutex;
    QHash<QPair<int, qlonglong>, QImage> m_Images;
    QHash<QPair<int, qlonglong>, int> m_Requests;
    QList<PyraClient::ImageFuture> m_Futures;
};

}  // namespace TestSupport
