#pragma once

#include <QByteArray>
#include <QFile>
#include <QQmlComponent>
#include <QUrl>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "ui/pc/libqml/window/qml_window.h"

namespace PondrelTest {

// A window of the program loaded from QML text, written to a file of dir
// first as the window base loads only files; null when it does not load.
// prepare runs before the load (context properties the QML binds to).
inline std::unique_ptr<QML::Window> loadQmlText(const QTemporaryDir& dir, const QString& fileName,
                                                const QByteArray& qml,
                                                const std::function<void(QML::Window&)>& prepare = {}) {
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size()) return nullptr;
    file.close();
    auto window = std::make_unique<QML::Window>(false, false, true);
    if (prepare) prepare(*window);
    if (!window->loadQML(path, true)) {
        QQmlComponent component(window->engine(), QUrl::fromLocalFile(path));
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    return window;
}

}  // namespace PondrelTest
