#include "ui/pc/Utils/windowmanager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ovra/core/log.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/Utils/windowmanager")

namespace Utils {
namespace {

constexpr int kCascadeStep = 20;
// Half the side of the box around a candidate in which a sibling counts as
// standing there.
constexpr int kSearchMargin = 5;
// How far a window pulled back inside its screen stays from the edge.
constexpr int kFitMargin = 5;

QRect gScreenOverride;
QList<QRect> gScreenAreasOverride;

QList<QRect> screenAreas() {
    if (!gScreenAreasOverride.isEmpty()) return gScreenAreasOverride;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    return areas;
}

QRect areaOf(const QScreen* screen) {
    const int index = QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen));
    const QList<QRect> areas = screenAreas();
    if (index >= 0 && index < areas.size()) return areas.at(index);
    return screen ? screen->availableGeometry() : QRect();
}

QWindow* mainWindow() {
    const auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->getMainWindow() : nullptr;
}

QString placementClassName(const QWindow* window) {
    QString name = QString::fromLatin1(window->metaObject()->className());
    name.remove(QStringLiteral("QML::"));
    return name;
}

QPoint centreOf(const QRect& box) {
    return QPoint((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
}

// Where a window of that frame goes when centred on the area.
QPoint centredFor(const QRect& area, const QSize& frame) {
    QSize size;
    return centerPoint(size, area, frame, QRect());
}

}  // namespace

QRect WindowManager::activeScreenRect(QScreen** screen) {
    QScreen* chosen = QGuiApplication::primaryScreen();
    if (const QWindow* main = mainWindow())
        if (main->screen()) chosen = main->screen();
    if (screen) *screen = chosen;
    if (!gScreenOverride.isEmpty()) return gScreenOverride;
    return chosen ? areaOf(chosen) : QRect();
}

void WindowManager::setActiveScreenRectOverride(const QRect& rect) { gScreenOverride = rect; }

void WindowManager::setScreenAreasOverride(const QList<QRect>& areas) {
    gScreenAreasOverride = areas;
}

void WindowManager::positionWindowToActiveScreen(QWidget* widget) {
    if (!widget) return;
    widget->move(centredFor(activeScreenRect(), widget->frameGeometry().size()));
}

void WindowManager::positionWindowToActiveScreen(QWindow* window) {
    if (!window) return;
    window->setPosition(centredFor(activeScreenRect(), window->frameGeometry().size()));
}

void WindowManager::positionSingleWindowUsingRect(QWindow* window, const QRect& saved) {
    if (!window) return;
    const QList<QRect> areas = screenAreas();
    for (const QRect& area : areas) {
        if (!area.contains(saved, true)) continue;
        if (saved.topLeft() != QPoint(0, 0)) window->setPosition(saved.topLeft());
        if (!saved.isNull()) window->resize(saved.size());
        return;
    }
    const QRect primary = areas.value(0);
    QSize size = window->frameGeometry().size();
    if (!saved.isNull()) size = size.expandedTo(saved.size());
    const QPoint position = centredFor(primary, size);
    window->setPosition(position);
    if (!saved.isNull() && primary.contains(QRect(position, saved.size()), true))
        window->resize(saved.size());
}

void WindowManager::positionCascadingWindow(QWindow* window) {
    if (!window) return;
    QScreen* screen = nullptr;
    const QRect area = activeScreenRect(&screen);
    QSize frameExtra(-1, -1);
    QList<QPoint> siblings = windowPositions(window, screen, frameExtra);
    QSize size;
    const QPoint start = centerPoint(size, area, window->frameGeometry().size(), QRect());
    QRect candidate(start, QSize(size.width() + frameExtra.width(), size.height() + frameExtra.height()));
    QRect box(start - QPoint(kSearchMargin, kSearchMargin), QSize(2 * kSearchMargin, 2 * kSearchMargin));
    int row = 1;
    int column = 1;
    for (;;) {
        int found = -1;
        for (int i = 0; i < siblings.size() && found < 0; ++i) {
            const QPoint& point = siblings.at(i);
            OVRA_DEBUG << "Point of Window: " << point.x() << ", " << point.y();
            OVRA_DEBUG << "Robust area: " << box.left() << ", " << box.top() << ", " << box.right()
                       << ", " << box.bottom();
            if (box.contains(point)) found = i;
        }
        if (found < 0) {
            OVRA_DEBUG << "Found possible position: " << centreOf(box).x() << " and "
                       << centreOf(box).y();
            break;
        }
        OVRA_DEBUG << "Window position inside ranges.";
        siblings.removeAll(QPoint(siblings.at(found)));
        candidate.translate(kCascadeStep, kCascadeStep);
        if (area.contains(candidate, true)) {
            OVRA_DEBUG << "Did not meet border, moving on...";
            box.translate(kCascadeStep, kCascadeStep);
            continue;
        }
        OVRA_DEBUG << "Desktop does not contain next expected.";
        int x = -1;
        int y = -1;
        if (candidate.right() >= area.right()) {
            OVRA_DEBUG << "Outside to the right.";
            y = area.top() + row * kCascadeStep;
            ++row;
            x = area.left() + column * kCascadeStep;
        }
        if (candidate.bottom() >= area.bottom()) {
            OVRA_DEBUG << "Outside to the bottom.";
            x = area.left() + column * kCascadeStep;
            ++column;
            y = area.top() + row * kCascadeStep;
        }
        // Out across the left or top edge only: wrap like the others.
        if (x == -1 && y == -1) {
            x = area.left() + column * kCascadeStep;
            y = area.top() + row * kCascadeStep;
        }
        OVRA_DEBUG << "Using x: " << x << ", y: " << y;
        candidate.moveTopLeft(QPoint(x, y));
        box.moveTopLeft(QPoint(x - kSearchMargin, y - kSearchMargin));
    }
    window->setPosition(centreOf(box));
}

void WindowManager::makeSureWindowFitsScreen(QWindow* window, QSize size) {
    if (!window || !window->isVisible()) return;
    const QRect area = areaOf(window->screen());
    const QRect frame = window->frameGeometry();
    const QRect geometry = window->geometry();
    const QRect wanted(frame.topLeft(), QSize(size.width() + frame.width() - geometry.width(),
                                              size.height() + frame.height() - geometry.height()));
    if (wanted.size() == area.size() || area.contains(wanted, true)) return;
    int x = wanted.left();
    int y = wanted.top();
    if (wanted.left() < area.left())
        x = area.left() + kFitMargin;
    else if (wanted.right() > area.right())
        x = wanted.left() - (wanted.right() - area.right()) - kFitMargin;
    if (wanted.top() < area.top())
        y = area.top() + kFitMargin;
    else if (wanted.bottom() > area.bottom())
        y = wanted.top() - (wanted.bottom() - area.bottom()) - kFitMargin;
    window->setPosition(x, y);
}

void WindowManager::forceRaiseAllWindowsInFront(QWindow*) {}

void WindowManager::makeWindowBlinkInTaskBar(QWindow*) {}

void WindowManager::registerWindow(QWidget* widget) {
    if (!widget || !widget->isWindow()) return;
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(hideWindows()), widget, SLOT(hide())));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(deleteWindows()), widget, SLOT(deleteLater())));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(closeWindows()), widget, SLOT(close())));
}

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() = default;

