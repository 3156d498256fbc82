#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "tests/support/event_loop_runner.h"
#include "ui/pc/Widgets/window.h"

namespace PondrelTest {

// A closed window deletes itself later; tests spin outside any event loop,
// so the deferred deletions are asked for while waiting.
template <typename T>
bool deletedSoon(const QPointer<T>& object) {
    return TestSupport::spinUntil([&object] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return object.isNull();
    });
}

// The program's widget windows still open; other top-level widgets (menus
// a provider owns) stay.
inline void deleteProgramWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Widgets::Window*>(widget)) delete widget;
}

// A form element of a window, by its object name.
template <typename T>
T* child(const QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// What a menu shows, in order, each separator as "|".
inline QStringList menuEntries(const QMenu* menu) {
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return entries;
}

}  // namespace PondrelTest
