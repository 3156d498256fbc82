#include "ui/pc/Utils/windowmanager.h"

#include <QGuiApplication>
#include <QScreen>

namespace Utils {
namespace {
QRect gScreenOverride;
}

// The main window is not built yet, so the primary screen serves.
QRect WindowManager::activeScreenRect(QScreen** screen) {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (screen) *screen = primary;
    if (!gScreenOverride.isEmpty()) return gScreenOverride;
    return primary ? primary->availableGeometry() : QRect(0, 0, 0, 0);
}

void WindowManager::setActiveScreenRectOverride(const QRect& rect) { gScreenOverride = rect; }

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() = default;

void WindowManager::cbSigningOut() { ++m_SigningOut; }

void WindowManager::cbSessionClosed() {
    ++m_SessionClosed;
    if (m_SessionClosedObserver) m_SessionClosedObserver();
}

}  // namespace Utils
