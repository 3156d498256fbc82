#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "ui/pc/libqml/window/qml_window.h"

namespace PondrelTest {

// A window of the program loaded from QML text, written to a file of dir
// first as the window base loads only files; null when it does not load.
inline std::unique_ptr<QML::Window> loadQmlText(const QTemporaryDir& dir, const QString& fileName,
                                                const QByteArray& qml) {
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size()) return nullptr;
    file.close();
    auto window = std::make_unique<QML::Window>(false, false, true);
    if (!window->loadQML(path, true)) return nullptr;
    return window;
}

}  // namespace PondrelTest
