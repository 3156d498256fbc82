/*
 * Loads short pieces of QML into windows that share one engine and finds objects in them by object
 * name. SetUp() prepares the application, the engine, the style and the registered types, which
 * the imports that load() puts before each body depend on. The test owns the windows it gets back
 * and, keeping them as locals, destroys them before the engine and the directory.
 */
#pragma once

#include <QByteArray>
#include <QQuickItem>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace PondrelTest {

// Windows on the shared engine whose QML imports the program's types and the
// shared module.
class KelvaneModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Engine = std::make_unique<Utils::SharedQmlEngineHelper>();
        m_Style = std::make_unique<QML::Style>();
        QML::Registration::registerQmlTypes();
    }
    // body after the imports of QtQuick, Kelvane and the given sub-modules.
    std::unique_ptr<QML::Window> load(const QByteArray& body, const QString& module = QString(),
                                      const std::function<void(QML::Window&)>& prepare = {}) {
        // A named module is imported alone; an empty name imports all three.
        QByteArray qml = "import QtQuick 2.5\nimport Kelvane 2.0\n";
        for (const char* sub : {"Controls", "Styles", "Utils"})
            if (module.isEmpty() || module == QLatin1String(sub))
                qml += QByteArray("import Kelvane.") + sub + " 2.0\n";
        // Each text gets its own file name, Test1.qml first, so the engine's cache by URL cannot
        // return an earlier one.
        return loadQmlText(m_Dir, QStringLiteral("Test%1.qml").arg(++m_Files), qml + body, prepare);
    }
    // A window holding a ContextMenu named "menu" on that menu model.
    std::unique_ptr<QML::Window> loadContextMenu(QObject* model) {
        // The model is handed over in the prepare step, because the body's binding refers to
        // testMenus.
        return load("Item { ContextMenu { objectName: 'menu'; menuModel: testMenus } }\n", QString(),
                    [model](QML::Window& w) { w.setContextProperty("testMenus", model); });
    }
    static QObject* findObject(QML::Window* window, const char* name) {
        QObject* root = window->rootObject();
        if (!root) return nullptr;
        // findChild() searches below an object, not the object itself.
        if (root->objectName() == QLatin1String(name)) return root;
        return root->findChild<QObject*>(QString::fromLatin1(name));
    }

    std::unique_ptr<Utils::SharedQmlEngineHelper> m_Engine;
    std::unique_ptr<QML::Style> m_Style;
    QTemporaryDir m_Dir;
    int m_Files = 0;
};

}  // namespace PondrelTest
