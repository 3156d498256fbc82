#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// The main window's left-pane button of that kind (the left pane model's
// button types), or null.
inline QQuickItem* leftPaneButton(QML::MainWindow* window, int type) {
    for (QQuickItem* button : itemsNamed(window->contentItem(), "leftPaneButton"))
        if (button->property("buttonType").toInt() == type) return button;
    return nullptr;
}

// A click (or, twice, a double click) at the item's centre, as the mouse
// gives it.
inline void clickCentre(QQuickWindow* window, QQuickItem* item, bool twice = false) {
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace PondrelTest
