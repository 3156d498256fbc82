#pragma once

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/qml_text_window.h"

namespace PondrelTest {

// One Kelvane control of the given type over an object (its property
// "settingsItem"), with objectName "control", in a window of the given size,
// shown and focused; null when it does not load or take the focus.
inline std::unique_ptr<QML::Window> showControl(const QTemporaryDir& dir, const char* type, QObject* object,
                                                int width, int height) {
    const QByteArray qml = QByteArray("import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n") +
                           "Item { width: " + QByteArray::number(width) + "; height: " + QByteArray::number(height) +
                           "\n  " + type + " { objectName: 'control'; width: " + QByteArray::number(width) +
                           "; settingsItem: testObject } }\n";
    auto window = loadQmlText(dir, QStringLiteral("%1.qml").arg(QLatin1String(type)), qml,
                              [object](QML::Window& w) { w.setContextProperty("testObject", object); });
    if (!window) return window;
    window->resize(width, height);
    window->show();
    window->requestActivate();
    QML::Window* shown = window.get();
    if (!TestSupport::spinUntil([shown] { return QGuiApplication::focusWindow() == shown; })) window.reset();
    return window;
}

}  // namespace PondrelTest
