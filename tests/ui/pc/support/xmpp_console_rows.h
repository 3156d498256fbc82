#pragma once

#include <QJSValue>
#include <QQuickItem>
#include <QStringList>

#include "ui/pc/libqml/components/session_debug_window.h"

namespace PondrelTest {

// Every row of the XMPP console's traffic list: the list itself only
// builds the rows in view, and it follows the newest.
inline QStringList consoleRows(QML::XmppDebugConsole& console) {
    QStringList lines;
    QObject* list = console.rootObject()->findChild<QObject*>(QStringLiteral("trafficRows"));
    if (!list) return lines;
    QObject* model = list->property("model").value<QObject*>();
    const int count = model ? model->property("count").toInt() : 0;
    for (int index = 0; index < count; ++index) {
        QJSValue row;
        QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, index));
        lines << row.property(QStringLiteral("line")).toString();
    }
    return lines;
}

}  // namespace PondrelTest
