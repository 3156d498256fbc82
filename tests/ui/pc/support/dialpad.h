#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/typing.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// The dial pad's button of that call kind (an action id), shown; or null.
inline QQuickItem* dialpadButton(QML::MainWindow* window, int actionId) {
    for (QQuickItem* button : itemsNamed(window->contentItem(), "dialpadCallButton")) {
        const QObject* action = button->property("action").value<QObject*>();
        if (button->isVisible() && action && action->property("id").toInt() == actionId) return button;
    }
    return nullptr;
}

// The user opens the dial pad, types the number into its field and clicks
// the button of that call kind, as the mouse does.
inline void dialFromDialpad(QML::MainWindow* window, const QString& number, int actionId) {
    window->showDialpad();
    QQuickItem* field = findItem(window->contentItem(), "dialpadField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(TestSupport::spinUntil([field] { return field->isVisible() && field->width() > 0; }));
    ASSERT_TRUE(typeText(window, field, number));
    ASSERT_EQ(field->property("text").toString(), number);
    QQuickItem* button = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (button = dialpadButton(window, actionId)) != nullptr; }));
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
}

}  // namespace PondrelTest
