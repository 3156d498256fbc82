#pragma once

#include <QGuiApplication>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace PondrelTest {

// A click in the middle of the item, as the mouse does.
inline void clickItem(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The user answers the ringing call with the toast's button of that name
// ("audioButton", "videoButton"). Empty on success, else what went wrong.
inline QString answerFromToast(const char* button = "audioButton", int timeoutMs = 20000) {
    QML::CommunicationNotification* toast = nullptr;
    QQuickItem* found = nullptr;
    const bool shown = TestSupport::spinUntil([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* candidate = qobject_cast<QML::CommunicationNotification*>(window);
            QQuickItem* item = candidate && candidate->isVisible() ? findItem(candidate->contentItem(), button) : nullptr;
            if (item && item->isVisible()) {
                toast = candidate;
                found = item;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    if (!shown) return QStringLiteral("no toast offers ") + QLatin1String(button);
    if (!QTest::qWaitForWindowExposed(toast)) return QStringLiteral("the toast is not shown");
    clickItem(toast, found);
    return QString();
}

// What the footer of each visible call window says of its call: the
// running time, or the state ("On Hold", "Calling").
inline QStringList callWindowStates() {
    QStringList states;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* shown = qobject_cast<QML::CommunicationsWindow*>(window);
        if (!shown || !shown->isVisible() || !shown->contentItem()) continue;
        states << visibleTexts(shown->contentItem(), "callTime");
    }
    return states;
}

// The visible call window whose footer says that text, waited for; null
// when none does in time.
inline QML::CommunicationsWindow* callWindowSaying(const QString& text, int timeoutMs = 20000) {
    QML::CommunicationsWindow* found = nullptr;
    TestSupport::spinUntil([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* shown = qobject_cast<QML::CommunicationsWindow*>(window);
            if (shown && shown->isVisible() && shown->contentItem() &&
                visibleTexts(shown->contentItem(), "callTime").contains(text))
                found = shown;
        }
        return found != nullptr;
    }, timeoutMs);
    return found;
}

}  // namespace PondrelTest
