#include "ui/pc/Utils/windowmanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/windowmanager")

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

namespace {
// Where a window of the given frame goes: centred, as if at least a third of
// the active screen.
QPoint centredOnActiveScreen(const QRect& frame) {
    const QRect screen = WindowManager::activeScreenRect();
    const int width = std::max(screen.width() / 3, frame.width());
    const int height = std::max(screen.height() / 3, frame.height());
    return QPoint((screen.left() + screen.right()) / 2 - width / 2,
                  (screen.top() + screen.bottom()) / 2 - height / 2);
}
}  // namespace

void WindowManager::positionWindowToActiveScreen(QWidget* widget) {
    if (!widget) return;
    widget->move(centredOnActiveScreen(widget->frameGeometry()));
}

void WindowManager::positionWindowToActiveScreen(QWindow* window) {
    if (!window) return;
    window->setPosition(centredOnActiveScreen(window->frameGeometry()));
}

void WindowManager::registerWindow(QWidget* widget) {
    if (!widget || !widget->isWindow()) return;
    PONDREL_CONNECT_CHECK(1, connect(this, SIGNAL(hideWindows()), widget, SLOT(hide())));
    PONDREL_CONNECT_CHECK(2, connect(this, SIGNAL(deleteWindows()), widget, SLOT(deleteLater())));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(closeWindows()), widget, SLOT(close())));
}

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() = default;

void WindowManager::cbSigningOut() {
    ++m_SigningOut;
    emit closeWindows();
}

void WindowManager::cbSessionClosed() {
    ++m_SessionClosed;
    if (m_SessionClosedObserver) m_SessionClosedObserver();
    emit hideWindows();
    emit deleteWindows();
}

}  // namespace Utils
