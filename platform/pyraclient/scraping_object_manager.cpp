#include "platform/pyraclient/scraping_object_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>

#include "platform/pyraclient/x11_desktop.h"

namespace PyraClient {
namespace {

// The source is set and read from any thread.
struct Registry {
    QMutex mutex;
    ScrapingObjectManager::ImageSource* source = nullptr;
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

QImage ScrapingObjectManager::ImageSource::image(Kind kind, qlonglong id) { return shown(kind, id); }

ImageFuture ScrapingObjectManager::ImageSource::request(Kind kind, qlonglong id) {
    ImageFuture future(new Future<QImage>);
    const QImage known = image(kind, id);
    if (!known.isNull()) future->complete(known);
    return future;
}

void ScrapingObjectManager::setImageSource(ImageSource* source) {
    QMutexLocker lock(&registry().mutex);
    registry().source = source;
}

ScrapingObjectManager::ImageSource& ScrapingObjectManager::source() {
    static ImageSource xServer;
    QMutexLocker lock(&registry().mutex);
    return registry().source ? *registry().source : xServer;
}

ImageFuture ScrapingObjectManager::asyncGetWindowImage(qlonglong windowId) {
    return source().request(Window, windowId);
}

ImageFuture ScrapingObjectManager::asyncGetApplicationImage(qlonglong pid) {
    return source().request(Application, pid);
}

ImageFuture ScrapingObjectManager::asyncGetDisplayImage(qlonglong displayId) {
    return source().request(Display, displayId);
}

QImage ScrapingObjectManager::getWindowImage(qlonglong windowId) {
    return source().image(Window, windowId);
}

QImage ScrapingObjectManager::getApplicationImage(qlonglong pid) {
    return source().image(Application, pid);
}

QImage ScrapingObjectManager::getDisplayImage(qlonglong displayId) {
    return source().image(Display, displayId);
}

}  // namespace PyraClient
