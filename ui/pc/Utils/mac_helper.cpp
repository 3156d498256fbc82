#include "ui/pc/Utils/mac_helper.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWindow>

#include "ovra/core/log.h"
#include "platform/mac/property_list.h"
#include "platform/mac/trust_store.h"

OVRA_LOG_SOURCE("ui/pc/Utils/mac_helper")

namespace Utils {
namespace {

QWindow* windowOf(unsigned int handle) {
    if (handle == 0) return nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == handle) return window;
    return nullptr;
}

}  // namespace

void MacHelper::applyFontWorkarounds() {}

// The system store is read off the main thread, so the first window does
// not wait for it; the program's TLS connections wait instead.
void MacHelper::addSslCertificatesFromKeyChainsToQSslSocket() { Mac::TrustStore::loadInBackground(); }

// The desktop adds no dictation or character-palette entries to menus here.
void MacHelper::disableUnneededMenuItems() {}

qint64 MacHelper::windowId(unsigned int handle) {
    const QWindow* window = windowOf(handle);
    return window ? static_cast<qint64>(window->winId()) : -1;
}

// File references exist only on macOS; every URL here is already plain.
QUrl MacHelper::convertUrl(const QUrl& url) {
    OVRA_INFO << "Converted File URL Path: " << url;
    return url;
}

QString MacHelper::lookupValueForKeyFromPreferencesPlist(const QString& file, const QString& key,
                                                         const QString& value) {
    OVRA_DEBUG << "Looking for: " << value << " under: " << key << " in file: " << file;
    QString result;
    const QVariantList handlers =
        Mac::readPropertyList(file).toMap().value(QStringLiteral("LSHandlers")).toList();
    for (const QVariant& element : handlers) {
        if (element.type() != QVariant::Map) continue;
        const QVariantMap entry = element.toMap();
        if (entry.value(key).toString().toUpper() != value.toUpper()) continue;
        result = entry.value(QStringLiteral("LSHandlerRoleAll")).toString();
        OVRA_INFO << "Found handled: " << result << " for " << value;
    }
    return result;
}

// Qt drops the stay-on-top hint of a minimised window itself on this desktop.
void MacHelper::setupWindowWillMiniaturizeToWindowDelegate(unsigned int handle) {
    OVRA_INFO << "No window delegate to extend for window " << handle;
}

namespace {
WindowHandler::TopMostSetter gTopMostSetter = nullptr;
}

void WindowHandler::setTopMostSetter(TopMostSetter setter) { gTopMostSetter = setter; }

bool WindowHandler::setTopMost(unsigned int handle, bool onTop) {
    if (gTopMostSetter) return gTopMostSetter(handle, onTop);
    QWindow* window = windowOf(handle);
    if (!window) return false;
    window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    return true;
}

SpaceChangeNotification::SpaceChangeNotification(QObject* parent) : QObject(parent) {
    OVRA_INFO << "Desktop space changes are not observed on this desktop";
}

SpaceChangeNotification::~SpaceChangeNotification() = default;

}  // namespace Utils
