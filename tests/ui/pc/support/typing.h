#pragma once

#include <QChar>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// Types text into a field of the window as the keyboard would: the window
// active, the field focused, one key press per character. False when the
// window does not become active.
inline bool typeText(QQuickWindow* window, QQuickItem* field, const QString& text) {
    window->requestActivate();
    if (!TestSupport::spinUntil([window] { return QGuiApplication::focusWindow() == window; }))
        return false;
    field->forceActiveFocus();
    for (QChar c : text) QTest::keyClick(static_cast<QWindow*>(window), c.toLatin1());
    return true;
}

}  // namespace PondrelTest
