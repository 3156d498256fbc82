#pragma once

#include <QtGlobal>

#include <memory>

#include "tests/support/gui_application.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/libqml/style.h"

// Outside any namespace, as the resource initialiser must be.
inline void pondrelTestAddProgramResources() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(images);
}

namespace PondrelTest {

// What the program's QML windows stand on: the application, the program's
// resources, the shared engine, the style and the registered types.
struct ProgramQml {
    ProgramQml() {
        TestSupport::EnsureGuiApplication();
        pondrelTestAddProgramResources();
        engine = std::make_unique<Utils::SharedQmlEngineHelper>();
        style = std::make_unique<QML::Style>();
        QML::Registration::registerQmlTypes();
    }
    std::unique_ptr<Utils::SharedQmlEngineHelper> engine;
    std::unique_ptr<QML::Style> style;
};

}  // namespace PondrelTest