void WindowManager::cbSigningOut() {
    emit closeWindows();
}

void WindowManager::cbSessionClosed() {
    emit hideWindows();
    emit deleteWindows();
}

QList<QPoint> windowPositions(QWindow* window, const QScreen* screen, QSize& frameExtra) {
    QList<QPoint> positions;
    if (!window) return positions;
    const QString name = placementClassName(window);
    if (name.isEmpty()) return positions;
    const QWindow* main = mainWindow();
    for (QWindow* other : QGuiApplication::topLevelWindows()) {
        if (!other || other == window || other == main || other->screen() != screen) continue;
        const QString otherName = placementClassName(other);
        OVRA_DEBUG << "Class: " << otherName << ", Wnd: " << other->objectName();
        if (otherName != name) continue;
        positions << other->geometry().topLeft();
        if (frameExtra.width() < 1 || frameExtra.height() < 1)
            frameExtra = other->frameGeometry().size() - other->geometry().size();
    }
    return positions;
}

QPoint centerPoint(QSize& size, QRect area, QSize minimum, QRect window) {
    if (!window.isNull()) minimum = minimum.expandedTo(window.size());
    size = QSize(std::max(area.width() / 3, minimum.width()), std::max(area.height() / 3, minimum.height()));
    return QPoint((area.left() + area.right()) / 2 - size.width() / 2,
                  (area.top() + area.bottom()) / 2 - size.height() / 2);
}

}  // namespace Utils
