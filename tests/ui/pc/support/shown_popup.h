#pragma once

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"

namespace PondrelTest {

// A pop-up window as the X server shows it, beside the pop-up's own drawing
// of itself and the texts of its entries. A pop-up is a Qt Quick window (the
// in-window menus, drop-down lists) or a widget menu.
class ShownPopup {
public:
    // A loaded machine can take seconds to map and expose a pop-up.
    static constexpr int kShowMs = 20000;
    // Waits for a shown pop-up window (or tool tip) that is not one of `before`.
    static QWindow* waitForNew(const QList<QWindow*>& before, Qt::WindowType type = Qt::Popup) {
        QWindow* found = nullptr;
        TestSupport::spinUntil([&] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->isVisible() && window->isExposed() && window->type() == type &&
                    !before.contains(window))
                    found = window;
            return found != nullptr;
        }, kShowMs);
        return found;
    }
    static QList<QWindow*> shownPopups(Qt::WindowType type = Qt::Popup) {
        QList<QWindow*> shown;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->type() == type) shown << window;
        return shown;
    }
    static QMenu* menuOf(const QWindow* window) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                if (menu->windowHandle() == window) return menu;
        return nullptr;
    }

    // Right-clicks the item's centre and gives the widget menu that opens,
    // null when none does.
    static QMenu* rightClickMenu(QQuickWindow* window, const QQuickItem* item) {
        const QList<QWindow*> before = shownPopups();
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return menuOf(waitForNew(before));
    }
    // The menu's entry of that text (without "&"), or null.
    static QAction* entryOf(const QMenu* menu, const QString& text) {
        if (!menu) return nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        return nullptr;
    }

    // What the pop-up draws of itself.
    static QImage ownDrawing(QWindow* window) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) return quick->grabWindow();
        if (QMenu* menu = menuOf(window)) return menu->grab().toImage();
        return QImage();
    }
    // What the X server shows where the pop-up is.
    static QImage onScreen(const QWindow* window) {
        const QRect area = window->geometry();
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    }
    static QStringList entries(QWindow* window) {
        QStringList texts;
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) collectShownTexts(quick->contentItem(), &texts);
        if (QMenu* menu = menuOf(window))
            for (const QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator()) texts << action->text();
        return texts;
    }
    // The share of pixels the screen shows as the pop-up draws them (each
    // channel within a small tolerance).
    static double shownShare(QWindow* window) {
        const QImage own = ownDrawing(window).convertToFormat(QImage::Format_RGB32);
        const QImage shown = onScreen(window).convertToFormat(QImage::Format_RGB32);
        if (own.isNull() || own.size() != shown.size()) return 0;
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = own.pixel(x, y);
                const QRgb b = shown.pixel(x, y);
                same += qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 &&
                        qAbs(qBlue(a) - qBlue(b)) < 24;
            }
        return double(same) / (qint64(own.width()) * own.height());
    }
    // Whether the screen shows the pop-up's drawing, once it had a moment to
    // draw it.
    static bool showsItsDrawing(QWindow* window) {
        return TestSupport::spinUntil([window] { return shownShare(window) > 0.9; }, 3000);
    }
};

}  // namespace PondrelTest
