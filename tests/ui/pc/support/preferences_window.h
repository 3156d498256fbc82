#pragma once

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/Settings/settings_model.h"

namespace PondrelTest {

inline void collectDescendants(QQuickItem* from, QList<QQuickItem*>& all) {
    for (QQuickItem* child : from->childItems()) {
        all << child;
        collectDescendants(child, all);
    }
}

// A visible item of some size shows the text.
inline bool drawnText(QQuickItem* root, const QString& text) {
    QList<QQuickItem*> all;
    collectDescendants(root, all);
    for (QQuickItem* item : all)
        if (item->metaObject()->indexOfProperty("text") >= 0 && item->property("text").toString() == text &&
            item->isVisible() && item->width() > 0 && item->height() > 0)
            return true;
    return false;
}

// The preferences view over the model, shown and exposed; null when it
// fails to appear.
inline std::unique_ptr<QML::Window> showPreferences(const QTemporaryDir& dir, Utils::Settings::SettingsModel& model,
                                                    int width = 480, int height = 900) {
    const QByteArray qml = "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
                           "Rectangle { width: " + QByteArray::number(width) + "; height: " +
                           QByteArray::number(height) + "; color: 'white'\n"
                           "  SettingsContainer { anchors.fill: parent; settingsModel: testModel } }\n";
    auto window = loadQmlText(dir, QStringLiteral("Preferences.qml"), qml,
                              [&model](QML::Window& w) { w.setContextProperty("testModel", &model); });
    if (!window) return window;
    window->resize(width, height);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) window.reset();
    return window;
}

// Saved under the build's artifacts for a look, never compared.
inline bool saveArtifact(QML::Window& window, const char* name) {
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    return window.grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name));
}

}  // namespace PondrelTest
