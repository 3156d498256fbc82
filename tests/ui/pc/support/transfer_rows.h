#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickWindow>
#include <QUrl>
#include <QFile>
#include <QFileDialog>
#include <QQuickItem>
#include <QString>

#include <random>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"

namespace PondrelTest {

// A file of that size with bytes of a fixed random sequence at path.
inline bool makeFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    std::mt19937 random(7);
    QByteArray block(64 * 1024, '\0');
    for (qint64 at = 0; at < size; at += block.size()) {
        for (char& c : block) c = static_cast<char>(random());
        file.write(block.constData(), qMin<qint64>(block.size(), size - at));
    }
    return file.size() == size;
}

// The chat view's visible row of the transfer of that file name, or null.
inline QQuickItem* transferRow(QQuickItem* root, const QString& fileName) {
    for (QQuickItem* name : itemsNamed(root, "transferFileName")) {
        if (!name->isVisible() || name->property("text").toString() != fileName) continue;
        // The name sits in the row's column.
        QQuickItem* column = name->parentItem();
        if (column && column->parentItem()) return column->parentItem();
    }
    return nullptr;
}

// The status the row shows.
inline QString transferStatus(QQuickItem* row) {
    QQuickItem* status = row ? findItem(row, "transferStatus") : nullptr;
    return status ? status->property("text").toString() : QString();
}

// Drags the data over the window to that point and drops it there, as the
// mouse does; whether the window took it.
inline bool dropAt(QQuickWindow* window, const QMimeData& data, const QPoint& at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// Drops the file on the middle of the window as a file manager's drag
// does; whether the window took it.
inline bool dropFile(QQuickWindow* window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    return dropAt(window, data, QPoint(window->width() / 2, window->height() / 2));
}

// The file dialog an Accept or Send File opens, once shown; null when none
// shows in time.
inline QFileDialog* shownFileDialog() {
    QFileDialog* dialog = nullptr;
    TestSupport::spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget))
                if (found->isVisible()) dialog = found;
        return dialog != nullptr;
    });
    return dialog;
}

}  // namespace PondrelTest
