/*
 * Requests a picture asynchronously and paints it centred over a background colour. The load
 * methods record a source and call reload(), which obtains a future and hands it to setImage(). A
 * finished future is reported at once, a pending one through its signals; success passes through
 * doUpdate(), which schedules the repaint and, with a positive interval, the timer that calls
 * reload() again. paint() takes the picture straight from the future, so the future must be held
 * as long as its picture is shown.
 */
#include "ui/pc/libqml/items/future_image.h"

#include <QPainter>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/libqml/items/future_image")

using PyraClient::FutureBase;
using PyraClient::ScrapingObjectManager;

FutureImage::FutureImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    m_ReloadTimer.setSingleShot(true);
    // Zero means no periodic reload: the timer is started only when the interval is positive.
    m_ReloadTimer.setInterval(0);
    PONDREL_CONNECT_CHECK(
        3, connect(this, &FutureImage::loadingFailed, this, &FutureImage::imageLoadedChanged));
    PONDREL_CONNECT_CHECK(
        3, connect(this, &FutureImage::loadingSuccess, this, &FutureImage::imageLoadedChanged));
    PONDREL_CONNECT_CHECK(3, connect(&m_ReloadTimer, &QTimer::timeout, this, &FutureImage::reload));
}

FutureImage::~FutureImage() = default;

bool FutureImage::imageLoaded() const {
    return m_Future && m_Future->state() == FutureBase::Succeeded;
}

void FutureImage::setBackgroundColor(QColor BackgroundColor) {
    m_BackgroundColor = BackgroundColor;
    // Besides repainting, this restarts a running reload countdown when a source is set and the
    // interval is positive.
    doUpdate();
}

void FutureImage::setReloadInterval(int interval) {
    // Changing the interval does not start an idle timer; the new value counts from the next
    // start. A countdown already running begins again with it.
    if (interval == m_ReloadTimer.interval()) return;
    m_ReloadTimer.setInterval(interval);
    emit reloadIntervalChanged();
}

void FutureImage::load(int type, qlonglong id) {
    m_ImageSource.type = type;
    m_ImageSource.id = id;
    reload();
}

void FutureImage::loadWindowImage(qlonglong windowId) {
    load(ImageSource::Window, windowId);
}

void FutureImage::loadApplicationImage(qlonglong pid) {
    load(ImageSource::Application, pid);
}

void FutureImage::loadDisplayImage(qlonglong windowId) {
    load(ImageSource::Display, windowId);
}

void FutureImage::loadFromScraper(QObject* object) {
    // The guarded pointer and the address kept as id are set together, because reload() accepts
    // the object only if both agree. An object of another type leaves the pointer null and
    // reload() then stops at its assertion.
    m_Scraper = qobject_cast<PyraClient::ScrapingObject*>(object);
    load(ImageSource::Scraper, static_cast<qlonglong>(reinterpret_cast<quintptr>(object)));
}

void FutureImage::loadFromSource(FutureImage::ImageSource source) {
    m_ImageSource = source;
    reload();
}

void FutureImage::reload() {
    // A source must have been recorded by one of the load methods before this runs.
    OVRA_ASSERT_RETURN(m_ImageSource.type != ImageSource::Unavailable);
    QSharedPointer<PyraClient::Future<QImage>> future;
    switch (m_ImageSource.type) {
        case ImageSource::Window:
            future = ScrapingObjectManager::asyncGetWindowImage(m_ImageSource.id);
            break;
        case ImageSource::Application:
            future = ScrapingObjectManager::asyncGetApplicationImage(m_ImageSource.id);
            break;
        case ImageSource::Display:
            future = ScrapingObjectManager::asyncGetDisplayImage(m_ImageSource.id);
            break;
        default: {
            // Only the object the item was given, and only while it lives.
            const PyraClient::ScrapingObject* scraper =
                m_Scraper && static_cast<qlonglong>(reinterpret_cast<quintptr>(m_Scraper.data())) ==
                                 m_ImageSource.id
                    ? m_Scraper.data()
                    : nullptr;
            // Returning here leaves the previous future, and so the previous picture, in place.
            OVRA_ASSERT_RETURN(scraper);
            future = scraper->getScrape();
            break;
        }
    }
    setImage(future);
}

void FutureImage::setImage(QSharedPointer<PyraClient::Future<QImage>> image) {
    // The replaced future may still be running or shared with others, so only its connections to
    // this item are cut.
    if (m_Future) disconnect(m_Future.data(), nullptr, this, nullptr);
    m_Future = image;
    if (m_Future) {
        // A future that has already finished is reported from its state here instead of waiting
        // for a signal.
        switch (m_Future->state()) {
            case FutureBase::Failed:
                emit loadingFailed();
                break;
            case FutureBase::Succeeded:
                doUpdate();
                emit loadingSuccess();
                if (m_ReloadTimer.interval() > 0) m_ReloadTimer.start();
                break;
            // No repaint is requested while the future is pending, so the picture painted last can
            // stay on screen until the new one arrives.
            default:
                PONDREL_CONNECT_CHECK(3, connect(m_Future.data(), &FutureBase::success, this,
                                                 &FutureImage::futureSucceeded));
                PONDREL_CONNECT_CHECK(4, connect(m_Future.data(), &FutureBase::failure, this,
                                                 &FutureImage::futureFailed));
                break;
        }
    }
    // Emitted for a null or pending future too, since replacing a loaded one turns imageLoaded
    // false.
    emit imageLoadedChanged();
}

void FutureImage::futureSucceeded() {
    if (sender() != m_Future.data()) return;
    doUpdate();
    emit loadingSuccess();
}

void FutureImage::futureFailed() {
    if (sender() != m_Future.data()) return;
    // The timer is not started here, so a failure schedules no further reload.
    emit loadingFailed();
}

void FutureImage::doUpdate() {
    update();
    if (m_ImageSource.type != ImageSource::Unavailable && m_ReloadTimer.interval() > 0)
        m_ReloadTimer.start();
}

void FutureImage::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const int width = static_cast<int>(this->width());
    const int height = static_cast<int>(this->height());
    painter->fillRect(0, 0, width, height, m_BackgroundColor);
    // With no finished picture, the background alone is painted.
    if (!imageLoaded()) return;
    const QImage image = m_Future->result();
    // The picture is fitted whole and centred. A 400x400 image in a 200x100 item scales to
    // 100x100; left is 199/2 - 99/2 = 99 - 49 = 50 and top is 99/2 - 99/2 = 0.
    const QSize scaled = image.size().scaled(width, height, Qt::KeepAspectRatio);
    const int left = (width - 1) / 2 - (scaled.width() - 1) / 2;
    const int top = (height - 1) / 2 - (scaled.height() - 1) / 2;
    painter->drawImage(QRect(QPoint(left, top), scaled), image,
                       QRect(0, 0, image.width(), image.height()));
}
